/*
 * Builds the captions and bound editors of a form from a table of fields and a layout, and keeps
 * them findable by name afterwards. The constructors settle column names, sizes and key; Monta
 * then walks pages, blocks, rows and cells, creating each editor as its cell is reached and
 * recording it in maps keyed by upper-case name. AnadeFila, Coloca and AnadeJunto work on those
 * maps and grids, so they need Monta to have run. Enfoca uses the same maps and the recorded page
 * controls to bring a field into view. Mistakes in the table or layout are thrown as db::Misuse.
 */
#include "core/ventanas/ficha.h"

#include <algorithm>

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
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
#include "ui/errors.h"

namespace {

// A text column wider than this gets an editor of this many characters that grows with the window.
constexpr int kCaracteresMaximos = 60;

db::Misuse Falta(const QString &texto) { return db::Misuse(texto, QStringLiteral("field table")); }

// The map is a local static, made on first use, so a registration that runs during static
// initialisation of another source file still finds it built.
std::map<Editor, TCreaEditor> &EditoresRegistrados()
{
    static std::map<Editor, TCreaEditor> registrados;
    return registrados;
}

// Makes the control, binds it and hands back its field link.
template <class T> T *Enlazado(db::Dataset &conjunto, const CampoFicha &campo, QWidget *padre)
{
    // `T` must be constructible from its parent alone; the check box takes its caption first, so
    // creaEditor binds that one by hand with the same three settings.
    auto *control = new T(padre);
    control->SetDataSource(&conjunto);
    control->SetDataField(campo.columna);
    control->Link().ReadOnly = (campo.opciones & SoloLectura) != 0;
    return control;
}

} // namespace

// Registering a kind a second time replaces the earlier function; editors already made are not
// touched.
void RegistraEditorFicha(Editor tipo, TCreaEditor crea) { EditoresRegistrados()[tipo] = std::move(crea); }

TFicha::TFicha(db::Dataset &conjunto, std::vector<CampoFicha> campos, QObject *parent)
    : QObject(parent), conjunto_(conjunto), campos_(std::move(campos))
{
    // Upper case here is what lets the size, editor, caption and cell maps be searched with a
    // plain `toUpper()` of the name asked for.
    for (CampoFicha &campo : campos_)
        campo.columna = campo.columna.toUpper();
}

TFicha::TFicha(db::Dataset &conjunto, const QString &tabla, std::vector<CampoFicha> campos, QObject *parent)
    : TFicha(conjunto, std::move(campos), parent)
{
    const db::TableInfo &info = db::DescribeTable(conjunto.database(), conjunto.transaction(), tabla);
    for (const db::ColumnInfo &c : info.columns)
        tamanos_[c.name] = c.size;
    // A key of two columns A and B becomes "A;B".
    clave_ = info.primaryKey.join(u';');
    // Ninguno fields are checked too, since they are saved although not shown; only NoSeGraba
    // exempts a field, which is how a joined column gets past.
    for (const CampoFicha &campo : campos_)
        if (!(campo.opciones & NoSeGraba) && !info.Column(campo.columna))
            throw Falta(QStringLiteral("Table '%1' has no column '%2'").arg(info.name, campo.columna));
}

TFicha *TFicha::SoloLecturaSobre(db::Dataset &lista, std::vector<CampoFicha> campos, QObject *parent)
{
    // NoSeGraba goes with SoloLectura because these columns belong to a list, not to a table whose
    // columns could be checked. This path describes no table, so Clave() stays empty.
    for (CampoFicha &campo : campos)
        campo.opciones |= SoloLectura | NoSeGraba;
    auto *ficha = new TFicha(lista, std::move(campos), parent);
    // The list's columns as it reads them (sizes known once it is open; a closed list sizes by kind).
    if (lista.Active())
        for (int i = 0; i < lista.FieldCount(); ++i)
            ficha->tamanos_[lista.Fields(i).FieldName().toUpper()] = lista.Fields(i).Size();
    return ficha;
}

// The width in characters: the field's own `ancho` wins, then the fixed width of its kind, then
// the column's size held between 4 and 60. A text column of 200 gives 60, one of 2 gives 4, and a
// column of unknown size counts as 0 and also gives 4.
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

// Returns the bound control for one field, or nullptr for Ninguno. Kinds that `break` go on to the
// width rule at the end; the check box and the registered kinds return early and keep the width
// they came with.
QWidget *TFicha::creaEditor(const CampoFicha &campo, QWidget *padre)
{
    QWidget *editor = nullptr;
    switch (campo.editor) {
    case Editor::Texto: {
        auto *e = Enlazado<ui::DBEdit>(conjunto_, campo, padre);
        if (campo.opciones & Mayusculas)
            e->Case = ui::CharCase::Upper;
        // The pattern also accepts an empty text, so the field can be cleared. The validator is a
        // child of the editor and goes with it.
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
        // Importe and Numero both take two decimals and differ only in `Currency`; Entero takes
        // none.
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
        // Other than exactly two values, the control keeps its own checked and unchecked values.
        // The order matters: checked first, unchecked second.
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
        // The list is opened before the control is bound to it because the names of its first two
        // columns are read from the open query, which must therefore return at least two. It runs
        // in the form's own transaction and is a child of the form, which deletes it.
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
    // Two spare characters and 12 pixels are added to the text. With an average character of 7
    // pixels, a date of 10 characters gets 7 * 12 + 12 = 96 at least and 144 at most. From 20
    // characters on no maximum is set, and montaCelda reads that as leave to fill the cell.
    if (campo.editor != Editor::Memo) {
        const int ancho = editor->fontMetrics().averageCharWidth() * (caracteres(campo) + 2) + 12;
        editor->setMinimumWidth(ancho);
        if (caracteres(campo) < 20)
            editor->setMaximumWidth(ancho * 3 / 2);
    }
    return editor;
}

// Layout entries are written by hand in either case, hence the comparison without case. The
// reference stays good because `campos_` is not resized after construction.
const CampoFicha &TFicha::campoMostrado(const QString &columna) const
{
    const auto campo = std::find_if(campos_.begin(), campos_.end(), [&](const CampoFicha &c) {
        return c.columna.compare(columna, Qt::CaseInsensitive) == 0;
    });
    if (campo == campos_.end() || campo->editor == Editor::Ninguno)
        throw Falta(QStringLiteral("Column '%1' is laid out but is not a shown field").arg(columna));
    return *campo;
}

// Turns one layout entry into a cell: "@NAME" reserves an empty one for Coloca, "A" holds one
// editor, and "A+B" holds several side by side. The first caption is handed back in `titulo` for
// the grid's caption column; captions of later parts go inside the cell. `titulo` is nullptr when
// there is nothing for that column.
QHBoxLayout *TFicha::montaCelda(const QString &entrada, QWidget *hoja, QLabel *&titulo)
{
    // Every cell is a row of its own, so that a control added beside an editor later joins it
    // without the page's grid being taken apart.
    auto *celda = new QHBoxLayout;
    celda->setSpacing(2);
    titulo = nullptr;
    if (entrada.startsWith(u'@')) {
        // Places and columns share `celdas_`, so a place named like a column already laid out is
        // refused as well.
        const QString nombre = entrada.mid(1).toUpper();
        if (nombre.isEmpty() || celdas_.count(nombre))
            throw Falta(QStringLiteral("The place '%1' is not named once").arg(entrada));
        celdas_[nombre] = celda;
        return celda;
    }
    const QStringList partes = entrada.split(u'+');
    for (int i = 0; i < partes.size(); ++i) {
        const CampoFicha &campo = campoMostrado(partes[i].trimmed());
        if (editores_.count(campo.columna))
            throw Falta(QStringLiteral("Column '%1' is laid out twice").arg(campo.columna));
        QWidget *editor = creaEditor(campo, hoja);
        editores_[campo.columna] = editor;
        celdas_[campo.columna] = celda;
        if (campo.editor != Editor::Casilla && !campo.titulo.isEmpty()) {
            auto *etiqueta = new QLabel(campo.titulo, hoja);
            etiqueta->setBuddy(editor);
            etiquetas_[campo.columna] = etiqueta;
            if (i == 0)
                titulo = etiqueta;
            else
                celda->addWidget(etiqueta);
        }
        // The parts of one value keep their own sizes; a lone editor fills its cell up to its most.
        const bool llena = partes.size() == 1 && editor->maximumWidth() == QWIDGETSIZE_MAX;
        celda->addWidget(editor, llena ? 1 : 0);
    }
    // Editors of a limited width stand at the left of their cells, right after their captions.
    if (celda->count() > 0 && celda->stretch(celda->count() - 1) == 0)
        celda->addStretch(1);
    return celda;
}

// Each entry takes two grid columns, caption and cell, so captions line up down the block. With
// rows of one and three entries the grid is 6 columns wide, and a place alone in its row spans all
// 6.
QGridLayout *TFicha::montaFilas(const FilasFicha &filas, QWidget *hoja)
{
    auto *rejilla = new QGridLayout(hoja);
    int anchoFilas = 0;
    for (const QStringList &fila : filas)
        anchoFilas = std::max(anchoFilas, int(fila.size()) * 2);
    for (int fila = 0; fila < int(filas.size()); ++fila) {
        const QStringList &entradas = filas[size_t(fila)];
        // A place alone in its row takes the whole width: a grid or a row of buttons.
        const bool entera = entradas.size() == 1 && entradas[0].startsWith(u'@');
        int columna = 0;
        for (const QString &entrada : entradas) {
            QLabel *titulo = nullptr;
            QHBoxLayout *celda = montaCelda(entrada, hoja, titulo);
            if (entera) {
                rejilla->addLayout(celda, fila, 0, 1, std::max(anchoFilas, 2));
                rejilla->setRowStretch(fila, 1);
                enteras_[entrada.mid(1).toUpper()] = rejilla;
            } else {
                if (titulo)
                    rejilla->addWidget(titulo, fila, columna);
                rejilla->addLayout(celda, fila, columna + 1);
            }
            columna += 2;
        }
    }
    return rejilla;
}

QWidget *TFicha::montaPagina(const PaginaFicha &pagina, QWidget *padre)
{
    auto *hoja = new QWidget(padre);
    auto *columna = new QVBoxLayout(hoja);
    // A block that holds a place across its rows (a grid) takes the height the page has left.
    bool crece = false;
    // Builds one block and returns its stretch for the page. Place names are unique, so `enteras_`
    // growing means this block gained a place across a row. Otherwise an empty row past the last
    // one takes the spare height and keeps the fields at the top; AnadeFila relies on that row.
    const auto montaBloque = [&](const FilasFicha &filas, QWidget *marco) {
        const size_t antes = enteras_.size();
        ultima_ = montaFilas(filas, marco);
        const bool conLugar = enteras_.size() > antes;
        if (!conLugar)
            ultima_->setRowStretch(ultima_->rowCount(), 1);
        crece = crece || conLugar;
        return conLugar ? 1 : 0;
    };
    if (!pagina.filas.empty()) {
        auto *filas = new QWidget(hoja);
        const int estira = montaBloque(pagina.filas, filas);
        ultima_->setContentsMargins(0, 0, 0, 0);
        columna->addWidget(filas, estira);
    }
    QHBoxLayout *lado = nullptr;
    for (const GrupoFicha &grupo : pagina.grupos) {
        QWidget *marco = grupo.titulo.isEmpty() ? new QWidget(hoja) : new QGroupBox(grupo.titulo, hoja);
        const int estira = montaBloque(grupo.filas, marco);
        if (grupo.titulo.isEmpty())
            ultima_->setContentsMargins(0, 0, 0, 0);
        // A group marked `alLado` joins the row of the group before it; the first group has no row
        // to join and opens one whatever its mark.
        if (!grupo.alLado || !lado) {
            lado = new QHBoxLayout;
            columna->addLayout(lado, estira);
        }
        lado->addWidget(marco, 1);
    }
    if (!pagina.paginas.empty()) {
        auto *interiores = new QTabWidget(hoja);
        juegos_.push_back(interiores);
        interiores_[pagina.titulo] = interiores;
        for (const PaginaFicha &interior : pagina.paginas)
            interiores->addTab(montaPagina(interior, interiores), interior.titulo);
        columna->addWidget(interiores, 1);
    } else if (!crece) {
        // Without a growing block or inner pages, this stretch keeps the blocks from spreading
        // down the page.
        columna->addStretch(1);
    }
    return hoja;
}

QWidget *TFicha::Monta(QWidget *padre, const std::vector<PaginaFicha> &paginas)
{
    QWidget *raiz = nullptr;
    if (paginas.empty()) {
        PaginaFicha unica;
        for (const CampoFicha &c : campos_)
            if (c.editor != Editor::Ninguno)
                unica.filas.push_back({c.columna});
        raiz = montaPagina(unica, padre);
    } else if (paginas.size() == 1 && paginas[0].titulo.isEmpty()) {
        raiz = montaPagina(paginas[0], padre);    // one page without a title: no page control
    } else {
        paginas_ = new QTabWidget(padre);
        // Recorded before its pages are built, as inner page controls add themselves during
        // montaPagina; Enfoca goes through `juegos_` in this order, from outside in.
        juegos_.insert(juegos_.begin(), paginas_);
        for (const PaginaFicha &pagina : paginas)
            paginas_->addTab(montaPagina(pagina, paginas_), pagina.titulo);
        raiz = paginas_;
    }
    // Runs last, once every page has filled `editores_`; a field left out of the layout would
    // otherwise be bound to nothing on screen.
    for (const CampoFicha &c : campos_)
        if (c.editor != Editor::Ninguno && !editores_.count(c.columna))
            throw Falta(QStringLiteral("Field '%1' is shown but not laid out").arg(c.columna));
    return raiz;
}

void TFicha::AnadeFila(const QString &titulo, QWidget *editor, const QString &nombre)
{
    if (!ultima_)
        throw Falta(QStringLiteral("No page to add '%1' to").arg(titulo));
    QWidget *hoja = ultima_->parentWidget();
    // Before the stretch that keeps a group's rows at its top.
    int fila = ultima_->rowCount();
    // With fields in rows 0 to 2 the stretch row is 3 and the count 4: the new row takes 3 and the
    // stretch moves to 4, ready for the next call.
    if (fila > 0 && ultima_->rowStretch(fila - 1) > 0) {
        ultima_->setRowStretch(--fila, 0);
        ultima_->setRowStretch(fila + 1, 1);
    }
    editor->setParent(hoja);
    auto *etiqueta = new QLabel(titulo, hoja);
    etiqueta->setBuddy(editor);
    ultima_->addWidget(etiqueta, fila, 0);
    ultima_->addWidget(editor, fila, 1);
    if (!nombre.isEmpty())
        editores_[nombre.toUpper()] = editor;
}

void TFicha::Coloca(const QString &nombre, QWidget *control, const QString &titulo)
{
    const QString clave = nombre.toUpper();
    const auto celda = celdas_.find(clave);
    // A column's cell is in both maps, and so is a place already filled; only a place still empty
    // passes.
    if (celda == celdas_.end() || editores_.count(clave))
        throw Falta(QStringLiteral("No free place '%1' to put a control in").arg(nombre));
    if (!titulo.isEmpty()) {
        auto *etiqueta = new QLabel(titulo);
        etiqueta->setBuddy(control);
        etiquetas_[clave] = etiqueta;
        const auto entera = enteras_.find(clave);
        if (entera == enteras_.end()) {
            celda->second->addWidget(etiqueta);
        } else {
            // A place across its row with a caption: the caption in the captions' column, as a field's.
            QGridLayout *rejilla = entera->second;
            int fila = 0, columna = 0, filas = 0, columnas = 0;
            // The position must be read before the cell is taken out. Removing the cell does not
            // delete it, and frees it to be added again: a place spanning 4 columns from 0 ends
            // with its caption in 0 and its cell across 1 to 3.
            rejilla->getItemPosition(rejilla->indexOf(celda->second), &fila, &columna, &filas, &columnas);
            rejilla->removeItem(celda->second);
            rejilla->addWidget(etiqueta, fila, 0);
            rejilla->addLayout(celda->second, fila, 1, 1, std::max(columnas - 1, 1));
        }
    }
    celda->second->addWidget(control, 1);
    editores_[clave] = control;
}

// Rows added by AnadeFila have an editor but no cell, so they are refused here. Of two controls
// added to the same column, the later one stands nearer the editor.
void TFicha::AnadeJunto(const QString &columna, QWidget *control)
{
    const auto celda = celdas_.find(columna.toUpper());
    if (celda == celdas_.end() || !Editor(columna))
        throw Falta(QStringLiteral("Column '%1' is not a shown field to add a control beside").arg(columna));
    // Right after the editor, before the parts that follow it in the same cell.
    const int indice = celda->second->indexOf(Editor(columna));
    celda->second->insertWidget(indice + 1, control);
}

QWidget *TFicha::Editor(const QString &columna) const
{
    const auto it = editores_.find(columna.toUpper());
    return it == editores_.end() ? nullptr : it->second;
}

QLabel *TFicha::Etiqueta(const QString &columna) const
{
    const auto it = etiquetas_.find(columna.toUpper());
    return it == etiquetas_.end() ? nullptr : it->second;
}

// Titles are matched exactly, case included, unlike column names.
QTabWidget *TFicha::PaginasDe(const QString &titulo) const
{
    const auto it = interiores_.find(titulo);
    return it == interiores_.end() ? nullptr : it->second;
}

void TFicha::Enfoca(const QString &columna) const
{
    QWidget *editor = Editor(columna);
    if (!editor)
        return;
    // A page is switched only where it holds the editor, so page controls on other branches keep
    // their current page. Focus comes last, when the editor's page is the one showing.
    for (QTabWidget *juego : juegos_)
        for (int i = 0; i < juego->count(); ++i)
            if (juego->widget(i)->isAncestorOf(editor))
                juego->setCurrentIndex(i);
    editor->setFocus();
}

// Meant to be returned straight from a check. A refusal whose field has no editor still shows its
// message; the focus just stays where it was.
bool MuestraRechazo(const std::optional<TRechazo> &rechazo, const TFicha &ficha)
{
    if (!rechazo)
        return true;
    MostrarMensaje(rechazo->texto, kError, kBotonOk);
    ficha.Enfoca(rechazo->campo);
    return false;
}
