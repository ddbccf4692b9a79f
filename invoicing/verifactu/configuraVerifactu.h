#pragma once
// The company's VeriFactu configuration: its choices and texts, and the checks its window runs
// before anything is saved.

#include <optional>

#include <QDate>
#include <QStringList>

#include "core/comun/rechazo.h"

// The two answers to whether the regulation applies ("S", "N"), and the five reasons it does not.
QStringList TextosObligada();
QStringList TextosMotivoExencion();
QStringList TextosTipoFactura();
QStringList TextosImpuesto();

// The earliest start date the company may give.
inline const QDate FechaInicioVerifactuMinima{2025, 10, 1};

struct TConfiguracionVerifactu
{
    QString obligada;            // "S", "N" or empty
    QString motivo;              // "1" to "5" or empty
    QString nombre;
    QString cif;
    QString impuesto;
    QDate inicio;
};
// The first failing check, in the window's order, with its column and message.
std::optional<TRechazo> CompruebaConfiguracionVerifactu(const TConfiguracionVerifactu &c);

// TIPOFACTURA of an invoice-type text: "F1" for the first, "F2" otherwise.
QString TipoFacturaDe(const QString &destipofactura);

// EMPRESA.NOMBRE's width: a longer fiscal name is cut to it in the company's row, where a longer
// text would make the engine refuse the whole save.
inline constexpr int LongitudNombreEmpresa = 30;
// The company's row: its name cut to that width and trimmed, and its trimmed tax identifier.
void CopiaIdentidadEnEmpresa(const QString &nombre, const QString &cif);
// An unconfirmed configuration must not count: the rows without their choice or their computer
// are deleted, and the deletion committed.
void BorraConfiguracionSinConfirmar();
