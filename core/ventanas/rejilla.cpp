#include "core/ventanas/rejilla.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "db/dataset.h"
#include "ui/errors.h"
#include "ui/formats.h"

namespace {

// The text a cell editor started with: unchanged, it writes nothing (opening and leaving a cell
// does not put its row in edit).
constexpr char kOriginal[] = "textoOriginal";

QString SinBlancosFinales(QString texto)
{
    // Dialect 1 returns CHAR values blank-padded; the cell shows what was typed.
    while (texto.endsWith(u' '))
        texto.chop(1);
    return texto;
}

QRegularExpressionValidator *Numerico(bool decimales, QObject *padre)
{
    return new QRegularExpressionValidator(
        QRegularExpression(decimales ? QStringLiteral("-?[0-9]{0,12}([,.][0-9]{0,4})?") : QStringLiteral("-?[0-9]{0,9}")),
        padre);
}

} // namespace

std::vector<ui::GridColumn> ColumnasRejilla(const std::vector<CampoFicha> &campos)
{
    std::vector<ui::GridColumn> columnas;
    for (const CampoFicha &c : campos)
        if (c.editor != Editor::Ninguno)
            columnas.push_back({c.columna.toUpper(), c.titulo});
    return columnas;
}

TEditoresRejilla::TEditoresRejilla(ui::DBGrid *rejilla, std::vector<CampoFicha> campos)
    : QStyledItemDelegate(rejilla), rejilla_(rejilla)
{
    for (CampoFicha &c : campos)
        if (c.editor != Editor::Ninguno) {
            c.columna = c.columna.toUpper();
            mostrados_.push_back(std::move(c));
        }
    rejilla->SetColumns(ColumnasRejilla(mostrados_));
    rejilla->View()->setItemDelegate(this);
}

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

db::Field *TEditoresRejilla::campoDatos(const QModelIndex &index) const
{
    db::Dataset *conjunto = rejilla_->Dataset();
    if (!conjunto || !conjunto->Active())
        return nullptr;
    const int i = rejilla_->Model()->Source()->FieldIndex(index.column());
    return i < 0 ? nullptr : &conjunto->Fields(i);
}

void TEditoresRejilla::empiezaEdicion() const
{
    db::Dataset *conjunto = rejilla_->Dataset();
    ui::Guarded([&] {
        if (conjunto && conjunto->Active() && conjunto->State() == db::DatasetState::Browse && !conjunto->IsEmpty())
            conjunto->Edit();
    });
}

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
        connect(lista, &QComboBox::activated, this, [this] { empiezaEdicion(); });
        editor = lista;
        break;
    }
    case Editor::Texto:
    case Editor::Entero:
    case Editor::Numero:
    case Editor::Importe:
    case Editor::Fecha: {
        auto *caja = new QLineEdit(parent);
        if (c->editor == Editor::Texto && f->Size() > 0)
            caja->setMaxLength(f->Size());
        if (c->editor == Editor::Entero || (c->opciones & SoloDigitos))
            caja->setValidator(Numerico(false, caja));
        else if (c->editor == Editor::Numero || c->editor == Editor::Importe)
            caja->setValidator(Numerico(true, caja));
        const bool mayusculas = (c->opciones & Mayusculas) != 0;
        connect(caja, &QLineEdit::textEdited, this, [this, caja, mayusculas](const QString &texto) {
            if (mayusculas && texto != texto.toUpper()) {
                const int posicion = caja->cursorPosition();
                caja->setText(texto.toUpper());
                caja->setCursorPosition(posicion);
            }
            empiezaEdicion();
        });
        editor = caja;
        break;
    }
    default:
        // Check boxes, lookups, notes and pictures are edited in a form, not in a cell.
        return nullptr;
    }
    abierto_ = editor;
    return editor;
}

void TEditoresRejilla::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const CampoFicha *c = campo(index);
    if (!c)
        return;
    const QVariant valor = index.data(Qt::EditRole);
    if (auto *lista = qobject_cast<QComboBox *>(editor)) {
        const QStringList &guardados = c->valores.isEmpty() ? c->elementos : c->valores;
        lista->setCurrentIndex(int(guardados.indexOf(db::VariantToString(valor).trimmed())));
        lista->setProperty(kOriginal, lista->currentIndex());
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
        if (elegido < 0 || elegido == lista->property(kOriginal).toInt())
            return;
        const QStringList &guardados = c->valores.isEmpty() ? c->elementos : c->valores;
        model->setData(index, guardados.value(elegido), Qt::EditRole);
        return;
    }
    auto *caja = qobject_cast<QLineEdit *>(editor);
    if (!caja || caja->text() == caja->property(kOriginal).toString())
        return;
    // An emptied cell is no value; numbers and dates are read by the grid in the program's formats.
    model->setData(index, caja->text().isEmpty() ? QVariant() : QVariant(caja->text()), Qt::EditRole);
}

void TEditoresRejilla::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (editor == abierto_)
        abierto_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void TEditoresRejilla::EntregaCelda()
{
    if (!abierto_)
        return;
    QWidget *editor = abierto_;
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TEditoresRejilla::EditaCelda(const QString &columna)
{
    db::Dataset *conjunto = rejilla_->Dataset();
    const int col = Columna(columna);
    if (!conjunto || !conjunto->Active() || conjunto->IsEmpty() || col < 0)
        return;
    QTableView *vista = rejilla_->View();
    const QModelIndex celda = vista->model()->index(conjunto->CurrentRow(), col);
    vista->setCurrentIndex(celda);
    vista->setFocus();
    vista->edit(celda);
}
