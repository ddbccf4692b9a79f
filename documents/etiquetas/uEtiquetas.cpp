/*
 * Runs the dialogs that take a range of tenants or owners and turn the matching rows into a labels
 * document or a list of mail addresses. Both buttons open their query through the virtual
 * AbreConsulta, so the owners' window swaps the filters and the SQL and inherits the rest. A label
 * run goes from the open dataset to a text file, then to the label lines, then to a saved docx
 * that MuestraEtiquetas shows. The picker functions switch the window to mail mode before exec and
 * read correos after it.
 */
#include "documents/etiquetas/uEtiquetas.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/uBuscaFinca.h"
#include "core/ventanas/uBuscaInquilino.h"
#include "core/ventanas/uBuscaPropietario.h"
#include "db/dataset.h"
#include "core/ventanas/filtros.h"
#include "documents/etiquetas/etiquetas.h"
#include "office/docx.h"
#include "office/writer.h"
#include "sys/error.h"
#include "ui/connect.h"

// By default the result is true whenever ShowInWriter returns, so a failure there can only arrive
// as an exception. EtiquetasDe handles both ways of failing.
std::function<bool(const QString &fichero)> MuestraEtiquetas = [](const QString &fichero) {
    office::ShowInWriter(fichero);
    return true;
};

TfrmEtiquetas::TfrmEtiquetas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEtiquetas"));
    setWindowTitle(QStringLiteral("Impresión de Etiquetas Inquilinos"));
    auto *pestanas = new QTabWidget(this);
    filtros_ = new QWidget(pestanas);
    capaFiltros_ = new QGridLayout(filtros_);
    pestanas->addTab(filtros_, QStringLiteral("Filtrar por"));
    // campo goes into the search as the name of the column wanted and is read back as the value
    // chosen. The box keeps its text unless encontrado comes back true.
    edDesdeFinca = Rango(QStringLiteral("Desde la Finca"), 0, capaFiltros_, [](QLineEdit *e) {
        QString campo = QStringLiteral("NOMBRE_FINCA");
        bool encontrado = false;
        BuscaFinca(campo, false, encontrado);
        if (encontrado)
            e->setText(campo.trimmed().toUpper());
    });
    edHastaFinca = Rango(QStringLiteral("Hasta el Finca"), 1, capaFiltros_, [](QLineEdit *e) {
        QString campo = QStringLiteral("NOMBRE_FINCA");
        bool encontrado = false;
        BuscaFinca(campo, false, encontrado);
        if (encontrado)
            e->setText(campo.trimmed().toUpper());
    });
    // One search serves both tenant boxes. The building goes in as 0 because this window has no
    // building of its own, unlike the incident window, which passes its own.
    const auto inquilino = [](QLineEdit *e) {
        QString campo = QStringLiteral("apeynom");
        int finca = 0;
        bool encontrado = false;
        BuscaInquilino(campo, finca, encontrado);
        if (encontrado)
            e->setText(campo.trimmed().toUpper());
    };
    edDesdeInquilino = Rango(QStringLiteral("Desde el Inquilino"), 2, capaFiltros_, inquilino);
    edHastaInquilino = Rango(QStringLiteral("Hasta el Inquilino"), 3, capaFiltros_, inquilino);
    lFormato = new QLabel(QStringLiteral("Formato de salida"), filtros_);
    cbFormato = new QComboBox(filtros_);
    cbFormato->addItems(FormatosEtiquetas());
    cbFormato->setCurrentIndex(0);
    // Row 10 leaves a gap after the ranges in rows 0 to 3. The owners' window puts its own filters
    // in rows 4 to 6, and empty grid rows take up no height.
    capaFiltros_->addWidget(lFormato, 10, 0);
    capaFiltros_->addWidget(cbFormato, 10, 1);

    bEtiquetas = new QPushButton(QStringLiteral("&Etiquetas"), this);
    bCargarMail = new QPushButton(QStringLiteral("&Cargar las cuentas de mail"), this);
    // The mail button is built in every window but stays hidden until ModoSeleccionCorreo shows
    // it.
    bCargarMail->hide();
    bCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bEtiquetas);
    botones->addWidget(bCargarMail);
    botones->addWidget(bCerrar);
    auto *capa = new QVBoxLayout(this);
    capa->addWidget(pestanas);
    capa->addLayout(botones);
    resize(560, 300);

    ui::Enlaza(bEtiquetas, &QPushButton::clicked, this, [this] { bEtiquetasClick(); });
    ui::Enlaza(bCargarMail, &QPushButton::clicked, this, [this] { bCargarMailClick(); });
    connect(bCerrar, &QPushButton::clicked, this, &QDialog::reject);
    edDesdeFinca->setFocus();
}

// Adds one range row and returns its box. It uses filtros_ as the parent, so the constructor must
// have created that widget and its grid before the first call. The search writes into the box
// itself, which is why the inner callback hands back no value.
QLineEdit *TfrmEtiquetas::Rango(const QString &titulo, int fila, QGridLayout *capa, std::function<void(QLineEdit *)> busca)
{
    auto *edit = CajaMayusculas(filtros_, 100);
    FilaConBusqueda(capa, fila, 0, titulo, edit, [edit, busca]() -> std::optional<QString> {
        busca(edit);
        return std::nullopt;
    });
    return edit;
}

// Call it before exec. It overwrites the caption with the tenants' text, so a window with another
// caption must set it again afterwards.
void TfrmEtiquetas::ModoSeleccionCorreo()
{
    setWindowTitle(QStringLiteral("Selecciona los inquilinos con correo electrónico"));
    cbFormato->hide();
    lFormato->hide();
    bEtiquetas->hide();
    bCargarMail->show();
}

// SetSQL comes first because the parameters bound next belong to that text. Their names must match
// the ones SqlEtiquetasInquilinos writes.
void TfrmEtiquetas::AbreConsulta(db::Dataset &consulta, bool soloConCorreo)
{
    consulta.SetSQL(SqlEtiquetasInquilinos(soloConCorreo));
    consulta.ParamByName(QStringLiteral("DESDEFINCA")).SetValue(DesdeRango(edDesdeFinca->text(), 50));
    consulta.ParamByName(QStringLiteral("HASTAFINCA")).SetValue(HastaRango(edHastaFinca->text(), 50));
    consulta.ParamByName(QStringLiteral("DESDEINQUILINO")).SetValue(DesdeRango(edDesdeInquilino->text(), 50));
    consulta.ParamByName(QStringLiteral("HASTAINQUILINO")).SetValue(HastaRango(edHastaInquilino->text(), 50));
    consulta.Open();
}

// The result is the flag MontarTXT sets, not whether the document was seen; a document that could
// not be shown also gives false. The text file and the label lines are both drawn from the same
// open dataset.
bool TfrmEtiquetas::EtiquetasDe(db::Dataset &consulta)
{
    bool existe = false;
    const QString fichero = FicheroEtiquetas();
    MontarTXT(consulta, fichero, existe);
    const QStringList lineas = LineasEtiquetas(consulta);
    const QString documento = office::PrivateFile(QStringLiteral("etiquetas"), QStringLiteral("docx"));
    // Thrown outside the inner try, so it leaves this method and is left to the caller. The same
    // holds for a failure while saving the document.
    if (documento.isEmpty())
        throw platform::Refusal(QStringLiteral("No se ha podido crear el documento de etiquetas"));
    // The layout is passed as a position, so the order of FormatosEtiquetas decides which one is
    // used.
    DocumentoEtiquetas(lineas, cbFormato->currentIndex()).Save(documento);
    try {
        // The first test matters because calling an empty std::function throws
        // std::bad_function_call. An empty function and a false result both end in the missing
        // Writer message.
        if (!MuestraEtiquetas || !MuestraEtiquetas(documento)) {
            MostrarMensaje(office::MissingWriterText(), kInformacion, kBotonOk);
            return false;
        }
    } catch (const office::Error &e) {
        MostrarMensaje(e.Text(), kAtencion, kBotonOk);
        return false;
    }
    return existe;
}

// The try covers the whole run because an exception must not escape into Qt's event loop from a
// button handler. An empty range is reported and leaves the window open for another try.
bool TfrmEtiquetas::bEtiquetasClick()
{
    try {
        db::Dataset consulta(dm->datos, dm->transacion);
        AbreConsulta(consulta, false);
        if (consulta.IsEmpty()) {
            MostrarMensaje(QString::fromUtf8(TextoSinRegistrosEtiquetas), kConfirmacion, kBotonOk);
            return false;
        }
        return EtiquetasDe(consulta);
    } catch (const std::exception &e) {
        MuestraError(TextoError(e));
        return false;
    }
}

void TfrmEtiquetas::bCargarMailClick()
{
    try {
        db::Dataset consulta(dm->datos, dm->transacion);
        AbreConsulta(consulta, true);
        if (consulta.IsEmpty()) {
            MostrarMensaje(QString::fromUtf8(TextoSinRegistrosEtiquetas), kConfirmacion, kBotonOk);
            return;
        }
        // The addresses are added before accept closes the window. If reading them throws, correos
        // keeps its former content and the window stays open.
        correos += CorreosDe(consulta);
        accept();
    } catch (const std::exception &e) {
        MuestraError(TextoError(e));
    }
}

// The base constructor has already built the tenant window, so this one hides what it does not
// need and adds its own rows. Hiding instead of deleting keeps the inherited pointers valid.
TfrmEtiquetasPropi::TfrmEtiquetasPropi(QWidget *parent) : TfrmEtiquetas(parent)
{
    setObjectName(QStringLiteral("frmEtiquetasPropi"));
    setWindowTitle(QStringLiteral("Impresión etiquetas propietarios"));
    // The owners' window ranges over owners only.
    for (QLineEdit *e : {edDesdeFinca, edHastaFinca, edDesdeInquilino, edHastaInquilino}) {
        // The row is looked up from the box, and columns 0 to 2 are then swept so that the caption
        // and other widgets beside it vanish too.
        const int i = capaFiltros_->indexOf(e);
        int fila = 0, columna = 0, filas = 0, columnas = 0;
        capaFiltros_->getItemPosition(i, &fila, &columna, &filas, &columnas);
        for (int c = 0; c < 3; ++c)
            if (QLayoutItem *item = capaFiltros_->itemAtPosition(fila, c))
                if (item->widget())
                    item->widget()->hide();
    }
    const auto propietario = [](QLineEdit *e) {
        QString campo = QStringLiteral("APEYNOM");
        bool encontrado = false;
        BuscaPropietario(campo, encontrado);
        if (encontrado)
            e->setText(campo.trimmed().toUpper());
    };
    edDesdePropietario = Rango(QStringLiteral("Desde el Propietario"), 4, capaFiltros_, propietario);
    edHastaPropietario = Rango(QStringLiteral("Hasta el Propietario"), 5, capaFiltros_, propietario);
    cbActivos = new QCheckBox(QStringLiteral("Solo propietarios activos"), filtros_);
    cbActivos->setChecked(true);
    capaFiltros_->addWidget(cbActivos, 6, 1);
    bEtiquetas->setText(QStringLiteral("&Imprimir"));
    bCargarMail->setText(QStringLiteral("&Cargar cuentas de mail"));
    // The base constructor gave the focus to edDesdeFinca, which is hidden by now.
    edDesdePropietario->setFocus();
}

// Binds only the owners' range, with 100 where the tenants' query passes 50. The hidden building
// and tenant boxes are not read.
void TfrmEtiquetasPropi::AbreConsulta(db::Dataset &consulta, bool soloConCorreo)
{
    consulta.SetSQL(SqlEtiquetasPropietarios(cbActivos->isChecked(), soloConCorreo));
    consulta.ParamByName(QStringLiteral("DESDEPROPIETARIO")).SetValue(DesdeRango(edDesdePropietario->text(), 100));
    consulta.ParamByName(QStringLiteral("HASTAPROPIETARIO")).SetValue(HastaRango(edHastaPropietario->text(), 100));
    consulta.Open();
}

void ImprimeEtiquetasInquilinos()
{
    TfrmEtiquetas ventana(QApplication::activeWindow());
    ventana.exec();
}

void ImprimeEtiquetasPropietarios()
{
    TfrmEtiquetasPropi ventana(QApplication::activeWindow());
    ventana.exec();
}

void SeleccionaInquilinosConCorreo(QStringList &lista)
{
    TfrmEtiquetas ventana(QApplication::activeWindow());
    ventana.ModoSeleccionCorreo();
    ventana.exec();
    // The result of exec is not needed: correos stays empty unless the mail button filled it.
    lista += ventana.correos;
}

void SeleccionaPropietariosConCorreo(QStringList &lista)
{
    TfrmEtiquetasPropi ventana(QApplication::activeWindow());
    ventana.ModoSeleccionCorreo();
    // Must follow ModoSeleccionCorreo, which has just set the tenants' caption.
    ventana.setWindowTitle(QStringLiteral("Selecciona los propietarios con correo electrónico"));
    ventana.exec();
    lista += ventana.correos;
}
