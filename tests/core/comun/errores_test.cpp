#include <gtest/gtest.h>

#include <functional>

#include "core/base/moduloDatos.h"
#include "certs/certs.h"
#include "core/comun/errores.h"
#include "db/db.h"
#include "mail/mime.h"
#include "office/docx.h"
#include "report/error.h"
#include "support/entorno_prueba.h"

namespace {

TEST(TextoError, CadaFalloConSuTexto)
{
    EntornoPrueba entorno;
    // A second workstation holding a row with its transaction open.
    db::Database otra;
    otra.SetDatabaseName(entorno.Ubicacion() + "/DATOS/datvsp33.IB");
    otra.Open();
    db::Transaction suya;
    suya.AddDatabase(otra);
    otra.ExecuteImmediate(suya, "update ALQ_FINCAS set NOMBRE_FINCA = 'X' where CODIGO = 7");

    const auto ejecuta = [](const QString &sql) {
        return [sql] {
            db::Dataset q(dm->datos, dm->transacion);
            q.SetSQL(sql);
            q.ExecSQL();
        };
    };
    // A refusal of the engine is its Spanish sentence alone (the engine's lines go to the log); a
    // misuse is an internal fault followed by what the program did wrong.
    const struct { std::function<void()> falla; const char *empieza; bool sigue; const char *porque; } casos[] = {
        {ejecuta("update ALQ_FINCAS set NOMBRE_FINCA = 'Y' where CODIGO = 7"),
         "Otro usuario está modificando este registro; inténtelo de nuevo más tarde", false, "lock conflict"},
        {ejecuta("insert into ALQ_FINCAS (CODIGO, NOMBRE_FINCA) values (12, 'OTRA')"),
         "Ya existe un registro con esos datos", false, "primary key"},
        {ejecuta("delete from ALQ_FINCAS where CODIGO = 12"),
         "El registro está relacionado con datos de otras tablas", false, "foreign key"},
        {ejecuta("insert into USUARIOS (USUARIO, CONTRASENA) values ('ana', 'x')"),
         "Los datos no cumplen las condiciones de la base de datos", false, "check constraint"},
        {ejecuta("insert into USUARIOS (USUARIO) values ('ANA')"),
         "Los datos no cumplen las condiciones de la base de datos", false, "not null"},
        {ejecuta("select from nada"), "La base de datos ha rechazado la operación", false, "any other engine error"},
        {ejecuta("execute procedure ALQ_DARCOBRO 9002, '2024-03-10', 0, 2024, '1T'"),
         "El importe del cobro debe ser mayor que cero", false, "a rule of the schema: its own words"},
        {[] { throw db::Error::RecordChanged("update ALQ_FINCAS"); },
         "El registro ha sido modificado o borrado por otro usuario", false, "no row was written"},
        {[] {
             db::Dataset q(dm->datos, dm->transacion);
             q.SetSQL("select CODIGO from ALQ_FINCAS");
             q.Open();
             q.Edit();
             q.FieldByName("CODIGO").SetValue(QStringLiteral("doce"));
         },
         "«doce» no es un número entero válido", false, "a value the layer refuses: its Spanish words"},
        {[] { throw report::Error("Falta la plantilla"); }, "Falta la plantilla", false, "the report's own text"},
        {[] { throw mail::Error("La dirección de correo \"a@\" no es válida"); },
         "La dirección de correo \"a@\" no es válida", false, "the mail layer's own text"},
        {[] { throw office::Error("El documento no es un documento de texto válido (.docx)"); },
         "El documento no es un documento de texto válido (.docx)", false, "the document layer's own text"},
        {[] { throw certs::Error("La contraseña del certificado no es correcta"); },
         "La contraseña del certificado no es correcta", false, "the certificate layer's own text"},
        {[] {
             db::Dataset q(dm->datos, dm->transacion);
             q.SetSQL("select CODIGO from ALQ_FINCAS");
             q.Open();
             q.FieldByName("NO_HAY_TAL_CAMPO");
         },
         "Error interno del programa: ", true, "a misuse of the database layer is the program's fault"},
        {[] {
             db::Dataset q(dm->datos, dm->transacion);
             q.SetSQL("select CODIGO from ALQ_FINCAS");
             q.Open();
             q.FieldByName("CODIGO").SetValue(1);
         },
         "Error interno del programa: ", true, "a field written outside edit mode"},
        {[] { throw platform::Misuse("No page to add 'X' to", "field table"); }, "Error interno del programa: ", true,
         "any layer's misuse"},
        {[] { throw platform::Refusal(QStringLiteral("El recibo ya no existe"), QStringLiteral("GeneraFacturae")); },
         "El recibo ya no existe", false, "a refusal: its own text"},
        {[] { throw std::runtime_error("disco lleno en «año»"); }, "disco lleno en «año»", false,
         "anything else: what(), read as UTF-8"},
    };
    for (const auto &c : casos) {
        QString texto;
        try {
            c.falla();
            ADD_FAILURE() << c.porque << ": did not fail";
            continue;
        } catch (const std::exception &e) {
            texto = TextoError(e);
        }
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.empieza))) << c.porque << ": " << texto.toStdString();
        if (c.sigue) {
            EXPECT_GT(texto.size(), QString::fromUtf8(c.empieza).size() + 5) << c.porque << ": what went wrong follows";
        } else {
            EXPECT_EQ(texto, QString::fromUtf8(c.empieza)) << c.porque << ": the sentence alone";
        }
        EXPECT_FALSE(texto.contains(u'\n')) << c.porque;
        EXPECT_EQ(texto.startsWith(QLatin1String("Error interno")), QByteArray(c.empieza).startsWith("Error interno"))
            << c.porque << ": a misuse, and only a misuse, is an internal fault: " << texto.toStdString();
        EXPECT_FALSE(texto.contains(QLatin1String("At procedure")) || texto.contains(QLatin1String("COBRO_NO_POSITIVO")) ||
                     texto.contains(QLatin1String("deadlock")) || texto.contains(QLatin1String("violation")))
            << c.porque << ": no number, name or place of a rule";
    }
    suya.Commit();
}

} // namespace
