// What the mail subsystem switches on in the windows below it once registered: the registers' mail
// buttons, the report preview's e-mail export and the batches window's receipts by mail.
#include <gtest/gtest.h>

#include <QPushButton>

#include "core/informes/imprimir.h"
#include "documents/registro.h"
#include "masterdata/comun/paginas.h"
#include "receipts/remesas/uRemesa.h"
#include "report/mail.h"
#include "support/entorno_prueba.h"

namespace {

TEST(RegistroDocumentos, EnciendeLosBotonesDeCorreoDeLasVentanasDeDebajo)
{
    EntornoPrueba entorno;
    entorno.Ejecuta(QStringLiteral("UPDATE CONFIGURACION SET MAIL_PROGRAMA = 'S'"));
    for (const char *nombre : {"CorreoADestinatario", "CorreoConAdjunto", "EnviaRecibosMail"})
        RegistraServicioConNombre(QString::fromLatin1(nombre), std::any());
    QPushButton correo;
    SigueCorreo(&correo);
    EnlazaCorreoVistaPrevia();
    EXPECT_FALSE(correo.isEnabled());
    EXPECT_FALSE(report::CurrentMailComposer());

    RegistraDocumentos();
    EXPECT_TRUE(correo.isEnabled());
    EXPECT_TRUE(report::CurrentMailComposer());
    EXPECT_TRUE(ServicioRegistrado(ServicioEnviaRecibosMail));
    EXPECT_TRUE(ServicioRegistrado(ServicioCorreoConAdjunto));
}

} // namespace
