// The SEPA file of each window's selection, on the receipts of domiciliacion_prueba.h: what the
// schema says of it, who the creditors are, and the run with its dialogs and messages.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

#include "core/base/moduloDatos.h"
#include "core/comun/cuentas.h"
#include "core/comun/importes.h"
#include "core/comun/umensajes.h"
#include "receipts/caja/cobros.h"
#include "db/dataset.h"
#include "db/field.h"
#include "receipts/domiciliacion_prueba.h"
#include "receipts/domiciliados_prueba.h"
#include "receipts/domiciliados/empresaSepa.h"
#include "receipts/domiciliados/ficheroSepa.h"
#include "receipts/sepa_prueba.h"
#include "receipts/domiciliados/uModSepa.h"
#include "support/entorno_prueba.h"
#include "support/guionFicheros.h"
#include "support/modal.h"

namespace {

// The tests work at three levels: Escribe produces the XML in memory, GeneraConDialogos runs the
// whole generation through its windows, and the later tests call EscribeDomiciliacion or
// GrabaFicheroDomiciliacion with a writer that interferes halfway through.
class FicheroSepa : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
    pruebas::DomiciliadosDePrueba domiciliados{entorno};

    // Writes the file to memory, with no dialogs or messages. The creation time is fixed at 3
    // February 2025, 09:30, which is why block identifiers can be expected to start with 20250203.
    QByteArray Escribe(const TOrigenFichero &origen, const QString &concepto = QStringLiteral("RECIBO"))
    {
        QBuffer salida;
        salida.open(QIODevice::WriteOnly);
        int adeudos = 0;
        // Not fatal, because ASSERT cannot be used in a function that returns a value; a failed
        // write is reported and whatever was written is still returned.
        EXPECT_TRUE(EscribeFicheroSepa(salida, origen, concepto, LeeEmpresaSepa(),
                                       QDateTime(QDate(2025, 2, 3), QTime(9, 30)), adeudos));
        return salida.data();
    }
    // Trimmed, so padding in a stored value does not affect the comparisons.
    QString Texto(const QString &sql) { return db::ReadValue(dm->datos, dm->transacion, sql).toString().trimmed(); }
};

// Runs the whole file through its dialogs: the concept typed, `elegido` chosen in the save dialog.
bool GeneraConDialogos(const TOrigenFichero &origen, const QString &elegido)
{
    // This script and the hook below must be in place before the generation starts, since both
    // windows open inside that call.
    GuionFicheros ficheros({elegido});
    AlAbrirse<TfrmModSepa>([](TfrmModSepa *frm) {
        frm->edConcepto->setText(QStringLiteral("RECIBO"));
        // This button accepts the dialog; FlatButton3 is the one that cancels it.
        frm->FlatButton2->click();
    });
    const bool generado = generaSepa_xml(origen);
    // Holds for the runs that end without a file as well: the place is asked for before the
    // contents are found wanting.
    EXPECT_EQ(ficheros.Pendientes(), 0u) << "the save dialog was asked";
    return generado;
}

// A file that cannot be opened reads as empty instead of failing here, so it is up to the caller
// to check the contents.
QByteArray Contenido(const QString &fichero)
{
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Takes the date already formatted as day/month/year, because the comparison is with the exact
// text shown.
QString TextoPreguntaFecha(const char *fecha)
{
    return QStringLiteral("La fecha de cargo %1 ya ha pasado.¿Desea generar el fichero con esa fecha?")
        .arg(QLatin1String(fecha));
}

// Hands the walk on to the SEPA writer; `antes` runs once, when the first block arrives.
class EscritorConPausa : public TEscritorDomiciliacion
{
public:
    // Takes ownership of the real writer, so a factory can return this object in its place.
    EscritorConPausa(std::unique_ptr<TEscritorDomiciliacion> escritor, std::function<void()> antes)
        : escritor_(std::move(escritor)), antes_(std::move(antes))
    {
    }
    void Bloque(const TBloqueFichero &bloque) override
    {
        // The exchange empties the member before the function runs, so it cannot run a second
        // time, even if it throws. It runs before the block is passed on: the walk is already
        // under way but the inner writer has not yet received anything.
        if (antes_)
            std::exchange(antes_, {})();
        escritor_->Bloque(bloque);
    }
    void Adeudo(const TAdeudo &adeudo) override { escritor_->Adeudo(adeudo); }
    QString IdMensaje() const override { return escritor_->IdMensaje(); }
    void Termina() override
    {
        // The inner writer has to finish before its faults are copied, since finishing may add
        // some. Without the copy they would stay inside it and a caller asking this object would
        // find none.
        escritor_->Termina();
        faltas_ = escritor_->Faltas();
    }

private:
    std::unique_ptr<TEscritorDomiciliacion> escritor_;
    std::function<void()> antes_;
};

// Expected identifiers come from the program's own function, so the tests check which suffix and
// tax number go into them, not how they are computed. The company goes with suffix 000 and owner
// 63 with 003.
const QString kEmpresa = IdentificadorAcreedor(QStringLiteral("000"), QStringLiteral("B00000000"));
const QString kPropietario63 = IdentificadorAcreedor(QStringLiteral("003"), QStringLiteral("33333333P"));

TEST_F(FicheroSepa, CadaOrigenDaUnFicheroValidoConSusAcreedores)
{
    struct Bloque { const char *acreedor; QString id; std::vector<QString> referencias; };
    // Blocks are listed in file order. Batch 62 has two blocks with the same creditor because the
    // walk groups by owner: 61 and 62 both collect in the company's account, yet each keeps a
    // block of its own.
    const struct { TOrigenFichero origen; std::vector<Bloque> bloques; const char *por_que; } casos[] = {
        {{TTipoFichero::Remesa, 61, {}}, {{"ADMINISTRACIONES DEMO, S.L.", kEmpresa, {"R9601", "R9602"}}},
         "one company block"},
        {{TTipoFichero::Remesa, 62, {}},
         {{"ADMINISTRACIONES DEMO, S.L.", kEmpresa, {"R9611"}},
          {"ADMINISTRACIONES DEMO, S.L.", kEmpresa, {"R9613"}},
          {"PROPIETARIO TRES", kPropietario63, {"R9612"}}},
         "two blocks into the company's account and one into the owner's"},
        {{TTipoFichero::RemesaBancaria, 61, {}},
         {{"ADMINISTRACIONES DEMO, S.L.", kEmpresa, {"R9601", "R9622"}},
          {"PROPIETARIO TRES", kPropietario63, {"R9621"}}},
         "grouped: the company's CIF and suffix as in every window"},
        {{TTipoFichero::Reenvio, 64, {9632, 9633, 9634, 9636, 9631}},
         {{"ADMINISTRACIONES DEMO, S.L.", kEmpresa, {"R9632", "R9636"}},
          {"PROPIETARIO TRES", kPropietario63, {"R9633", "R9631"}}},
         "re-presentation: the company's CIF and suffix too, debits in list order"},
    };
    for (const auto &c : casos) {
        const QByteArray doc = Escribe(c.origen);
        EXPECT_EQ(pruebas::ErroresEsquemaSepa(doc), QString()) << c.por_que;
        EXPECT_EQ(pruebas::FaltasDeFormaSepa(doc), QString()) << c.por_que;
        const auto leido = pruebas::LeeDocumentoSepa(doc);
        // The presenter has its own suffix and tax number, different from those of the creditors,
        // so mixing up the two identifiers would show.
        EXPECT_EQ(leido.idPresentador, IdentificadorAcreedor(QStringLiteral("001"), QStringLiteral("B11111111")))
            << "the initiating party is the presenter";
        // Fatal on failure, because the loop indexes both lists with the same position.
        ASSERT_EQ(leido.bloques.size(), c.bloques.size()) << c.por_que;
        int adeudos = 0;
        qint64 suma = 0;
        QSet<QString> ids;
        for (std::size_t i = 0; i < c.bloques.size(); ++i) {
            const auto &b = leido.bloques[i];
            EXPECT_EQ(b.acreedor, QLatin1String(c.bloques[i].acreedor)) << c.por_que << " block " << i;
            EXPECT_EQ(b.idAcreedor, c.bloques[i].id) << c.por_que << " block " << i;
            EXPECT_EQ(b.referencias, c.bloques[i].referencias) << c.por_que << " block " << i;
            // The count and the sum a block declares are compared with the debits read from it, so
            // a total taken from elsewhere is caught even where the file is valid for the schema.
            EXPECT_EQ(b.nbOfTxs, int(b.referencias.size())) << c.por_que;
            EXPECT_EQ(b.ctrlSum, b.suma) << c.por_que;
            EXPECT_TRUE(b.id.startsWith(u"20250203")) << "the creation date in every block";
            // A set drops repeats, so two blocks sharing an identifier leave it smaller than the
            // number of blocks.
            ids.insert(b.id);
            // Accumulated over the blocks, to be compared with the count and sum in the file's
            // header after the loop.
            adeudos += b.nbOfTxs, suma += b.suma;
        }
        EXPECT_EQ(ids.size(), qsizetype(c.bloques.size())) << c.por_que << ": block identifiers repeat";
        EXPECT_EQ(leido.nbOfTxs, adeudos) << c.por_que;
        EXPECT_EQ(leido.ctrlSum, suma) << c.por_que;
    }
}

TEST_F(FicheroSepa, ImportesPendientesYTextoDelAdeudo)
{
    // The French prefix makes the debtor of 9612 a foreign one, and the base of 500.5 has a
    // decimal part to be formatted.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET IBAN = 'FR76', EUROPRINCIPAL = 500.5 WHERE CODRECAUDACION = 9612"));
    const QByteArray doc = Escribe({TTipoFichero::Remesa, 62, {}}, QStringLiteral("RECIBO FEBRERO"));
    ASSERT_EQ(pruebas::ErroresEsquemaSepa(doc), QString());
    // Amounts in the XML have a decimal point and two decimals, unlike the base in the free text
    // further down, which is written with a comma and no padding: 500,5.
    EXPECT_TRUE(doc.contains("<InstdAmt Ccy=\"EUR\">65.50</InstdAmt>")) << "a partly paid receipt, for what is pending";
    EXPECT_TRUE(doc.contains("<InstdAmt Ccy=\"EUR\">120.00</InstdAmt>"));
    EXPECT_TRUE(doc.contains("<ReqdColltnDt>2025-02-06</ReqdColltnDt>"));
    const auto leido = pruebas::LeeDocumentoSepa(doc);
    // The typed concept comes first, followed by the address of the property and the base.
    EXPECT_EQ(leido.ustrd.at("R9612"), "RECIBO FEBRERO INMUEBLE:CALLE MAYOR 12 2-A-ALCALA BASE:500,5 Eur.");
    EXPECT_EQ(leido.pais.at("R9612"), "FR") << "a foreign debtor has the address";
    // Tells a debtor listed without a country from one not listed at all, and protects the next
    // line, since at() throws for a key that is not there.
    EXPECT_EQ(leido.pais.count("R9611"), 1u);
    EXPECT_EQ(leido.pais.at("R9611"), "") << "a Spanish debtor has none";
}

TEST_F(FicheroSepa, PresentadorPorDefectoYComprobaciones)
{
    // With no presenter stored, the company's data has to stand in. The CIF starts with a space,
    // so its first nine characters are that space and eight others, which trimming leaves as
    // B0000000.
    entorno.Ejecuta(QStringLiteral("UPDATE EMPRESA SET PRESENTADOR_NIF = NULL, PRESENTADOR_NOMBRE = NULL,"
                                   " NOMBRE = '  ADMINISTRACIONES DEMO', CIF = ' B0000000'"));
    const TPresentadorSepa p = LeePresentadorSepa();
    EXPECT_EQ(p.nombre, "ADMINISTRACIONES DEMO");
    EXPECT_EQ(p.nif, "B0000000") << "the first 9 characters, trimmed";
    // Reading has a side effect: the default it arrives at is stored in EMPRESA, so the next
    // reading finds a presenter already set.
    EXPECT_EQ(Texto(QStringLiteral("SELECT PRESENTADOR_NIF FROM EMPRESA")), "B0000000");

    // Fields are tax number, name and suffix, and blanks count as empty. The third case lacks both
    // suffix and concept and must complain of the suffix, which fixes the order of the checks.
    const struct { TPresentadorSepa p; const char *concepto; const char *texto; } casos[] = {
        {{"", "N", "1"}, "C", "Debe indicar el CIF del presentador"},
        {{"B1", "  ", ""}, "C", "Debe indicar el NOMBRE del presentador"},
        {{"B1", "N", " "}, "", "Debe indicar el SUFIJO del presentador"},
        {{"B1", "N", "1"}, " ", "Debe indicar el texto del concepto"},
    };
    for (const auto &c : casos) {
        const auto rechazo = CompruebaPresentador(c.p, QLatin1String(c.concepto));
        // Fatal on failure: the optional is dereferenced on the next line.
        ASSERT_TRUE(rechazo.has_value()) << c.texto;
        EXPECT_EQ(rechazo->texto, QString::fromUtf8(c.texto));
    }
    // With all four values present there is no rejection, which is an empty optional.
    EXPECT_FALSE(CompruebaPresentador({"B1", "N", "1"}, QStringLiteral("C")).has_value());
}

TEST_F(FicheroSepa, ElDialogoRechazaUnCampoVacioYGrabaAlAceptar)
{
    // The dialog is never run here; its fields are filled and its accept handler called directly,
    // so the same object can be rejected first and accepted afterwards.
    TfrmModSepa frm;
    frm.edCif->setText(QStringLiteral("B22222222"));
    frm.edNombre->setText(QStringLiteral("NUEVO PRESENTADOR"));
    frm.edSufijo->setText(QStringLiteral("5"));
    {
        // Scoped to the rejected attempt, so the count of messages belongs to that click alone.
        GuionMensajes guion({});
        frm.bAceptarClick();                                     // no concept yet
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "Debe indicar el texto del concepto");
        EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
        // Whoever opened the dialog learns from this flag whether to go on, so a rejected attempt
        // must leave it false.
        EXPECT_FALSE(frm.Acepta);
        EXPECT_EQ(Texto(QStringLiteral("SELECT PRESENTADOR_NIF FROM EMPRESA")), "B11111111") << "nothing written";
    }
    frm.edConcepto->setText(QStringLiteral("RECIBO"));
    frm.bAceptarClick();
    EXPECT_TRUE(frm.Acepta);
    // The suffix typed as 5 is stored padded to three digits, 005.
    EXPECT_EQ(Texto(QStringLiteral("SELECT PRESENTADOR_NIF || '/' || PRESENTADOR_NOMBRE || '/' || PRESENTADOR_SUFIJO"
                                   " FROM EMPRESA")),
              "B22222222/NUEVO PRESENTADOR/005");
}

// The whole run: presenter dialog, save dialog, file and messages.
TEST_F(FicheroSepa, GeneraConSusDialogosYMensajes)
{
    QTemporaryDir carpeta;
    const QString avisoCobros = QStringLiteral("Se han aplicado los cobros a los recibos incluidos en el disco de devoluciones");
    // One name comes with the extension and the other without, and both files must end in a single
    // ".xml". The charge date is given as the question shows it.
    const struct { TOrigenFichero origen; const char *nombre; const char *fichero; const char *cargo; bool reenvio; } casos[] = {
        {{TTipoFichero::Remesa, 61, {}}, "remesa.xml", "remesa.xml", "05/02/2025", false},
        {{TTipoFichero::Reenvio, 64, {9631}}, "devueltos", "devueltos.xml", "05/09/2025", true},
    };
    for (const auto &c : casos) {
        const QString elegido = carpeta.filePath(QLatin1String(c.nombre));
        QString cifMostrado;
        // Takes whichever modal window opens first and checks that it is the presenter dialog. The
        // ASSERT leaves just this lambda, not the test.
        AlAbrirseModal([&](QWidget *ventana) {
            auto *frm = qobject_cast<TfrmModSepa *>(ventana);
            ASSERT_NE(frm, nullptr);
            // Noted before anything is typed, to check that the dialog opens with the stored
            // presenter.
            cifMostrado = frm->edCif->text();
            frm->edSufijo->setText(QStringLiteral("7"));
            frm->edConcepto->setText(QStringLiteral("RECIBO MARZO"));
            frm->FlatButton2->click();
        });
        GuionMensajes guion({kSi});                                      // the past charge date: go on
        GuionFicheros ficheros({elegido});
        EXPECT_TRUE(generaSepa_xml(c.origen)) << c.nombre;
        // Fatal on failure, because the question is indexed below.
        ASSERT_EQ(ficheros.Preguntas().size(), 1u);
        EXPECT_EQ(ficheros.Preguntas()[0].kind, ui::FileQuestion::Kind::Save);
        EXPECT_EQ(ficheros.Preguntas()[0].filter, "Fichero XML (*.xml)");
        EXPECT_EQ(cifMostrado, "B11111111");
        const QString fichero = carpeta.filePath(QLatin1String(c.fichero));    // ".xml" once
        QFile escrito(fichero);
        ASSERT_TRUE(escrito.open(QIODevice::ReadOnly)) << fichero.toStdString();
        const QByteArray doc = escrito.readAll();
        EXPECT_EQ(pruebas::ErroresEsquemaSepa(doc), QString());
        EXPECT_EQ(pruebas::FaltasDeFormaSepa(doc), QString());
        // The 7 typed in the dialog must reach the database as 007, and the identifier in the file
        // must be built from that new suffix rather than the former 001.
        EXPECT_EQ(Texto(QStringLiteral("SELECT PRESENTADOR_SUFIJO FROM EMPRESA")), "007");
        EXPECT_EQ(pruebas::LeeDocumentoSepa(doc).idPresentador,
                  IdentificadorAcreedor(QStringLiteral("007"), QStringLiteral("B11111111")));
        // The whole list is compared, so an extra message, a missing one or a change of order
        // fails: first the question on the date, then the place of the file, and for a
        // re-presentation the notice that collections were booked.
        QStringList textos;
        for (const auto &m : guion.Mostrados())
            textos << m.texto;
        QStringList esperados{TextoPreguntaFecha(c.cargo), QStringLiteral("El fichero se ha generado en ") + fichero};
        if (c.reenvio)
            esperados << avisoCobros;
        EXPECT_EQ(textos, esperados);
        if (c.reenvio) {
            EXPECT_EQ(Centimos(ImportePendienteRecibo(9631)), 0) << "collected with its file";
            // Committed with the file: another workstation sees it collected.
            pruebas::OtroPuesto otro;
            db::Dataset q(otro.base, otro.transaccion);
            // Converted to whole cents in the query, so that the comparison is between integers:
            // 70.00 gives 7000.
            q.SetSQL(QStringLiteral("SELECT CAST(AEUROIMPORTE * 100 AS INTEGER) FROM ALQ_VOLUNTA WHERE CODRECAUDACION = 9631"));
            q.Open();
            EXPECT_EQ(q.Fields(0).AsInteger(), 7000);
        }
    }
}

TEST_F(FicheroSepa, SinAdeudosOCanceladoNoHayFichero)
{
    {
        // No answers are scripted and no dialog hook is set, because the run has to stop at the
        // message, before the date question and the presenter dialog.
        GuionMensajes guion({});
        EXPECT_FALSE(generaSepa_xml({TTipoFichero::Reenvio, 64, {}}));    // nothing ticked: no dialog opens
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "No hay recibos pendientes para incluir en el fichero");
    }
    GuionMensajes guion({kSi});
    // Has no file to offer, since a cancelled presenter dialog must end the run before a place is
    // asked for.
    GuionFicheros ficheros({});
    AlAbrirse<TfrmModSepa>([](TfrmModSepa *frm) {
        frm->edConcepto->setText(QStringLiteral("RECIBO"));
        frm->FlatButton3->click();
    });
    EXPECT_FALSE(generaSepa_xml({TTipoFichero::Remesa, 61, {}}));
    EXPECT_TRUE(ficheros.Preguntas().empty()) << "cancelled presenter: no save dialog";
    // The question on the date is the single message: cancelling adds no notice of its own.
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, TextoPreguntaFecha("05/02/2025"));
}

TEST_F(FicheroSepa, UnaFechaDeCargoPasadaSePreguntaYUnNoNoEscribeNada)
{
    QTemporaryDir carpeta;
    {
        // Scoped so that its messages are not mixed with those of the second half, which starts a
        // script of its own.
        GuionMensajes guion({kNo});
        EXPECT_FALSE(generaSepa_xml({TTipoFichero::Remesa, 61, {}})) << "no dialog opens after a No";
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, TextoPreguntaFecha("05/02/2025"));
        EXPECT_EQ(guion.Mostrados()[0].botones, kBotonesSiNo);
    }
    // The database takes 'TOMORROW' as the day after the current one, so the date is still to come
    // whenever the test runs.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_REMESAS SET FECHACARGO = 'TOMORROW' WHERE CODREMESAS = 61"));
    // Left without answers: if the date were asked about, the message count below would be two.
    GuionMensajes guion({});
    EXPECT_TRUE(GeneraConDialogos({TTipoFichero::Remesa, 61, {}}, carpeta.filePath(QStringLiteral("futura"))));
    EXPECT_EQ(pruebas::ErroresEsquemaSepa(Contenido(carpeta.filePath(QStringLiteral("futura.xml")))), QString());
    ASSERT_EQ(guion.Mostrados().size(), 1u) << "a date to come is not asked about";
    // The first 29 characters are the fixed part of the message, trailing space included; the path
    // that follows is left out.
    EXPECT_EQ(guion.Mostrados()[0].texto.left(29), QStringLiteral("El fichero se ha generado en "));
}

// The company account kept as a CCC alone (no IBAN start) is written as the IBAN it gives.
TEST_F(FicheroSepa, LaCuentaDeLaEmpresaComoCccSaleComoIban)
{
    // Three ways of having no IBAN start: NULL, an empty text and blanks. All must be treated
    // alike.
    for (const char *iban : {"NULL", "''", "'    '"}) {
        entorno.Ejecuta(QStringLiteral("UPDATE EMPRESA SET IBAN = %1").arg(QLatin1String(iban)));
        const QByteArray doc = Escribe({TTipoFichero::Remesa, 61, {}});
        EXPECT_EQ(pruebas::ErroresEsquemaSepa(doc), QString()) << iban;
        // The twenty digits of the account are kept as they are and the leading ES67 is worked out
        // from them; it is the same start the company has stored in the other tests.
        EXPECT_TRUE(doc.contains("<IBAN>ES6721000001000000000000</IBAN>")) << iban;
    }
}

// Whatever would make the file fail its schema, or name a wrong account, is told and no file is written.
TEST_F(FicheroSepa, UnFicheroQueNoValidariaNoSeEscribe)
{
    QTemporaryDir carpeta;
    // Each case breaks one thing with its first statement and restores it with the second, on the
    // batch that uses that data. Changing ES67 to ES68 leaves the check digits wrong for the
    // account; the CUENTA of five zeros gives a number of 15 digits instead of 20, which cannot be
    // turned into an IBAN and is shown as it stands.
    const struct { const char *sql, *deshace; int remesa; const char *falta; } casos[] = {
        {"UPDATE EMPRESA SET IBAN = 'ES68'", "UPDATE EMPRESA SET IBAN = 'ES67'", 61,
         "La cuenta de ADMINISTRACIONES DEMO, S.L. no es un IBAN correcto: ES6821000001000000000000"},
        {"UPDATE ALQ_PROPIETARIOS SET IBAN = 'ES56' WHERE CODIGO = 63",
         "UPDATE ALQ_PROPIETARIOS SET IBAN = 'ES71' WHERE CODIGO = 63", 62,
         "La cuenta de PROPIETARIO TRES no es un IBAN correcto: ES5601820003003333333333"},
        {"UPDATE EMPRESA SET IBAN = NULL, CUENTA = '00000'", "UPDATE EMPRESA SET IBAN = 'ES67', CUENTA = '0000000000'", 61,
         "La cuenta de ADMINISTRACIONES DEMO, S.L. no es un IBAN correcto: 2100000100" "00000"},
        {"UPDATE ALQ_VOLUNTA SET REFDOMICI = NULL WHERE CODRECAUDACION = 9602",
         "UPDATE ALQ_VOLUNTA SET REFDOMICI = '000009602' WHERE CODRECAUDACION = 9602", 61,
         "El recibo R9602 de DEUDOR no tiene referencia de mandato"},
        {"UPDATE ALQ_VOLUNTA SET REFDOMICI = '   ', DCREFDOMI = NULL WHERE CODRECAUDACION = 9613",
         "UPDATE ALQ_VOLUNTA SET REFDOMICI = '000009613', DCREFDOMI = '7' WHERE CODRECAUDACION = 9613", 62,
         "El recibo R9613 de DEUDOR no tiene referencia de mandato"},
        {"UPDATE ALQ_VOLUNTA SET IBAN = NULL WHERE CODRECAUDACION = 9601",
         "UPDATE ALQ_VOLUNTA SET IBAN = 'ES91' WHERE CODRECAUDACION = 9601", 61,
         "El recibo R9601 de DEUDOR no tiene una cuenta IBAN válida: 2100000121000001" "0000000000"},
        {"UPDATE ALQ_VOLUNTA SET REFRECIBO = NULL WHERE CODRECAUDACION = 9601",
         "UPDATE ALQ_VOLUNTA SET REFRECIBO = 'R9601' WHERE CODRECAUDACION = 9601", 61,
         "Un recibo de DEUDOR no tiene referencia"},
    };
    int n = 0;
    for (const auto &c : casos) {
        entorno.Ejecuta(QString::fromUtf8(c.sql));
        // A new name for each case, so that a file left by one could not be taken for the result
        // of another.
        const QString elegido = carpeta.filePath(QStringLiteral("f%1.xml").arg(++n));
        // The charge dates of these batches have passed, so the question comes first and needs a
        // Yes for the run to reach the contents.
        GuionMensajes guion({kSi});
        EXPECT_FALSE(GeneraConDialogos({TTipoFichero::Remesa, c.remesa, {}}, elegido)) << c.sql;
        EXPECT_FALSE(QFile::exists(elegido)) << c.sql;
        ASSERT_FALSE(guion.Mostrados().empty());
        // The last message, as the question on the date precedes it.
        const MensajeMostrado &m = guion.Mostrados().back();
        EXPECT_EQ(m.tipo, kError);
        EXPECT_TRUE(m.texto.startsWith(u"No se ha generado el fichero:")) << m.texto.toStdString();
        // Looked for inside the text rather than compared whole, which leaves room for other
        // faults listed in the same message.
        EXPECT_TRUE(m.texto.contains(QString::fromUtf8(c.falta))) << m.texto.toStdString();
        // Restored before the next case, which must fail for its own fault and not for this one.
        entorno.Ejecuta(QString::fromUtf8(c.deshace));
    }
    // Shows that the failures came from the changes: with the data restored, a batch that failed
    // above goes through with the same steps.
    GuionMensajes guion({kSi});
    EXPECT_TRUE(GeneraConDialogos({TTipoFichero::Remesa, 62, {}}, carpeta.filePath(QStringLiteral("bien.xml"))))
        << "every case undone: the file is written";
    EXPECT_EQ(pruebas::ErroresEsquemaSepa(Contenido(carpeta.filePath(QStringLiteral("bien.xml")))), QString());
}

TEST_F(FicheroSepa, ElNombreDelAcreedorCabeEnElEsquema)
{
    // A hundred letters, longer than the name the file may carry for a creditor.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_PROPIETARIOS SET APEYNOM = '%1' WHERE CODIGO = 63")
                        .arg(QString(100, u'N')));
    const QByteArray doc = Escribe({TTipoFichero::Remesa, 62, {}});
    EXPECT_EQ(pruebas::ErroresEsquemaSepa(doc), QString());
    const auto leido = pruebas::LeeDocumentoSepa(doc);
    // Fatal on failure: the block of owner 63 is the third, after the two that go into the
    // company's account.
    ASSERT_EQ(leido.bloques.size(), 3u);
    // Cut to its first 70 characters instead of being rejected.
    EXPECT_EQ(leido.bloques[2].acreedor, QString(70, u'N'));
}

TEST_F(FicheroSepa, DosFicherosDelMismoSegundoNoCompartenIdentificador)
{
    QTemporaryDir carpeta;
    QStringList ids;
    // The same batch twice in a row, usually within one second, so neither the contents nor the
    // time can be relied on to tell the two files apart.
    for (const char *nombre : {"a", "b"}) {
        GuionMensajes guion({kSi});
        const QString elegido = carpeta.filePath(QLatin1String(nombre));
        ASSERT_TRUE(GeneraConDialogos({TTipoFichero::Remesa, 61, {}}, elegido));
        const QByteArray doc = Contenido(elegido + QStringLiteral(".xml"));
        EXPECT_EQ(pruebas::ErroresEsquemaSepa(doc), QString());
        // Seven is the length of the opening tag, so the text taken starts right after it and runs
        // up to the closing tag.
        const qsizetype desde = doc.indexOf("<MsgId>") + 7;
        ids << QString::fromLatin1(doc.mid(desde, doc.indexOf("</MsgId>") - desde));
    }
    // The identifier fills the 35 characters that the format allows for it.
    EXPECT_EQ(ids[0].size(), 35);
    EXPECT_NE(ids[0], ids[1]);
}

// Another workstation pays a receipt of the batch while its file is being written: the header and
// the block count and sum exactly the debits the file holds.
TEST_F(FicheroSepa, LosTotalesSonLosDeLosAdeudosEscritos)
{
    // A second connection with its own transaction, playing the other workstation.
    pruebas::OtroPuesto otro;
    QBuffer salida;
    salida.open(QIODevice::WriteOnly);
    const TOrigenFichero origen{TTipoFichero::Remesa, 61, {}};
    // The pause comes when the first block is handed over. The totals that come with that block
    // were summed while 9602 was still pending, so a writer that copied them into the file would
    // declare two debits and hold one.
    EscritorConPausa escritor(EscritorSepa(salida, origen.tipo, FechaCargoFichero(origen), QStringLiteral("RECIBO"),
                                           LeeEmpresaSepa(), QDateTime::currentDateTime(), 1),
                              [&] {
                                  otro.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET AEUROIMPORTE = EUROIMPORTE"
                                                              " WHERE CODRECAUDACION = 9602"));
                                  // Without the commit the payment would stay private to the other
                                  // connection and the walk could not take it into account.
                                  otro.transaccion.Commit();
                              });
    // Returns the codes of the receipts whose debits were written, which is what tells the caller
    // what may be booked.
    const QList<int> escritos = EscribeDomiciliacion(origen, escritor);
    EXPECT_TRUE(escritor.Faltas().isEmpty());
    EXPECT_EQ(escritos, QList<int>{9601}) << "paid meanwhile: not debited";
    const QByteArray doc = salida.data();
    EXPECT_EQ(pruebas::ErroresEsquemaSepa(doc), QString());
    const auto leido = pruebas::LeeDocumentoSepa(doc);
    ASSERT_EQ(leido.bloques.size(), 1u);
    // The block and the header are both checked, since each declares its own count and sum.
    EXPECT_EQ(leido.bloques[0].nbOfTxs, 1);
    EXPECT_EQ(leido.bloques[0].ctrlSum, leido.bloques[0].suma);
    EXPECT_EQ(leido.nbOfTxs, 1);
    EXPECT_EQ(leido.ctrlSum, leido.bloques[0].suma);
}

// A re-presentation whose file does not reach its place books nothing.
TEST_F(FicheroSepa, ReenvioSinFicheroNoCobraNada)
{
    QTemporaryDir carpeta;
    const QString subcarpeta = carpeta.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(subcarpeta));
    const QString nombre = subcarpeta + QStringLiteral("/devueltos.xml");
    const TOrigenFichero origen{TTipoFichero::Reenvio, 64, {9632, 9633}};
    // GrabaFicheroDomiciliacion opens the output and calls this factory with it, so the writer can
    // be wrapped without touching the code that puts the file in place and books the collections.
    const auto crea = [&](QIODevice &salida) -> std::unique_ptr<TEscritorDomiciliacion> {
        // The folder goes once the walk is under way: the file can no longer be put in place.
        return std::make_unique<EscritorConPausa>(
            EscritorSepa(salida, origen.tipo, FechaCargoFichero(origen), QStringLiteral("RECIBO"), LeeEmpresaSepa(),
                         QDateTime::currentDateTime(), 1),
            [&] { QDir(subcarpeta).removeRecursively(); });
    };
    EXPECT_ANY_THROW(GrabaFicheroDomiciliacion(nombre, origen, crea));
    EXPECT_FALSE(QFile::exists(nombre));
    // In cents: the 40 euros of 9632 and the 55 of 9633 are both still pending after the failure.
    EXPECT_EQ(Centimos(ImportePendienteRecibo(9632)), 4000) << "nothing booked";
    EXPECT_EQ(Centimos(ImportePendienteRecibo(9633)), 5500);

    // The same run with its folder in place books both, once the file is there.
    ASSERT_TRUE(QDir().mkpath(subcarpeta));
    // The file number passed to the writer is 2 this time, as for a second attempt; the receipts,
    // still pending, are selected again.
    GrabaFicheroDomiciliacion(nombre, origen, [&](QIODevice &salida) {
        return EscritorSepa(salida, origen.tipo, FechaCargoFichero(origen), QStringLiteral("RECIBO"), LeeEmpresaSepa(),
                            QDateTime::currentDateTime(), 2);
    });
    EXPECT_EQ(pruebas::ErroresEsquemaSepa(Contenido(nombre)), QString());
    // Nothing pending is the proof that the booking depends on the file: the same two receipts
    // were untouched when it failed.
    EXPECT_EQ(Centimos(ImportePendienteRecibo(9632)), 0);
    EXPECT_EQ(Centimos(ImportePendienteRecibo(9633)), 0);
}

// The MsgId of a batch's or grouped remittance's file is recorded in it, committed with the file, so
// that a bank's rejection of the whole file can name it; a file that never reached its place records
// nothing, and a re-presentation's file is not its batch's.
TEST_F(FicheroSepa, ElIdentificadorDelFicheroQuedaEnSuRemesa)
{
    // Reads through a connection of its own, so it sees committed data and not what the run has
    // merely written. A NULL column comes back as an empty text.
    const auto anotado = [](const char *sql) {
        pruebas::OtroPuesto otro;
        db::Dataset q(otro.base, otro.transaccion);
        q.SetSQL(QString::fromLatin1(sql));
        q.Open();
        return q.Fields(0).AsString();
    };
    QTemporaryDir carpeta;
    // Batch 61 and grouped remittance 61 share the code but live in different tables, so each
    // query looks where its kind must be recorded.
    const struct { TOrigenFichero origen; const char *sql; } casos[] = {
        {{TTipoFichero::Remesa, 61, {}}, "SELECT MENSAJE_SEPA FROM ALQ_REMESAS WHERE CODREMESAS = 61"},
        {{TTipoFichero::RemesaBancaria, 61, {}}, "SELECT MENSAJE_SEPA FROM REMESAS_BANCARIAS WHERE CODIGO = 61"},
    };
    int numero = 0;
    for (const auto &c : casos) {
        // The counter names a separate folder for each case and is also the file number given to
        // the writer.
        const QString subcarpeta = carpeta.filePath(QStringLiteral("sub%1").arg(++numero));
        ASSERT_TRUE(QDir().mkpath(subcarpeta));
        const QString nombre = subcarpeta + QStringLiteral("/remesa.xml");
        // A function that makes the factory. The flag is captured by value because it is a
        // parameter of this outer lambda, gone by the time the writer is created; what is captured
        // by reference lives in the loop body and outlasts the call.
        const auto crea = [&](bool quitaCarpeta) {
            return [&, quitaCarpeta](QIODevice &salida) -> std::unique_ptr<TEscritorDomiciliacion> {
                return std::make_unique<EscritorConPausa>(
                    EscritorSepa(salida, c.origen.tipo, FechaCargoFichero(c.origen), QStringLiteral("RECIBO"),
                                 LeeEmpresaSepa(), QDateTime::currentDateTime(), numero),
                    [&, quitaCarpeta] {
                        if (quitaCarpeta)
                            QDir(subcarpeta).removeRecursively();
                    });
            };
        };
        // The folder disappears at the first block, so the file cannot reach its place and the run
        // must throw without leaving an identifier behind.
        EXPECT_ANY_THROW(GrabaFicheroDomiciliacion(nombre, c.origen, crea(true)));
        EXPECT_EQ(anotado(c.sql), QString()) << c.sql;
        // The failed run removed the folder, so it has to be made again before the good one.
        ASSERT_TRUE(QDir().mkpath(subcarpeta));
        GrabaFicheroDomiciliacion(nombre, c.origen, crea(false));
        const auto leido = pruebas::LeeDocumentoSepa(Contenido(nombre));
        ASSERT_EQ(leido.idMensaje.size(), 35) << c.sql;
        // What is recorded must be the identifier inside the file itself, as a bank would quote
        // it.
        EXPECT_EQ(anotado(c.sql), leido.idMensaje) << c.sql;
    }
    GuionMensajes guion({kSi});                                          // the past charge date: go on
    ASSERT_TRUE(GeneraConDialogos({TTipoFichero::Reenvio, 64, {9632}}, carpeta.filePath(QStringLiteral("devueltos"))));
    // Batch 64 keeps its column empty although a file was made from its returned receipts.
    EXPECT_EQ(anotado("SELECT MENSAJE_SEPA FROM ALQ_REMESAS WHERE CODREMESAS = 64"), QString());
}

} // namespace
