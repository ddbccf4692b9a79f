#include "core/ventanas/uSucursales.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "core/comun/umensajes.h"
#include "core/ventanas/bancos.h"
#include "db/dataset.h"
#include "ui/dbcontrols.h"
#include "ui/errors.h"

TfrmSucursal::TfrmSucursal(db::Dataset *sucursales, TFormManten tipo, const QString &codbanco, QWidget *parent)
    : TFichaCodigo(sucursales, tipo, parent), CodBanco(codbanco)
{
    setObjectName(QStringLiteral("frmSucursal"));
    setWindowTitle(QStringLiteral("Alta y Modificación de Sucursales"));
    edCodigo = new ui::DBEdit(this);
    edDescripcion = new ui::DBEdit(this);
    edCodPostal = new ui::DBEdit(this);
    EnlazaCajas({{edCodigo, "CODSUCUR"}, {edDescripcion, "DESSUCUR"}, {edCodPostal, "CODPOSTAL"}});
    auto *datos = new QFormLayout;
    datos->addRow(QStringLiteral("Código Sucursal"), edCodigo);
    datos->addRow(QStringLiteral("Descripción"), edDescripcion);
    datos->addRow(QStringLiteral("Código Postal"), edCodPostal);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(datos, 1);
    MontaFicha(layout, edDescripcion, [this] { edCodigoExit(); }, [this] { return bAceptarClick(); });
}

void TfrmSucursal::edCodigoExit()
{
    CompletaCodigo(QStringLiteral("CODSUCUR"), CompletaCodigoSucursal);
}

bool TfrmSucursal::bAceptarClick()
{
    if (!Editando())
        return false;
    edCodigoExit();
    std::optional<TRechazo> rechazo;
    const bool comprobado = ui::Guarded([&] {
        const TDatosSucursal datos{Tipo == fmAlta, CodBanco, Tabla->FieldByName(QStringLiteral("CODSUCUR")).AsString(),
                                   Tabla->FieldByName(QStringLiteral("DESSUCUR")).AsString()};
        rechazo = CompruebaSucursal(datos, ExisteSucursal);
    });
    if (!comprobado)
        return false;
    if (rechazo) {
        MostrarMensaje(rechazo->texto, 1, 4);
        if (rechazo->campo == TRechazo::Codigo && edCodigo->isEnabled())
            edCodigo->setFocus();
        else
            edDescripcion->setFocus();
        return false;
    }
    const bool grabado = ui::Guarded([this] { Tabla->Post(); });
    if (grabado) {
        Grabado = true;
        close();
    }
    return grabado;
}
