// The presenter dialog and the CSB 58 file of a batch, driven as a user would, on the sample database.

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "core/arranque/instalacion.h"
#include "core/arranque/principal.h"
#include "core/comun/umensajes.h"
#include "receipts/ficheroCsb58.h"
#include "receipts/uModcsb58.h"
#include "recibos_prueba.h"
#include "support/modal.h"

namespace {

// Drives the presenter dialog and the start of CSB 58 generation through their real modal windows.
// DatosPresentadorCsb58 and GeneraCsb58 block while their window is open, so a test first queues a
// callback that fills fields and clicks buttons, and then makes the call. Results are read
// afterwards from the return value, the presenter columns of EMPRESA and the messages
// GuionMensajes recorded. A callback has to close its window, or the call under test would not
// return.
constexpr int kOk = 1;

// The column name is pasted into the SQL, so it has to be a literal of the tests. Blanks at either
// end are trimmed, so expected values are written without padding.
QString Empresa(const char *columna)
{
    return pruebas::Valor(QStringLiteral("SELECT %1 FROM EMPRESA").arg(QLatin1String(columna))).toString().trimmed();
}

// Runs `accion` on the first modal window of type T that opens (the one before it may still be closing).
template <class T>
void AlAbrirse(std::function<void(T *)> accion, int intentos = 300)
{
    // Looks every 10 ms, 301 times at most by default (about three seconds), then gives up without
    // failing, so a test must notice by itself that `accion` never ran. The captures are by value
    // because this function has returned before the timer fires.
    QTimer::singleShot(10, [accion, intentos] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget()))
            accion(w);
        else if (intentos > 0)
            AlAbrirse<T>(accion, intentos - 1);
    });
}

// Bank, branch and suffix are typed shorter than they are stored: 49, 15 and 1 must come back as
// 0049, 0015 and 001 after accepting.
void Rellena(TfrmModcsb58 *d)
{
    d->edCif->setText(QStringLiteral("B11111111"));
    d->edNombre->setText(QStringLiteral("PRESENTADORA SL"));
    d->edBanco->setText(QStringLiteral("49"));
    d->edSucursal->setText(QStringLiteral("15"));
    d->edSufijo->setText(QStringLiteral("1"));
    d->edIne->setText(QStringLiteral("28005"));
}

// Takes the place of the browser. QDesktopServices calls its handler by method name, so this has
// to be a QObject with `abre` as a slot, and the file must include its own moc at the end.
class Escritorio : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> abiertos;
public slots:
    void abre(const QUrl &url) { abiertos << url; }
};

class FicheroCsb58 : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
    QTemporaryDir carpeta;
};

TEST_F(FicheroCsb58, PrimeraVezElPresentadorEsLaEmpresa)
{
    // Reading has a side effect: with no presenter stored yet, the company's own data is taken and
    // written to its row, which the query below confirms.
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
    // Pointers to members let one loop blank a different field per case. Rellena fills the other
    // five, so the message can only come from the blanked one.
    const struct { QLineEdit *TfrmModcsb58::*campo; const char *texto; } casos[] = {
        {&TfrmModcsb58::edCif, "Debe indicar el CIF del presentador"},
        {&TfrmModcsb58::edNombre, "Debe indicar el NOMBRE del presentador"},
        {&TfrmModcsb58::edBanco, "Debe indicar el BANCO receptor del fichero"},
        {&TfrmModcsb58::edSucursal, "Debe indicar la SUCURSAL receptora del presentador"},
        {&TfrmModcsb58::edSufijo, "Debe indicar el SUFIJO del presentador"},
        {&TfrmModcsb58::edIne, "Debe indicar el código ine de su población"}};
    for (const auto &c : casos) {
        GuionMensajes guion({kOk});
        bool abierto = false, enfocado = false;
        AlAbrirseModal([&](QWidget *v) {
            auto *d = static_cast<TfrmModcsb58 *>(v);
            Rellena(d);
            (d->*c.campo)->setText(QStringLiteral("   "));
            // The field holds three blanks, so this also shows that blanks count as empty. The
            // script answers the message within the click, so visibility and focus can be read
            // straight after it.
            d->FlatButton2->click();
            abierto = d->isVisible();
            enfocado = d->focusWidget() == d->*c.campo;
            d->FlatButton3->click();
        });
        EXPECT_FALSE(DatosPresentadorCsb58()) << c.texto;
        ASSERT_EQ(guion.Mostrados().size(), 1u) << c.texto;
        EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(guion.Mostrados()[0].tipo, 1);
        EXPECT_TRUE(abierto) << c.texto;
        EXPECT_TRUE(enfocado) << c.texto;
        // The bank is the column to probe because the sample row has none, while the tax number is
        // already filled in from the company.
        EXPECT_EQ(Empresa("PRESENTADOR_BANCO"), QString()) << "nothing saved";
    }
}

TEST_F(FicheroCsb58, AceptarGuardaRellenandoCancelarNo)
{
    GuionMensajes guion({});
    QString titulo, pagina;
    AlAbrirseModal([&](QWidget *v) {
        auto *d = static_cast<TfrmModcsb58 *>(v);
        titulo = d->windowTitle();
        pagina = d->Paginas->tabText(0);
        EXPECT_EQ(d->edCif->text(), QStringLiteral("B00000000"));
        Rellena(d);
        d->FlatButton3->click();
    });
    EXPECT_FALSE(DatosPresentadorCsb58());
    EXPECT_EQ(titulo, QStringLiteral("Datos del presentador del CSB58"));
    EXPECT_EQ(pagina, QStringLiteral("Datos del presentador del fichero "));
    EXPECT_EQ(Empresa("PRESENTADOR_NIF"), QStringLiteral("B00000000")) << "cancelled: the edits are gone";

    AlAbrirseModal([&](QWidget *v) {
        Rellena(static_cast<TfrmModcsb58 *>(v));
        static_cast<TfrmModcsb58 *>(v)->FlatButton2->click();
    });
    EXPECT_TRUE(DatosPresentadorCsb58());
    EXPECT_TRUE(guion.Mostrados().empty());
    const struct { const char *columna, *esperado; } guardados[] = {
        {"PRESENTADOR_NIF", "B11111111"}, {"PRESENTADOR_NOMBRE", "PRESENTADORA SL"}, {"PRESENTADOR_BANCO", "0049"},
        {"PRESENTADOR_SUCURSAL", "0015"}, {"PRESENTADOR_SUFIJO", "001"},             {"CODIGOINE", "28005"}};
    for (const auto &g : guardados)
        EXPECT_EQ(Empresa(g.columna), QLatin1String(g.esperado)) << g.columna;
}

TEST_F(FicheroCsb58, ListaDeCodigosIne)
{
    Escritorio escritorio;
    // Sends https links to `escritorio`, so the address is recorded and no browser starts.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &escritorio, "abre");
    // Instalacion is global, so its address is put back at the end for later tests in the same
    // process.
    const QString anterior = Instalacion.webCodigosIne;
    const struct { const char *direccion; bool abre; } casos[] = {
        {"https://ine.example/codigos.pdf", true}, {"", false}};
    for (const auto &c : casos) {
        Instalacion.webCodigosIne = QString::fromLatin1(c.direccion);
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
            EXPECT_EQ(guion.Mostrados()[0].tipo, 2);
        }
    }
    Instalacion.webCodigosIne = anterior;
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST_F(FicheroCsb58, SinPresentadorOSinNombreNoHayFichero)
{
    GuionMensajes guion({});
    AlAbrirseModal([](QWidget *v) { static_cast<TfrmModcsb58 *>(v)->FlatButton3->click(); });
    EXPECT_FALSE(GeneraCsb58({TTipoFichero::Remesa, 1, {}}));

    bool pidioFichero = false;
    AlAbrirse<TfrmModcsb58>([&](TfrmModcsb58 *d) {
        Rellena(d);
        // Armed before the accept click, since the file dialog opens within the same GeneraCsb58
        // call once the presenter dialog is accepted. Asking for a QFileDialog passes over a
        // presenter dialog that is still closing.
        AlAbrirse<QFileDialog>([&](QFileDialog *f) {
            // Stays false if the file dialog never opens, so the check below covers both its
            // opening and its single filter.
            pidioFichero = f->nameFilters() == QStringList{QStringLiteral("Fichero TXT (*.txt)")};
            f->reject();
        });
        d->FlatButton2->click();
    });
    EXPECT_FALSE(GeneraCsb58({TTipoFichero::Remesa, 1, {}}));
    EXPECT_TRUE(pidioFichero);
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_TRUE(QDir(carpeta.path()).isEmpty());
}

} // namespace

#include "csb58_fichero_test.moc"
