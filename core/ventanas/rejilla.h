#pragma once
// A grid whose rows are edited in their cells, declared by a table of fields (core/ventanas/campos.h)
// as a register window declares its editors: the columns are the fields shown, in their order, with
// their captions; a cell takes at most what its column holds (in capitals for Mayusculas), a Lista
// field offers its fixed items, a Casilla field is a check box ticked by a click or the space bar,
// and a SoloLectura field is never typed in.

#include <vector>

#include <QPointer>
#include <QStyledItemDelegate>

#include "core/ventanas/campos.h"
#include "db/field.h"
#include "ui/dbgrid.h"

// The grid columns of the fields shown (every Editor::Ninguno field left out).
std::vector<ui::GridColumn> ColumnasRejilla(const std::vector<CampoFicha> &campos);

// A row marked for attention: red text on a light blue, a deeper blue when it is the current row.
ui::RowStyle FilaResaltada(bool actual);

class TEditoresRejilla : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Sets the columns of `rejilla` and edits its cells; owned by the grid.
    TEditoresRejilla(ui::DBGrid *rejilla, std::vector<CampoFicha> campos);

    // The value being typed in a cell handed to its row, and the cell editor closed: what a check
    // reads then is what the user sees.
    void EntregaCelda();
    // The cell of `columna` on the current row made current, its editor open (when it has one).
    void EditaCelda(const QString &columna);
    int Columna(const QString &columna) const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    const CampoFicha *campo(const QModelIndex &index) const;
    db::Field *campoDatos(const QModelIndex &index) const;
    // Typing in a cell starts the row's edit, as typing in a bound editor does: the toolbar follows.
    void empiezaEdicion() const;

    ui::DBGrid *rejilla_;
    std::vector<CampoFicha> mostrados_;
    mutable QPointer<QWidget> abierto_;
};

// A preview line under each row of a grid: the text of one column of the row (a description too
// long for a cell) across the whole width, the column itself not shown. Owned by the grid. The
// cells above it are drawn by the delegate the grid had (its check boxes, TEditoresRejilla's cells).
class TVistaPrevia : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TVistaPrevia(ui::DBGrid *rejilla, const QString &columna);

    // The preview text of a row of the grid.
    QString Texto(int fila) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    ui::DBGrid *rejilla_;
    QString columna_;
    QPointer<QAbstractItemDelegate> celdas_;
};
