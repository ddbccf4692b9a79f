// Contacts: a name is all a contact needs, the boxes write capitals, the mail goes to the program
// the configuration chooses, and the list prints or says there is nothing to print.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "core/base/defines.h"
#include "documents/contactos/uContactos.h"
#include "masterdata/comun/editores.h"
#include "masterdata/comun/paginas.h"
#include "masterdata/prueba_maestros.h"
#include "platform/report/herramientas_pdf.h"
#include "support/escritorio_prueba.h"
#include "support/servicios_prueba.h"

namespace {

class Contactos : public PruebaVentanas
{
protected:
    Contactos() : programaAnterior_(RutaPrograma)
    {
        RegistraEditoresMaestros();
        RutaPrograma = programa.path();
        QDir().mkpath(programa.filePath("informes"));
        QFile::copy(qEnvironmentVariable("QUORVANTE_SOURCE_DIR") + "/reports/alq_contactos.informe",
                    programa.filePath("informes/alq_contactos.informe"));
    }
    ~Contactos() override { RutaPrograma = programaAnterior_; }
    QTemporaryDir programa;

private:
    QString programaAnterior_;
};

TEST_F(Contactos, ConSoloElNombreSeGrabaYSinElSeRechaza)
{
    TfrmContactos frm;
    frm.qryDatos->Open();
    frm.bInsertClick();
    frm.qryDatos->FieldByName("NOMBRE") = "   ";
    {
        GuionMensajes guion({});
        EXPECT_FALSE(frm.bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "Debe indicar el nombre del contacto");
        EXPECT_EQ(guion.Mostrados()[0].tipo, kAtencion);
    }
    auto *email = frm.Ficha->EditorDe<QLineEdit>("EMAIL");
    ASSERT_TRUE(email);
    email->setFocus();
    Escribe(email, "ana@x.test");
    frm.qryDatos->FieldByName("NOMBRE") = "GESTORIA PEREZ";
    GuionMensajes guion({kSi});
    ASSERT_TRUE(frm.bPostClick());
    EXPECT_EQ(TextoDe("select email from contactos where nombre = 'GESTORIA PEREZ'"), "ANA@X.TEST");
    EXPECT_EQ(TextoDe("select count(*) from contactos"), "3");
}

TEST_F(Contactos, ElCorreoVaAlProgramaQueDiceLaConfiguracion)
{
    TfrmContactos frm;
    frm.qryDatos->Open();
    ASSERT_TRUE(frm.qryDatos->Locate("CODIGO", 1));
    {
        EscritorioPrueba escritorio("mailto");
        frm.btnMailClick();
        EXPECT_EQ(escritorio.abiertos, QList<QUrl>{QUrl("mailto:NOTARIA@GOMEZARIAS.EXAMPLE")});
    }
    entorno.Ejecuta("update configuracion set mail_programa = 'S'");
    QString destinatario;
    const ServicioDePrueba<void(const QString &)> composer(ServicioCorreoADestinatario,
                                                            [&](const QString &d) { destinatario = d; });
    EscritorioPrueba escritorio("mailto");
    frm.btnMailClick();
    EXPECT_EQ(destinatario, "NOTARIA@GOMEZARIAS.EXAMPLE");
    EXPECT_TRUE(escritorio.abiertos.isEmpty());
}

TEST_F(Contactos, ElListadoImprimeLosContactosOAvisaSiNoHay)
{
    TfrmContactos frm;
    frm.qryDatos->Open();
    ASSERT_TRUE(frm.qryDatos->Locate("CODIGO", 2));
    const QString pdf = programa.filePath("contactos.pdf");
    ASSERT_TRUE(frm.bimprimirClick(pdf));
    const QString texto = pruebas::TextoPdf(pdf);
    for (const char *t : {"LISTADO DE CONTACTOS", "NOTARÍA GÓMEZ ARIAS", "OFICINA MUNICIPAL DE VIVIENDA", "600999888"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(frm.qryDatos->FieldByName("CODIGO").AsInteger(), 2) << "back on the contact shown";

    entorno.Ejecuta("delete from contactos");
    frm.qryDatos->Reopen();
    GuionMensajes guion({});
    EXPECT_FALSE(frm.bimprimirClick(pdf + ".vacio"));
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, "No existen registros para esta consulta.");
    EXPECT_FALSE(QFile::exists(pdf + ".vacio"));
}

} // namespace
