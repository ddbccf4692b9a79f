#include "core/arranque/uEntrada.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "core/arranque/acceso.h"
#include "core/base/defines.h"
#include "core/arranque/uInicio.h"
#include "core/comun/errores.h"
#include "core/comun/umensajes.h"
#include "db/error.h"
#include "ui/connect.h"
#include "ui/uppercase.h"

namespace {

class TBlancoBorra : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
            if (auto *caja = qobject_cast<QLineEdit *>(watched))
                caja->backspace();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void PreparaCajaAcceso(QLineEdit *caja, int longitudMaxima)
{
    caja->setMaxLength(longitudMaxima);
    caja->installEventFilter(new TBlancoBorra(caja));
    ui::TypeInUpperCase(caja);
}

bool PideAcceso()
{
    if (CuentaUsuarios() == 0) {
        UsuarioActual = QStringLiteral("TODOS");
        return true;
    }
    TfrmEntrada frm;
    const bool aceptado = frm.exec() == QDialog::Accepted;
    UsuarioActual = frm.edUsuario->text().trimmed();
    return aceptado;
}

TfrmEntrada::TfrmEntrada(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setFixedSize(520, 390);

    Image1 = ImagenEnmarcada(this);
    Image1->setGeometry(rect());

    auto *panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    panel->setGeometry(110, 230, 300, 140);
    auto *columna = new QVBoxLayout(panel);
    edUsuario = new QLineEdit(panel);
    edUsuario->setPlaceholderText(QStringLiteral("Usuario"));
    PreparaCajaAcceso(edUsuario, LongitudMaximaUsuario);
    edContrasena = new QLineEdit(panel);
    edContrasena->setPlaceholderText(QStringLiteral("Contraseña"));
    edContrasena->setEchoMode(QLineEdit::Password);
    edContrasena->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    PreparaCajaAcceso(edContrasena, LongitudMaximaContrasena);
    columna->addWidget(edUsuario);
    columna->addWidget(edContrasena);
    auto *botones = new QHBoxLayout;
    bEntrar = new QPushButton(QStringLiteral("&Entrar"), panel);
    bSalir = new QPushButton(QStringLiteral("&Salir"), panel);
    bEntrar->setAutoDefault(false);
    bSalir->setAutoDefault(false);
    botones->addWidget(bEntrar);
    botones->addWidget(bSalir);
    columna->addLayout(botones);

    ui::Enlaza(bEntrar, &QPushButton::clicked, this, [this] { bEntrarClick(); });
    ui::Enlaza(bSalir, &QPushButton::clicked, this, [this] { bSalirClick(); });
    connect(edContrasena, &QLineEdit::returnPressed, bEntrar, &QPushButton::click);
}

void TfrmEntrada::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *pantalla = screen())
        move(pantalla->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    edUsuario->setFocus();
    // The window manager may hand the focus elsewhere as the window maps; take it back.
    QTimer::singleShot(300, edUsuario, [this] { edUsuario->setFocus(); });
}

void TfrmEntrada::bEntrarClick()
{
    if (const auto falta = CompruebaDatosEntrada(edUsuario->text(), edContrasena->text())) {
        MostrarMensaje(*falta, kAtencion, kBotonOk);
        edUsuario->setFocus();
        return;
    }
    try {
        if (CompruebaAcceso(edUsuario->text(), edContrasena->text()) == TResultadoAcceso::Aceptado) {
            accept();
            return;
        }
    } catch (const db::Error &e) {
        MostrarMensaje(TextoError(e), kError, kBotonOk);
        return;
    } catch (const std::exception &e) {
        MostrarMensaje(TextoError(e), kError, kBotonOk);
        return;
    }
    MostrarMensaje(QStringLiteral("Contraseña incorrecta"), kAtencion, kBotonOk);
    edUsuario->clear();
    edContrasena->clear();
    edUsuario->setFocus();
}

void TfrmEntrada::bSalirClick() { reject(); }
