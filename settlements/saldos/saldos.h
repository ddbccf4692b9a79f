#pragma once
// Building and owner balances: the work tables emptied and filled by SPSALDO_FINCAS and
// SPSALDO_PROPIETARIOS for the ticked rows, and the datasets their templates read.

#include <vector>

#include <QDate>
#include <QObject>

#include "db/dataset.h"
#include "report/reportdataset.h"

inline constexpr char PlantillaSaldoFincas[] = "alq_saldofinca";
inline constexpr char PlantillaSaldoPropietarios[] = "alq_saldoPropietario";
inline constexpr char PlantillaSaldoPropietariosDetalle[] = "alq_saldoPropietDetalle";

// The lists of the two dialogs.
QString SqlFincasSaldo();
QString SqlPropietariosSaldo();

// Empties the work tables and fills them with the balances on `fecha` (the day) of the given
// buildings or owners, in order. The tables belong to this connection alone.
void CalculaSaldosFincas(const std::vector<int> &fincas, const QDate &fecha);
void CalculaSaldosPropietarios(const std::vector<int> &propietarios, const QDate &fecha);

// fsLiquidacion_Saldo and fsSaldo_Indiviso (following the current building) of alq_saldofinca.
class TDatosSaldoFincas : public QObject
{
    Q_OBJECT
public:
    explicit TDatosSaldoFincas(QObject *parent = nullptr);
    db::Dataset qrySaldo, qryIndiviso;
    report::ReportDataset fsLiquidacion_Saldo, fsSaldo_Indiviso;
};

// fsLiquidacion_Saldo of the two owner templates.
class TDatosSaldoPropietarios : public QObject
{
    Q_OBJECT
public:
    explicit TDatosSaldoPropietarios(QObject *parent = nullptr);
    db::Dataset qrySaldo;
    report::ReportDataset fsLiquidacion_Saldo;
};

// Previews the report of the last run; false when the template failed (the user was told).
bool ImprimeSaldosFincas();
bool ImprimeSaldosPropietarios(bool detallado);
