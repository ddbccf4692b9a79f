#include "masterdata/catalogos/uAdministraciones.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/base/textos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/edicion.h"
#include "ui/connect.h"
#include "ui/errors.h"

namespace {

// A letter or a digit typed in the list drops it down.
class TListaDesplegable : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString texto = event->text();
        if (texto.size() == 1 && texto.at(0).isLetterOrNumber())
            showPopup();
        QComboBox::keyPressEvent(event);
    }
};

} // namespace

TfrmAdministraciones::TfrmAdministraciones(QWidget *parent)
    : TfrmCatalogo(*CatalogoRejilla(QStringLiteral("AbreAdministraciones")), parent)
{
    qryDelegaciones = new db::Dataset(dm->datos, dm->transacion, this);
    qryDelegaciones->setObjectName(QStringLiteral("qryDelegaciones"));
    qryDelegaciones->SetSQL(QStringLiteral("SELECT CODIGO, DELEGACION FROM DELEG_HACIENDA ORDER BY CODIGO, DELEGACION"));

    cbDelegaciones = new TListaDesplegable(this);
    auto *fila = new QHBoxLayout;
    auto *etiqueta = new QLabel(QStringLiteral("Delegación de Hacienda"), this);
    etiqueta->setBuddy(cbDelegaciones);
    fila->addWidget(etiqueta);
    fila->addWidget(cbDelegaciones, 1);
    fila->setContentsMargins(6, 6, 6, 0);
    static_cast<QVBoxLayout *>(layout())->insertLayout(1, fila);

    ui::Enlaza(cbDelegaciones, &QComboBox::activated, this, [this](int indice) { cbDelegacionesChange(indice); });
    // A delegation cannot change under a row being typed, which belongs to the one shown.
    connect(qryDatos, &db::Dataset::stateChanged, this, [this] { cbDelegaciones->setEnabled(!Editando(*qryDatos)); });
    AbreConsultas = [this] { abreDelegaciones(); };
    qryDatos->OnNewRecord = [this](db::Dataset &) { qryDatosNewRecord(); };
    ui::Enlaza(btnInsert, [this] { bInsertClick(); });
}

void TfrmAdministraciones::abreDelegaciones()
{
    qryDelegaciones->Open();
    cbDelegaciones->clear();
    for (qryDelegaciones->First(); !qryDelegaciones->Eof(); qryDelegaciones->Next())
        cbDelegaciones->addItem(Recorta(qryDelegaciones->FieldByName(QStringLiteral("DELEGACION")).AsString()),
                                Recorta(qryDelegaciones->FieldByName(QStringLiteral("CODIGO")).AsString()));
    qryDelegaciones->Last();
    cbDelegaciones->setCurrentIndex(-1);
}

void TfrmAdministraciones::cbDelegacionesChange(int indice)
{
    ui::Guarded([&] {
        if (indice < 0 || CambiosSinGrabar(*qryDatos))
            return;
        const QString codigo = cbDelegaciones->itemData(indice).toString();
        qryDelegaciones->Locate(QStringLiteral("CODIGO"), codigo);
        qryDatos->Close();
        qryDatos->ParamByName(QStringLiteral("CODDELEG")) = codigo;
        qryDatos->Open();
    });
}

void TfrmAdministraciones::bInsertClick()
{
    if (cbDelegaciones->currentIndex() < 0 || !qryDatos->Active()) {
        MostrarMensaje(QString::fromUtf8(TextoFaltaDelegacion), kAtencion, kBotonOk);
        return;
    }
    TfrmCatalogo::bInsertClick();
}

void TfrmAdministraciones::qryDatosNewRecord()
{
    TfrmCatalogo::qryDatosNewRecord();
    qryDatos->FieldByName(QStringLiteral("CODDELEG")) = qryDelegaciones->FieldByName(QStringLiteral("CODIGO")).AsString();
}
