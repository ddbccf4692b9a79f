/*
 * Shows and edits dataset rows in grid cells through two item delegates. TEditoresRejilla keeps
 * the shown fields in column order, so a cell's column number picks its CampoFicha; it opens a
 * matching editor, remembers the starting value on it and writes back only a changed one. The
 * first keystroke or choice puts the dataset in edit through empiezaEdicion. TVistaPrevia replaces
 * the delegate the view has at that moment and calls it to draw the upper half of each row, so on
 * a shared grid it has to be created after TEditoresRejilla.
 */
#include "core/ventanas/rejilla.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "core/base/textos.h"
#include "db/dataset.h"
#include "ui/connect.h"
#include "ui/dateedit.h"
#include "ui/errors.h"
#include "ui/formats.h"
#include "ui/uppercase.h"

namespace {

// The text a cell editor started with: unchanged, it writes nothing (opening and leaving a cell
// does not put its row in edit).
constexpr char kOriginal[] = "textoOriginal";

// Only trailing blanks go, so "  A  " becomes "  A": leading ones may have been typed on purpose.
QString SinBlancosFinales(QString texto)
{
    // Dialect 1 returns CHAR values blank-padded; the cell shows what was typed.
    while (texto.endsWith(u' '))
        texto.chop(1);
    return texto;
}

// With decimals, "-1234,5" and "1234.5" pass but "1.234,5" does not, as a single separator is
// allowed. Whole numbers stop at nine digits, which fits a 32-bit int. Every part is optional, so
// the box can be emptied.
QRegularExpressionValidator *Numerico(bool decimales, QObject *padre)
{
    return new QRegularExpressionValidator(
        QRegularExpression(decimales ? QStringLiteral("-?[0-9]{0,12}([,.][0-9]{0,4})?") : QStringLiteral("-?[0-9]{0,9}")),
        padre);
}

// What a check-box field stores ticked and unticked.
QString Marcado(const CampoFicha &c) { return c.valores.size() == 2 ? c.valores[0] : QStringLiteral("S"); }
// A list that does not have exactly two values is ignored here as in Marcado, so both halves come
// from the same source: {"1", "0"} gives 1 and 0, an empty list gives S and N.
QString Desmarcado(const CampoFicha &c) { return c.valores.size() == 2 ? c.valores[1] : QStringLiteral("N"); }

} // namespace

ui::RowStyle FilaResaltada(bool actual)
{
    return {actual ? QColor(0xCC, 0xD8, 0xF7) : QColor(0xD9, 0xEA, 0xF7), Qt::red};
}

std::vector<ui::GridColumn> ColumnasRejilla(const std::vector<CampoFicha> &campos)
{
    std::vector<ui::GridColumn> columnas;
    for (const CampoFicha &c : campos) {
        if (c.editor == Editor::Ninguno)
            continue;
        // Amounts and numbers read with their thousands grouped, as their editors show them.
        QString formato;
        // Porcentaje is tested first because a percentage may also be a Numero or Importe field,
        // which would otherwise take the plain format.
        if (c.opciones & Porcentaje)
            formato = QStringLiteral("#,##0.00 %");
        else if (c.editor == Editor::Numero || c.editor == Editor::Importe)
            formato = QStringLiteral("#,##0.00");
        columnas.push_back({c.columna.toUpper(), c.titulo, 0, ui::Summary::None, false, formato});
    }
    return columnas;
}

TEditoresRejilla::TEditoresRejilla(ui::DBGrid *rejilla, std::vector<CampoFicha> campos)
    : QStyledItemDelegate(rejilla), rejilla_(rejilla)
{
    // Fields without an editor are dropped here by the same test ColumnasRejilla uses. Grid column
    // i is therefore mostrados_[i], which campo() and Columna() depend on.
    for (CampoFicha &c : campos)
        if (c.editor != Editor::Ninguno) {
            c.columna = c.columna.toUpper();
            mostrados_.push_back(std::move(c));
        }
    rejilla->SetColumns(ColumnasRejilla(mostrados_));
    rejilla->View()->setItemDelegate(this);
}

// Gives the grid column of a field, ignoring case, or -1 when it is not shown.
int TEditoresRejilla::Columna(const QString &columna) const
{
    for (size_t i = 0; i < mostrados_.size(); ++i)
        if (mostrados_[i].columna.compare(columna, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const CampoFicha *TEditoresRejilla::campo(const QModelIndex &index) const
{
    return index.column() >= 0 && index.column() < int(mostrados_.size()) ? &mostrados_[size_t(index.column())] : nullptr;
}

// A grid column and a dataset field can have different positions, so the grid's model translates
// one into the other. The result is null while the dataset is closed or when the column has no
// field in it; callers must test it.
db::Field *TEditoresRejilla::campoDatos(const QModelIndex &index) const
{
    db::Dataset *conjunto = rejilla_->Dataset();
    if (!conjunto || !conjunto->Active())
        return nullptr;
    const int i = rejilla_->Model()->Source()->FieldIndex(index.column());
    return i < 0 ? nullptr : &conjunto->Fields(i);
}

// Called on each keystroke, but only the first has an effect: once the dataset has left Browse,
// whether editing or inserting, Edit is not called again. Without a current row nothing happens.
void TEditoresRejilla::empiezaEdicion() const
{
    db::Dataset *conjunto = rejilla_->Dataset();
    ui::Guarded([&] {
        if (conjunto && conjunto->HasCurrentRow() && conjunto->State() == db::DatasetState::Browse)
            conjunto->Edit();
    });
}

// Returning null tells the view to open no editor, which is how read-only cells stay closed. The
// editors are connected to signals that only the user's action emits, so filling them in
// setEditorData does not put the row in edit.
QWidget *TEditoresRejilla::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const CampoFicha *c = campo(index);
    const db::Field *f = campoDatos(index);
    if (!c || !f || (c->opciones & SoloLectura) || f->ReadOnly)
        return nullptr;
    QWidget *editor = nullptr;
    switch (c->editor) {
    case Editor::Lista: {
        auto *lista = new QComboBox(parent);
        lista->addItems(c->elementos);
        // activated, unlike currentIndexChanged, is not emitted when setEditorData selects the
        // stored item.
        ui::Enlaza(lista, &QComboBox::activated, this, [this] { empiezaEdicion(); });
        editor = lista;
        break;
    }
    case Editor::Fecha: {
        // The program's date box, with its calendar: a cell may be emptied.
        auto *fecha = ui::NewDateEdit(parent, {}, QDate());
        connect(fecha, &QLineEdit::textEdited, this, [this] { empiezaEdicion(); });
        editor = fecha;
        break;
    }
    case Editor::Texto:
    case Editor::Entero:
    case Editor::Numero:
    case Editor::Importe: {
        auto *caja = new QLineEdit(parent);
        // The smaller limit wins: with a column of 30, a maximo of 10 gives 10, 50 gives 30, and 0
        // means no limit of its own and gives 30.
        if (c->editor == Editor::Texto && f->Size() > 0)
            caja->setMaxLength(c->maximo > 0 ? std::min(c->maximo, f->Size()) : f->Size());
        if (c->editor == Editor::Entero || (c->opciones & SoloDigitos))
            caja->setValidator(Numerico(false, caja));
        else if (c->editor == Editor::Numero || c->editor == Editor::Importe)
            caja->setValidator(Numerico(true, caja));
        const bool mayusculas = (c->opciones & Mayusculas) != 0;
        // The text is put in capitals before the row goes into edit. textEdited is not emitted by
        // setText, so this handler does not call itself.
        connect(caja, &QLineEdit::textEdited, this, [this, caja, mayusculas](const QString &texto) {
            if (mayusculas)
                ui::KeepUpperCase(caja, texto);
            empiezaEdicion();
        });
        editor = caja;
        break;
    }
    default:
        // Check boxes, lookups, notes and pictures are edited in a form, not in a cell.
        return nullptr;
    }
    // EntregaCelda finds the open editor through this pointer; it is mutable because Qt declares
    // createEditor const.
    abierto_ = editor;
    return editor;
}

// Loads the cell's value and records, under kOriginal, what the editor then holds. setModelData
// compares against that record, so each branch must store it in the form it will later be read: an
// index for a list, a text for a box.
void TEditoresRejilla::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const CampoFicha *c = campo(index);
    if (!c)
        return;
    const QVariant valor = index.data(Qt::EditRole);
    if (auto *lista = qobject_cast<QComboBox *>(editor)) {
        // valores runs parallel to elementos: with elementos {"Alta", "Baja"} and valores {"A",
        // "B"}, a stored "B" selects "Baja". Without valores the shown text is itself what is
        // stored. An unknown value gives -1, which selects nothing.
        const QStringList &guardados = c->valores.isEmpty() ? c->elementos : c->valores;
        lista->setCurrentIndex(int(guardados.indexOf(db::VariantToString(valor).trimmed())));
        lista->setProperty(kOriginal, lista->currentIndex());
        return;
    }
    // A ui::DateEdit is also a QLineEdit, so this test has to come before the plain box's.
    if (auto *fecha = qobject_cast<ui::DateEdit *>(editor)) {
        fecha->setDate(valor.isNull() ? QDate() : db::VariantToDateTime(valor).date());
        // Read back after setDate, so the later comparison is with the box's own way of writing
        // the date.
        fecha->setProperty(kOriginal, fecha->text());
        return;
    }
    auto *caja = qobject_cast<QLineEdit *>(editor);
    if (!caja)
        return;
    QString texto;
    if (!valor.isNull()) {
        switch (c->editor) {
        case Editor::Entero: texto = QString::number(db::VariantToInteger(valor)); break;
        case Editor::Numero:
        case Editor::Importe: texto = ui::FormatFloat(db::VariantToFloat(valor), 2, false); break;
        case Editor::Fecha: texto = index.data(Qt::DisplayRole).toString(); break;
        default: texto = SinBlancosFinales(db::VariantToString(valor)); break;
        }
    }
    caja->setText(texto);
    caja->setProperty(kOriginal, texto);
}

void TEditoresRejilla::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const CampoFicha *c = campo(index);
    if (!c)
        return;
    if (auto *lista = qobject_cast<QComboBox *>(editor)) {
        const int elegido = lista->currentIndex();
        // Either nothing is selected, as when the stored value is not in the list, or the choice
        // is the one it opened with; the stored value stays.
        if (elegido < 0 || elegido == lista->property(kOriginal).toInt())
            return;
        const QStringList &guardados = c->valores.isEmpty() ? c->elementos : c->valores;
        model->setData(index, guardados.value(elegido), Qt::EditRole);
        return;
    }
    // This covers plain and date boxes alike. The unchanged text is ruled out before Commit, so a
    // date that was only looked at is neither checked nor written.
    auto *caja = qobject_cast<QLineEdit *>(editor);
    if (!caja || caja->text() == caja->property(kOriginal).toString())
        return;
    // A date is taken as typed or refused with the box's message, the cell keeping its value.
    if (auto *fecha = qobject_cast<ui::DateEdit *>(editor); fecha && !fecha->Commit())
        return;
    // An emptied cell is no value; numbers and dates are read by the grid in the program's formats.
    model->setData(index, caja->text().isEmpty() ? QVariant() : QVariant(caja->text()), Qt::EditRole);
}

// Qt deletes the editor later, not at once, so the QPointer would go on pointing to a closed one
// until then. The comparison keeps a newer editor, opened in the meantime, from being forgotten.
void TEditoresRejilla::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (editor == abierto_)
        abierto_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

// Does by hand what the view does when a cell is left: commitData leads to setModelData, and
// closeEditor then disposes of the editor. The order matters, as the typed text is lost with the
// editor. With no cell open it does nothing, so it can be called before any check.
void TEditoresRejilla::EntregaCelda()
{
    if (!abierto_)
        return;
    // Copied because closing the editor clears abierto_ through destroyEditor.
    QWidget *editor = abierto_;
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Row numbers of the dataset and of the view's model are taken to be the same. An unknown column
// or a dataset without a current row is ignored.
void TEditoresRejilla::EditaCelda(const QString &columna)
{
    db::Dataset *conjunto = rejilla_->Dataset();
    const int col = Columna(columna);
    if (!conjunto || !conjunto->HasCurrentRow() || col < 0)
        return;
    QTableView *vista = rejilla_->View();
    const QModelIndex celda = vista->model()->index(conjunto->CurrentRow(), col);
    vista->setCurrentIndex(celda);
    vista->setFocus();
    vista->edit(celda);
}

// Cells other than Casilla are left to Qt. For a check box the style first draws the empty cell,
// then the indicator over it.
void TEditoresRejilla::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const CampoFicha *c = campo(index);
    if (!c || c->editor != Editor::Casilla) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background and selection as any other, and a check box in place of the stored letter.
    QStyleOptionViewItem fondo = option;
    initStyleOption(&fondo, index);
    fondo.text.clear();
    QWidget *vista = rejilla_->View();
    vista->style()->drawControl(QStyle::CE_ItemViewItem, &fondo, painter, vista);
    QStyleOptionButton casilla;
    // The style is asked only for the indicator's size; its position is then moved to the middle
    // of the cell.
    casilla.rect = vista->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &casilla, vista);
    casilla.rect.moveCenter(option.rect.center());
    // Must stay the same test as in editorEvent, or a click would toggle something other than what
    // is drawn.
    const bool marcada = Recorta(db::VariantToString(index.data(Qt::EditRole))) == Marcado(*c);
    casilla.state = QStyle::State_Enabled | (marcada ? QStyle::State_On : QStyle::State_Off);
    vista->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &casilla, painter, vista);
}

// Handles check-box cells without opening an editor. True means the event is used up; false leaves
// it to the view, so a mouse press can still select the cell.
bool TEditoresRejilla::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    const CampoFicha *c = campo(index);
    if (!c || c->editor != Editor::Casilla)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // The click counts on release and anywhere in the cell, not just on the indicator.
    const bool clic = event->type() == QEvent::MouseButtonRelease &&
                      static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    const bool espacio = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
    if (event->type() == QEvent::MouseButtonDblClick)
        return true;    // two clicks tick and untick; the double click opens nothing
    if (!clic && !espacio)
        return false;
    const db::Field *f = campoDatos(index);
    // The event is used up even though nothing changes, so a read-only check box does not react at
    // all.
    if (!f || (c->opciones & SoloLectura) || f->ReadOnly || !(model->flags(index) & Qt::ItemIsEditable))
        return true;
    const bool marcada = Recorta(db::VariantToString(index.data(Qt::EditRole))) == Marcado(*c);
    // The row is put in edit before the value is written. With valores {"1", "0"}, a stored "1"
    // becomes "0" and any other value becomes "1".
    empiezaEdicion();
    model->setData(index, marcada ? Desmarcado(*c) : Marcado(*c), Qt::EditRole);
    return true;
}

TVistaPrevia::TVistaPrevia(ui::DBGrid *rejilla, const QString &columna)
    : QStyledItemDelegate(rejilla), rejilla_(rejilla), columna_(columna.toUpper())
{
    QTableView *vista = rejilla->View();
    // Taken before setItemDelegate, which replaces it; a view does not own its delegate, so the
    // earlier one lives on and can still be called.
    celdas_ = vista->itemDelegate();
    vista->setItemDelegate(this);
    vista->setWordWrap(false);
    // Two lines a row: the cells, then the preview.
    vista->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With a font 16 pixels high the row is 2 * 16 + 8 = 40, which paint splits into two halves of
    // 20.
    vista->verticalHeader()->setDefaultSectionSize(2 * vista->fontMetrics().height() + 8);
    const auto ocultaColumna = [this] {
        const std::vector<ui::GridColumn> &columnas = rejilla_->Model()->columns;
        for (size_t c = 0; c < columnas.size(); ++c)
            if (columnas[c].field.compare(columna_, Qt::CaseInsensitive) == 0)
                rejilla_->View()->setColumnHidden(int(c), true);
    };
    ocultaColumna();
    // Columns are hidden by number, so the search by field name is repeated after a reset, when
    // they may have changed.
    connect(rejilla->Model(), &QAbstractItemModel::modelReset, this, ocultaColumna);
}

// The field supplies only its position; the value is read by row number, as the painted row is
// seldom the current one. A closed dataset, a missing column or a row out of range gives an empty
// text.
QString TVistaPrevia::Texto(int fila) const
{
    db::Dataset *conjunto = rejilla_->Dataset();
    const db::Field *campo = conjunto && conjunto->Active() ? conjunto->FindField(columna_) : nullptr;
    if (!campo || fila < 0 || fila >= rejilla_->Model()->rowCount())
        return {};
    return Recorta(db::VariantToString(conjunto->RowValue(fila, campo->Index())));
}

void TVistaPrevia::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cell in the upper half; the preview in the lower half, drawn from the row's left edge and
    // cut to this cell, so that the cells of a row together show it whole.
    QStyleOptionViewItem celda = option;
    const int alto = option.rect.height() / 2;
    celda.rect.setHeight(alto);
    // The background uses the full height, so the selection covers the preview too.
    QStyleOptionViewItem fondo = option;
    initStyleOption(&fondo, index);
    fondo.text.clear();
    QTableView *vista = rejilla_->View();
    vista->style()->drawControl(QStyle::CE_ItemViewItem, &fondo, painter, vista);
    if (celdas_)
        celdas_->paint(painter, celda, index);
    else
        QStyledItemDelegate::paint(painter, celda, index);
    // The view shares one painter among its cells, so the clip and pen set below must not outlast
    // this one.
    painter->save();
    QRect linea = option.rect.adjusted(0, alto, 0, 0);
    // The clip is set before the line is widened, which keeps each cell from drawing over its
    // neighbours.
    painter->setClipRect(linea);
    // Both positions are in viewport coordinates: a cell at x = 100 gives 100 - 100 + 4 = 4, and
    // one at 250 gives 4 as well. Each cell thus draws the same text from the same point, and the
    // visible slices join up.
    linea.setLeft(linea.left() - vista->columnViewportPosition(index.column()) + 4);
    linea.setRight(vista->viewport()->width());
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->drawText(linea, Qt::AlignLeft | Qt::AlignVCenter, Texto(index.row()));
    painter->restore();
}

// The inner delegate gets the half-height cell it was painted in, so any position it works out
// from the rectangle matches what is on screen.
bool TVistaPrevia::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    QStyleOptionViewItem celda = option;
    celda.rect.setHeight(option.rect.height() / 2);
    return celdas_ ? celdas_->editorEvent(event, model, celda, index)
                   : QStyledItemDelegate::editorEvent(event, model, option, index);
}
