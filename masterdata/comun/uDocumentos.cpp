/*
 * Shows the document folder of one record and brings files into it. The key in clave_ drives the
 * page: PonRegistro and QuitaRegistro set or clear it, then ponBotones works out the buttons from
 * it and Refresca the view. Copying and scanning both make the folder first, and a document that
 * gets in is followed by Refresca, so the view keeps up with the disk. Failures come back from the
 * folder functions as optional texts, which end here in a message box.
 */
#include "masterdata/comun/uDocumentos.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/base/defines.h"
#include "core/comun/umensajes.h"
#include "sys/shellopen.h"
#include "ui/connect.h"
#include "ui/filedialog.h"
#include "ui/icons.h"

namespace {

QPushButton *Boton(const QString &texto, const QString &icono, const QString &ayuda, QWidget *padre)
{
    auto *boton = new QPushButton(ui::ThemeIcon(icono), texto, padre);
    boton->setToolTip(ayuda);
    // In a dialog Qt makes push buttons auto-default, so Enter typed in some other control could
    // press one of these.
    boton->setAutoDefault(false);
    return boton;
}

} // namespace

// Starts with no record: clave_ is empty, Modelo null and the view hidden until Refresca finds a
// folder. The widgets belong to the page through their Qt parent.
TDocumentosAdjuntos::TDocumentosAdjuntos(TTipoDocumentos tipo, QWidget *parent)
    : QWidget(parent), Modelo(nullptr), tipo_(tipo)
{
    const TTextosDocumentos &textos = TextosDocumentos(tipo);
    lblTitulo = new QLabel(textos.titulo, this);
    QFont negrita = lblTitulo->font();
    negrita.setBold(true);
    lblTitulo->setFont(negrita);
    lblExplicacion = new QLabel(textos.explicacion, this);
    lblExplicacion->setWordWrap(true);
    bBuscarFichero = Boton(textos.copiar, QStringLiteral("document-open"), textos.ayudaCopiar, this);
    bEscanear = Boton(QStringLiteral("Escanear"), QStringLiteral("scanner"), QStringLiteral("Escanear documento"), this);
    bRefrescar = Boton(textos.refrescar, QStringLiteral("view-refresh"), textos.ayudaRefrescar, this);

    Vista = new QTreeView(this);
    // The record's folder is the whole view: subfolders open with the desktop like any document.
    Vista->setRootIsDecorated(false);
    Vista->setItemsExpandable(false);
    Vista->setExpandsOnDoubleClick(false);
    Vista->setSortingEnabled(true);
    // QFileSystemModel can rename a file through its cell, so nothing starts an editor here and
    // Refresca also makes the model read-only.
    Vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Vista->hide();

    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {bBuscarFichero, bEscanear, bRefrescar})
        botones->addWidget(b);
    botones->addStretch();
    auto *columna = new QVBoxLayout(this);
    columna->addWidget(lblTitulo);
    columna->addWidget(lblExplicacion);
    columna->addLayout(botones);
    columna->addWidget(Vista, 1);

    ui::Enlaza(bBuscarFichero, &QPushButton::clicked, this, [this] { bBuscarFicheroClick(); });
    ui::Enlaza(bEscanear, &QPushButton::clicked, this, [this] { bEscanearClick(); });
    ui::Enlaza(bRefrescar, &QPushButton::clicked, this, [this] { bRefrescarClick(); });
    ui::Enlaza(Vista, &QTreeView::doubleClicked, this, [this](const QModelIndex &i) { VistaDoubleClick(i); });
    // Scanning is the documents subsystem's service, which may be registered after this page was made.
    SigueServicios(this, [this] { ponBotones(); });
}

// The key is stored first because ponBotones and Refresca both read it. The heading is built again
// from its base text, so descriptions do not pile up when moving from record to record.
void TDocumentosAdjuntos::PonRegistro(const TClaveDocumentos &clave, const QString &descripcion)
{
    clave_ = clave;
    const QString titulo = TextosDocumentos(tipo_).titulo;
    lblTitulo->setText(descripcion.isEmpty() ? titulo : titulo + u' ' + descripcion);
    ponBotones();
    Refresca();
}

// With the key gone Carpeta() is empty, which is what makes Refresca hide the view.
void TDocumentosAdjuntos::QuitaRegistro()
{
    clave_.reset();
    lblTitulo->setText(TextosDocumentos(tipo_).titulo);
    ponBotones();
    Refresca();
}

QString TDocumentosAdjuntos::Carpeta() const
{
    return clave_ ? CarpetaDocumentos(tipo_, *clave_) : QString();
}

// The optional holds the failure's text and is empty on success, hence the negated result. The
// view is read before the message, so it is already up to date behind the box.
bool TDocumentosAdjuntos::CreaCarpeta()
{
    if (!clave_)
        return false;
    const auto fallo = CreaEspacioCompartido(tipo_, *clave_);
    Refresca();
    if (fallo)
        MostrarMensaje(*fallo, kError, kBotonOk);
    return !fallo;
}

bool TDocumentosAdjuntos::AsociaFichero(const QString &origen)
{
    if (!clave_)
        return false;
    // One optional carries the failure of either step, making the folder or copying, so a single
    // message at the end serves both.
    std::optional<QString> fallo = CreaEspacioCompartido(tipo_, *clave_);
    if (!fallo) {
        // A name already in the folder is never written over: the user may keep both under distinct names.
        const QString nombre = QFileInfo(origen).fileName();
        // A result equal to `nombre` means the name is free and no question is asked; the copy
        // below then goes under its own name.
        const QString libre = NombreLibre(Carpeta(), nombre);
        if (libre != nombre &&
            MostrarMensaje(QStringLiteral("Ya hay un documento llamado %1 en la carpeta %2. ¿Desea guardarlo como %3?")
                               .arg(Entrecomillado(nombre), Entrecomillado(Carpeta()), Entrecomillado(libre)),
                           kConfirmacion, kBotonesSiNo) != kSi) {
            // The folder may have been made just above, so the view is read even though nothing is
            // copied.
            Refresca();
            return false;
        }
        fallo = CopiaDocumento(origen, Carpeta(), libre);
    }
    Refresca();
    if (fallo)
        MostrarMensaje(*fallo, kError, kBotonOk);
    return !fallo;
}

void TDocumentosAdjuntos::Refresca()
{
    const QString carpeta = Carpeta();
    const QFileInfo info(carpeta);
    // isDir() follows links, so a link to a folder would pass it; isSymLink() turns that away. The
    // old model, if any, stays on the hidden view until a later folder replaces it.
    if (carpeta.isEmpty() || !info.isDir() || info.isSymLink()) {
        Vista->hide();
        return;
    }
    // A model of its own each time: its watcher misses what other workstations write on a share.
    QFileSystemModel *anterior = Modelo;
    Modelo = new QFileSystemModel(this);
    Modelo->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    Modelo->setReadOnly(true);
    Vista->setModel(Modelo);
    // setRootPath returns the index of the folder; as the view's root it limits the view to what
    // the folder holds.
    Vista->setRootIndex(Modelo->setRootPath(carpeta));
    // The header has no sections before a model is set, so this has to follow setModel.
    Vista->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    Vista->sortByColumn(0, Qt::AscendingOrder);
    // Deleted once the view has moved to the new model; on the first call it is null, which delete
    // accepts.
    delete anterior;
    Vista->show();
}

void TDocumentosAdjuntos::bBuscarFicheroClick()
{
    const QString fichero = ui::AskFileName({.kind = ui::FileQuestion::Kind::Open, .parent = this, .caption = TextosDocumentos(tipo_).copiar});
    if (!fichero.isEmpty())
        AsociaFichero(fichero);
}

void TDocumentosAdjuntos::bEscanearClick()
{
    // Asked for at each click, since the service can come and go while the page lives.
    const auto escanea = Servicio(ServicioEscaneaDocumento);
    if (!escanea)
        return;
    if (!clave_)
        return;
    // The folder has to exist before its path is handed to the scanner.
    if (const auto fallo = CreaEspacioCompartido(tipo_, *clave_)) {
        MostrarMensaje(*fallo, kError, kBotonOk);
        return;
    }
    // Saved in the folder, where the save dialog opens, it is there already; saved elsewhere, that
    // file stays where it was and the folder gets a copy.
    const QString escaneado = escanea(Carpeta());
    if (escaneado.isEmpty())
        return;
    // The paths are compared as text: for a folder /docs/7, /docs/7/a.pdf gives /docs/7 and only
    // the view is read; /tmp/a.pdf gives /tmp and is copied.
    if (QFileInfo(escaneado).absolutePath() == QFileInfo(Carpeta()).absoluteFilePath())
        Refresca();
    else
        AsociaFichero(escaneado);
}

void TDocumentosAdjuntos::bRefrescarClick()
{
    Refresca();
}

void TDocumentosAdjuntos::VistaDoubleClick(const QModelIndex &indice)
{
    if (!Modelo || !indice.isValid())
        return;
    const QString documento = Modelo->filePath(indice);
    // Checked before the desktop gets the path: an entry that DentroDeCarpeta rejects is reported
    // by its name and not opened.
    if (!DentroDeCarpeta(Carpeta(), documento)) {
        MostrarMensaje(QStringLiteral("%1 lleva fuera de la carpeta de documentos: no se abre.")
                           .arg(Entrecomillado(QFileInfo(documento).fileName())),
                       kError, kBotonOk);
        return;
    }
    if (!sys::ShellOpen(documento))
        MostrarMensaje(QStringLiteral("No hay ningún programa que abra %1.").arg(Entrecomillado(documento)), kError, kBotonOk);
}

// Called when the key changes and when services do, because the scan button depends on both.
void TDocumentosAdjuntos::ponBotones()
{
    const bool registro = clave_.has_value();
    bBuscarFichero->setEnabled(registro);
    bRefrescar->setEnabled(registro);
    bEscanear->setEnabled(registro && ServicioRegistrado(ServicioEscaneaDocumento));
}
