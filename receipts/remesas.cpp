#include "receipts/remesas.h"

#include <algorithm>
#include <utility>

#include <QDateTime>
#include <QStringList>

#include "core/arranque/moduloDatos.h"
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

// The inputs of ALQ_VOLUNTA_I in its declared order, each with the selection column it takes
// (empty: worked out here).
struct Entrada
{
    const char *nombre;
    const char *columna;
};
const Entrada entradas[] = {
    {"CODRECAUDACION", ""}, {"CODINQUILINO", "CODPAGADOR"}, {"CODPAGADOR", "CODINQUILINO1"},
    {"APEYNOM", "APEYNOM"}, {"NIF", ""}, {"DIRSIGLA", "DIRSIGLA"}, {"DIR", "DIR"}, {"DIRNUM", "DIRNUM"},
    {"DIRPISO", "DIRPISO"}, {"DIRLETRA", "DIRLETRA"}, {"PAIS", ""}, {"PROVINCIA", "PROVINCIA"},
    {"POBLACION", "POB"}, {"CODPOSTAL", "CP"}, {"INMUEBLE", ""}, {"IBAN", "IBAN"}, {"BANCO", "BANCO"},
    {"SUCURSAL", "SUCURSAL"}, {"DC", "DC"}, {"CUENTA", "CUENTA"}, {"CUENTA1", "CUENTA1"}, {"CUENTA2", "CUENTA2"},
    {"CUENTA3", "CUENTA3"}, {"TITULAR", "TITULAR"}, {"REFRECIBO", ""}, {"DCREFRECI", ""},
    {"REFDOMICI", "REFDOMICI"}, {"DCREFDOMI", "DCREFDOMI"}, {"FECHAEMISION", ""}, {"FECHACARGO", ""},
    {"CODREMESAS", ""}, {"MESEMISION", ""}, {"ANOEMISION", ""}, {"IBAN_COBRO", "IBAN_COBRO"},
    {"BANCO_COBRO", "BANCO_COBRO"}, {"SUCURSAL_COBRO", "SUCURSAL_COBRO"}, {"DC_COBRO", "DC_COBRO"},
    {"CUENTA_COBRO", "CUENTA_COBRO"}, {"CUENTA1_COBRO", "CUENTA1_COBRO"}, {"CUENTA2_COBRO", "CUENTA2_COBRO"},
    {"CUENTA3_COBRO", "CUENTA3_COBRO"}, {"PROPIETARIO", "NOMBREPROPIETARIO"}, {"CODINMUEBLE", "CODIGO"},
    {"CODPROPIETARIO", "CODPROPIETARIO"}, {"CODFINCA", "CODFINCA"}, {"TRIMESTRE", ""}};

QString SqlAltaRecibo()
{
    QStringList nombres;
    for (const Entrada &e : entradas)
        nombres << QLatin1Char(':') + QLatin1String(e.nombre);
    return QStringLiteral("EXECUTE PROCEDURE ALQ_VOLUNTA_I (") + nombres.join(QStringLiteral(", ")) + u')';
}

// The units' data a receipt takes, in the order receipts are coded. The address and TITULAR are
// the unit's; name, tax id and bank account the payer's.
QString SqlSeleccionRecibos()
{
    return QStringLiteral(
        "SELECT U.CODFINCA, I.CODIGO, I.CODPAGADOR, I.CODINQUILINO1,"
        " I.DIRSIGLA, I.DIR, I.DIRNUM, I.DIRPISO, I.DIRLETRA, I.PROVINCIA, I.POB, I.CP,"
        " I.TITULAR, I.REFDOMICI, I.DCREFDOMI,"
        " N.APEYNOM, N.NIF, N.IBAN, N.BANCO, N.SUCURSAL, N.DC, N.CUENTA, N.CUENTA1, N.CUENTA2, N.CUENTA3,"
        " P.APEYNOM AS NOMBREPROPIETARIO, P.IBAN AS IBAN_COBRO, P.BANCO AS BANCO_COBRO,"
        " P.SUCURSAL AS SUCURSAL_COBRO, P.DC AS DC_COBRO, P.CUENTA AS CUENTA_COBRO,"
        " P.CUENTA1 AS CUENTA1_COBRO, P.CUENTA2 AS CUENTA2_COBRO, P.CUENTA3 AS CUENTA3_COBRO,"
        " U.CODPROPIETARIO"
        " FROM REMESA_UNIDADES U"
        " JOIN ALQ_INMUEBLES I ON I.CODIGO = U.CODINMUEBLE"
        " JOIN ALQ_PROPIETARIOS P ON P.CODIGO = U.CODPROPIETARIO"
        " JOIN ALQ_INQUILINOS N ON N.CODIGO = I.CODPAGADOR"
        " ORDER BY U.ORDEN");
}

int GeneraRecibos(db::Database &database, db::Transaction &transaction, const TNuevaRemesa &remesa, int total,
                  const std::function<void(int, int)> &progreso)
{
    db::Dataset seleccion(database, transaction);
    seleccion.SetSQL(SqlSeleccionRecibos());
    seleccion.SetUniDirectional(true);
    seleccion.Open();

    db::Dataset codigo(database, transaction);
    codigo.SetSQL(QStringLiteral("SELECT CODIGO FROM CODRECAUDACION"));
    db::Dataset alta(database, transaction);
    alta.SetSQL(SqlAltaRecibo());

    // Fields and parameters found once: the loop runs for every unit of the administration.
    struct Enlace { db::Param *param; db::Field *campo; };
    std::vector<Enlace> copias;
    for (const Entrada &e : entradas)
        if (*e.columna)
            copias.push_back({&alta.ParamByName(QLatin1String(e.nombre)), &seleccion.FieldByName(QLatin1String(e.columna))});
    auto param = [&alta](const char *nombre) -> db::Param & { return alta.ParamByName(QLatin1String(nombre)); };
    auto campo = [&seleccion](const char *nombre) -> db::Field & { return seleccion.FieldByName(QLatin1String(nombre)); };
    db::Param &pCodigo = param("CODRECAUDACION");
    db::Param &pNif = param("NIF");
    db::Param &pInmueble = param("INMUEBLE");
    db::Field &fNif = campo("NIF");
    db::Field *partes[] = {&campo("DIRSIGLA"), &campo("DIR"), &campo("DIRNUM"), &campo("DIRPISO"), &campo("DIRLETRA")};
    // The same for every receipt of the batch.
    param("PAIS") = QStringLiteral("España");
    param("REFRECIBO") = QStringLiteral("0000000000");
    param("DCREFRECI") = QStringLiteral("00");
    param("FECHAEMISION") = Dia(remesa.emision);
    param("FECHACARGO") = Dia(remesa.cargo);
    param("CODREMESAS") = remesa.codremesas;
    param("MESEMISION") = remesa.emision.month();
    param("ANOEMISION") = remesa.emision.year();
    param("TRIMESTRE") = QString::number(TrimestreDeMes(remesa.emision.month()));

    int hechos = 0;
    for (; !seleccion.Eof(); seleccion.Next()) {
        codigo.Open();
        pCodigo = codigo.Fields(0).AsInteger();
        codigo.Close();
        for (const Enlace &e : copias)
            *e.param = e.campo->IsNull() ? QVariant() : e.campo->Value();
        pNif = fNif.AsString().trimmed().left(15);
        pInmueble = TextoInmueble(partes[0]->AsString(), partes[1]->AsString(), partes[2]->AsString(),
                                  partes[3]->AsString(), partes[4]->AsString());
        alta.ExecSQL();
        ++hechos;
        if (progreso)
            progreso(hechos, total);
    }
    db::ExecSql(database, transaction, QStringLiteral("EXECUTE PROCEDURE ALQ_ACTUREMESAS :CODIGO"),
                {{QStringLiteral("CODIGO"), remesa.codremesas}});
    return hechos;
}

// The same receipts, a range of units at a time by ALQ_VOLUNTA_TRAMO.
int GeneraPorTramos(db::Database &database, db::Transaction &transaction, const TNuevaRemesa &remesa, int total,
                    const std::function<void(int, int)> &progreso)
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
    const int porTramo = (total + kTramos - 1) / kTramos;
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

using Generador = int (*)(db::Database &, db::Transaction &, const TNuevaRemesa &, int,
                          const std::function<void(int, int)> &);

// The units to bill, numbered in REMESA_UNIDADES; their number.
int EligeUnidades(db::Database &database, db::Transaction &transaction, int formaPago)
{
    return db::VariantToInteger(db::ReadValue(database, transaction,
                                              QStringLiteral("SELECT TOTAL FROM ALQ_REMESA_UNIDADES (:FORMAPAGO)"),
                                              {{QStringLiteral("FORMAPAGO"), formaPago}}));
}

int Genera(db::Database &database, db::Transaction &transaction, const TNuevaRemesa &remesa,
           const TCriteriosRemesa &criterios, const std::function<void(int, int)> &progreso, Generador generador)
{
    // The batch is undone as one; a savepoint, not the transaction every open window shares, which
    // commits retaining only once the batch is whole.
    db::Savepoint punto(database, transaction, QStringLiteral("REMESA"));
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
    const int hechos = total > 0 ? generador(database, transaction, remesa, total, progreso) : 0;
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
    return Genera(database, transaction, remesa, criterios, progreso, GeneraPorTramos);
}

int GeneraRemesaReciboARecibo(db::Database &database, db::Transaction &transaction, const TNuevaRemesa &remesa,
                              const TCriteriosRemesa &criterios, const std::function<void(int, int)> &progreso)
{
    return Genera(database, transaction, remesa, criterios, progreso, GeneraRecibos);
}

QString MensajeErrorRemesa(const db::Error &error)
{
    // Every key of a receipt comes from a generator: a duplicate is a counter row that the other
    // workstation is creating and has not committed yet.
    if (error.IsLockConflict() || error.IsUniqueViolation())
        return QStringLiteral("Otro puesto está generando recibos o facturas de los mismos propietarios o inmuebles "
                              "en este momento. No se ha generado ningún recibo: vuelva a intentarlo cuando termine.");
    return QStringLiteral("No se ha generado ningún recibo. Ha ocurrido el siguiente error: ") + error.Message();
}
