#pragma once
// Direct-debit batches (codes 30 to 39, receipts 9800 to 9899) for the tests of the windows that book, group and print them: batches with
// their charge dates and receipts, domiciled or not, unpaid, partly or fully paid or returned, of
// owner 1 (collects into the company's account) or owner 2 (into the owner's own); and a second
// workstation on the same database.

#include <QVariant>

#include "db/db.h"
#include "receipts/prueba_impresion.h"

namespace pruebas {

struct TReciboDomi
{
    int codigo;
    int remesa;
    QString apeynom;
    double importe;
    double cobrado = 0;
    QString banco = QStringLiteral("2100");    // empty: not domiciled
    int propietario = 1;
    QString inmueble = QStringLiteral("CL MAYOR 12 1 A");
    bool devuelto = false;
};

class PruebaDomiciliados : public PruebaImpresion
{
protected:
    // A batch; the issue date is the charge date's unless given.
    void Remesa(int codigo, const QString &texto, const QString &cargo, const QString &emision = {})
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, FALTA)"
                                " VALUES (:C, :T, :E, :F, :E)"));
        q.ParamByName(QStringLiteral("C")) = codigo;
        q.ParamByName(QStringLiteral("T")) = texto;
        q.ParamByName(QStringLiteral("E")) = emision.isEmpty() ? cargo : emision;
        q.ParamByName(QStringLiteral("F")) = cargo;
        q.ExecSQL();
        dm->transacion.CommitRetaining();
    }
    void ReciboDomi(const TReciboDomi &r)
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral(
            "INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODINQUILINO, CODPAGADOR, APEYNOM, NIF, INMUEBLE, REFRECIBO,"
            " FECHAEMISION, CODREMESAS, EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, AEUROIMPORTE, PROPIETARIO,"
            " CODINMUEBLE, CODPROPIETARIO, CODFINCA, CODSERIE, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, CUENTA2,"
            " CUENTA3, DEVUELTO)"
            " VALUES (:C, 2, 2, :N, '11111111H', :INM, :R, '2024-03-01', :REM, :I, 0, 0, :I, :COB, :PN, 101, :PROP, 12, 1,"
            " 'ES79', :B, '0813', '61', '0123456789', '6101', '2345', '6789', :DEV)"));
        q.ParamByName(QStringLiteral("C")) = r.codigo;
        q.ParamByName(QStringLiteral("N")) = r.apeynom;
        q.ParamByName(QStringLiteral("INM")) = r.inmueble;
        q.ParamByName(QStringLiteral("R")) = QString::number(r.codigo).rightJustified(10, u'0');
        q.ParamByName(QStringLiteral("REM")) = r.remesa;
        q.ParamByName(QStringLiteral("I")) = r.importe;
        q.ParamByName(QStringLiteral("COB")) = r.cobrado;
        q.ParamByName(QStringLiteral("PN")) = r.propietario == 1 ? QStringLiteral("GARCÍA LÓPEZ, ANA") : QStringLiteral("O'BRIEN MARTÍN, JUAN");
        q.ParamByName(QStringLiteral("PROP")) = r.propietario;
        q.ParamByName(QStringLiteral("B")) = r.banco.isNull() ? QVariant() : QVariant(r.banco);
        q.ParamByName(QStringLiteral("DEV")) = r.devuelto ? QStringLiteral("S") : QStringLiteral("N");
        q.ExecSQL();
        dm->transacion.CommitRetaining();
    }
    double Cobrado(int recibo)
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("SELECT AEUROIMPORTE FROM ALQ_VOLUNTA WHERE CODRECAUDACION = :C"));
        q.ParamByName(QStringLiteral("C")) = recibo;
        q.Open();
        return q.Fields(0).AsFloat();
    }
    // The collections of the fixtures' receipts (9800 to 9899) that meet `condicion`.
    int Cobros(const QString &condicion = QStringLiteral("1 = 1"))
    {
        return entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_COBRO_BASE WHERE CODRECAUDACION BETWEEN 9800 AND 9899 AND ") +
                              condicion);
    }
    QString Aplicado(int remesa)
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("SELECT COALESCE(APLICADO_DOMI, '') FROM ALQ_REMESAS WHERE CODREMESAS = :C"));
        q.ParamByName(QStringLiteral("C")) = remesa;
        q.Open();
        return q.Fields(0).AsString().trimmed();
    }
};

// Another workstation: its own connection and transaction on the test's database, which it
// commits only when told.
struct OtroPuesto
{
    OtroPuesto()
    {
        base.SetDatabaseName(dm->datos.DatabaseName());
        base.Open();
        transaccion.AddDatabase(base);
        transaccion.StartTransaction();
    }
    void Ejecuta(const QString &sql) { db::ExecSql(base, transaccion, sql); }
    db::Database base;
    db::Transaction transaccion;
};

} // namespace pruebas
