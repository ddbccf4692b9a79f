#include "core/ventanas/uAltaBancos.h"

#include <QFormLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/comun/umensajes.h"
#include "core/ventanas/bancos.h"
#include "db/dataset.h"
#include "ui/dbcontrols.h"
#include "ui/errors.h"

TfrmAltaBancos::TfrmAltaBancos(db::Dataset *bancos, TFormManten tipo, QWidget *parent)
    : TFichaCodigo(bancos, tipo, parent)
{
    setObjectName(QStringLiteral("frmAltaBancos"));
    setWindowTitle(QStringLiteral("Alta y Modificación de Bancos"));
    PageControl1 = new QTabWidget(this);
    auto *pagina = new QWidget(PageControl1);
    PageControl1->addTab(pagina, QStringLiteral("Datos de la entidad bancaria"));
    edCodigo = new ui::DBEdit(pagina);
    edNombre = new ui::DBEdit(pagina);
    edSwift = new ui::DBEdit(pagina);
    edSufijo = new ui::DBEdit(pagina);
    EnlazaCajas({{edCodigo, "CODBANCO"}, {edNombre, "DESBANCO"}, {edSwift, "SWIFT"}, {edSufijo, "SUFIJO"}});
    auto *datos = new QFormLayout(pagina);
    datos->addRow(QStringLiteral("Código Banco"), edCodigo);
    datos->addRow(QStringLiteral("Nombre del banco"), edNombre);
    datos->addRow(QStringLiteral("Codigo BIC-SWIFT"), edSwift);
    datos->addRow(QStringLiteral("Sufijo"), edSufijo);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    MontaFicha(layout, edNombre, [this] { edCodigoExit(); }, [this] { return bAceptarClick(); });
}

void TfrmAltaBancos::edCodigoExit()
{
    CompletaCodigo(QStringLiteral("CODBANCO"), CompletaCodigoBanco);
}

bool TfrmAltaBancos::bAceptarClick()
{
    if (!Editando())
        return false;
    // Alt+A does not take the focus from the code box: complete it here as well.
    edCodigoExit();
    std::optional<TRechazo> rechazo;
    const bool comprobado = ui::Guarded([&] {
        const TDatosBanco datos{Tipo == fmAlta, Tabla->FieldByName(QStringLiteral("CODBANCO")).AsString(),
                                Tabla->FieldByName(QStringLiteral("DESBANCO")).AsString(),
                                Tabla->FieldByName(QStringLiteral("SWIFT")).AsString()};
        rechazo = CompruebaBanco(datos, ExisteBanco);
    });
    if (!comprobado)
        return false;
    if (rechazo) {
        MostrarMensaje(rechazo->texto, 1, 4);
        switch (rechazo->campo) {
        case TRechazo::Codigo: (edCodigo->isEnabled() ? edCodigo : edNombre)->setFocus(); break;
        case TRechazo::Nombre: edNombre->setFocus(); break;
        case TRechazo::Swift: edSwift->setFocus(); break;
        }
        return false;
    }
    const bool grabado = ui::Guarded([this] {
        db::Field &sufijo = Tabla->FieldByName(QStringLiteral("SUFIJO"));
        sufijo = CompletaSufijo(sufijo.AsString());
        Tabla->Post();
    });
    if (grabado) {
        Grabado = true;
        close();
    }
    return grabado;
}
