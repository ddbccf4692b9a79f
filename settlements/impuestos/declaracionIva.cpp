#include "settlements/impuestos/declaracionIva.h"

#include <stdexcept>

#include "core/comun/umensajes.h"
#include "db/savepoint.h"
#include "db/db.h"
#include "settlements/impuestos/ficheroAeat.h"
#include "sys/error.h"

std::optional<TAvisoTrimestre> CompruebaPeticion303(const TPeticion303 &p)
{
    if (p.codPropietario == 0)
        return TAvisoTrimestre{QStringLiteral("Debe seleccionar el propietario"), kAtencion};
    if (p.codSerie == 0)
        return TAvisoTrimestre{QStringLiteral("Debe seleccionar la serie de facturación"), kAtencion};
    if (p.tipoResultado == 'G' || p.tipoResultado == 'V') {
        if (UneCuentaAeat(p.iban, p.banco, p.sucursal, p.cuenta1, p.cuenta2, p.cuenta3).size() != 24)
            return TAvisoTrimestre{QStringLiteral("Debe indicar una cuenta bancaria de pago correcta"), kAtencion};
    }
    return std::nullopt;
}

TDeclaracion303 Calcula303(db::Database &datos, db::Transaction &transaccion, const TPeticion303 &p, const QDate &hoy)
{
    const TPeriodoTrimestre periodo = FechasTrimestre(p.ejercicio.toInt(), p.periodo);
    db::Savepoint punto(datos, transaccion, QStringLiteral("CALCULA_303"));
    punto.Writes(QStringLiteral("MODELO300"));
    const int codigo = db::ExecProcedure(datos, transaccion, QStringLiteral("CALCULA300"),
                                         {{QStringLiteral("CODPROPIETARIO"), p.codPropietario},
                                          {QStringLiteral("EJERCICIO"), p.ejercicio},
                                          {QStringLiteral("PERIODO"), p.periodo},
                                          {QStringLiteral("ANO"), QString::number(hoy.year())},
                                          {QStringLiteral("MES"), NombreMes(hoy.month())},
                                          {QStringLiteral("DIA"), QString::number(hoy.day())},
                                          {QStringLiteral("FECHADESDE"), periodo.desde.startOfDay()},
                                          {QStringLiteral("FECHAHASTA"), periodo.hasta.startOfDay()},
                                          {QStringLiteral("CODSERIE"), p.codSerie}},
                                         QStringLiteral("CODIGO"))
                           .toInt();
    punto.Keep();
    transaccion.CommitRetaining();
    punto.Announce();

    db::Dataset q(datos, transaccion);
    q.SetSQL(QStringLiteral("SELECT * FROM MODELO300 WHERE CODIGO = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).SetValue(codigo);
    q.Open();
    if (q.Eof())
        throw platform::Refusal(QStringLiteral("La declaración calculada no se encuentra"));
    TDeclaracion303 d;
    d.ejercicio = p.ejercicio;
    d.periodo = p.periodo;
    d.tipoResultado = p.tipoResultado;
    d.nif = TextoRecortado(q, "NIF");
    d.apellidos = TextoRecortado(q, "APELLIDOS");
    d.nombre = TextoRecortado(q, "NOMBRE");
    d.baseDevengado = q.FieldByName(QStringLiteral("BASE_DEVENGADO")).AsFloat();
    d.ivaDevengado = q.FieldByName(QStringLiteral("IVA_DEVENGADO")).AsFloat();
    d.baseDeducible = q.FieldByName(QStringLiteral("BASE_DEDUCIBLE")).AsFloat();
    d.ivaDeducible = q.FieldByName(QStringLiteral("IVA_DEDUCIBLE")).AsFloat();
    d.compensar = p.compensar < 0 ? -p.compensar : p.compensar;
    d.banco = p.banco.trimmed();
    d.cuenta = UneCuentaAeat(p.iban, p.banco, p.sucursal, p.cuenta1, p.cuenta2, p.cuenta3);
    if (!d.banco.isEmpty()) {
        db::Dataset banco(datos, transaccion);
        banco.SetSQL(QStringLiteral("SELECT SWIFT, DESBANCO FROM COMUN_BANCOS WHERE CODBANCO = :CODBANCO"));
        banco.ParamByName(QStringLiteral("CODBANCO")).SetValue(d.banco);
        banco.Open();
        if (!banco.Eof()) {
            d.bic = TextoRecortado(banco, "SWIFT");
            d.nombreBanco = TextoRecortado(banco, "DESBANCO");
        }
    }
    return d;
}

std::optional<TAvisoTrimestre> CompruebaResultado303(const TDeclaracion303 &d)
{
    const bool aCompensarODevolver = d.tipoResultado == 'C' || d.tipoResultado == 'D' || d.tipoResultado == 'V';
    if (ResultadoMostrado303(d) < 0 && !aCompensarODevolver)
        return TAvisoTrimestre{QStringLiteral("Si el resultado es negativo la forma de pago debe ser a compensar o "
                                              "devolución"),
                               kError};
    return std::nullopt;
}

QString EscribeFichero300(const TDeclaracion303 &d)
{
    return EscribeFicheroAeat(QStringLiteral("modelo303.txt"), Fichero303(d, NifDesarrolladorAeat()));
}
