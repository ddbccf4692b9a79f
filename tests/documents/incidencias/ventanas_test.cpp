// The incident window: a new incident numbered within its building, Grabar's checks in order, its
// folder under the final number, tasks only on a saved incident, follow-ups saving it first, and
// its print with the current task and the follow-ups.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/base/defines.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "documents/incidencias/uGestiones.h"
#include "masterdata/comun/documentos.h"
#include "masterdata/comun/uDocumentos.h"
#include "masterdata/comun/editores.h"
#include "masterdata/prueba_maestros.h"
#include "platform/report/herramientas_pdf.h"
#include "db/statements.h"
#include "support/modal.h"
#include "support/servicios_prueba.h"
#include "support_db/basedatos_temporal.h"

namespace {

class VentanaGestiones : public PruebaVentanas
{
protected:
    VentanaGestiones() : documentosAnterior_(RutaDocumentos), programaAnterior_(RutaPrograma)
    {
        RegistraEditoresMaestros();
        RutaDocumentos = documentos.path();
        RutaPrograma = programa.path();
        QDir().mkpath(programa.filePath("informes"));
        QFile::copy(qEnvironmentVariable("QUORVANTE_SOURCE_DIR") + "/reports/alq_gestion.informe",
                    programa.filePath("informes/alq_gestion.informe"));
    }
    ~VentanaGestiones() override
    {
        RutaDocumentos = documentosAnterior_;
        RutaPrograma = programaAnterior_;
    }
    QTemporaryDir documentos, programa;

private:
    QString documentosAnterior_, programaAnterior_;
};

TEST_F(VentanaGestiones, UnaGestionNuevaSeNumeraEnSuFincaYSeComprueba)
{
    TfrmGestiones frm(-1, 12);
    EXPECT_EQ(frm.windowTitle(), "Gestiones realizadas en la finca CALLE MAYOR 12");
    EXPECT_TRUE(frm.qryDatos->IsEmpty()) << "no saved incident listed";
    frm.bInsertClick();
    auto &fila = *frm.qryDatos;
    EXPECT_EQ(fila.FieldByName("CODFINCA").AsInteger(), 12);
    EXPECT_EQ(fila.FieldByName("REALIZADO").AsString(), "N");
    EXPECT_EQ(fila.FieldByName("INICIO_LLAMADA").AsDateTime().date(), QDate::currentDate());

    // A task cannot be ordered on an incident not yet saved.
    {
        GuionMensajes guion({});
        frm.bNuevaTareaClick();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "Debe guardar previamente los datos");
        EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion);
    }
    // Grabar's checks, one at a time, nothing written.
    const std::pair<const char *, const char *> pasos[] = {
        {"ACCION", "Debe indicar el tipo de entrada"},
        {"TIPO", "Debe indicar el tipo de gestión"},
        {"ORIGEN", "Debe indicar el origen de la gestión"},
        {"GESTION", "Debe indicar el motivo de la gestión"},
    };
    const std::pair<const char *, QVariant> valores[] = {
        {"ACCION", "Ha venido"}, {"TIPO", 1}, {"ORIGEN", "VECINO DEL 2º"}, {"GESTION", "Humedad en el garaje"}};
    for (size_t i = 0; i < std::size(pasos); ++i) {
        GuionMensajes guion({});
        EXPECT_FALSE(frm.bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(pasos[i].second));
        EXPECT_EQ(guion.Mostrados()[0].tipo, kAtencion);
        fila.FieldByName(QLatin1String(valores[i].first)) = valores[i].second;
    }
    EXPECT_EQ(TextoDe("select count(*) from gestiones where codfinca = 12"), "3");
    {
        GuionMensajes guion({kSi});
        ASSERT_TRUE(frm.bPostClick());
    }
    EXPECT_EQ(TextoDe("select origen from gestiones where codfinca = 12 and codigo = 4"), "VECINO DEL 2º");
    const QString carpeta = CarpetaDocumentos(TTipoDocumentos::Gestiones, {4, 12});
    EXPECT_TRUE(carpeta.endsWith("/ARCHIVOS/GESTIONES/0012-0004"));
    EXPECT_TRUE(QFileInfo(carpeta).isDir());
    EXPECT_EQ(frm.Documentos->Carpeta(), carpeta);

    // Building 7 has no incident: its first is number 1, beside building 12's own number 1.
    TfrmGestiones otra(-1, 7);
    otra.bInsertClick();
    EXPECT_EQ(otra.qryDatos->FieldByName("CODIGO").AsInteger(), 1);
}

// Two workstations adding incidents to one building: a number is handed out once, also while the
// incident that took it is not saved yet, and no save is refused for a clash.
TEST_F(VentanaGestiones, DosPuestosEnUnaFincaNuncaRecibenElMismoNumero)
{
    Puesto otro(dm->datos.DatabaseName());
    const auto numeroDe = [](db::Database &datos, db::Transaction &transaccion) {
        return db::ExecProcedure(datos, transaccion, QStringLiteral("COD_GESTION"), {{QStringLiteral("CODFINCA"), 12}},
                                 QStringLiteral("OCODIGO"))
            .toInt();
    };
    // The other workstation takes a number and writes its incident, which it has not committed yet.
    const int suyo = numeroDe(*otro.datos, otro.transaccion);
    EXPECT_EQ(suyo, 4);
    db::ExecSql(*otro.datos, otro.transaccion,
                QStringLiteral("INSERT INTO GESTIONES (CODFINCA, CODIGO, ACCION, TIPO, ORIGEN) "
                               "VALUES (12, :C, 'Ha llamado', 1, 'OTRO PUESTO')"),
                {{QStringLiteral("C"), suyo}});

    TfrmGestiones frm(-1, 12);
    frm.bInsertClick();
    auto &fila = *frm.qryDatos;
    EXPECT_EQ(fila.FieldByName("CODIGO").AsInteger(), 5);
    fila.FieldByName("ACCION") = "Ha venido";
    fila.FieldByName("TIPO") = 1;
    fila.FieldByName("ORIGEN") = "VECINO DEL 1º";
    fila.FieldByName("GESTION") = "Gotera";
    {
        GuionMensajes guion({kSi});
        ASSERT_TRUE(frm.bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 1u) << "only the question to save";
    }
    otro.transaccion.Commit();
    EXPECT_EQ(TextoDe("select origen from gestiones where codfinca = 12 and codigo = 4"), "OTRO PUESTO");
    EXPECT_EQ(TextoDe("select origen from gestiones where codfinca = 12 and codigo = 5"), "VECINO DEL 1º");

    // Taking turns, each gets the next one, and an incident added with a number of its own is never
    // given out again.
    db::ExecSql(dm->datos, dm->transacion,
                QStringLiteral("INSERT INTO GESTIONES (CODFINCA, CODIGO, ACCION, TIPO, ORIGEN) VALUES (12, 9, 'Ha llamado', 1, 'CARGADA')"));
    dm->transacion.CommitRetaining();
    std::vector<int> numeros;
    for (int i = 0; i < 3; ++i) {
        numeros.push_back(numeroDe(dm->datos, dm->transacion));
        numeros.push_back(numeroDe(*otro.datos, otro.transaccion));
    }
    EXPECT_EQ(numeros, (std::vector<int>{10, 11, 12, 13, 14, 15}));
}

TEST_F(VentanaGestiones, TareasYSeguimientosDeUnaGestion)
{
    // No scanner, whatever an earlier test of the run registered.
    const ServicioDePrueba<QString(const QString &)> sinEscaner(ServicioEscaneaDocumento, {});
    TfrmGestiones frm(1, 12);
    ASSERT_EQ(frm.qryDatos->RecordCount(), 1);
    EXPECT_TRUE(QFileInfo(CarpetaDocumentos(TTipoDocumentos::Gestiones, {1, 12})).isDir())
        << "opening an incident makes its folder";
    EXPECT_FALSE(frm.Documentos->bEscanear->isEnabled()) << "no scanner registered";
    EXPECT_TRUE(frm.qryTareas->IsEmpty());

    AlAbrirse<Tfrmtareas>([](Tfrmtareas *d) {
        EXPECT_EQ(d->windowTitle(), "Gestión de tareas");
        EXPECT_EQ(d->bAceptar->text(), "&Grabar");
        d->Tabla->FieldByName("GESTION_ENCARGADA") = "Sellar la junta de la bañera";
        d->Tabla->FieldByName("CODPROVEEDOR") = 1;
        // "Fecha de la gestión" typed without separators: an impossible date is refused with a
        // message, not dropped; a real one is taken as typed, the focus never leaving the box.
        auto *fecha = qobject_cast<QLineEdit *>(d->Ficha->Editor("FECHAGESTION"));
        ASSERT_NE(fecha, nullptr);
        fecha->clear();
        QTest::keyClicks(fecha, "31022026");
        {
            GuionMensajes guion({});
            EXPECT_FALSE(d->bAceptarClick());
            ASSERT_EQ(guion.Mostrados().size(), 1u);
            EXPECT_EQ(guion.Mostrados()[0].texto, "La fecha 31/02/2026 no existe");
        }
        fecha->clear();
        QTest::keyClicks(fecha, "15032026");
        GuionMensajes guion({kSi});
        d->bAceptarClick();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "Esta seguro de grabar los cambios?");
    });
    frm.bNuevaTareaClick();
    ASSERT_EQ(frm.qryTareas->RecordCount(), 1);
    EXPECT_EQ(frm.grTareas->FooterText(0), "1") << "the tasks are counted in the footer";
    EXPECT_EQ(frm.qryTareas->FieldByName("GESTION_ENCARGADA").AsString(), "Sellar la junta de la bañera");
    EXPECT_EQ(TextoDe("select realizado || contrato from gestiones_detalle where codfinca = 12 and codigogestion = 1"), "NN");
    EXPECT_EQ(frm.qryTareas->FieldByName("FECHAGESTION").AsDateTime().date(), QDate(2026, 3, 15));

    // A follow-up on an incident being edited saves it first, checks included.
    frm.qryDatos->Edit();
    frm.qryDatos->FieldByName("REALIZADO") = "S";
    AlAbrirse<TfrmGestionSegui>([](TfrmGestionSegui *d) {
        GuionMensajes guion({});
        d->bAceptarClick();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "Debe indicar la descripción del seguimiento");
        d->Tabla->FieldByName("DESPASO") = "Avisado el fontanero";
        d->bAceptarClick();
    });
    {
        GuionMensajes guion({kSi});
        frm.bNuevoSeguimientoClick();
    }
    EXPECT_EQ(TextoDe("select realizado from gestiones where codfinca = 12 and codigo = 1"), "S");
    EXPECT_EQ(TextoDe("select despaso from gestiones_seguimiento where codfinca = 12 and codgestion = 1"),
              "Avisado el fontanero");
    EXPECT_EQ(frm.qrySeguimiento->RecordCount(), 1);

    // Deleting the follow-up, asked first.
    {
        GuionMensajes guion({kSi});
        frm.bEliminaSeguimientoClick();
        EXPECT_EQ(guion.Mostrados().at(0).texto, "¿Está seguro de eliminar el registro actual?");
    }
    EXPECT_EQ(TextoDe("select count(*) from gestiones_seguimiento where codfinca = 12 and codgestion = 1"), "0");
}

TEST_F(VentanaGestiones, LaImpresionLlevaLaGestionSuTareaYSuSeguimiento)
{
    TfrmGestiones frm(2, 12);
    const QString pdf = programa.filePath("gestion.pdf");
    ASSERT_TRUE(frm.bimprimirClick(pdf));
    const QString texto = pruebas::TextoPdf(pdf);
    for (const char *t : {"FICHA DE GESTIÓN", "CALLE MAYOR 12", "El ascensor se detiene entre plantas", "Ha enviado EMail",
                          "Revisar el motor y los frenos", "TELEFONO", "El técnico pide una pieza"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
}

} // namespace
