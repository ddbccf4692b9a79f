#include "documents/informes/uEditarWord.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "db/error.h"
#include "documents/informes/etiquetasInforme.h"
#include "documents/informes/plantillaInforme.h"
#include "documents/informes/uSeleccionarCampo.h"
#include "office/docx.h"
#include "office/writer.h"
#include "ui/connect.h"

namespace {

class TEditorWriter : public TEditorDocumento
{
public:
    explicit TEditorWriter(const QString &fichero) : sesion_(fichero) {}
    void TypeText(const QString &texto) override { sesion_.TypeText(texto); }
    void SetLandscape(bool apaisada) override { sesion_.SetLandscape(apaisada); }
    void StoreDocx(const QString &destino) override { sesion_.StoreDocx(destino); }
    void Close() override { sesion_.Close(); }

private:
    office::WriterSession sesion_;
};

} // namespace

std::function<std::unique_ptr<TEditorDocumento>(const QString &fichero)> AbreEditorDocumento =
    [](const QString &fichero) -> std::unique_ptr<TEditorDocumento> { return std::make_unique<TEditorWriter>(fichero); };

const std::vector<std::pair<QString, QString>> &CamposEspeciales()
{
    static const std::vector<std::pair<QString, QString>> campos = {
        {QStringLiteral("&Repetir"), QStringLiteral("#$Repetir#")},
        {QStringLiteral("&Fin repetir"), QStringLiteral("#$Fin Repetir#")},
        {QStringLiteral("Registro &actual"), QStringLiteral("#$NumReg#")},
        {QStringLiteral("&Total de registros"), QStringLiteral("#$TotalReg#")},
        {QStringLiteral("Fecha de Impresión ( modelo corto 12/12/1998 )"), QStringLiteral("#Fecha_Corta#")},
        {QStringLiteral("Fecha de Impresión ( modelo largo 12 de Diciembre de 1998)"), QStringLiteral("#Fecha_Larga#")},
    };
    return campos;
}

TFormEditarWord::TFormEditarWord(db::Database &informes, db::Transaction &transaccion, const QString &nombreCorto,
                                 QWidget *parent)
    : QMainWindow(parent), informes_(informes), transaccion_(transaccion), FnombreCorto(nombreCorto)
{
    setObjectName(QStringLiteral("FormEditarWord"));
    setWindowTitle(QStringLiteral("Editando plantilla de Word"));
    nombreDocumentoTemporal = office::PrivateFile(QStringLiteral("doc"), QStringLiteral("docx"));

    QMenu *archivo = menuBar()->addMenu(QStringLiteral("&Archivo"));
    OrientacionApaisada = archivo->addAction(QStringLiteral("Orientación Apaisada"));
    OrientacionVertical = archivo->addAction(QStringLiteral("Orientación Vertical"));
    archivo->addSeparator();
    Cerrar1 = archivo->addAction(QStringLiteral("&Cerrar"));

    QToolBar *barra = addToolBar(QStringLiteral("Plantilla"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bGuardar = barra->addAction(QIcon::fromTheme(QStringLiteral("document-save")), QStringLiteral("Guardar"));
    bGuardar->setToolTip(QStringLiteral("Guardar"));
    bCerrar = barra->addAction(QIcon::fromTheme(QStringLiteral("window-close")), QStringLiteral("Cerrar"));
    bCerrar->setToolTip(QStringLiteral("Cerrar"));
    bInsertarCampo = barra->addAction(QIcon::fromTheme(QStringLiteral("insert-text")), QStringLiteral("Insertar campos de datos"));
    bEspeciales = new QToolButton(this);
    bEspeciales->setText(QStringLiteral("Insertar campo especiales"));
    bEspeciales->setPopupMode(QToolButton::InstantPopup);
    auto *especiales = new QMenu(bEspeciales);
    for (const auto &[titulo, texto] : CamposEspeciales()) {
        const QString t = texto;
        ui::Enlaza(especiales->addAction(titulo), &QAction::triggered, this, [this, t] { Escribe(t); });
    }
    bEspeciales->setMenu(especiales);
    barra->addWidget(bEspeciales);

    ui::Enlaza(OrientacionApaisada, &QAction::triggered, this, [this] {
        try {
            if (editor_)
                editor_->SetLandscape(true);
        } catch (const std::exception &e) {
            MuestraError(TextoError(e));
        }
    });
    ui::Enlaza(OrientacionVertical, &QAction::triggered, this, [this] {
        try {
            if (editor_)
                editor_->SetLandscape(false);
        } catch (const std::exception &e) {
            MuestraError(TextoError(e));
        }
    });
    ui::Enlaza(Cerrar1, &QAction::triggered, this, [this] { Cierra(); });
    ui::Enlaza(bCerrar, &QAction::triggered, this, [this] { Cierra(); });
    ui::Enlaza(bGuardar, &QAction::triggered, this, [this] { Guarda(); });
    ui::Enlaza(bInsertarCampo, &QAction::triggered, this, [this] { insertarCampoClick(); });
    // Writer holds the document; this window stays small and on top of it with the tag commands.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(760, 90);

    qryDatos = std::make_unique<db::Dataset>(informes_, transaccion_);
    qryDatos->SetSQL(QStringLiteral("select inf.* from list_informe inf where nombrecorto = :nombrecorto"));
    qryDatos->ParamByName(QStringLiteral("nombrecorto")).SetValue(nombreCorto);
    qryDatos->Open();
    if (qryDatos->IsEmpty())
        throw TErrorInforme(QStringLiteral("No existe el informe ") + nombreCorto);
    codFuente = qryDatos->FieldByName(QStringLiteral("CODFUENTE")).AsInteger();
}

TFormEditarWord::~TFormEditarWord()
{
    if (!nombreDocumentoTemporal.isEmpty())
        QFile::remove(nombreDocumentoTemporal);
}

bool TFormEditarWord::Abre()
{
    try {
        if (nombreDocumentoTemporal.isEmpty())
            throw TErrorInforme(QStringLiteral("No se ha podido crear un documento temporal"));
        const db::Field &documento = qryDatos->FieldByName(QStringLiteral("DOCUMENTO"));
        if (documento.IsNull() || documento.AsBytes().isEmpty()) {
            office::Document::Blank().Save(nombreDocumentoTemporal);
        } else {
            QFile f(nombreDocumentoTemporal);
            const QByteArray bytes = documento.AsBytes();
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
                throw TErrorInforme(QStringLiteral("No se ha podido escribir el documento temporal"));
        }
        editor_ = AbreEditorDocumento(nombreDocumentoTemporal);
        return true;
    } catch (const std::exception &e) {
        MuestraError(TextoError(e));
        return false;
    }
}

void TFormEditarWord::Escribe(const QString &texto)
{
    try {
        if (editor_)
            editor_->TypeText(texto);
    } catch (const std::exception &e) {
        MuestraError(TextoError(e));
    }
}

void TFormEditarWord::insertarCampoClick()
{
    TdlgSeleccionarCampo dialogo(informes_, transaccion_, codFuente, this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const QString campo = dialogo.Resultado();
    if (!campo.isEmpty())
        Escribe(u'#' + campo + u'#');
}

bool TFormEditarWord::Guarda()
{
    const QString docx = office::PrivateFile(QStringLiteral("docx"), QStringLiteral("docx"));
    try {
        if (!editor_ || docx.isEmpty())
            throw TErrorInforme(QStringLiteral("No hay ningún documento abierto que guardar"));
        QApplication::processEvents();
        editor_->StoreDocx(docx);
        QApplication::processEvents();
        QFile f(docx);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        f.close();
        // Only a word-processor package is stored: a failed store never empties the template.
        GrabaPlantillaInforme(informes_, transaccion_, qryDatos->FieldByName(QStringLiteral("CODLISTADO")).AsInteger(), bytes);
        QFile::remove(docx);
    } catch (const std::exception &e) {
        QFile::remove(docx);
        MuestraError(TextoError(e));
        return false;
    }
    Cierra();
    return true;
}

void TFormEditarWord::Cierra()
{
    if (editor_) {
        try {
            editor_->Close();
        } catch (const std::exception &) {
            // The user may have closed Writer already: nothing is left to close.
        }
        editor_.reset();
    }
    close();
}

void TFormEditarWord::closeEvent(QCloseEvent *event)
{
    if (editor_) {
        try {
            editor_->Close();
        } catch (const std::exception &) {
        }
        editor_.reset();
    }
    QMainWindow::closeEvent(event);
}

void TFormEditarWord::Ejecuta()
{
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose, false);
    show();
    if (!Abre()) {
        close();
        return;
    }
    while (isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void EditaPlantillaWord(const QString &nombreCorto)
{
    TFormEditarWord editor(dm->dbInformes, dm->transacion, nombreCorto, QApplication::activeWindow());
    editor.Ejecuta();
}
