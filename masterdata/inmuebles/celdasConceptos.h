#pragma once
// The cells of a unit's concepts grid: the concept is chosen from the receipt-concept catalog and
// known by its code; a concept the unit has already is refused, and a new row takes its concept's
// type. The other columns are edited as their field table says (core/ventanas/rejilla.h).

#include "core/ventanas/rejilla.h"

namespace db { class Dataset; }

class TCeldasConceptos : public TEditoresRejilla
{
public:
    // `catalogo` lists the receipt concepts: CODIGO and DESCRIPCION first.
    TCeldasConceptos(ui::DBGrid *rejilla, db::Dataset &catalogo);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    void eligeConcepto(int fila, int codigo) const;

    ui::DBGrid *rejilla_;
    db::Dataset &catalogo_;
};
