#include "masterdata/inmuebles/celdasConceptos.h"

#include <QComboBox>

#include "core/base/textos.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "masterdata/inmuebles/inmuebles.h"
#include "ui/errors.h"

TCeldasConceptos::TCeldasConceptos(ui::DBGrid *rejilla, db::Dataset &catalogo)
    : TEditoresRejilla(rejilla, CeldasConcepto()), rejilla_(rejilla), catalogo_(catalogo)
{
}

QWidget *TCeldasConceptos::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() != Columna(QStringLiteral("DESCRIPCION")))
        return TEditoresRejilla::createEditor(parent, option, index);
    auto *lista = new QComboBox(parent);
    if (catalogo_.Active())
        for (int fila = 0; fila < catalogo_.RecordCount(); ++fila)
            lista->addItem(Recorta(db::VariantToString(catalogo_.RowValue(fila, 1))), catalogo_.RowValue(fila, 0));
    return lista;
}

void TCeldasConceptos::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *lista = qobject_cast<QComboBox *>(editor);
    if (!lista || index.column() != Columna(QStringLiteral("DESCRIPCION"))) {
        TEditoresRejilla::setEditorData(editor, index);
        return;
    }
    db::Dataset &conceptos = *rejilla_->Dataset();
    const QVariant codigo = conceptos.RowValue(index.row(), conceptos.FieldByName(QStringLiteral("CODCONCEPTO")).Index());
    lista->setCurrentIndex(codigo.isNull() ? -1 : lista->findData(codigo));
}

void TCeldasConceptos::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *lista = qobject_cast<QComboBox *>(editor);
    if (!lista || index.column() != Columna(QStringLiteral("DESCRIPCION"))) {
        TEditoresRejilla::setModelData(editor, model, index);
        return;
    }
    if (lista->currentIndex() < 0)
        return;
    ui::Guarded([&] { eligeConcepto(index.row(), db::VariantToInteger(lista->currentData())); });
}

void TCeldasConceptos::eligeConcepto(int fila, int codigo) const
{
    db::Dataset &conceptos = *rejilla_->Dataset();
    if (conceptos.CurrentRow() != fila)
        conceptos.SetRecNo(fila + 1);
    db::Field &actual = conceptos.FieldByName(QStringLiteral("CODCONCEPTO"));
    if (!actual.IsNull() && actual.AsInteger() == codigo)
        return;
    if (ConceptoAsociado(conceptos, fila, codigo)) {
        MostrarMensaje(QString::fromUtf8(TextoConceptoRepetido), kError, kBotonOk);
        return;
    }
    // By its code: two receipt concepts may read the same.
    const std::optional<TConceptoRecibo> concepto = ConceptoRecibo(codigo);
    if (!concepto)
        return;
    if (conceptos.State() == db::DatasetState::Browse)
        conceptos.Edit();
    conceptos.FieldByName(QStringLiteral("CODCONCEPTO")) = concepto->codigo;
    conceptos.FieldByName(QStringLiteral("DESCRIPCION")) = concepto->descripcion;
    if (conceptos.State() == db::DatasetState::Insert)
        conceptos.FieldByName(QStringLiteral("IPC")) = TipoDeConcepto(*concepto);
}
