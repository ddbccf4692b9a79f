#include "receipts/transferencias/transferencias.h"

#include <QDateTime>
#include <QVariant>

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "core/comun/cuentas.h"
#include "core/comun/fechas.h"
#include "core/base/textos.h"
#include "db/dataset.h"

namespace {

QDateTime Dia(const QDate &fecha)
{
    return QDateTime(fecha, QTime(0, 0));
}

TRechazoTransferencia Informa(const char *campo, const char *texto)
{
    return {QString::fromLatin1(campo), QString::fromUtf8(texto), 2};
}

} // namespace

QDate FechaInicioTransferencias(const QDate &hoy)
{
    const QDateTime ultima = db::VariantToDateTime(
        db::ReadValue(dm->datos, dm->transacion, QStringLiteral("SELECT MAX(FECHAFIN) FROM REMESACSB34")));
    if (FechaVacia(ultima))
        return hoy.addDays(-30);
    return ultima.date().addDays(1);
}

QDate FechaInicioTransferencias()
{
    return FechaInicioTransferencias(QDate::currentDate());
}

std::optional<TRechazoTransferencia> CompruebaTransferencia(TNuevaTransferencia &t)
{
    if (!Recorta(t.banco).isEmpty()) {
        for (QString *grupo : {&t.iban, &t.banco, &t.sucursal, &t.cuenta1, &t.cuenta2, &t.cuenta3})
            *grupo = RellenaIzquierda(*grupo, 4, QLatin1Char('0'));
        if (!ValidaIBAN(t.iban, t.banco, t.sucursal, t.cuenta1 + t.cuenta2, t.cuenta3))
            return TRechazoTransferencia{QStringLiteral("IBAN"), QStringLiteral("El número de cuenta IBAN no es correcto"), 1};
    }
    if (Recorta(t.codigoOrdenante).isEmpty())
        return Informa("CODIGOORDENANTE", "Debe indicar el código del ordenante");
    if (Recorta(t.sufijo).isEmpty())
        return Informa("SUFIJO", "Debe indicar el código del sufijo del ordenante");
    for (const QString *grupo : {&t.banco, &t.sucursal, &t.cuenta1, &t.cuenta2, &t.cuenta3})
        if (Recorta(*grupo).isEmpty())
            return Informa("BANCO", "Debe indicar la cuenta bancaria");
    if (Recorta(t.texto).isEmpty())
        return Informa("TEXTO", "Debe indicar el texto de la remesa");
    if (LiquidacionesTransferibles(t.inicio, t.fin) == 0)
        return Informa("FECHAINICIO", "No existen liquidaciones cerradas con estos criterios");
    return std::nullopt;
}

int LiquidacionesTransferibles(const QDate &inicio, const QDate &fin)
{
    return db::VariantToInteger(
        db::ReadValue(dm->datos, dm->transacion,
                      QStringLiteral("SELECT COUNT(*) FROM LIQUIDACIONES_TRANSFERENCIA(:FECHA_INICIO, :FECHA_FIN)"),
                      {{QStringLiteral("FECHA_INICIO"), Dia(inicio)}, {QStringLiteral("FECHA_FIN"), Dia(fin)}}));
}

int InsertaTransferencias(const TNuevaTransferencia &t)
{
    PuntoSalvado punto("INSERTA_TRANSFERENCIAS");
    punto.Writes(QStringLiteral("CSB34"));
    db::StoredProc sp(dm->datos, dm->transacion);
    sp.SetStoredProcName(QStringLiteral("INSERTA_CSB34"));
    // The CCC's control digits and number are the twelve digits after bank and branch.
    const QString resto = t.cuenta1 + t.cuenta2 + t.cuenta3;
    const std::pair<const char *, QVariant> valores[] = {
        {"FECHA_INICIO", Dia(t.inicio)},
        {"FECHA_FIN", Dia(t.fin)},
        {"TEXTO", t.texto},
        {"FECHA_CARGO", Dia(t.envio)},
        {"FECHA_EMISION", Dia(t.emision)},
        {"CODIGOORDENANTE", t.codigoOrdenante},
        {"IIBAN", t.iban},
        {"IBANCO", t.banco},
        {"ISUCURSAL", t.sucursal},
        {"IDC", resto.left(2)},
        {"ICUENTA", resto.mid(2, 10)},
        {"ICUENTA1", t.cuenta1},
        {"ICUENTA2", t.cuenta2},
        {"ICUENTA3", t.cuenta3},
        {"GASTOS", t.gastosOrdenante ? 1 : 2},
        {"SUFIJO", t.sufijo}};
    for (const auto &[nombre, valor] : valores)
        sp.ParamByName(QString::fromLatin1(nombre)) = valor;
    sp.ExecProc();
    punto.Confirma();
    return sp.ParamByName(QStringLiteral("CODREMESA")).AsInteger();
}

void BorraLineaTransferencia(int codremesa, int codpropietario)
{
    PuntoSalvado punto("BORRA_TRANSFERENCIA");
    punto.Writes(QStringLiteral("CSB34"));
    db::ExecSql(dm->datos, dm->transacion,
                QStringLiteral("DELETE FROM CSB34 WHERE CODREMESA = :CODREMESA AND CODPROPIETARIO = :CODPROPIETARIO"),
                {{QStringLiteral("CODREMESA"), codremesa}, {QStringLiteral("CODPROPIETARIO"), codpropietario}});
    punto.Confirma();
}
