#include "core/arranque/uUsuarios.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "core/arranque/acceso.h"
#include "core/arranque/uEntrada.h"
#include "ui/dbcontrols.h"
#include "ui/dbgrid.h"
#include "ui/errors.h"

namespace {

const std::vector<CampoFicha> CamposUsuario = {
    {"USUARIO", "Usuario", Editor::Texto, Mayusculas},
    {"CONTRASENA", {}, Editor::Ninguno},    // the hash of what the password boxes hold
};

} // namespace

void AbreUsuarios()
{
    auto *frm = new TfrmUsuarios;    // frees itself once closed
    frm->exec();
}

TfrmUsuarios::TfrmUsuarios(QWidget *parent) : TfrmHijoM(parent)
{
    setWindowTitle(QStringLiteral("Alta y mantenimiento de usuarios"));
    setSizeGripEnabled(true);
    resize(420, 420);
    // Nothing to search for or print among the users.
    bBuscar->SetVisibility(ui::BarItem::Visibility::Never);
    bimprimir->SetVisibility(ui::BarItem::Visibility::Never);

    cxGrid1 = new ui::DBGrid(Panel3);
    cxGrid1->SetColumns({{QStringLiteral("USUARIO"), QStringLiteral("Usuario")}});
    QWidget *datos = DeclaraFicha(QStringLiteral("USUARIOS"), CamposUsuario, {}, QStringLiteral("SELECT * FROM USUARIOS"));
    edUsuario = Ficha->EditorDe<ui::DBEdit>(QStringLiteral("USUARIO"));
    PreparaCajaAcceso(edUsuario, LongitudMaximaUsuario);
    // The password boxes are the window's own: never bound, so that a stored hash is never shown.
    edContrasena = new QLineEdit;
    edConfirmacion = new QLineEdit;
    for (QLineEdit *caja : {edContrasena, edConfirmacion}) {
        caja->setEchoMode(QLineEdit::Password);
        caja->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        PreparaCajaAcceso(caja, LongitudMaximaContrasena);
        connect(caja, &QLineEdit::textEdited, this, &TfrmUsuarios::contrasenaTecleada);
    }
    Ficha->AnadeFila(QStringLiteral("Contraseña"), edContrasena, QStringLiteral("CONTRASENA"));
    Ficha->AnadeFila(QStringLiteral("Confirme contraseña"), edConfirmacion, QStringLiteral("CONFIRMACION"));
    auto *columna = new QVBoxLayout(Panel3);
    columna->addWidget(cxGrid1, 1);
    columna->addWidget(datos);

    Valida = [this] { return valida(); };
    ui::Enlaza(btnInsert, [this] { bInsertClick(); });
    ui::Enlaza(btnpost, [this] { bPostClick(); });
    connect(qryDatos, &db::Dataset::stateChanged, this, &TfrmUsuarios::estadoCambiado);
    // A new row shown in the panel never carries the previous one's typed password, nor a cancelled
    // edit; a refused save keeps them, as the row goes back into edit with what was typed.
    connect(qryDatos, &db::Dataset::currentChanged, this, &TfrmUsuarios::vaciaContrasenas);
    qryDatos->AfterCancel = [this](db::Dataset &) { vaciaContrasenas(); };

    ui::Guarded([this] {
        qryDatos->Open();
        cxGrid1->SetDataset(qryDatos);
    });
}

void TfrmUsuarios::estadoCambiado(db::DatasetState estado)
{
    cxGrid1->setEnabled(estado == db::DatasetState::Browse || estado == db::DatasetState::Inactive);
}

void TfrmUsuarios::vaciaContrasenas()
{
    edContrasena->clear();
    edConfirmacion->clear();
}

void TfrmUsuarios::contrasenaTecleada()
{
    // Typing a password starts the row's edit, as typing in a bound box does.
    ui::Guarded([this] {
        if (qryDatos->HasCurrentRow() && qryDatos->State() == db::DatasetState::Browse)
            qryDatos->Edit();
    });
}

bool TfrmUsuarios::valida()
{
    const TDatosUsuario datos{qryDatos->State() == db::DatasetState::Insert, edUsuario->text(), edContrasena->text(),
                              edConfirmacion->text()};
    if (!MuestraRechazo(CompruebaUsuario(datos, ExisteUsuario), *Ficha))
        return false;
    qryDatos->FieldByName(QStringLiteral("USUARIO")) = datos.usuario.trimmed();
    qryDatos->FieldByName(QStringLiteral("CONTRASENA")) = CifraContrasena(datos.contrasena.trimmed());
    return true;
}

void TfrmUsuarios::bInsertClick()
{
    TfrmHijoM::bInsertClick();
    edUsuario->setFocus();
}

bool TfrmUsuarios::bPostClick()
{
    if (!TfrmHijoM::bPostClick())
        return false;
    vaciaContrasenas();    // no password stays on screen after the save
    return true;
}
