// A month's batch over the large administration (10,000 units with three concepts each, made by
// database/genera-administracion.sh on a copy of the template databases), embedded: the program's
// generation beside one EXECUTE BLOCK that writes the same receipts inside the engine, in one run.
#include <benchmark/benchmark.h>

#include <functional>

#include <QFile>
#include <QStringList>
#include <QProcess>
#include <QTemporaryDir>

#include "db/db.h"
#include "entorno_bench.h"
#include "receipts/remesas.h"

namespace {

constexpr int kUnidades = 10000;

struct Administracion
{
    Administracion()
    {
        ruta = carpeta.filePath(QStringLiteral("datvsp33.IB"));
        QFile::copy(QStringLiteral(QUORVANTE_TEST_DATA "/DATOS/datvsp33.IB"), ruta);
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        QProcess genera;
        genera.setProcessChannelMode(QProcess::ForwardedChannels);
        genera.start(QStringLiteral("bash"), {QStringLiteral(QUORVANTE_SOURCE_DIR "/database/genera-administracion.sh"), ruta,
                                              QString::number(kUnidades)});
        if (!genera.waitForFinished(600000) || genera.exitCode() != 0)
            qFatal("genera-administracion.sh failed");
        datos.SetDatabaseName(ruta);
        datos.Open();
        transaccion.AddDatabase(datos);
        datos.SetDefaultTransaction(&transaccion);
        transaccion.StartTransaction();
        // The generated buildings: every one after the sample's.
        db::Dataset q(datos, transaccion);
        q.SetSQL(QStringLiteral("SELECT CODIGO FROM ALQ_FINCAS WHERE CODIGO > 1234 ORDER BY CODIGO"));
        q.Open();
        for (; !q.Eof(); q.Next())
            fincas.push_back(q.Fields(0).AsInteger());
    }

    TNuevaRemesa Remesa()
    {
        db::Dataset q(datos, transaccion);
        q.SetSQL(QStringLiteral("SELECT CODIGO FROM ALQ_CODREMESAS"));
        q.Open();
        return {q.Fields(0).AsInteger(), QStringLiteral("RECIBOS DE MARZO"), QDate(2025, 3, 1), QDate(2025, 3, 5)};
    }

    int Recibos(int codremesas)
    {
        db::Dataset q(datos, transaccion);
        q.SetSQL(QStringLiteral("SELECT NUMERORECIBOS FROM ALQ_REMESAS WHERE CODREMESAS = :C"));
        q.ParamByName(QStringLiteral("C")) = codremesas;
        q.Open();
        return q.Fields(0).AsInteger();
    }

    // The table's columns but the first (its key), joined by commas.
    QString Columnas(const QString &tabla)
    {
        db::Dataset q(datos, transaccion);
        q.SetSQL(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T"
                                " ORDER BY RDB$FIELD_POSITION"));
        q.ParamByName(QStringLiteral("T")) = tabla;
        q.Open();
        QStringList nombres;
        for (; !q.Eof(); q.Next())
            nombres << q.Fields(0).AsString();
        nombres.removeFirst();
        return nombres.join(QStringLiteral(", "));
    }

    // Each run starts from the same administration: the batch goes with its receipts and lines.
    void Borra(int codremesas)
    {
        datos.ExecuteImmediate(transaccion, QStringLiteral("DELETE FROM ALQ_REMESAS WHERE CODREMESAS = %1").arg(codremesas));
        transaccion.CommitRetaining();
    }

    QTemporaryDir carpeta;
    QString ruta;
    db::Database datos;
    db::Transaction transaccion;
    std::vector<int> fincas;
};

Administracion &Banco()
{
    static Administracion banco;
    return banco;
}

// Times `escribe` making one batch per iteration; the batch is checked and deleted off the clock.
void Mide(benchmark::State &state, const std::function<QString(const TNuevaRemesa &)> &prepara,
          const std::function<void(const TNuevaRemesa &, const QString &)> &escribe)
{
    Administracion &b = Banco();
    for (auto _ : state) {
        state.PauseTiming();
        const TNuevaRemesa remesa = b.Remesa();
        const QString texto = prepara ? prepara(remesa) : QString();
        state.ResumeTiming();
        escribe(remesa, texto);
        state.PauseTiming();
        if (b.Recibos(remesa.codremesas) != kUnidades)
            state.SkipWithError("the batch does not hold a receipt per unit");
        b.Borra(remesa.codremesas);
        state.ResumeTiming();
    }
    state.counters["recibos/s"] = benchmark::Counter(double(kUnidades), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RemesaDelPrograma(benchmark::State &state)
{
    Administracion &b = Banco();
    Mide(state, {}, [&b](const TNuevaRemesa &remesa, const QString &) {
        GeneraRemesa(b.datos, b.transaccion, remesa, {b.fincas, 0});
    });
}

// The same selection and the same 46 inputs, run by the engine itself: what the receipts cost
// without a round trip per receipt.
void BM_RemesaEnElMotor(benchmark::State &state)
{
    Administracion &b = Banco();
    // The generation leaves its buildings in REMESA_FINCAS for the connection: the block reads them.
    {
        const TNuevaRemesa previa = b.Remesa();
        GeneraRemesa(b.datos, b.transaccion, previa, {b.fincas, 0});
        b.Borra(previa.codremesas);
    }
    Mide(state, {}, [&b](const TNuevaRemesa &remesa, const QString &) {
        b.datos.ExecuteImmediate(b.transaccion, QStringLiteral(
            "EXECUTE BLOCK AS"
            " DECLARE C INTEGER; DECLARE CODFINCA INTEGER; DECLARE CODIGO INTEGER; DECLARE CODPAGADOR INTEGER;"
            " DECLARE CODINQUILINO1 INTEGER; DECLARE DIRSIGLA VARCHAR(2); DECLARE DIR VARCHAR(30);"
            " DECLARE DIRNUM VARCHAR(15); DECLARE DIRPISO VARCHAR(4); DECLARE DIRLETRA VARCHAR(4);"
            " DECLARE PROVINCIA VARCHAR(35); DECLARE POB VARCHAR(30); DECLARE CP VARCHAR(5); DECLARE TITULAR VARCHAR(50);"
            " DECLARE REFDOMICI VARCHAR(11); DECLARE DCREFDOMI VARCHAR(1); DECLARE APEYNOM VARCHAR(50);"
            " DECLARE NIF VARCHAR(15); DECLARE IBAN VARCHAR(4); DECLARE BANCO VARCHAR(4); DECLARE SUCURSAL VARCHAR(4);"
            " DECLARE DC VARCHAR(2); DECLARE CUENTA VARCHAR(10); DECLARE CUENTA1 VARCHAR(4); DECLARE CUENTA2 VARCHAR(4);"
            " DECLARE CUENTA3 VARCHAR(10); DECLARE PROPIETARIO VARCHAR(100); DECLARE IBAN_C VARCHAR(4);"
            " DECLARE BANCO_C VARCHAR(4); DECLARE SUCURSAL_C VARCHAR(4); DECLARE DC_C VARCHAR(2);"
            " DECLARE CUENTA_C VARCHAR(10); DECLARE CUENTA1_C VARCHAR(4); DECLARE CUENTA2_C VARCHAR(4);"
            " DECLARE CUENTA3_C VARCHAR(10); DECLARE CODPROPIETARIO INTEGER;"
            " BEGIN"
            " INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, NUMERORECIBOS, EUROTOTAL, FALTA)"
            "  VALUES (%1, 'RECIBOS DE MARZO', '2025-03-01', '2025-03-05', 0, 0, 'TODAY');"
            " FOR SELECT F.CODIGO, I.CODIGO, I.CODPAGADOR, I.CODINQUILINO1, I.DIRSIGLA, I.DIR, I.DIRNUM, I.DIRPISO,"
            "  I.DIRLETRA, I.PROVINCIA, I.POB, I.CP, I.TITULAR, I.REFDOMICI, I.DCREFDOMI, N.APEYNOM, N.NIF, N.IBAN,"
            "  N.BANCO, N.SUCURSAL, N.DC, N.CUENTA, N.CUENTA1, N.CUENTA2, N.CUENTA3, P.APEYNOM, P.IBAN, P.BANCO,"
            "  P.SUCURSAL, P.DC, P.CUENTA, P.CUENTA1, P.CUENTA2, P.CUENTA3, P.CODIGO"
            "  FROM ALQ_FINCAS F JOIN REMESA_FINCAS R ON R.CODFINCA = F.CODIGO"
            "  JOIN ALQ_PROPIETARIOS P ON P.CODIGO = F.CODPROPIETARIO JOIN ALQ_INMUEBLES I ON I.CODFINCA = F.CODIGO"
            "  JOIN ALQ_INQUILINOS N ON N.CODIGO = I.CODPAGADOR WHERE I.VACIO = 'N' AND I.COD_PREFERENCIA_PAGO > 0"
            "  ORDER BY P.CODIGO, F.CODIGO, I.CODIGO"
            "  INTO :CODFINCA, :CODIGO, :CODPAGADOR, :CODINQUILINO1, :DIRSIGLA, :DIR, :DIRNUM, :DIRPISO, :DIRLETRA, :PROVINCIA,"
            "  :POB, :CP, :TITULAR, :REFDOMICI, :DCREFDOMI, :APEYNOM, :NIF, :IBAN, :BANCO, :SUCURSAL, :DC, :CUENTA, :CUENTA1,"
            "  :CUENTA2, :CUENTA3, :PROPIETARIO, :IBAN_C, :BANCO_C, :SUCURSAL_C, :DC_C, :CUENTA_C, :CUENTA1_C, :CUENTA2_C,"
            "  :CUENTA3_C, :CODPROPIETARIO DO"
            " BEGIN"
            "  EXECUTE PROCEDURE CODRECAUDACION RETURNING_VALUES :C;"
            "  EXECUTE PROCEDURE ALQ_VOLUNTA_I :C, :CODPAGADOR, :CODINQUILINO1, :APEYNOM, LEFT(TRIM(:NIF), 15), :DIRSIGLA,"
            "   :DIR, :DIRNUM, :DIRPISO, :DIRLETRA, 'España', :PROVINCIA, :POB, :CP,"
            "   TRIM(COALESCE(:DIRSIGLA, '')) || ' ' || TRIM(COALESCE(:DIR, '')) || ' ' || TRIM(COALESCE(:DIRNUM, '')) || ' '"
            "   || TRIM(COALESCE(:DIRPISO, '')) || ' ' || TRIM(COALESCE(:DIRLETRA, '')),"
            "   :IBAN, :BANCO, :SUCURSAL, :DC, :CUENTA, :CUENTA1, :CUENTA2, :CUENTA3, :TITULAR, '0000000000', '00', :REFDOMICI,"
            "   :DCREFDOMI, '2025-03-01', '2025-03-05', %1, 3, 2025, :IBAN_C, :BANCO_C, :SUCURSAL_C, :DC_C, :CUENTA_C,"
            "   :CUENTA1_C, :CUENTA2_C, :CUENTA3_C, :PROPIETARIO, :CODIGO, :CODPROPIETARIO, :CODFINCA, '1';"
            " END"
            " EXECUTE PROCEDURE ALQ_ACTUREMESAS %1;"
            " END").arg(remesa.codremesas));
        b.transaccion.CommitRetaining();
    });
}

// The rows of a generated batch copied by one block: the engine's own rate of inserting them,
// with nothing worked out.
void BM_MismasFilasEnUnBloque(benchmark::State &state)
{
    Administracion &b = Banco();
    const TNuevaRemesa modelo = b.Remesa();
    GeneraRemesa(b.datos, b.transaccion, modelo, {b.fincas, 0});
    const QString recibo = b.Columnas(QStringLiteral("ALQ_VOLUNTA")).replace(QStringLiteral("CODREMESAS"), QStringLiteral("%2"));
    const QString columnasRecibo = b.Columnas(QStringLiteral("ALQ_VOLUNTA"));
    const QString linea = b.Columnas(QStringLiteral("ALQ_ATRIVAR_R"));
    const auto prepara = [&](const TNuevaRemesa &remesa) {
        return QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE ORIGEN INTEGER; DECLARE C INTEGER; BEGIN"
                   " INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, NUMERORECIBOS, EUROTOTAL, FALTA)"
                   "  SELECT %2, TEXTOREMESA, FECHAEMISION, FECHACARGO, NUMERORECIBOS, EUROTOTAL, FALTA FROM ALQ_REMESAS"
                   "  WHERE CODREMESAS = %1;"
                   " FOR SELECT CODRECAUDACION FROM ALQ_VOLUNTA WHERE CODREMESAS = %1 INTO :ORIGEN DO BEGIN"
                   "  C = GEN_ID(GEN_ALQ_VOLUNTA, 1);"
                   "  INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, %3) SELECT :C, %4 FROM ALQ_VOLUNTA WHERE CODRECAUDACION = :ORIGEN;"
                   "  INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, %5) SELECT GEN_ID(GEN_ALQ_ATRIVAR_R, 1), :C, %5"
                   "   FROM ALQ_ATRIVAR_R WHERE CODRECAUDACION = :ORIGEN;"
                   " END END")
            .arg(modelo.codremesas)
            .arg(remesa.codremesas)
            .arg(columnasRecibo, QString(recibo).arg(remesa.codremesas), QString(linea).remove(QStringLiteral("CODRECAUDACION, ")));
    };
    Mide(state, prepara, [&b](const TNuevaRemesa &, const QString &bloque) {
        b.datos.ExecuteImmediate(b.transaccion, bloque);
        b.transaccion.CommitRetaining();
    });
    b.Borra(modelo.codremesas);
}

BENCHMARK(BM_RemesaDelPrograma)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RemesaEnElMotor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MismasFilasEnUnBloque)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return EjecutaBenchmarks(argc, argv); }
