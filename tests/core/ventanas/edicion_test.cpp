#include <gtest/gtest.h>

#include <memory>

#include <QPointer>
#include <QTest>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/busquedas.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/uAltaModiSQL.h"
#include "core/ventanas/uBuscaFinca.h"
#include "core/ventanas/uHijoM.h"
#include "core/ventanas/uMantenimientoSQL.h"
#include "core/ventanas/uMantenimientoSQLNuevo.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"
#include "ui/dbcontrols.h"

namespace {


// A second workstation on the same files, with a transaction of its own left open.
struct OtroPuesto
{
    explicit OtroPuesto(const EntornoPrueba &entorno)
    {
        datos.SetDatabaseName(entorno.Ubicacion() + QStringLiteral("/DATOS/datvsp33.IB"));
        datos.Open();
        transaccion.AddDatabase(datos);
        transaccion.StartTransaction();
    }
    void Ejecuta(const QString &sql) { datos.ExecuteImmediate(transaccion, sql); }
    db::Database datos;
    db::Transaction transaccion;
};

void PreparaFincas(TfrmHijoM &w)
{
    w.qryDatos->SetSQL(QStringLiteral("select CODIGO, NOMBRE_FINCA from ALQ_FINCAS order by CODIGO"));
    w.qryDatos->SetInsertSQL(QStringLiteral("insert into ALQ_FINCAS (CODIGO, NOMBRE_FINCA) values (:CODIGO, :NOMBRE_FINCA)"));
    w.qryDatos->SetModifySQL(QStringLiteral("update ALQ_FINCAS set NOMBRE_FINCA = :NOMBRE_FINCA where CODIGO = :OLD_CODIGO"));
    w.qryDatos->SetDeleteSQL(QStringLiteral("delete from ALQ_FINCAS where CODIGO = :OLD_CODIGO"));
    w.qryDatos->Open();
}

void PreparaInquilinos(TwndListaSQL &w)
{
    w.qryDatos->SetSQL(QStringLiteral("select CODIGO, APEYNOM from ALQ_INQUILINOS order by CODIGO"));
    w.IBUpdateSQL1.SetInsertSQL(QStringLiteral("insert into ALQ_INQUILINOS (CODIGO, APEYNOM) values (:CODIGO, :APEYNOM)"));
    w.IBUpdateSQL1.SetModifySQL(QStringLiteral("update ALQ_INQUILINOS set APEYNOM = :APEYNOM where CODIGO = :OLD_CODIGO"));
    w.IBUpdateSQL1.SetDeleteSQL(QStringLiteral("delete from ALQ_INQUILINOS where CODIGO = :OLD_CODIGO"));
    w.Campos[0] = {QStringLiteral("APEYNOM"), QStringLiteral("Nombre")};
    w.qryDatos->Open();
}

class Edicion : public ::testing::Test
{
protected:
    QString Nombre(const QString &tabla, const QString &columna, int codigo)
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("select %1 from %2 where CODIGO = %3").arg(columna, tabla).arg(codigo));
        q.Open();
        return q.IsEmpty() ? QStringLiteral("<ninguno>") : q.Fields(0).AsString().trimmed();
    }
    EntornoPrueba entorno;
};

TEST_F(Edicion, UnGrabadoRechazadoVuelveAEditarloYCerrarPregunta)
{
    // Another workstation holds building 7: the shared transaction does not wait, the save is refused.
    OtroPuesto otro(entorno);
    otro.Ejecuta(QStringLiteral("update ALQ_FINCAS set NOMBRE_FINCA = 'DEL OTRO' where CODIGO = 7"));

    auto *w = new TfrmHijoM;
    QPointer<TfrmHijoM> vivo(w);
    PreparaFincas(*w);
    auto *nombre = new ui::DBEdit(w->Panel3);
    nombre->SetDataSource(w->qryDatos);
    nombre->SetDataField(QStringLiteral("NOMBRE_FINCA"));
    w->show();
    ASSERT_TRUE(w->qryDatos->Locate(QStringLiteral("CODIGO"), 7));
    nombre->clear();
    QTest::keyClicks(nombre, QStringLiteral("LA MIA"));
    {
        GuionMensajes guion({kSi});
        w->btnpost->Click();
        ASSERT_EQ(guion.Mostrados().size(), 2u);
        const QString texto = guion.Mostrados()[1].texto;
        EXPECT_EQ(texto, QStringLiteral("Otro usuario está modificando este registro; inténtelo de nuevo más tarde"))
            << "the sentence alone, none of the engine's lines";
        EXPECT_EQ(guion.Mostrados()[1].tipo, kError);
    }
    // Back in edit with what was typed, and the toolbar with it.
    EXPECT_EQ(w->qryDatos->State(), db::DatasetState::Edit);
    EXPECT_EQ(w->qryDatos->FieldByName(QStringLiteral("NOMBRE_FINCA")).AsString(), QStringLiteral("LA MIA"));
    EXPECT_EQ(nombre->text(), QStringLiteral("LA MIA"));
    EXPECT_TRUE(w->btnpost->isEnabled());
    EXPECT_FALSE(w->bsalir->isEnabled());
    {   // Closing asks, and No keeps the window with the change.
        GuionMensajes guion({kNo});
        w->close();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("Existen datos pendientes de grabar,¿Desea cancelar los cambios?"));
        EXPECT_TRUE(w->isVisible());
    }
    // Once the other workstation is done, the same save goes through.
    otro.transaccion.Commit();
    {
        GuionMensajes guion({kSi});
        w->btnpost->Click();
        EXPECT_EQ(guion.Mostrados().size(), 1u);
    }
    EXPECT_EQ(w->qryDatos->State(), db::DatasetState::Browse);
    EXPECT_EQ(Nombre(QStringLiteral("ALQ_FINCAS"), QStringLiteral("NOMBRE_FINCA"), 7), QStringLiteral("LA MIA"));
    {
        GuionMensajes guion({});
        w->close();
        EXPECT_TRUE(guion.Mostrados().empty());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull());
}

TEST_F(Edicion, UnRegistroQueOtroPuestoBorroNoSeDaPorGrabado)
{
    std::unique_ptr<TfrmHijoM> w(new TfrmHijoM);
    PreparaFincas(*w);
    w->qryDatos->FetchAll();
    ASSERT_TRUE(w->qryDatos->Locate(QStringLiteral("CODIGO"), 212));
    {   // Deleted and committed by another workstation after this window read it.
        OtroPuesto otro(entorno);
        otro.Ejecuta(QStringLiteral("delete from ALQ_FINCAS where CODIGO = 212"));
        otro.transaccion.Commit();
    }
    w->qryDatos->Edit();
    w->qryDatos->FieldByName(QStringLiteral("NOMBRE_FINCA")) = "NUEVO NOMBRE";
    GuionMensajes guion({kSi});
    EXPECT_FALSE(w->bPostClick());
    ASSERT_EQ(guion.Mostrados().size(), 2u);
    EXPECT_EQ(guion.Mostrados()[1].texto, QStringLiteral("El registro ha sido modificado o borrado por otro usuario"));
    EXPECT_EQ(w->qryDatos->State(), db::DatasetState::Edit);
    EXPECT_EQ(w->qryDatos->FieldByName(QStringLiteral("NOMBRE_FINCA")).AsString(), QStringLiteral("NUEVO NOMBRE"));
    w->qryDatos->Cancel();
    w->qryDatos->CancelUpdates();
}

TEST_F(Edicion, CerrarTrasUnRechazoYDecirSiNoEscribeNada)
{
    OtroPuesto otro(entorno);
    otro.Ejecuta(QStringLiteral("update ALQ_FINCAS set NOMBRE_FINCA = 'DEL OTRO' where CODIGO = 7"));
    auto *w = new TfrmHijoM;
    PreparaFincas(*w);
    ASSERT_TRUE(w->qryDatos->Locate(QStringLiteral("CODIGO"), 7));
    w->qryDatos->Edit();
    w->qryDatos->FieldByName(QStringLiteral("NOMBRE_FINCA")) = "LA MIA";
    {
        GuionMensajes guion({kSi});
        w->btnpost->Click();
    }
    otro.transaccion.Commit();
    GuionMensajes guion({kSi});    // "¿Desea cancelar los cambios?": Sí
    w->show();
    w->close();
    EXPECT_EQ(guion.Mostrados().size(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Nombre(QStringLiteral("ALQ_FINCAS"), QStringLiteral("NOMBRE_FINCA"), 7), QStringLiteral("DEL OTRO"));
}

TEST_F(Edicion, UnBorradoRechazadoPorOtroPuestoSeExplicaYVuelve)
{
    // Not refused by references (that has each window's wording) but by the other workstation's lock.
    OtroPuesto otro(entorno);
    otro.Ejecuta(QStringLiteral("update ALQ_FINCAS set NOMBRE_FINCA = 'DEL OTRO' where CODIGO = 7"));
    std::unique_ptr<TfrmHijoM> w(new TfrmHijoM);
    PreparaFincas(*w);
    ASSERT_TRUE(w->qryDatos->Locate(QStringLiteral("CODIGO"), 7));
    GuionMensajes guion({kSi});
    w->btnDelete->Click();
    ASSERT_EQ(guion.Mostrados().size(), 2u);
    EXPECT_TRUE(guion.Mostrados()[1].texto.startsWith(QStringLiteral("Otro usuario está modificando este registro")));
    EXPECT_EQ(w->qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger(), 7);
    EXPECT_FALSE(w->qryDatos->UpdatesPending());
    otro.transaccion.Commit();
}

// The add dialog of the tests: the test sets the row's values, then presses Grabar or Terminar.
class TwndAltaPrueba : public TwndAltaModiSQL
{
public:
    explicit TwndAltaPrueba(QWidget *owner) : TwndAltaModiSQL(owner) {}
};

TEST_F(Edicion, UnAltaRechazadaEnUnaListaReabreElDialogoConLoTecleado)
{
    const struct { bool corrige; QString esperado; } casos[] = {
        {true, QStringLiteral("NUEVO INQUILINO")},    // the code corrected in the dialog opened again: written
        {false, QStringLiteral("<ninguno>")},         // the dialog left with Terminar: the change is given up
    };
    for (const auto &c : casos) {
        TwndMantenimientoSQL w;
        PreparaInquilinos(w);
        w.TFormAltaModi = ClaseDe<TwndAltaPrueba>();
        const int filas = w.qryDatos->RecordCount();
        std::vector<std::pair<TFormManten, QString>> dialogos;
        // First dialog: a code that exists already (tenant 1).
        AlAbrirseModal([&](QWidget *ventana) {
            auto *d = qobject_cast<TwndAltaModiSQL *>(ventana);
            ASSERT_TRUE(d);
            dialogos.emplace_back(d->Tipo, QString());
            d->Tabla->FieldByName(QStringLiteral("CODIGO")) = 1;
            d->Tabla->FieldByName(QStringLiteral("APEYNOM")) = "NUEVO INQUILINO";
            // The dialog that opens again after the refusal.
            AlAbrirseModal([&](QWidget *otra) {
                auto *d2 = qobject_cast<TwndAltaModiSQL *>(otra);
                ASSERT_TRUE(d2);
                dialogos.emplace_back(d2->Tipo, d2->Tabla->FieldByName(QStringLiteral("APEYNOM")).AsString());
                if (c.corrige) {
                    d2->Tabla->FieldByName(QStringLiteral("CODIGO")) = 900;
                    d2->SpeedButton2->click();
                } else {
                    d2->SpeedButton1->click();
                }
            });
            d->SpeedButton2->click();
        });
        GuionMensajes guion({});
        w.dxBarLargeButton1->Click();
        ASSERT_EQ(dialogos.size(), 2u);
        EXPECT_EQ(dialogos[0].first, fmAlta);
        EXPECT_EQ(dialogos[1], (std::pair<TFormManten, QString>{fmAlta, QStringLiteral("NUEVO INQUILINO")}));
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("Ya existe un registro con esos datos"));
        EXPECT_FALSE(w.qryDatos->UpdatesPending());
        EXPECT_EQ(w.qryDatos->State(), db::DatasetState::Browse);
        EXPECT_EQ(w.qryDatos->RecordCount(), c.corrige ? filas + 1 : filas);
        EXPECT_EQ(Nombre(QStringLiteral("ALQ_INQUILINOS"), QStringLiteral("APEYNOM"), 900), c.esperado);
        EXPECT_NE(Nombre(QStringLiteral("ALQ_INQUILINOS"), QStringLiteral("APEYNOM"), 1), QStringLiteral("NUEVO INQUILINO"));
        if (c.corrige)
            entorno.Ejecuta(QStringLiteral("delete from ALQ_INQUILINOS where CODIGO = 900"));
    }
}

TEST_F(Edicion, UnBorradoRapidoQuedaBorradoTrasBuscarYUnoRechazadoVuelveAlCerrar)
{
    auto *w = new TwndMANTENIMIENTOSQL_NUEVO;
    QPointer<TwndMANTENIMIENTOSQL_NUEVO> vivo(w);
    w->qryDatos->SetSQL(QStringLiteral("select CODIGO, NOMBRE_FINCA from ALQ_FINCAS order by CODIGO"));
    w->IBUpdateSQL1.SetDeleteSQL(QStringLiteral("delete from ALQ_FINCAS where CODIGO = :OLD_CODIGO"));
    w->Campos[0] = {QStringLiteral("NOMBRE_FINCA"), QStringLiteral("Finca")};
    w->btnBorrar->OnClick = [w] { w->btnBorrarClick(); };
    w->qryDatos->Open();
    w->show();

    // A building nothing refers to: deleted, and the next search keystroke does not bring it back.
    ASSERT_TRUE(w->qryDatos->Locate(QStringLiteral("CODIGO"), 212));
    {
        GuionMensajes guion({kSi});
        w->btnBorrar->Click();
    }
    QTest::keyClicks(w->edBuscar, QStringLiteral("A"));
    w->edBuscar->clear();
    EXPECT_FALSE(w->qryDatos->Locate(QStringLiteral("CODIGO"), 212));
    EXPECT_EQ(Nombre(QStringLiteral("ALQ_FINCAS"), QStringLiteral("CODIGO"), 212), QStringLiteral("<ninguno>"));

    // Building 12 has units: its quick delete is refused when the window closes, which then stays.
    ASSERT_TRUE(w->qryDatos->Locate(QStringLiteral("CODIGO"), 12));
    {
        GuionMensajes guion({kSi});
        w->btnBorrar->Click();
        w->close();
        ASSERT_EQ(guion.Mostrados().size(), 2u);
        EXPECT_EQ(guion.Mostrados()[1].texto, QStringLiteral("El registro está relacionado con datos de otras tablas"));
    }
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->qryDatos->Locate(QStringLiteral("CODIGO"), 12));
    {
        GuionMensajes guion({});
        w->close();
        EXPECT_TRUE(guion.Mostrados().empty());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull());
    EXPECT_EQ(Nombre(QStringLiteral("ALQ_FINCAS"), QStringLiteral("CODIGO"), 12), QStringLiteral("12"));
}

TEST_F(Edicion, LaBusquedaEsperaAUnaPausaAlTeclear)
{
    RetardoBusqueda = 60;
    TwndMantenimientoSQL w;
    PreparaInquilinos(w);
    int consultas = 0;
    w.qryDatos->AfterOpen = [&](db::Dataset &) { ++consultas; };
    w.show();
    w.dxBarLargeButton6->Click();
    QTest::keyClicks(w.edBuscar, QStringLiteral("EZ"));
    EXPECT_EQ(consultas, 0) << "nothing is asked while typing";
    // The pause is 60 ms; a loaded machine may deliver its timer late, so wait for the query, up to 5 s.
    (void)QTest::qWaitFor([&] { return consultas > 0; }, 5000);
    QTest::qWait(100);
    EXPECT_EQ(consultas, 1) << "one query once typing paused";
    for (int i = 0; i < w.qryDatos->RecordCount(); ++i)
        EXPECT_TRUE(db::VariantToString(w.qryDatos->RowValue(i, 1)).contains(QStringLiteral("EZ")));

    // A picker's Seleccionar takes a row of what was typed, even before the pause.
    QString campo = QStringLiteral("CODIGO");
    bool encontrado = false;
    AlAbrirseModal([](QWidget *ventana) {
        auto *d = qobject_cast<TTfrmBuscar *>(ventana);
        ASSERT_TRUE(d);
        d->cbCampos->setCurrentIndex(1);    // the name of the building
        QTest::keyClicks(d->edBuscar, QStringLiteral("RONDA"));
        QTest::keyClick(d->edBuscar, Qt::Key_Return);
    });
    BuscaFinca(campo, true, encontrado);
    RetardoBusqueda = 0;
    EXPECT_TRUE(encontrado);
    EXPECT_EQ(campo, QStringLiteral("7"));
}

} // namespace
