#pragma once
// What the mail tests share: a private copy of the databases and a program folder (with the
// receipt templates), a secret service of the test's own, a local SMTP server with STARTTLS and a
// certificate of a test authority, and one account on it whose password is in the secret service.

#include <memory>

#include <QApplication>

#include "core/base/moduloDatos.h"
#include "db/statements.h"
#include "documents/correo/correo.h"
#include "documents/correo/uEnviarMail.h"
#include "platform/certs/certificados_prueba.h"
#include "platform/certs/secretos_prueba.h"
#include "platform/mail/servidor_smtp.h"
#include "receipts/prueba_impresion.h"

namespace pruebas {

inline const AutoridadPrueba &AutoridadCorreo()
{
    static const AutoridadPrueba autoridad;
    return autoridad;
}

class PruebaCorreo : public PruebaImpresion
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SecretosPrueba::Servicio().Activo()) << SecretosPrueba::Servicio().Fallo().toStdString();
        Servidor();
        cuenta = {7, QStringLiteral("Administración Peña"), QStringLiteral("oficina@x.test"), QStringLiteral("usuario"),
                  QStringLiteral("127.0.0.1")};
        db::ExecSql(dm->datos, dm->transacion,
                    QStringLiteral("INSERT INTO CUENTASMAIL (CODIGO, NOMBREUSUARIO, MAIL, USUARIO, SERVIDOR_ENT, SERVIDOR_SAL, "
                                   "AUTENTIFICACION) VALUES (:C, :N, :M, :U, 'imap.x.test', :S, 'N')"),
                    {{QStringLiteral("C"), cuenta.codigo}, {QStringLiteral("N"), cuenta.nombreUsuario},
                     {QStringLiteral("M"), cuenta.mail}, {QStringLiteral("U"), cuenta.usuario}, {QStringLiteral("S"), cuenta.servidorSal}});
        GuardaContrasenaCorreo(cuenta, QStringLiteral("secreta"));
        EstablecePideContrasena({});
    }
    void TearDown() override
    {
        EstablecePideContrasena({});
        ConexionCorreo() = TConexionCorreo{};
        // The log windows of the runs.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmEnviarMail *>(w))
                w->close();
        try {
            BorraContrasenaCorreo(cuenta);
        } catch (const std::runtime_error &) {
        }
    }
    // A fresh server in `modo` (its certificate for `otroHost` when given), the sender pointed at it.
    ServidorSmtpPrueba &Servidor(ServidorSmtpPrueba::Modo modo = ServidorSmtpPrueba::ConStarttls, const QString &otroHost = {})
    {
        servidor_ = std::make_unique<ServidorSmtpPrueba>(AutoridadCorreo(), modo, otroHost);
        EXPECT_TRUE(servidor_->Activo()) << servidor_->Fallo().toStdString();
        ConexionCorreo() = {servidor_->Puerto(), servidor_->FicheroCa(), 20};
        return *servidor_;
    }
    ServidorSmtpPrueba &servidor() { return *servidor_; }
    static QStringList LineasLog()
    {
        TfrmEnviarMail *log = TfrmEnviarMail::Ultima();
        return log ? log->Lineas() : QStringList();
    }

    TCuentaCorreo cuenta;

private:
    std::unique_ptr<ServidorSmtpPrueba> servidor_;
};

} // namespace pruebas
