// The dialog that chooses the certificate of the identification checks, and its import button.
#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include "certs/certs.h"
#include "core/comun/umensajes.h"
#include "invoicing/rutas_prueba.h"
#include "invoicing/verifactu/uCertificadoDni.h"
#include "platform/certs/certificados_prueba.h"
#include "platform/certs/secretos_prueba.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"

namespace {

const std::string kClaveCertificado = "clave";

class CertificadoDniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SecretosPrueba::Servicio().Activo()) << SecretosPrueba::Servicio().Fallo().toStdString();
        QDir(certs::Store::DefaultFolder()).removeRecursively();
    }

    QString P12(const QString &cn, int desde = -1, int hasta = 365)
    {
        const QString fichero = rutas.Fichero(cn + QStringLiteral(".p12"));
        EXPECT_TRUE(EscribeFichero(fichero, Pkcs12Prueba(autoridad.Emite(cn, desde, hasta), kClaveCertificado)));
        return fichero;
    }
    void Importa(const QString &cn) { certs::Store().Import(P12(cn), QString::fromStdString(kClaveCertificado)); }

    static QStringList Textos(const QListWidget *lista)
    {
        QStringList textos;
        for (int i = 0; i < lista->count(); ++i)
            textos << lista->item(i)->text();
        return textos;
    }

    EntornoPrueba entorno;
    RutasPrueba rutas;
    AutoridadPrueba autoridad;
};

} // namespace

TEST_F(CertificadoDniTest, AbreSobreLaFilaYEligePorElNombreDelFichero)
{
    entorno.Ejecuta(QStringLiteral("DELETE FROM VERIFACTU"));
    Importa(QStringLiteral("EMPRESA B"));
    // Chosen when it was the only one, at position 0; then another certificate came before it.
    ASSERT_TRUE(rutas.Escribe(QStringLiteral("certificadov.ini"), "0\nCN = EMPRESA B\n"));
    Importa(QStringLiteral("EMPRESA A"));

    GuionMensajes guion({});
    Tfrmcertificadodni frm;
    frm.FormShow();
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM VERIFACTU WHERE CODIGO = 1 AND TIPOFACTURA = 'F1' "
                                            "AND DESTIPOFACTURA STARTING WITH 'F1 Factura'")),
              1);
    EXPECT_EQ(Textos(frm.lbCertificados), (QStringList{QStringLiteral("CN = EMPRESA A"), QStringLiteral("CN = EMPRESA B")}));
    EXPECT_EQ(frm.lbCertificados->currentRow(), 1);
    EXPECT_TRUE(frm.btnpost->isEnabled());
    EXPECT_EQ(frm.qryDatos->State(), db::DatasetState::Browse) << "opening changed nothing";

    frm.lbCertificados->setCurrentRow(0);
    EXPECT_EQ(frm.qryDatos->State(), db::DatasetState::Edit);
    frm.bPostClick();
    EXPECT_EQ(rutas.Lee(QStringLiteral("certificadov.ini")), QByteArray("0\nCN = EMPRESA A\n"));
    EXPECT_TRUE(guion.Mostrados().empty()) << "saved and closed without a question";
    EXPECT_FALSE(frm.isVisible());
}

TEST_F(CertificadoDniTest, GrabarSinCertificadoElegido)
{
    Importa(QStringLiteral("EMPRESA A"));
    GuionMensajes guion({});
    Tfrmcertificadodni frm;
    frm.FormShow();
    EXPECT_EQ(frm.lbCertificados->currentRow(), -1) << "no choice file";
    frm.bPostClick();
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("Debe indicar el certificado de su empresa"));
    EXPECT_FALSE(QFile::exists(rutas.Fichero(QStringLiteral("certificadov.ini"))));
}

TEST_F(CertificadoDniTest, ImportarDesdeElDialogo)
{
    const QString texto = rutas.Fichero(QStringLiteral("texto.p12"));
    ASSERT_TRUE(EscribeFichero(texto, "no es un certificado"));
    Tfrmcertificadodni frm;
    {
        GuionMensajes guion({});
        frm.FormShow();
    }
    const struct { QString fichero; QString clave; const char *mensaje; const char *porque; } rechazos[] = {
        {texto, QStringLiteral("x"), "El fichero no es un certificado PKCS#12", "not PKCS#12"},
        {P12(QStringLiteral("CLAVE MAL")), QStringLiteral("otra"), "La contraseña del certificado no es correcta", "wrong password"},
        {P12(QStringLiteral("CADUCADO"), -400, -1), QString::fromStdString(kClaveCertificado), "El certificado «CADUCADO» caducó el",
         "expired"},
    };
    for (const auto &c : rechazos) {
        GuionMensajes guion({});
        EXPECT_FALSE(frm.ImportaDesde(c.fichero, c.clave)) << c.porque;
        ASSERT_EQ(guion.Mostrados().size(), 1u) << c.porque;
        EXPECT_TRUE(guion.Mostrados()[0].texto.startsWith(QString::fromUtf8(c.mensaje))) << c.porque;
        EXPECT_EQ(frm.lbCertificados->count(), 0) << c.porque;
        EXPECT_TRUE(certs::Store().DisplayNames().isEmpty()) << c.porque;
    }

    GuionMensajes guion({});
    EXPECT_TRUE(frm.ImportaDesde(P12(QStringLiteral("ADMINISTRACIÓN NUEVA SL")), QString::fromStdString(kClaveCertificado)));
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_EQ(Textos(frm.lbCertificados), QStringList{QStringLiteral("CN = ADMINISTRACIÓN NUEVA SL")});
    EXPECT_EQ(frm.lbCertificados->currentRow(), 0) << "the certificate taken is the one chosen";
}

// The window frees itself once closed: opened from the ribbon and closed with Cerrar or with Esc, it
// is gone and the program goes on.
TEST_F(CertificadoDniTest, CerrarOEscLiberanLaVentanaUnaSolaVez)
{
    Importa(QStringLiteral("EMPRESA A"));
    const struct { const char *como; std::function<void(Tfrmcertificadodni *)> cierra; } casos[] = {
        {"Cerrar", [](Tfrmcertificadodni *w) { w->bsalir->Click(); }},
        {"Esc", [](Tfrmcertificadodni *w) { QTest::keyClick(w, Qt::Key_Escape); }},
    };
    for (const auto &c : casos) {
        GuionMensajes guion({});
        QPointer<Tfrmcertificadodni> abierta;
        AlAbrirseModal([&](QWidget *w) {
            abierta = qobject_cast<Tfrmcertificadodni *>(w);
            ASSERT_TRUE(abierta) << c.como;
            c.cierra(abierta);
        });
        ConfiguraCertificado();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(abierta.isNull()) << c.como << ": freed once closed";
        EXPECT_TRUE(guion.Mostrados().empty()) << c.como << ": nothing pending to ask about";
    }
}
