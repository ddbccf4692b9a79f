#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "support/entorno_prueba.h"

namespace {

QString CopiaBases(const QTemporaryDir &carpeta) { return CopiaPlantillas(carpeta.path()); }

class ModuloDatosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        modulo = std::make_unique<Tdm>();
        dm = modulo.get();
    }
    void TearDown() override
    {
        CierraBasesDatos();
        dm = nullptr;
    }
    std::unique_ptr<Tdm> modulo;
};

TEST_F(ModuloDatosTest, AbreLasDosBasesDeLaUbicacionYFijaLaRegion)
{
    QTemporaryDir carpeta;
    RutaBaseDatos = CopiaBases(carpeta);
    Region = {"Portugal", "EUR"};
    ASSERT_FALSE(AbreBasesDatos().has_value());
    EXPECT_EQ(dm->datos.DatabaseName(), carpeta.path() + "/DATOS/datvsp33.IB");
    EXPECT_EQ(dm->dbInformes.DatabaseName(), carpeta.path() + "/DATOS/LISTADOSib.IB");
    EXPECT_EQ(Region.Pais, "España");
    EXPECT_TRUE(Region.Moneda.isEmpty());
    EXPECT_TRUE(dm->transacion.Active());
    dm->tbConfiguracion.Open();
    EXPECT_EQ(dm->tbConfiguracion.RecordCount(), 1);
    dm->qryDatos_Swift.ParamByName("BANCO") = "0049";
    dm->qryDatos_Swift.Open();
    EXPECT_EQ(dm->qryDatos_Swift.FieldByName("SWIFT").AsString().trimmed(), "BSCHESMM");
    // Only the picture tags name it, and it never gets a file of its own.
    EXPECT_THROW(dm->imagenes.Open(), db::Error);
}

TEST_F(ModuloDatosTest, UnCambioDeUbicacionValeEnLaSiguienteApertura)
{
    QTemporaryDir primera, segunda;
    RutaBaseDatos = CopiaBases(primera);
    ASSERT_FALSE(AbreBasesDatos().has_value());
    CierraBasesDatos();
    RutaBaseDatos = CopiaBases(segunda);
    ASSERT_FALSE(AbreBasesDatos().has_value());
    EXPECT_EQ(dm->datos.DatabaseName(), segunda.path() + "/DATOS/datvsp33.IB");
}

TEST_F(ModuloDatosTest, UnaUbicacionSinBasesDaElMensajeDelMotorYDejaTodoCerrado)
{
    QTemporaryDir vacia;
    RutaBaseDatos = vacia.path();
    const auto fallo = AbreBasesDatos();
    ASSERT_TRUE(fallo.has_value());
    EXPECT_TRUE(fallo->contains("datvsp33.IB")) << fallo->toStdString();
    EXPECT_FALSE(dm->datos.Connected());
    EXPECT_FALSE(dm->transacion.Active());

    // Only the report database is missing: the main one is not left open.
    QTemporaryDir media;
    RutaBaseDatos = CopiaBases(media);
    QFile::remove(media.path() + "/DATOS/LISTADOSib.IB");
    ASSERT_TRUE(AbreBasesDatos().has_value());
    EXPECT_FALSE(dm->datos.Connected());
}

TEST_F(ModuloDatosTest, CerrarConfirmaLoPendienteEnAmbasBases)
{
    QTemporaryDir carpeta;
    RutaBaseDatos = CopiaBases(carpeta);
    ASSERT_FALSE(AbreBasesDatos().has_value());
    db::Dataset empresa(dm->datos, dm->transacion), campos(dm->dbInformes, dm->transacion);
    empresa.SetSQL("update EMPRESA set NOMBRE = 'CERRADA'");
    empresa.ExecSQL();
    campos.SetSQL("insert into LIST_CAMPOS (CODFUENTE, DESCRIP, NOMBRE) values (50, 'PRUEBA', 'PRUEBA')");
    campos.ExecSQL();
    CierraBasesDatos();                       // no commit-retaining before: the close commits

    ASSERT_FALSE(AbreBasesDatos().has_value());
    db::Dataset leer(dm->datos, dm->transacion), leerCampos(dm->dbInformes, dm->transacion);
    leer.SetSQL("select NOMBRE from EMPRESA");
    leer.Open();
    EXPECT_EQ(leer.FieldByName("NOMBRE").AsString().trimmed(), "CERRADA");
    leerCampos.SetSQL("select count(*) as N from LIST_CAMPOS where DESCRIP = 'PRUEBA'");
    leerCampos.Open();
    EXPECT_EQ(leerCampos.FieldByName("N").AsInteger(), 1);
}

} // namespace

namespace {

// One option read as stored now, without disturbing the configuration row a window holds open.
TEST(LeeConfiguracion, LeeLaColumnaComoEstaAhoraSinTocarLaFilaAbierta)
{
    EntornoPrueba entorno;
    dm->tbConfiguracion.Open();
    dm->tbConfiguracion.Edit();
    const struct
    {
        const char *guardado;
        QString leido;
    } casos[] = {
        {"' A '", "A"}, // blanks around it as stored: trimmed
        {"'FA'", "FA"},
        {"NULL", ""},
    };
    for (const auto &c : casos) {
        db::ExecSql(dm->datos, dm->transacion,
                    QStringLiteral("UPDATE CONFIGURACION SET FACTURA_PREFIJO = %1").arg(QLatin1String(c.guardado)));
        EXPECT_EQ(dm->LeeConfiguracion("FACTURA_PREFIJO"), c.leido) << c.guardado;
        EXPECT_EQ(LeeConfiguracion(dm->datos, dm->transacion, "factura_prefijo"), c.leido) << c.guardado;
    }
    EXPECT_EQ(dm->tbConfiguracion.State(), db::DatasetState::Edit) << "the open row is left as it was";
    dm->tbConfiguracion.Cancel();

    // Only a column name reaches the statement.
    for (const char *columna : {"", "MAIL_PROGRAMA FROM EMPRESA --", "1", "MAIL_PROGRAMA, CIF"})
        EXPECT_THROW(dm->LeeConfiguracion(QString::fromLatin1(columna)), db::Error) << columna;

    db::ExecSql(dm->datos, dm->transacion, "DELETE FROM CONFIGURACION");
    EXPECT_EQ(dm->LeeConfiguracion("MAIL_PROGRAMA"), "") << "no configuration row";
}

} // namespace
