#include "core/arranque/uUsuarios.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/arranque/acceso.h"
#include "core/arranque/uEntrada.h"
#include "core/comun/umensajes.h"
#include "db/error.h"
#include "ui/dbcontrols.h"
#include "ui/dbgrid.h"
#include "ui/errors.h"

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

    qryDatos->SetSQL(QStringLiteral("SELECT * FROM USUARIOS"));
    qryDatos->SetInsertSQL(QStringLiteral("INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES (:USUARIO, :CONTRASENA)"));
    qryDatos->SetModifySQL(
        QStringLiteral("UPDATE USUARIOS SET USUARIO = :USUARIO, CONTRASENA = :CONTRASENA WHERE USUARIO = :OLD_USUARIO"));
    qryDatos->SetDeleteSQL(QStringLiteral("DELETE FROM USUARIOS WHERE USUARIO = :OLD_USUARIO"));

    cxGrid1 = new ui::DBGrid(Panel3);
    cxGrid1->SetColumns({{QStringLiteral("USUARIO"), QStringLiteral("Usuario")}});
    edUsuario = new ui::DBEdit(Panel3);
    edUsuario->Case = ui::CharCase::Upper;
    edContrasena = new QLineEdit(Panel3);
    edConfirmacion = new QLineEdit(Panel3);
    PreparaCajaAcceso(edUsuario, LongitudMaximaUsuario);
    for (QLineEdit *caja : {edContrasena, edConfirmacion}) {
        caja->setEchoMode(QLineEdit::Password);
        caja->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        PreparaCajaAcceso(caja, LongitudMaximaContrasena);
        connect(caja, &QLineEdit::textEdited, this, &TfrmUsuarios::contrasenaTecleada);
    }
    auto *panel = new QFormLayout;
    panel->addRow(QStringLiteral("Usuario"), edUsuario);
    panel->addRow(QStringLiteral("Contraseña"), edContrasena);
    panel->addRow(QStringLiteral("Confirme contraseña"), edConfirmacion);
    auto *columna = new QVBoxLayout(Panel3);
    columna->addWidget(cxGrid1, 1);
    columna->addLayout(panel);

    btnInsert->OnClick = btnInsert2->OnClick = [this] { bInsertClick(); };
    btnpost->OnClick = btnpost2->OnClick = [this] { bPostClick(); };
    connect(qryDatos, &db::Dataset::stateChanged, this, &TfrmUsuarios::estadoCambiado);
    // A new row shown in the panel never carries the previous one's typed password.
    connect(qryDatos, &db::Dataset::currentChanged, this, [this] {
        edContrasena->clear();
        edConfirmacion->clear();
    });

    ui::Guarded([this] {
        qryDatos->Open();
        cxGrid1->SetDataset(qryDatos);
        edUsuario->SetDataSource(qryDatos);
        edUsuario->SetDataField(QStringLiteral("USUARIO"));
    });
}

void TfrmUsuarios::estadoCambiado(db::DatasetState estado)
{
    cxGrid1->setEnabled(estado == db::DatasetState::Browse || estado == db::DatasetState::Inactive);
    if (estado == db::DatasetState::Browse) {
        edContrasena->clear();
        edConfirmacion->clear();
    }
}

void TfrmUsuarios::contrasenaTecleada()
{
    // The password boxes are not bound to the row: typing in them starts its edit as the name box does.
    ui::Guarded([this] {
        if (qryDatos->Active() && qryDatos->State() == db::DatasetState::Browse && !qryDatos->IsEmpty())
            qryDatos->Edit();
    });
}

void TfrmUsuarios::bInsertClick()
{
    ui::Guarded([this] { TfrmHijoM::bInsertClick(); });
    edUsuario->setFocus();
}

bool TfrmUsuarios::bPostClick()
{
    if (qryDatos->State() != db::DatasetState::Edit && qryDatos->State() != db::DatasetState::Insert)
        return false;
    std::optional<TRechazoUsuario> rechazo;
    const TDatosUsuario datos{qryDatos->State() == db::DatasetState::Insert, edUsuario->text(), edContrasena->text(),
                              edConfirmacion->text()};
    if (!ui::Guarded([&] { rechazo = CompruebaUsuario(datos, ExisteUsuario); }))
        return false;
    if (rechazo) {
        MostrarMensaje(rechazo->texto, 1, 4);
        switch (rechazo->campo) {
        case TRechazoUsuario::Usuario: edUsuario->setFocus(); break;
        case TRechazoUsuario::Contrasena: edContrasena->setFocus(); break;
        case TRechazoUsuario::Confirmacion: edConfirmacion->setFocus(); break;
        }
        return false;
    }
    try {
        qryDatos->FieldByName(QStringLiteral("USUARIO")) = datos.usuario.trimmed();
        qryDatos->FieldByName(QStringLiteral("CONTRASENA")) = CifraContrasena(datos.contrasena.trimmed());
    } catch (const db::Error &e) {
        MostrarMensaje(e.Message(), 1, 4);
        return false;
    } catch (const std::exception &e) {
        MostrarMensaje(QString::fromUtf8(e.what()), 1, 4);
        return false;
    }
    const bool grabado = ui::Guarded([this] { TfrmHijoM::bPostClick(); });
    return grabado && qryDatos->State() == db::DatasetState::Browse;
}
