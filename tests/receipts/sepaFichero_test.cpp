// The SEPA file of each window's selection, on the receipts of domiciliacion_prueba.h: what the
// schema says of it, who the creditors are, and the run with its dialogs and messages.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

#include "core/arranque/moduloDatos.h"
#include "core/comun/cuentas.h"
#include "core/comun/importes.h"
#include "core/comun/umensajes.h"
#include "receipts/cobros.h"
#include "receipts/domiciliacion_prueba.h"
#include "receipts/empresaSepa.h"
#include "receipts/ficheroSepa.h"
#include "receipts/sepa_prueba.h"
#include "receipts/uModSepa.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"

namespace {

// Checks the file at two levels. Most tests call the writer on a memory buffer and read the XML
// back, comparing its blocks, totals and texts with the sample receipts; the last ones go through
// generaSepa_xml with its dialogs, messages and a real file. Both start from a TOrigenFichero,
// which names the kind of selection, its code and, for a re-presentation, the ticked receipts. The
// dialog handlers must be registered before the call, because generaSepa_xml does not return until
// its dialogs are closed.
class FicheroSepa : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
    // Built from entorno, so it has to be declared after it: members are constructed in order of
    // declaration and destroyed in reverse.
    pruebas::DomiciliadosDePrueba domiciliados{entorno};

    // Writes with a fixed creation time, 3 February 2025 at 9:30, so that identifiers carrying the
    // date can be compared. The number of debits is dropped, as the tests count them in the
    // document. A failure is noted with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    QByteArray Escribe(const TOrigenFichero &origen, const QString &concepto = QStringLiteral("RECIBO"))
    {
        QBuffer salida;
        salida.open(QIODevice::WriteOnly);
        int adeudos = 0;
        EXPECT_TRUE(EscribeFicheroSepa(salida, origen, concepto, LeeEmpresaSepa(),
                                       QDateTime(QDate(2025, 2, 3), QTime(9, 30)), adeudos));
        return salida.data();
    }
    // Blanks at both ends are cut, so padding in a column does not affect the comparisons.
    QString Texto(const QString &sql) { return db::ReadValue(dm->datos, dm->transacion, sql).toString().trimmed(); }
};

// Worked out while the program loads, before any test environment exists, so it can depend only on
// the suffix and tax number given here.
const QString kEmpresa = IdentificadorAcreedor(QStringLiteral("000"), QStringLiteral("B00000000"));
const QString kPropietario63 = IdentificadorAcreedor(QStringLiteral("003"), QStringLiteral("33333333P"));

TEST_F(FicheroSepa, CadaOrigenDaUnFicheroValidoConSusAcreedores)
{
    // An expected block. The references are a vector because the order of the debits inside the
    // block is checked too.
    struct Bloque { const char *acreedor; QString id; std::vector<QString> referencias; };
    // Blocks are listed in the order they must have in the file. In the last case the selection is
    // 9632, 9633, 9634, 9636, 9631: each creditor keeps its receipts in that order, so the owner
    // has 9633 before 9631, and 9634 reaches no block.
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
        // Both checks return the faults they find as text, so an empty string means none.
        EXPECT_EQ(pruebas::ErroresEsquemaSepa(doc), QString()) << c.por_que;
        EXPECT_EQ(pruebas::FaltasDeFormaSepa(doc), QString()) << c.por_que;
        const auto leido = pruebas::LeeDocumentoSepa(doc);
        // The presenter has suffix 001 and a tax number unlike the company's, so taking one for
        // the other would show here.
        EXPECT_EQ(leido.idPresentador, IdentificadorAcreedor(QStringLiteral("001"), QStringLiteral("B11111111")))
            << "the initiating party is the presenter";
        // Must stop the test on a mismatch, as the loop indexes both lists with the same position.
        ASSERT_EQ(leido.bloques.size(), c.bloques.size()) << c.por_que;
        int adeudos = 0;
        qint64 suma = 0;
        QSet<QString> ids;
        for (std::size_t i = 0; i < c.bloques.size(); ++i) {
            const auto &b = leido.bloques[i];
            EXPECT_EQ(b.acreedor, QLatin1String(c.bloques[i].acreedor)) << c.por_que << " block " << i;
            EXPECT_EQ(b.idAcreedor, c.bloques[i].id) << c.por_que << " block " << i;
            EXPECT_EQ(b.referencias, c.bloques[i].referencias) << c.por_que << " block " << i;
            // The count and the sum declared in the block are compared with those of the debits
            // actually read from it.
            EXPECT_EQ(b.nbOfTxs, int(b.referencias.size())) << c.por_que;
            EXPECT_EQ(b.ctrlSum, b.suma) << c.por_que;
            EXPECT_TRUE(b.id.startsWith(u"20250203")) << "the creation date in every block";
            ids.insert(b.id);
            adeudos += b.nbOfTxs, suma += b.suma;
        }
        // A set drops repeats, so it is as large as the list of blocks only if every identifier
        // differs. Batch 62 needs this most: two of its blocks have the same creditor.
        EXPECT_EQ(ids.size(), qsizetype(c.bloques.size())) << c.por_que << ": block identifiers repeat";
        // The totals of the file's header must equal the sum over all its blocks.
        EXPECT_EQ(leido.nbOfTxs, adeudos) << c.por_que;
        EXPECT_EQ(leido.ctrlSum, suma) << c.por_que;
    }
}

TEST_F(FicheroSepa, ImportesPendientesYTextoDelAdeudo)
{
    // Changes a single receipt, 9612: the French prefix makes its debtor foreign, while 9611 stays
    // Spanish for comparison. The base of 500.5 is chosen to show how the text prints decimals.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET IBAN = 'FR76', EUROPRINCIPAL = 500.5 WHERE CODRECAUDACION = 9612"));
    const QByteArray doc = Escribe({TTipoFichero::Remesa, 62, {}}, QStringLiteral("RECIBO FEBRERO"));
    ASSERT_EQ(pruebas::ErroresEsquemaSepa(doc), QString());
    EXPECT_TRUE(doc.contains("<InstdAmt Ccy=\"EUR\">65.50</InstdAmt>")) << "a partly paid receipt, for what is pending";
    EXPECT_TRUE(doc.contains("<InstdAmt Ccy=\"EUR\">120.00</InstdAmt>"));
    EXPECT_TRUE(doc.contains("<ReqdColltnDt>2025-02-06</ReqdColltnDt>"));
    const auto leido = pruebas::LeeDocumentoSepa(doc);
    // The concept comes first, then the property and the base. The base is written with a comma
    // and no padding, 500,5, unlike the amounts of the XML, which have a point and two decimals.
    EXPECT_EQ(leido.ustrd.at("R9612"), "RECIBO FEBRERO INMUEBLE:CALLE MAYOR 12 2-A-ALCALA BASE:500,5 Eur.");
    EXPECT_EQ(leido.pais.at("R9612"), "FR") << "a foreign debtor has the address";
    // Tells a debit that was read and has no country from one that is not in the document at all.
    EXPECT_EQ(leido.pais.count("R9611"), 1u);
    EXPECT_EQ(leido.pais.at("R9611"), "") << "a Spanish debtor has none";
}

TEST_F(FicheroSepa, PresentadorPorDefectoYComprobaciones)
{
    // With the presenter's number and name empty, both have to come from the company's own data.
    // The leading blanks are there to test the trimming: ' B0000000' is 9 characters long and ends
    // up as 8.
    entorno.Ejecuta(QStringLiteral("UPDATE EMPRESA SET PRESENTADOR_NIF = NULL, PRESENTADOR_NOMBRE = NULL,"
                                   " NOMBRE = '  ADMINISTRACIONES DEMO', CIF = ' B0000000'"));
    const TPresentadorSepa p = LeePresentadorSepa();
    EXPECT_EQ(p.nombre, "ADMINISTRACIONES DEMO");
    EXPECT_EQ(p.nif, "B0000000") << "the first 9 characters, trimmed";
    // Reading the presenter also stores the default: this column was NULL before the call. Code
    // that calls LeePresentadorSepa must expect a write.
    EXPECT_EQ(Texto(QStringLiteral("SELECT PRESENTADOR_NIF FROM EMPRESA")), "B0000000");

    // Each case spoils one value and leaves the rest filled in, so the message can come only from
    // that one. Blanks alone count as empty.
    const struct { TPresentadorSepa p; const char *concepto; const char *texto; } casos[] = {
        {{"", "N", "1"}, "C", "Debe indicar el CIF del presentador"},
        {{"B1", "  ", ""}, "C", "Debe indicar el NOMBRE del presentador"},
        {{"B1", "N", " "}, "", "Debe indicar el SUFIJO del presentador"},
        {{"B1", "N", "1"}, " ", "Debe indicar el texto del concepto"},
    };
    for (const auto &c : casos) {
        const auto rechazo = CompruebaPresentador(c.p, QLatin1String(c.concepto));
        // The result is dereferenced on the next line, so an empty one has to end the test.
        ASSERT_TRUE(rechazo.has_value()) << c.texto;
        EXPECT_EQ(rechazo->texto, QString::fromUtf8(c.texto));
    }
    // A complete presenter gives no rejection, and a suffix of one digit is accepted as it is.
    EXPECT_FALSE(CompruebaPresentador({"B1", "N", "1"}, QStringLiteral("C")).has_value());
}

TEST_F(FicheroSepa, ElDialogoRechazaUnCampoVacioYGrabaAlAceptar)
{
    // The dialog is never shown; its accept handler is called directly, first with the concept
    // still empty.
    TfrmModSepa frm;
    frm.edCif->setText(QStringLiteral("B22222222"));
    frm.edNombre->setText(QStringLiteral("NUEVO PRESENTADOR"));
    frm.edSufijo->setText(QStringLiteral("5"));
    {
        // An empty script is enough for plain messages: they are recorded without needing an
        // answer.
        GuionMensajes guion({});
        frm.bAceptarClick();                                     // no concept yet
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "Debe indicar el texto del concepto");
        EXPECT_EQ(guion.Mostrados()[0].tipo, 1);
        EXPECT_FALSE(frm.Acepta);
        EXPECT_EQ(Texto(QStringLiteral("SELECT PRESENTADOR_NIF FROM EMPRESA")), "B11111111") << "nothing written";
    }
    frm.edConcepto->setText(QStringLiteral("RECIBO"));
    frm.bAceptarClick();
    EXPECT_TRUE(frm.Acepta);
    // The suffix typed as 5 is stored with zeros up to three digits, 005. Joining the three
    // columns checks them in one query, and a NULL in any of them would spoil the whole text.
    EXPECT_EQ(Texto(QStringLiteral("SELECT PRESENTADOR_NIF || '/' || PRESENTADOR_NOMBRE || '/' || PRESENTADOR_SUFIJO"
                                   " FROM EMPRESA")),
              "B22222222/NUEVO PRESENTADOR/005");
}

// The whole run: presenter dialog, save dialog, file and messages.
TEST_F(FicheroSepa, GeneraConSusDialogosYMensajes)
{
    QTemporaryDir carpeta;
    const QString avisoCobros = QStringLiteral("Se han aplicado los cobros a los recibos incluidos en el disco de devoluciones");
    // The second case is a re-presentation, which also collects its receipts and so shows one more
    // message.
    const struct { TOrigenFichero origen; const char *nombre; bool reenvio; } casos[] = {
        {{TTipoFichero::Remesa, 61, {}}, "remesa.xml", false},
        {{TTipoFichero::Reenvio, 64, {9631}}, "devueltos", true},
    };
    for (const auto &c : casos) {
        const QString elegido = carpeta.filePath(QLatin1String(c.nombre));
        QString cifMostrado;
        // Runs while generaSepa_xml waits in the presenter dialog. The handler for the save dialog
        // is registered from inside it, before the accept click, because that click is what lets
        // the run go on to the save dialog.
        AlAbrirseModal([&](QWidget *ventana) {
            auto *frm = qobject_cast<TfrmModSepa *>(ventana);
            ASSERT_NE(frm, nullptr);
            cifMostrado = frm->edCif->text();
            frm->edSufijo->setText(QStringLiteral("7"));
            frm->edConcepto->setText(QStringLiteral("RECIBO MARZO"));
            AlAbrirseModal([&](QWidget *dialogo) {
                auto *guardar = qobject_cast<QFileDialog *>(dialogo);
                ASSERT_NE(guardar, nullptr);
                guardar->selectFile(elegido);
                static_cast<QDialog *>(guardar)->accept();    // protected in QFileDialog
            });
            frm->FlatButton2->click();
        });
        GuionMensajes guion({});
        EXPECT_TRUE(generaSepa_xml(c.origen)) << c.nombre;
        EXPECT_EQ(cifMostrado, "B11111111");
        // The extension is added even when it is already there: remesa.xml is saved as
        // remesa.xml.xml, and devueltos as devueltos.xml.
        const QString fichero = elegido + QStringLiteral(".xml");     // whatever the name ends with
        QFile escrito(fichero);
        ASSERT_TRUE(escrito.open(QIODevice::ReadOnly)) << fichero.toStdString();
        const QByteArray doc = escrito.readAll();
        EXPECT_EQ(pruebas::ErroresEsquemaSepa(doc), QString());
        EXPECT_EQ(pruebas::FaltasDeFormaSepa(doc), QString());
        // The 7 typed in the dialog has to reach both places as 007: the company's record and the
        // presenter's identifier in the file.
        EXPECT_EQ(Texto(QStringLiteral("SELECT PRESENTADOR_SUFIJO FROM EMPRESA")), "007");
        EXPECT_EQ(pruebas::LeeDocumentoSepa(doc).idPresentador,
                  IdentificadorAcreedor(QStringLiteral("007"), QStringLiteral("B11111111")));
        // Comparing the whole list also catches an extra message or a change of order: first the
        // path of the file, then the notice of the collections.
        QStringList textos;
        for (const auto &m : guion.Mostrados())
            textos << m.texto;
        QStringList esperados(QStringLiteral("El fichero se ha generado en ") + fichero);
        if (c.reenvio)
            esperados << avisoCobros;
        EXPECT_EQ(textos, esperados);
        if (c.reenvio) {
            // Compared in whole cents, which avoids rounding. Zero pending means that the returned
            // receipt counts as paid once its file is written.
            EXPECT_EQ(Centimos(ImportePendienteRecibo(9631)), 0) << "collected as it is written";
        }
    }
}

TEST_F(FicheroSepa, SinAdeudosOCanceladoNoHayFichero)
{
    {
        GuionMensajes guion({});
        EXPECT_FALSE(generaSepa_xml({TTipoFichero::Reenvio, 64, {}}));    // nothing ticked: no dialog opens
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "No hay recibos pendientes para incluir en el fichero");
    }
    GuionMensajes guion({});
    // Shared with a watch that may outlive the test; it closes any dialog it finds.
    const auto dialogoGuardar = std::make_shared<bool>(false);
    AlAbrirseModal([dialogoGuardar](QWidget *ventana) {
        auto *frm = qobject_cast<TfrmModSepa *>(ventana);
        ASSERT_NE(frm, nullptr);
        frm->edConcepto->setText(QStringLiteral("RECIBO"));
        // Registered before the cancel click, so that a save dialog opened by mistake would be
        // noted and rejected instead of leaving the test waiting.
        AlAbrirseModal(
            [dialogoGuardar](QWidget *otro) {
                *dialogoGuardar = true;
                if (auto *d = qobject_cast<QDialog *>(otro))
                    d->reject();
            },
            20);
        frm->FlatButton3->click();
    });
    EXPECT_FALSE(generaSepa_xml({TTipoFichero::Remesa, 61, {}}));
    EXPECT_FALSE(*dialogoGuardar) << "cancelled presenter: no save dialog";
    // Cancelling is the user's choice, so it returns false with no message, unlike the empty
    // selection above.
    EXPECT_TRUE(guion.Mostrados().empty());
}

} // namespace
