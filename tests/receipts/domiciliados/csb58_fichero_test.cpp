// The presenter dialog and the CSB 58 file of a batch, driven as a user would, on the sample database.

#include <gtest/gtest.h>

#include <memory>

#include <QByteArrayList>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "core/base/instalacion.h"
#include "core/arranque/principal.h"
#include "core/comun/errores.h"
#include "core/comun/importes.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/uBancos.h"
#include "receipts/caja/cobros.h"
#include "receipts/domiciliados/ficheroCsb58.h"
#include "receipts/domiciliados/uModcsb58.h"
#include "receipts/csb58_prueba.h"
#include "receipts/domiciliacion_prueba.h"
#include "receipts/domiciliados_prueba.h"
#include "receipts/recibos_prueba.h"
#include "support/escritorio_prueba.h"
#include "support/guionFicheros.h"
#include "support/modal.h"

namespace {

using namespace pruebas;


// Takes the CSB 58 output from the data typed in the dialog to the bytes on disk. A test queues
// what happens inside a modal window with AlAbrirseModal or AlAbrirse, scripts the message and
// save dialogs with GuionMensajes and GuionFicheros, and then makes the call that blocks on that
// window, so the script has to be in place first. Rellena gives the dialog known values, and
// GeneraFichero chains accepting it, choosing a path and reading the records back. FicheroCsb58
// supplies the database and a folder, and FicheroCsb58Remesas adds the receipts that fill the
// blocks.
QString Empresa(const char *columna)
{
    return pruebas::Valor(QStringLiteral("SELECT %1 FROM EMPRESA").arg(QLatin1String(columna))).toString().trimmed();
}

// The bank, branch and suffix are typed shorter than they are stored: 49, 15 and 1 come back as
// 0049, 0015 and 001. The expected fields further down depend on these values; "B11111111001", for
// instance, is this NIF followed by the padded suffix.
void Rellena(TfrmModcsb58 *d)
{
    d->edCif->setText(QStringLiteral("B11111111"));
    d->edNombre->setText(QStringLiteral("PRESENTADORA SL"));
    d->edBanco->setText(QStringLiteral("49"));
    d->edSucursal->setText(QStringLiteral("15"));
    d->edSufijo->setText(QStringLiteral("1"));
    d->edIne->setText(QStringLiteral("28005"));
}

// GoogleTest builds a new fixture for each test, so the database set-up and the folder are not
// carried from one test to the next.
class FicheroCsb58 : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
    // The folder and whatever was written in it are deleted when the fixture is destroyed.
    QTemporaryDir carpeta;
};

// Reading the company has a side effect: with no presenter stored, the company's own NIF and name
// are taken and written back to the row. The second read shows that a stored presenter wins over
// that default.
TEST_F(FicheroCsb58, PrimeraVezElPresentadorEsLaEmpresa)
{
    const TEmpresaCsb58 empresa = LeeEmpresaCsb58();
    EXPECT_EQ(empresa.presentador.nif, QStringLiteral("B00000000"));
    EXPECT_EQ(empresa.presentador.nombre, QStringLiteral("ADMINISTRACIONES DEMO, S.L."));
    EXPECT_EQ(Empresa("PRESENTADOR_NIF"), QStringLiteral("B00000000")) << "written to the company row";
    EXPECT_EQ(empresa.municipio, QString::fromUtf8("ALCALÁ DE HENARES"));
    EXPECT_EQ(empresa.codpostal, QStringLiteral("28801"));
    // A presenter already there is kept.
    entorno.Ejecuta(QStringLiteral("UPDATE EMPRESA SET PRESENTADOR_NIF = 'X1', PRESENTADOR_NOMBRE = 'OTRO'"));
    EXPECT_EQ(LeeEmpresaCsb58().presentador.nombre, QStringLiteral("OTRO"));
}

// The first empty field, in the dialog's order, is said and focused, and the dialog stays open.
TEST_F(FicheroCsb58, CadaCampoVacioSeDiceYSeEnfoca)
{
    // Pointers to members tie each field to its message, so one loop can blank a different field
    // on each pass.
    const struct { QLineEdit *TfrmModcsb58::*campo; const char *texto; } casos[] = {
        {&TfrmModcsb58::edCif, "Debe indicar el CIF del presentador"},
        {&TfrmModcsb58::edNombre, "Debe indicar el NOMBRE del presentador"},
        {&TfrmModcsb58::edBanco, "Debe indicar el BANCO receptor del fichero"},
        {&TfrmModcsb58::edSucursal, "Debe indicar la SUCURSAL receptora del presentador"},
        {&TfrmModcsb58::edSufijo, "Debe indicar el SUFIJO del presentador"},
        {&TfrmModcsb58::edIne, "Debe indicar el código ine de su población"}};
    for (const auto &c : casos) {
        // A new script per pass starts with no recorded messages, which is what lets the count
        // below be exactly one. The kOk is the answer given to the error message.
        GuionMensajes guion({kOk});
        bool abierto = false, enfocado = false;
        AlAbrirseModal([&](QWidget *v) {
            auto *d = static_cast<TfrmModcsb58 *>(v);
            // The other fields are valid when one is overwritten with three spaces, so only that
            // field can be the cause of the message, and blanks count as empty.
            Rellena(d);
            (d->*c.campo)->setText(QStringLiteral("   "));
            d->FlatButton2->click();
            // Visibility and focus are copied out here because they have to be seen while the
            // dialog is still running; the expectations come after it has closed.
            abierto = d->isVisible();
            enfocado = d->focusWidget() == d->*c.campo;
            // The refused accept leaves the dialog open, so it must be cancelled or the blocking
            // call would never return.
            d->FlatButton3->click();
        });
        EXPECT_FALSE(DatosPresentadorCsb58()) << c.texto;
        ASSERT_EQ(guion.Mostrados().size(), 1u) << c.texto;
        EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
        EXPECT_TRUE(abierto) << c.texto;
        EXPECT_TRUE(enfocado) << c.texto;
        // The bank is looked at rather than the NIF, because the NIF is filled in just by reading
        // the company and would prove nothing about saving.
        EXPECT_EQ(Empresa("PRESENTADOR_BANCO"), QString()) << "nothing saved";
    }
}

// The same edits are made twice, first cancelled and then accepted, so the difference in the
// company row comes from the button alone.
TEST_F(FicheroCsb58, AceptarGuardaRellenandoCancelarNo)
{
    // No answers are scripted because neither closing should bring up a message; the check after
    // the second one covers both openings.
    GuionMensajes guion({});
    QString titulo, pagina;
    AlAbrirseModal([&](QWidget *v) {
        auto *d = static_cast<TfrmModcsb58 *>(v);
        titulo = d->windowTitle();
        pagina = d->Paginas->tabText(0);
        // The dialog opens already filled with the stored presenter, here the company's NIF taken
        // as the default.
        EXPECT_EQ(d->edCif->text(), QStringLiteral("B00000000"));
        Rellena(d);
        d->FlatButton3->click();
    });
    EXPECT_FALSE(DatosPresentadorCsb58());
    EXPECT_EQ(titulo, QStringLiteral("Datos del presentador del CSB58"));
    EXPECT_EQ(pagina, QStringLiteral("Datos del presentador del fichero "));
    EXPECT_EQ(Empresa("PRESENTADOR_NIF"), QStringLiteral("B00000000")) << "cancelled: the edits are gone";

    // The handler is queued again for the second opening of the dialog.
    AlAbrirseModal([&](QWidget *v) {
        Rellena(static_cast<TfrmModcsb58 *>(v));
        static_cast<TfrmModcsb58 *>(v)->FlatButton2->click();
    });
    EXPECT_TRUE(DatosPresentadorCsb58());
    EXPECT_TRUE(guion.Mostrados().empty());
    // Bank and branch are filled with zeros to four digits and the suffix to three, while the NIF,
    // the name and the INE code are stored as typed.
    const struct { const char *columna, *esperado; } guardados[] = {
        {"PRESENTADOR_NIF", "B11111111"}, {"PRESENTADOR_NOMBRE", "PRESENTADORA SL"}, {"PRESENTADOR_BANCO", "0049"},
        {"PRESENTADOR_SUCURSAL", "0015"}, {"PRESENTADOR_SUFIJO", "001"},             {"CODIGOINE", "28005"}};
    for (const auto &g : guardados)
        EXPECT_EQ(Empresa(g.columna), QLatin1String(g.esperado)) << g.columna;
    // Accepted is saved: another workstation reads it at once.
    pruebas::OtroPuesto otro;
    // A separate connection and transaction sees only committed data, so this fails if the dialog
    // leaves its update pending.
    EXPECT_EQ(db::ReadValue(otro.base, otro.transaccion, QStringLiteral("SELECT PRESENTADOR_NIF FROM EMPRESA")).toString().trimmed(),
              QStringLiteral("B11111111"));
}

// The bank button puts the picked receiving bank, its branch and the bank's suffix in the dialog.
TEST_F(FicheroCsb58, BancoReceptorElegido)
{
    // The suffix is set to a single digit so that the 007 expected at the end shows both where it
    // came from and that it is padded.
    entorno.Ejecuta(QStringLiteral("UPDATE COMUN_BANCOS SET SUFIJO = '7' WHERE CODBANCO = '0182'"));
    GuionMensajes guion({});
    QString titulo, banco, sucursal, sufijo;
    AlAbrirse<TfrmModcsb58>([&](TfrmModcsb58 *d) {
        Rellena(d);
        // The inner handler is queued from inside the outer one, before the click that opens the
        // bank window. That click returns only once the window has closed, so the fields read
        // after it already hold the picked bank.
        AlAbrirse<TfrmBancos>([&](TfrmBancos *b) {
            titulo = b->windowTitle();
            // Key events are sent one by one, as in real typing, instead of setting the text
            // directly.
            QTest::keyClicks(b->edCodBanco, QStringLiteral("0182"));
            // Closing the window is enough to hand the current bank back; no accept button is
            // involved.
            b->close();
        });
        d->btnBanco->click();
        // Rellena had left 49, 15 and 1 here, so 0182, 0001 and 007 can only come from the pick.
        banco = d->edBanco->text();
        sucursal = d->edSucursal->text();
        sufijo = d->edSufijo->text();
        d->FlatButton3->click();
    });
    EXPECT_FALSE(DatosPresentadorCsb58());
    EXPECT_EQ(titulo, QStringLiteral("Banco/Sucursal receptor del fichero"));
    EXPECT_EQ(banco, QStringLiteral("0182"));
    EXPECT_EQ(sucursal, QStringLiteral("0001"));
    EXPECT_EQ(sufijo, QStringLiteral("007"));
}

// The button opens the configured address, or shows an information message when none is
// configured. The dialog is cancelled in both cases because its result does not matter here.
TEST_F(FicheroCsb58, ListaDeCodigosIne)
{
    EscritorioPrueba escritorio(QStringLiteral("https"));
    // Instalacion outlives the test, so the address it had is kept to be put back after the loop.
    const QString anterior = Instalacion.webCodigosIne;
    const struct { const char *direccion; bool abre; } casos[] = {
        {"https://ine.example/codigos.pdf", true}, {"", false}};
    for (const auto &c : casos) {
        Instalacion.webCodigosIne = QString::fromLatin1(c.direccion);
        // The recorder lives across both passes, so the address opened in the first must be
        // dropped before the second is checked.
        escritorio.abiertos.clear();
        GuionMensajes guion({});
        AlAbrirseModal([](QWidget *v) {
            auto *d = static_cast<TfrmModcsb58 *>(v);
            d->btnIne->click();
            d->FlatButton3->click();
        });
        DatosPresentadorCsb58();
        EXPECT_EQ(escritorio.abiertos, c.abre ? QList<QUrl>{QUrl(QString::fromLatin1(c.direccion))} : QList<QUrl>{});
        if (c.abre) {
            EXPECT_TRUE(guion.Mostrados().empty());
        } else {
            ASSERT_EQ(guion.Mostrados().size(), 1u);
            EXPECT_EQ(guion.Mostrados()[0].texto, QuitaSaltosLinea(QString::fromUtf8(TextoSinManual)));
            EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion);
        }
    }
    Instalacion.webCodigosIne = anterior;
}

// There are two points at which the user can give up, the presenter dialog and the save dialog.
// Both make the generation return false without showing a message.
TEST_F(FicheroCsb58, SinPresentadorOSinNombreNoHayFichero)
{
    GuionMensajes guion({});
    // Cancelling the presenter has to end the generation before a path is asked for, which is why
    // no save dialog is scripted yet.
    AlAbrirseModal([](QWidget *v) { static_cast<TfrmModcsb58 *>(v)->FlatButton3->click(); });
    EXPECT_FALSE(generaDomiciliados58({TTipoFichero::Remesa, 1, {}}));

    GuionFicheros ficheros({});    // the save dialog cancelled
    AlAbrirse<TfrmModcsb58>([&](TfrmModcsb58 *d) {
        Rellena(d);
        d->FlatButton2->click();
    });
    EXPECT_FALSE(generaDomiciliados58({TTipoFichero::Remesa, 1, {}}));
    // Exactly one question proves that the accepted presenter led on to the save dialog, and that
    // cancelling it did not make it appear again.
    ASSERT_EQ(ficheros.Preguntas().size(), 1u);
    EXPECT_EQ(ficheros.Preguntas()[0].kind, ui::FileQuestion::Kind::Save);
    EXPECT_EQ(ficheros.Preguntas()[0].filter, "Fichero TXT (*.txt)");
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_TRUE(QDir(carpeta.path()).isEmpty());
}


// The presenter dialog accepted as filled, then `ruta` chosen in the save dialog; what it returns
// answers the save dialog while it lives.
[[nodiscard]] std::unique_ptr<GuionFicheros> AceptaYElige(const QString &ruta)
{
    // This only queues the handler. The dialog opens later, when the caller runs
    // generaDomiciliados58.
    AlAbrirse<TfrmModcsb58>([](TfrmModcsb58 *d) {
        Rellena(d);
        d->FlatButton2->click();
    });
    // Ownership passes to the caller, who must keep the pointer in a variable until the generation
    // has returned; a discarded result would end the script before the save dialog opens.
    return std::make_unique<GuionFicheros>(QStringList{ruta});
}

// The file of an origin, written through the presenter dialog (accepted as filled) and the save dialog.
QByteArrayList GeneraFichero(const TOrigenFichero &origen, const QString &ruta, QByteArray *bytes = nullptr)
{
    const auto ficheros = AceptaYElige(ruta);
    // EXPECT is used because the fatal ASSERT macros need a function returning void, and this one
    // returns the records.
    EXPECT_TRUE(generaDomiciliados58(origen));
    QFile fichero(ruta);
    // The file is opened without the Text flag, so the line ends reach the tests as the exact
    // bytes written.
    EXPECT_TRUE(fichero.open(QIODevice::ReadOnly)) << ruta.toStdString();
    const QByteArray contenido = fichero.readAll();
    if (bytes)
        *bytes = contenido;
    // The records come back split, which hides how the file ends; tests that care about the last
    // line end ask for the raw bytes as well.
    return RegistrosCsb58(contenido);
}

// Adds receipts to the base fixture and gives the company, owner 63 and receipt 9621 different
// towns, so that a town taken from the wrong one shows up in the domicile records.
class FicheroCsb58Remesas : public FicheroCsb58
{
protected:
    // The base class is built first, so entorno is ready when recibos is constructed on it, and
    // the updates in the body run after both.
    FicheroCsb58Remesas() : recibos(entorno)
    {
        // Owner 63 ends up as SEVILLA and province 41 in the domicile record of his block; the
        // company's update below gives VALENCIA and 46 in the other.
        entorno.Ejecuta(QStringLiteral("UPDATE ALQ_PROPIETARIOS SET POB = 'SEVILLA', CP = '41001' WHERE CODIGO = 63"));
        entorno.Ejecuta(QStringLiteral("UPDATE EMPRESA SET MUNICIPIO = 'VALENCIA', CODPOSTAL = '46001'"));
        // Receipt 9621 falls in the owner's block: its town and postal code go to the 5676 record
        // and its invoice to the 5671 text, as "FACTURA:F-9".
        entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET POBLACION = 'GETAFE', CODPOSTAL = '28901',"
                                       " ULTFACTURA = 'F-9' WHERE CODRECAUDACION = 9621"));
    }
    pruebas::DomiciliadosDePrueba recibos;
};

// Batch 63: owner 61 collects in the company's account, owner 63 in his own; each block has the
// creditor's own town and province in the domicile records of its receipts.
TEST_F(FicheroCsb58Remesas, RemesaConBloquesDeEmpresaYDePropietario)
{
    GuionMensajes guion({});
    // The name has no extension on purpose of the check below: the file must be created under
    // exactly the chosen name.
    const QString ruta = carpeta.filePath(QStringLiteral("remesa63"));
    QByteArray bytes;
    const QByteArrayList r = GeneraFichero({TTipoFichero::Remesa, 63, {}}, ruta, &bytes);
    // Each block runs from its 5370 to its 5870, with one receipt inside. These receipts have no
    // lines, so 5671 is followed directly by the domicile record 5676.
    ASSERT_EQ(Codigos(r), (QByteArrayList{"5170", "5370", "5670", "5671", "5676", "5870", "5370", "5670", "5671",
                                          "5676", "5870", "5970"}));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_TRUE(QFile::exists(ruta)) << "no extension added";
    // Each entry gives the record counted from 0, the first and last positions counted from 1 and
    // both included, and the expected bytes. Amounts are in cents: 20000 in the first block is
    // 200.00, and 30000 in the closing record is the file total. The twenty digits at 105 to 124
    // are two counts of ten, receipts and then records: 1 and 5 for the first block, 2 and 12 for
    // the file.
    CompruebaCampos(r, {{0, 5, 16, "B11111111001"},
                        {0, 29, 68, "PRESENTADORA SL" + QByteArray(25, ' ')},
                        {0, 89, 96, "00490015"},
                        {1, 5, 16, "B11111111001"},
                        {1, 23, 28, "100325"},
                        {1, 29, 68, "ADMINISTRACIONES DEMO, S.L." + QByteArray(13, ' ')},
                        {1, 69, 88, "21000001000000000000"},
                        {1, 151, 159, "28005    "},
                        {2, 17, 28, "000000096227"},
                        {2, 89, 98, "0000020000"},
                        {2, 99, 104, "000063"},
                        {2, 105, 114, "R9622     "},
                        {3, 29, 68, "CIF:11111111H FACTURA:" + QByteArray(18, ' ')},
                        {4, 69, 103, "ALCALA" + QByteArray(29, ' ')},
                        {4, 104, 108, "28801"},
                        {4, 109, 146, "VALENCIA" + QByteArray(30, ' ')},
                        {4, 147, 148, "46"},
                        {5, 89, 98, "0000020000"},
                        {5, 105, 124, "00000000010000000005"},
                        {6, 5, 16, "33333333P003"},
                        {6, 29, 68, "PROPIETARIO TRES" + QByteArray(24, ' ')},
                        {6, 69, 88, "01820003003333333333"},
                        {7, 5, 16, "33333333P003"},
                        {8, 29, 68, "CIF:33333333P FACTURA:F-9" + QByteArray(15, ' ')},
                        {9, 69, 103, "GETAFE" + QByteArray(29, ' ')},
                        {9, 104, 108, "28901"},
                        {9, 109, 146, "SEVILLA" + QByteArray(31, ' ')},
                        {9, 147, 148, "41"},
                        {11, 5, 16, "B11111111001"},
                        {11, 69, 72, "0002"},
                        {11, 89, 98, "0000030000"},
                        {11, 105, 124, "00000000020000000012"}});
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("El fichero con formato CSB58 se ha generado en ") + ruta);
    EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion);
}

// Both receipts are collected by the company, so they share one 5370 and one 5870. Only the first
// has lines, which is why 5672 and 5673 appear once.
TEST_F(FicheroCsb58Remesas, RemesaSoloDeEmpresaEsUnBloque)
{
    GuionMensajes guion({});
    const QByteArrayList r = GeneraFichero({TTipoFichero::Remesa, 61, {}}, carpeta.filePath(QStringLiteral("r61.txt")));
    ASSERT_EQ(Codigos(r), (QByteArrayList{"5170", "5370", "5670", "5671", "5672", "5673", "5676", "5670", "5671",
                                          "5676", "5870", "5970"}));
    // The ten records counted in the block run from 5370 to 5870 with both included, and 15050 is
    // 150.50. The lines carry 80 and 20 here; the grouped file below carries 78 and 22.
    CompruebaCampos(r, {{1, 5, 16, "B11111111001"},
                        {1, 23, 28, "050225"},
                        {5, 29, 68, "ALQUILER 80 Eur." + QByteArray(24, ' ')},
                        {5, 69, 108, "AGUA 20 Eur." + QByteArray(28, ' ')},
                        {10, 89, 98, "0000015050"},
                        {10, 105, 124, "00000000020000000010"},
                        {11, 69, 72, "0001"}});
}

// The grouped remittance's owners make the blocks (owner 63 is in no batch 61); its lines show
// their totals, and the file has no line end after its last record.
TEST_F(FicheroCsb58Remesas, AgrupadaPorLosPropietariosDeSusRecibos)
{
    GuionMensajes guion({});
    QByteArray bytes;
    const QByteArrayList r =
        GeneraFichero({TTipoFichero::RemesaBancaria, 61, {}}, carpeta.filePath(QStringLiteral("agrupada")), &bytes);
    ASSERT_EQ(Codigos(r), (QByteArrayList{"5170", "5370", "5670", "5671", "5672", "5673", "5676", "5670", "5671",
                                          "5676", "5870", "5370", "5670", "5671", "5676", "5870", "5970"}));
    EXPECT_FALSE(bytes.endsWith("\r\n"));
    // Seventeen records of 162 bytes and a two-byte line end between each pair make 2754 + 32 =
    // 2786 bytes.
    EXPECT_EQ(bytes.size(), 17 * 162 + 16 * 2);
    // The number 61 names a grouped remittance here and a batch in the previous test, so the
    // charge date at 23 to 28 differs: 100325 here, 050225 there.
    CompruebaCampos(r, {{1, 23, 28, "100325"},
                        {2, 155, 160, "100325"},
                        {5, 29, 68, "ALQUILER 78 Eur." + QByteArray(24, ' ')},
                        {5, 69, 108, "AGUA 22 Eur." + QByteArray(28, ' ')},
                        {11, 5, 16, "33333333P003"},
                        {16, 69, 72, "0002"},
                        {16, 89, 98, "0000040000"},
                        {16, 105, 124, "00000000030000000017"}});
}

// Re-presented: the ticked receipts in list order, by the owner of the first of them; no 5671, the
// debtor's name alone, the two closing messages.
TEST_F(FicheroCsb58Remesas, ReenvioDeLosMarcados)
{
    GuionMensajes guion({});
    const QString ruta = carpeta.filePath(QStringLiteral("reenvio.txt"));
    const QByteArrayList r = GeneraFichero({TTipoFichero::Reenvio, 64, {9632, 9633, 9636}}, ruta);
    // Receipts 9632 and 9633 make the company's block and 9636 the one of owner 63, giving three
    // receipts in twelve records.
    ASSERT_EQ(Codigos(r), (QByteArrayList{"5170", "5370", "5670", "5676", "5670", "5676", "5870", "5370", "5670",
                                          "5676", "5870", "5970"}));
    CompruebaCampos(r, {{1, 5, 16, "B11111111001"},
                        {1, 23, 28, "050925"},
                        {2, 29, 68, "ALONSO" + QByteArray(34, ' ')},
                        {4, 29, 68, "DIAZ" + QByteArray(36, ' ')},
                        {7, 5, 16, "33333333P003"},
                        {8, 29, 68, "BENITEZ" + QByteArray(33, ' ')},
                        {11, 89, 98, "0000012000"},
                        {11, 105, 124, "00000000030000000012"}});
    // The order matters: the path is announced first and the collections after it, and the first
    // text differs from the one shown for a batch.
    ASSERT_EQ(guion.Mostrados().size(), 2u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("El fichero se ha generado en ") + ruta);
    EXPECT_EQ(guion.Mostrados()[1].texto,
              QStringLiteral("Se han aplicado los cobros a los recibos incluidos en el disco de devoluciones"));
    // This variant changes the database as well as writing a file: each receipt presented is left
    // with nothing pending.
    for (const int recibo : {9632, 9633, 9636})
        EXPECT_EQ(Centimos(ImportePendienteRecibo(recibo)), 0) << recibo << " is collected as it is written";
}

// An amount wider than its field: the file is refused, naming the receipt, and none is written.
TEST_F(FicheroCsb58Remesas, UnImporteQueNoCabeNoDaFichero)
{
    // 120,000,000.00 is 12,000,000,000 cents, eleven digits for the ten positions from 89 to 98.
    // Receipt 9622 is the one in the first block of batch 63.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET EUROIMPORTE = 120000000 WHERE CODRECAUDACION = 9622"));
    GuionMensajes guion({});
    const QString ruta = carpeta.filePath(QStringLiteral("grande.txt"));
    const auto ficheros = AceptaYElige(ruta);
    EXPECT_FALSE(generaDomiciliados58({TTipoFichero::Remesa, 63, {}}));
    // The path had already been chosen, so this shows that the refusal leaves no partial file
    // behind.
    EXPECT_FALSE(QFile::exists(ruta));
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
    EXPECT_EQ(guion.Mostrados()[0].texto,
              QStringLiteral("No se ha generado el fichero:El importe del recibo R9622 de DEUDOR no cabe en el fichero"));
}

// A file that cannot be created: nothing is announced as written or booked, only the failure.
TEST_F(FicheroCsb58Remesas, FicheroQueNoSePuedeCrear)
{
    InstalaAvisoErrores();
    // The texts are the messages expected before the failure. Both lists are empty, so the failure
    // must be the only message, and for the re-presented receipts this also rules out the one
    // about applied collections.
    const struct { TTipoFichero tipo; int codigo; QStringList textos; } casos[] = {
        {TTipoFichero::Remesa, 63, {}},
        {TTipoFichero::Reenvio, 64, {}}};
    for (const auto &c : casos) {
        GuionMensajes guion({});
        // The subfolder "no" is not created, so opening a file inside it fails.
        const QString ruta = carpeta.filePath(QStringLiteral("no/existe.txt"));
        const auto ficheros = AceptaYElige(ruta);
        EXPECT_FALSE(generaDomiciliados58({c.tipo, c.codigo, {9632}}));
        // The scripted path has been used up, so the failure comes from creating the file and not
        // from stopping earlier.
        EXPECT_EQ(ficheros->Pendientes(), 0u) << "the save dialog was asked";
        ASSERT_EQ(guion.Mostrados().size(), c.textos.size() + 1);
        for (qsizetype i = 0; i < c.textos.size(); ++i)
            EXPECT_TRUE(guion.Mostrados()[i].texto.startsWith(c.textos[i])) << guion.Mostrados()[i].texto.toStdString();
        // Only the start is compared, which leaves the rest of the text free.
        EXPECT_TRUE(guion.Mostrados().back().texto.startsWith(QStringLiteral("No se ha podido crear el fichero ")))
            << guion.Mostrados().back().texto.toStdString();
        EXPECT_EQ(guion.Mostrados().back().tipo, kError);
    }
}

} // namespace
