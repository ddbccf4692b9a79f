// A batch written a range of units at a time writes exactly what it writes receipt by receipt (ranges
// of one): two copies of one database, one batch form on each, every row they touch compared but
// the keys drawn from generators, which are checked on their own.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "db/db.h"
#include "receipts/remesas/remesas.h"
#include "support/entorno_prueba.h"

namespace {

struct Copia
{
    explicit Copia(const QString &fichero)
    {
        base.SetDatabaseName(fichero);
        base.Open();
        transaccion.AddDatabase(base);
        transaccion.StartTransaction();
    }
    void Ejecuta(const QString &sql)
    {
        base.ExecuteImmediate(transaccion, sql);
        transaccion.CommitRetaining();
    }
    // Each row of `sql` as one text, every column named and doubles to full precision, so that a
    // cent or a rounding apart shows.
    QStringList Filas(const QString &sql)
    {
        db::Dataset q(base, transaccion);
        q.SetSQL(sql);
        q.Open();
        QStringList filas;
        for (; !q.Eof(); q.Next()) {
            QStringList campos;
            for (int i = 0; i < q.FieldCount(); ++i) {
                const QVariant v = q.Fields(i).IsNull() ? QVariant() : q.Fields(i).Value();
                const QString texto = v.isNull() ? QStringLiteral("<null>")
                                      : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                                        : v.toString();
                campos << q.Fields(i).FieldName() + u'=' + texto;
            }
            filas << campos.join(u'|');
        }
        return filas;
    }
    int Entero(const QString &sql) { return Filas(sql).value(0).section(u'=', 1).toInt(); }
    db::Database base;
    db::Transaction transaccion;
};

// The columns of `tabla` but those listed, prefixed by `alias`.
QString Columnas(Copia &c, const QString &tabla, const QString &alias, const QStringList &fuera)
{
    QStringList nombres;
    for (const QString &fila : c.Filas(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS"
                                                      " WHERE RDB$RELATION_NAME = '%1' ORDER BY RDB$FIELD_POSITION").arg(tabla))) {
        const QString nombre = fila.section(u'=', 1);
        if (!fuera.contains(nombre))
            nombres << alias + u'.' + nombre;
    }
    return nombres.join(QStringLiteral(", "));
}

// What a batch leaves behind, generator keys aside: the receipts in code order, their lines in key
// order, and the units, concepts, invoice counters, batches and readings.
std::string Huella(Copia &c)
{
    const QString recibos = Columnas(c, QStringLiteral("ALQ_VOLUNTA"), QStringLiteral("V"),
                                     {QStringLiteral("CODRECAUDACION"), QStringLiteral("REFRECIBO"), QStringLiteral("DCREFRECI")});
    const QString lineas = Columnas(c, QStringLiteral("ALQ_ATRIVAR_R"), QStringLiteral("L"),
                                    {QStringLiteral("CODTRIVAR_R"), QStringLiteral("CODRECAUDACION")});
    const QString inmuebles = Columnas(c, QStringLiteral("ALQ_INMUEBLES"), QStringLiteral("I"), {QStringLiteral("ULTIMA_REFRECIBO")});
    QStringList huella;
    for (const QString &sql : {
             QStringLiteral("SELECT %1 FROM ALQ_VOLUNTA V ORDER BY V.CODRECAUDACION").arg(recibos),
             QStringLiteral("SELECT V.CODINMUEBLE, %1 FROM ALQ_ATRIVAR_R L JOIN ALQ_VOLUNTA V ON V.CODRECAUDACION = L.CODRECAUDACION"
                            " ORDER BY V.CODRECAUDACION, L.CODTRIVAR_R").arg(lineas),
             QStringLiteral("SELECT %1 FROM ALQ_INMUEBLES I ORDER BY I.CODIGO").arg(inmuebles),
             // The unit's last reference is its receipt's in the last batch.
             QStringLiteral("SELECT I.CODIGO FROM ALQ_INMUEBLES I WHERE I.ULTIMA_REFRECIBO IS DISTINCT FROM (SELECT V.REFRECIBO"
                            " FROM ALQ_VOLUNTA V WHERE V.CODINMUEBLE = I.CODIGO AND V.CODREMESAS ="
                            " (SELECT MAX(W.CODREMESAS) FROM ALQ_VOLUNTA W WHERE W.CODINMUEBLE = I.CODIGO))"),
             QStringLiteral("SELECT * FROM ALQ_CONCEPTOS ORDER BY CODINMUEBLE, CODIGO"),
             QStringLiteral("SELECT * FROM NUMERACION_FACTURAS ORDER BY CODPROPIETARIO, CODSERIE, ANO"),
             QStringLiteral("SELECT * FROM ALQ_REMESAS ORDER BY CODREMESAS"),
             QStringLiteral("SELECT CODIGO, ACTIVA FROM CONSUMO ORDER BY CODIGO")})
        huella << c.Filas(sql) << QStringLiteral("--");
    return huella.join(u'\n').toStdString();
}

// The keys drawn from generators: unique, and given in the order of the receipts of the batches
// from `primera` on.
void EsperaClavesEnOrden(Copia &c, int primera)
{
    EXPECT_EQ(c.Entero(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT REFRECIBO) FROM ALQ_VOLUNTA")), 0)
        << c.Filas(QStringLiteral("SELECT CODRECAUDACION, CODREMESAS, REFRECIBO FROM ALQ_VOLUNTA ORDER BY REFRECIBO")).join(u'\n').toStdString();
    // Within a batch, a later receipt has a later reference; every reference has its check digits.
    EXPECT_EQ(c.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA A JOIN ALQ_VOLUNTA B"
                                      " ON B.CODREMESAS = A.CODREMESAS AND B.CODRECAUDACION > A.CODRECAUDACION"
                                      " WHERE A.CODREMESAS >= %1 AND B.REFRECIBO <= A.REFRECIBO").arg(primera)),
              0);
    EXPECT_EQ(c.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODREMESAS >= %1 AND"
                                      " CAST(DCREFRECI AS INTEGER) <> 98 - MOD(MOD(CAST(REFRECIBO AS INTEGER), 97) * 100, 97)")
                           .arg(primera)),
              0);
}

const QDate marzo(2025, 3, 1), abril(2025, 4, 1);

class RemesaPorTramos : public ::testing::Test
{
protected:
    // Two copies of the sample data, with `unidades` generated units added to it.
    void Prepara(int unidades)
    {
        ASSERT_TRUE(carpeta.isValid());
        const QString una = CopiaPlantillas(carpeta.filePath(QString::number(++copias))) + QStringLiteral("/DATOS/datvsp33.IB");
        if (unidades > 0) {
            QProcess genera;
            genera.setProcessChannelMode(QProcess::ForwardedChannels);
            genera.start(QStringLiteral("bash"), {qEnvironmentVariable("QUORVANTE_SOURCE_DIR") + QStringLiteral("/database/genera-administracion.sh"),
                                                  una, QString::number(unidades)});
            ASSERT_TRUE(genera.waitForFinished(300000));
            ASSERT_EQ(genera.exitCode(), 0);
        }
        const QString otra = carpeta.filePath(QStringLiteral("%1/recibo_a_recibo.IB").arg(copias));
        ASSERT_TRUE(QFile::copy(una, otra));
        QFile::setPermissions(otra, QFile::ReadOwner | QFile::WriteOwner);
        tramos = std::make_unique<Copia>(una);
        recibos = std::make_unique<Copia>(otra);
        primera = tramos->Entero(QStringLiteral("SELECT CODIGO FROM ALQ_CODREMESAS"));
    }

    void EnAmbas(const QString &sql)
    {
        tramos->Ejecuta(sql);
        recibos->Ejecuta(sql);
    }

    // The same batch by each form, over every building; the counts must agree too.
    void Genera(const QDate &emision)
    {
        std::vector<int> fincas;
        for (const QString &f : tramos->Filas(QStringLiteral("SELECT CODIGO FROM ALQ_FINCAS ORDER BY CODIGO")))
            fincas.push_back(f.section(u'=', 1).toInt());
        const int codigo = tramos->Entero(QStringLiteral("SELECT CODIGO FROM ALQ_CODREMESAS"));
        recibos->Filas(QStringLiteral("SELECT CODIGO FROM ALQ_CODREMESAS"));
        const TNuevaRemesa remesa{codigo, QStringLiteral("mes"), emision, emision.addDays(4)};
        const int porTramos = GeneraRemesa(tramos->base, tramos->transaccion, remesa, {fincas, 0});
        EXPECT_GT(porTramos, 0);
        EXPECT_EQ(GeneraRemesaReciboARecibo(recibos->base, recibos->transaccion, remesa, {fincas, 0}), porTramos);
    }

    QTemporaryDir carpeta;
    int copias = 0;
    int primera = 0;     // the first batch code the test gives
    std::unique_ptr<Copia> tramos, recibos;
};

TEST_F(RemesaPorTramos, EscribeLoMismoQueReciboARecibo)
{
    // Each case runs two months in a row: the second finds the concepts billed once at 0 and the
    // invoice counters the first advanced.
    const struct { int unidades; const char *configuracion; const char *porque; } casos[] = {
        {0, "FACTURA_PISOS = 'N', CONCEPTOSCERO = 'N', DESENGANCHAR_LECTURAS = 'N'",
         "the sample: taxes, whole-euro rounding, a concept billed once, readings; one receipt a range"},
        {0, "FACTURA_PISOS = 'S', CONCEPTOSCERO = 'S', DESENGANCHAR_LECTURAS = 'S'",
         "every receipt an invoice, lines of no amount kept, readings unhooked"},
        {230, "FACTURA_PISOS = 'N', CONCEPTOSCERO = 'N', DESENGANCHAR_LECTURAS = 'N'",
         "a generated administration: ranges of many units, over three owners' counters"},
        {230, "FACTURA_PISOS = 'S', CONCEPTOSCERO = 'N', DESENGANCHAR_LECTURAS = 'N'",
         "the same, every receipt numbered"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.porque);
        Prepara(c.unidades);
        ASSERT_TRUE(tramos && recibos);
        EnAmbas(QStringLiteral("UPDATE CONFIGURACION SET ") + QLatin1String(c.configuracion));
        // A manual amount, a concept at 2.675 (held as 2.67499999...) and one at 33.33 with VAT.
        EnAmbas(QStringLiteral("UPDATE CONSUMO_LECTURAS SET IMPORTE = 20 WHERE CODCONSUMO = 5 AND CODINMUEBLE = 205"));
        EnAmbas(QStringLiteral("UPDATE ALQ_CONCEPTOS SET EUROIMPORTE = 2.675 WHERE CODINMUEBLE = 304 AND CODIGO = 1"));
        EnAmbas(QStringLiteral("UPDATE ALQ_CONCEPTOS SET EUROIMPORTE = 33.33 WHERE CODINMUEBLE = 301 AND CODIGO = 3"));
        EnAmbas(QStringLiteral("UPDATE ALQ_CONCEPTOS SET REDONDEAR = 'S' WHERE CODINMUEBLE = 303 AND CODIGO = 1"));
        // A concept stored after the unit's others but numbered before them: its line comes first.
        // It names no rates: none is 0 %.
        EnAmbas(QStringLiteral("INSERT INTO ALQ_CONCEPTOS (CODIGO, CODINMUEBLE, CODCONCEPTO, DESCRIPCION, EUROIMPORTE)"
                               " VALUES (0, 201, 3, 'BASURAS', 7.5)"));
        Genera(marzo);
        Genera(abril);
        EXPECT_EQ(Huella(*tramos), Huella(*recibos));
        EsperaClavesEnOrden(*tramos, primera);
        tramos.reset();
        recibos.reset();
    }
}

TEST_F(RemesaPorTramos, LasClavesEnUsoSeSaltan)
{
    // A receipt, a reference and a line key already taken just ahead of their generators: the
    // batch skips them and every key stays unique.
    Prepara(40);
    ASSERT_TRUE(tramos);
    tramos->Ejecuta(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE C INTEGER; BEGIN"
        " C = GEN_ID(GEN_ALQ_VOLUNTA, 0) + 5;"
        " INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, REFRECIBO)"
        "  VALUES (:C, 1, LPAD(CAST(GEN_ID(GEN_REFRECIBO, 0) + 13 AS INTEGER), 10, '0'));"
        " INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION) VALUES (GEN_ID(GEN_ALQ_ATRIVAR_R, 0) + 9, :C);"
        " END"));
    const int antes = tramos->Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA"));
    std::vector<int> fincas;
    for (const QString &f : tramos->Filas(QStringLiteral("SELECT CODIGO FROM ALQ_FINCAS ORDER BY CODIGO")))
        fincas.push_back(f.section(u'=', 1).toInt());
    const int codigo = tramos->Entero(QStringLiteral("SELECT CODIGO FROM ALQ_CODREMESAS"));
    const int hechos = GeneraRemesa(tramos->base, tramos->transaccion, {codigo, QStringLiteral("mes"), marzo, marzo.addDays(4)},
                                    {fincas, 0});
    EXPECT_EQ(hechos, 50);
    EXPECT_EQ(tramos->Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA")), antes + hechos);
    EsperaClavesEnOrden(*tramos, primera);
}

} // namespace
