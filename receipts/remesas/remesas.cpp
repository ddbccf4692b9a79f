#include "receipts/remesas/remesas.h"

#include <algorithm>
#include <utility>

#include <QDateTime>
#include <QStringList>

#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "db/db.h"

namespace {

// A batch is written in this many ranges at most, the progress shown after each: few enough that
// the per-statement cost stays small beside the receipts', and a small batch still goes one
// receipt at a time.
constexpr int kTramos = 20;

QDateTime Dia(const QDate &fecha) { return QDateTime(fecha, QTime(0, 0)); }

void FijaFincas(db::Database &database, db::Transaction &transaction, const std::vector<int> &fincas)
{
    db::ExecSql(database, transaction, QStringLiteral("DELETE FROM REMESA_FINCAS"));
    db::Dataset alta(database, transaction);
    // A building listed twice is one building: the key would refuse the second.
    alta.SetSQL(QStringLiteral("UPDATE OR INSERT INTO REMESA_FINCAS (CODFINCA) VALUES (:CODFINCA) MATCHING (CODFINCA)"));
    db::Param &finca = alta.ParamByName(QStringLiteral("CODFINCA"));
    for (int codigo : fincas) {
        finca = codigo;
        alta.ExecSQL();
    }
}

// The receipts, `porTramo` units at a time by ALQ_VOLUNTA_TRAMO.
int GeneraPorTramos(db::Database &database, db::Transaction &transaction, const TNuevaRemesa &remesa, int total,
                    int porTramo, const std::function<void(int, int)> &progreso)
{
    db::Dataset tramo(database, transaction);
    tramo.SetSQL(QStringLiteral("SELECT HECHOS FROM ALQ_VOLUNTA_TRAMO (:CODREMESAS, :FECHAEMISION, :FECHACARGO, :MESEMISION,"
                                " :ANOEMISION, :TRIMESTRE, :DESDE, :HASTA)"));
    tramo.ParamByName(QStringLiteral("CODREMESAS")) = remesa.codremesas;
    tramo.ParamByName(QStringLiteral("FECHAEMISION")) = Dia(remesa.emision);
    tramo.ParamByName(QStringLiteral("FECHACARGO")) = Dia(remesa.cargo);
    tramo.ParamByName(QStringLiteral("MESEMISION")) = remesa.emision.month();
    tramo.ParamByName(QStringLiteral("ANOEMISION")) = remesa.emision.year();
    tramo.ParamByName(QStringLiteral("TRIMESTRE")) = TrimestreDeMes(remesa.emision.month());
    db::Param &desde = tramo.ParamByName(QStringLiteral("DESDE"));
    db::Param &hasta = tramo.ParamByName(QStringLiteral("HASTA"));
    int hechos = 0;
    while (hechos < total) {
        desde = hechos + 1;
        hasta = std::min(total, hechos + porTramo);
        tramo.Open();
        const int escritos = tramo.Fields(0).AsInteger();
        tramo.Close();
        if (escritos == 0)
            break;  // the selection shrank under us: nothing left to write
        hechos += escritos;
        if (progreso)
            progreso(hechos, total);
    }
    return hechos;
}

// The units to bill, numbered in REMESA_UNIDADES; their number.
int EligeUnidades(db::Database &database, db::Transaction &transaction, int formaPago)
{
    return db::VariantToInteger(db::ReadValue(database, transaction,
                                              QStringLiteral("SELECT TOTAL FROM ALQ_REMESA_UNIDADES (:FORMAPAGO)"),
                                              {{QStringLiteral("FORMAPAGO"), formaPago}}));
}

// `porTramo` 0: the batch in kTramos ranges at most.
int Genera(db::Database &database, db::Transaction &transaction, const TNuevaRemesa &remesa,
           const TCriteriosRemesa &criterios, const std::function<void(int, int)> &progreso, int porTramo)
{
    // The batch is undone as one; a savepoint, not the transaction every open window shares, which
    // commits retaining only once the batch is whole.
    db::Savepoint punto(database, transaction, QStringLiteral("REMESA"));
    punto.Writes(QStringLiteral("ALQ_VOLUNTA"));
    {
        db::ExecSql(database, transaction,
                    QStringLiteral("INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, "
                                   "NUMERORECIBOS, EUROTOTAL, FALTA)"
                                   " VALUES (:CODREMESAS, :TEXTOREMESA, :FECHAEMISION, :FECHACARGO, 0, 0, :FALTA)"),
                    {{QStringLiteral("CODREMESAS"), remesa.codremesas},
                     {QStringLiteral("TEXTOREMESA"), remesa.texto.trimmed().toUpper().left(50)},
                     {QStringLiteral("FECHAEMISION"), Dia(remesa.emision)},
                     {QStringLiteral("FECHACARGO"), Dia(remesa.cargo)},
                     {QStringLiteral("FALTA"), Dia(QDate::currentDate())}});
    }
    FijaFincas(database, transaction, criterios.fincas);
    const int total = EligeUnidades(database, transaction, criterios.formaPago);
    if (porTramo == 0)
        porTramo = (total + kTramos - 1) / kTramos;
    const int hechos = total > 0 ? GeneraPorTramos(database, transaction, remesa, total, porTramo, progreso) : 0;
    if (hechos > 0) {
        // Billed readings are unhooked so that the next batch does not bill them again.
        if (LeeConfiguracion(database, transaction, QStringLiteral("DESENGANCHAR_LECTURAS")) == u"S")
            db::ExecSql(database, transaction,
                        QStringLiteral("UPDATE CONSUMO SET ACTIVA = 'N' WHERE ACTIVA = 'S' AND CODFINCA IN"
                                       " (SELECT V.CODFINCA FROM ALQ_VOLUNTA V WHERE V.CODREMESAS = :CODIGO)"),
                        {{QStringLiteral("CODIGO"), remesa.codremesas}});
    }
    punto.Release();
    transaction.CommitRetaining();
    return hechos;
}

} // namespace

QString TextoProgreso(int hechos, int total)
{
    return QStringLiteral("Procesados: %1 de %2").arg(hechos).arg(total);
}

int TrimestreDeMes(int mes)
{
    if (mes >= 1 && mes <= 3)
        return 1;
    if (mes >= 4 && mes <= 6)
        return 2;
    if (mes >= 7 && mes <= 9)
        return 3;
    return 4;
}

QString TextoInmueble(const QString &sigla, const QString &dir, const QString &num, const QString &piso,
                      const QString &letra)
{
    return QStringList{sigla.trimmed(), dir.trimmed(), num.trimmed(), piso.trimmed(), letra.trimmed()}.join(u' ');
}

int GeneraRemesa(db::Database &database, db::Transaction &transaction, const TNuevaRemesa &remesa,
                 const TCriteriosRemesa &criterios, const std::function<void(int, int)> &progreso)
{
    return Genera(database, transaction, remesa, criterios, progreso, 0);
}

int GeneraRemesaReciboARecibo(db::Database &database, db::Transaction &transaction, const TNuevaRemesa &remesa,
                              const TCriteriosRemesa &criterios, const std::function<void(int, int)> &progreso)
{
    return Genera(database, transaction, remesa, criterios, progreso, 1);
}

QString MensajeErrorRemesa(const db::Error &error)
{
    // Every key of a receipt comes from a generator: a duplicate is a counter row that the other
    // workstation is creating and has not committed yet.
    if (error.IsLockConflict() || error.IsUniqueViolation())
        return QStringLiteral("Otro puesto está generando recibos o facturas de los mismos propietarios o inmuebles "
                              "en este momento. No se ha generado ningún recibo: vuelva a intentarlo cuando termine.");
    return QStringLiteral("No se ha generado ningún recibo: ") + TextoRechazo(error);
}
