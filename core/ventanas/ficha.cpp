#include "core/ventanas/ficha.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "db/error.h"
#include "db/metadata.h"
#include "ui/dbcontrols.h"

namespace {

// A text column wider than this gets an editor of this many characters that grows with the window.
constexpr int kCaracteresMaximos = 60;

db::Error Falta(const QString &texto) { return db::Error(0, 0, texto, QStringLiteral("field table")); }

std::map<Editor, TCreaEditor> &EditoresRegistrados()
{
    static std::map<Editor, TCreaEditor> registrados;
    return registrados;
}

// Makes the control, binds it and hands back its field link.
template <class T> T *Enlazado(db::Dataset &conjunto, const CampoFicha &campo, QWidget *padre)
{
    auto *control = new T(padre);
    control->SetDataSource(&conjunto);
    control->SetDataField(campo.columna);
    control->Link().ReadOnly = (campo.opciones & SoloLectura) != 0;
    return control;
}

} // namespace

void RegistraEditorFicha(Editor tipo, TCreaEditor crea) { EditoresRegistrados()[tipo] = std::move(crea); }

TFicha::TFicha(db::Dataset &conjunto, const QString &tabla, std::vector<CampoFicha> campos, QObject *parent)
    : QObject(parent), conjunto_(conjunto), campos_(std::move(campos))
{
    const db::TableInfo &info = db::DescribeTable(conjunto.database(), conjunto.transaction(), tabla);
    for (const db::ColumnInfo &c : info.columns)
        tamanos_[c.name] = c.size;
    clave_ = info.primaryKey.join(u';');
    for (CampoFicha &campo : campos_) {
        campo.columna = campo.columna.toUpper();
        if (!(campo.opciones & NoSeGraba) && !info.Column(campo.columna))
            throw Falta(QStringLiteral("Table '%1' has no column '%2'").arg(info.name, campo.columna));
    }
}

int TFicha::caracteres(const CampoFicha &campo) const
{
    if (campo.ancho > 0)
        return campo.ancho;
    switch (campo.editor) {
    case Editor::Entero: return 8;
    case Editor::Numero:
    case Editor::Importe: return 12;
    case Editor::Fecha: return 10;
    default: break;
    }
    const auto it = tamanos_.find(campo.columna);
    const int tamano = it == tamanos_.end() ? 0 : it->second;
    return std::clamp(tamano, 4, kCaracteresMaximos);
}

QWidget *TFicha::creaEditor(const CampoFicha &campo, QWidget *padre)
{
    QWidget *editor = nullptr;
    switch (campo.editor) {
    case Editor::Texto: {
        auto *e = Enlazado<ui::DBEdit>(conjunto_, campo, padre);
        if (campo.opciones & Mayusculas)
            e->Case = ui::CharCase::Upper;
        if (campo.opciones & SoloDigitos)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        editor = e;
        break;
    }
    case Editor::Entero:
    case Editor::Numero:
    case Editor::Importe: {
        auto *e = Enlazado<ui::DBNumberEdit>(conjunto_, campo, padre);
        e->Currency = campo.editor == Editor::Importe;
        e->Decimals = campo.editor == Editor::Entero ? 0 : 2;
        editor = e;
        break;
    }
    case Editor::Fecha: editor = Enlazado<ui::DBDateEdit>(conjunto_, campo, padre); break;
    case Editor::Casilla: {
        auto *e = new ui::DBCheckBox(campo.titulo, padre);
        e->SetDataSource(&conjunto_);
        e->SetDataField(campo.columna);
        e->Link().ReadOnly = (campo.opciones & SoloLectura) != 0;
        if (campo.valores.size() == 2) {
            e->ValueChecked = campo.valores[0];
            e->ValueUnchecked = campo.valores[1];
        }
        return e;
    }
    case Editor::Lista: {
        auto *e = Enlazado<ui::DBComboBox>(conjunto_, campo, padre);
        e->SetItems(campo.elementos, campo.valores);
        editor = e;
        break;
    }
    case Editor::Consulta: {
        auto *lista = new db::Dataset(conjunto_.database(), conjunto_.transaction(), this);
        lista->SetSQL(campo.consulta);
        lista->Open();
        listas_.push_back(lista);
        auto *e = Enlazado<ui::DBLookupComboBox>(conjunto_, campo, padre);
        e->SetListSource(lista, lista->Fields(0).FieldName(), lista->Fields(1).FieldName());
        e->SetClearOnBackspace(campo.opciones & RetrocesoVacia);
        e->SetDropDownOnType(campo.opciones & DespliegaAlTeclear);
        editor = e;
        break;
    }
    case Editor::Memo: editor = Enlazado<ui::DBMemo>(conjunto_, campo, padre); break;
    case Editor::Notas:
    case Editor::Imagen: {
        const auto registrado = EditoresRegistrados().find(campo.editor);
        if (registrado == EditoresRegistrados().end())
            throw Falta(QStringLiteral("No editor registered for the kind of field '%1'").arg(campo.columna));
        return registrado->second(conjunto_, campo, padre);
    }
    case Editor::Ninguno: return nullptr;
    }
    if (campo.editor != Editor::Memo) {
        const int ancho = editor->fontMetrics().averageCharWidth() * (caracteres(campo) + 2) + 12;
        editor->setMinimumWidth(ancho);
        if (caracteres(campo) < 20)
            editor->setMaximumWidth(ancho * 3 / 2);
    }
    return editor;
}

QWidget *TFicha::Monta(QWidget *padre, const std::vector<PaginaFicha> &paginas)
{
    std::vector<PaginaFicha> disposicion = paginas;
    if (disposicion.empty()) {
        PaginaFicha unica;
        for (const CampoFicha &c : campos_)
            if (c.editor != Editor::Ninguno)
                unica.filas.push_back({c.columna});
        disposicion.push_back(unica);
    }
    QWidget *raiz = nullptr;
    if (!paginas.empty()) {
        paginas_ = new QTabWidget(padre);
        raiz = paginas_;
    }
    std::map<QString, bool> colocados;
    for (const PaginaFicha &pagina : disposicion) {
        auto *hoja = new QWidget(paginas_ ? static_cast<QWidget *>(paginas_) : padre);
        auto *rejilla = new QGridLayout(hoja);
        for (int fila = 0; fila < int(pagina.filas.size()); ++fila) {
            int columna = 0;
            for (const QString &nombre : pagina.filas[size_t(fila)]) {
                const auto campo = std::find_if(campos_.begin(), campos_.end(), [&](const CampoFicha &c) {
                    return c.columna.compare(nombre, Qt::CaseInsensitive) == 0;
                });
                if (campo == campos_.end() || campo->editor == Editor::Ninguno)
                    throw Falta(QStringLiteral("Column '%1' is laid out but is not a shown field").arg(nombre));
                QWidget *editor = creaEditor(*campo, hoja);
                editores_[campo->columna] = editor;
                colocados[campo->columna] = true;
                if (campo->editor == Editor::Casilla) {
                    rejilla->addWidget(editor, fila, columna + 1);
                } else {
                    auto *titulo = new QLabel(campo->titulo, hoja);
                    titulo->setBuddy(editor);
                    rejilla->addWidget(titulo, fila, columna);
                    rejilla->addWidget(editor, fila, columna + 1);
                }
                columna += 2;
            }
        }
        rejilla->setRowStretch(rejilla->rowCount(), 1);
        ultima_ = rejilla;
        if (paginas_)
            paginas_->addTab(hoja, pagina.titulo);
        else
            raiz = hoja;
    }
    for (const CampoFicha &c : campos_)
        if (c.editor != Editor::Ninguno && !colocados[c.columna])
            throw Falta(QStringLiteral("Field '%1' is shown but not laid out").arg(c.columna));
    return raiz;
}

void TFicha::AnadeFila(const QString &titulo, QWidget *editor, const QString &nombre)
{
    if (!ultima_)
        throw Falta(QStringLiteral("No page to add '%1' to").arg(titulo));
    // Before the stretch that keeps the rows at the top.
    QWidget *hoja = ultima_->parentWidget();
    const int fila = ultima_->rowCount() - 1;
    ultima_->setRowStretch(fila, 0);
    editor->setParent(hoja);
    auto *etiqueta = new QLabel(titulo, hoja);
    etiqueta->setBuddy(editor);
    ultima_->addWidget(etiqueta, fila, 0);
    ultima_->addWidget(editor, fila, 1);
    ultima_->setRowStretch(fila + 1, 1);
    if (!nombre.isEmpty())
        editores_[nombre.toUpper()] = editor;
}

void TFicha::AnadeJunto(const QString &columna, QWidget *control)
{
    QWidget *editor = Editor(columna);
    auto *rejilla = editor ? qobject_cast<QGridLayout *>(editor->parentWidget()->layout()) : nullptr;
    const int indice = rejilla ? rejilla->indexOf(editor) : -1;
    if (indice < 0)
        throw Falta(QStringLiteral("Column '%1' is not a shown field to add a control beside").arg(columna));
    int fila = 0, columnaRejilla = 0, filas = 0, columnas = 0;
    rejilla->getItemPosition(indice, &fila, &columnaRejilla, &filas, &columnas);
    // The editor and the control share the editor's cell, so that the columns of the page stay as laid out.
    rejilla->removeWidget(editor);
    auto *caja = new QHBoxLayout;
    caja->setSpacing(2);
    caja->addWidget(editor, 1);
    caja->addWidget(control);
    rejilla->addLayout(caja, fila, columnaRejilla, filas, columnas);
}

QWidget *TFicha::Editor(const QString &columna) const
{
    const auto it = editores_.find(columna.toUpper());
    return it == editores_.end() ? nullptr : it->second;
}

void TFicha::Enfoca(const QString &columna) const
{
    QWidget *editor = Editor(columna);
    if (!editor)
        return;
    if (paginas_)
        for (int i = 0; i < paginas_->count(); ++i)
            if (paginas_->widget(i)->isAncestorOf(editor))
                paginas_->setCurrentIndex(i);
    editor->setFocus();
}

bool MuestraRechazo(const std::optional<TRechazo> &rechazo, const TFicha &ficha)
{
    if (!rechazo)
        return true;
    MostrarMensaje(rechazo->texto, 1, 4);
    ficha.Enfoca(rechazo->campo);
    return false;
}
