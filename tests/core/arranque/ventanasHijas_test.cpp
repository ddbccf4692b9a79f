// The main window's child windows: one of each name, the open one brought forward, a new one that
// cannot be prepared never shown, and every child freed before the databases close.
#include <gtest/gtest.h>

#include <stdexcept>

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "core/base/moduloDatos.h"
#include "core/arranque/uMain.h"
#include "core/arranque/ventanasHijas.h"
#include "core/comun/formularios.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "globales_prueba.h"
#include "support/entorno_prueba.h"
#include "ui/form.h"

namespace {

class VentanasHijasPrincipal : public ::testing::Test
{
protected:
    VentanasHijasPrincipal()
    {
        const QString ubicacion = entorno.Ubicacion();
        CierraBasesDatos();
        RutaBaseDatos = ubicacion;
        frm.show();
        frm.FormShow();
    }
    ~VentanasHijasPrincipal() override
    {
        for (const auto &m : imprevistos.Mostrados())
            ADD_FAILURE() << m.texto.toStdString();
    }
    // A child window of its own kind; `hechas` counts the ones made.
    ui::Form *Abre(const QString &nombre)
    {
        return AbreVentanaHija<ui::Form>(nombre, [this] {
            ++hechas;
            return new ui::Form;
        });
    }
    // The frames in the work area, the background's among them, once pending frees have run.
    qsizetype Marcos()
    {
        // The window first, then the frame it frees later.
        for (int vez = 0; vez < 2; ++vez)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return frm.mdiArea->subWindowList().size();
    }

    EntornoPrueba entorno;
    ProgramaPrueba programa;
    GuionMensajes imprevistos{{}};
    TMain frm;
    int hechas = 0;
};

TEST_F(VentanasHijasPrincipal, AbiertaDosVecesEsUnaVentanaQueVuelveAlFrente)
{
    ASSERT_EQ(Marcos(), 1) << "the background alone";
    ui::Form *primera = Abre("frmPrimera");
    EXPECT_EQ(primera->objectName(), "frmPrimera");
    EXPECT_TRUE(FormularioAbierto("frmPrimera"));
    ASSERT_NE(frm.mdiArea->activeSubWindow(), nullptr);
    EXPECT_TRUE(frm.mdiArea->activeSubWindow()->isMaximized());
    ui::Form *segunda = Abre("frmSegunda");
    EXPECT_EQ(frm.mdiArea->activeSubWindow()->widget(), segunda);

    EXPECT_EQ(Abre("frmPrimera"), primera);
    EXPECT_EQ(hechas, 2) << "the open one is not made again";
    EXPECT_EQ(Marcos(), 3);
    EXPECT_EQ(frm.mdiArea->activeSubWindow()->widget(), primera) << "brought forward";

    // Closed, it is freed with its frame, and the next call makes a new one.
    QPointer<ui::Form> cerrada = primera;
    primera->close();
    EXPECT_EQ(Marcos(), 2);
    EXPECT_TRUE(cerrada.isNull());
    EXPECT_FALSE(FormularioAbierto("frmPrimera"));
    Abre("frmPrimera");
    EXPECT_EQ(hechas, 3);
}

TEST_F(VentanasHijasPrincipal, UnaNuevaQueNoSePreparaNoSeMuestraYSeLibera)
{
    QPointer<ui::Form> hecha;
    const auto crea = [&] { return (hecha = new ui::Form).data(); };
    const auto falla = [](ui::Form &) { throw std::runtime_error("sin datos"); };
    EXPECT_THROW((AbreVentanaHija<ui::Form>("frmFalla", crea, falla)), std::runtime_error);
    EXPECT_TRUE(hecha.isNull());
    EXPECT_EQ(Marcos(), 1);
}

// The main window frees its children first: each still finds the databases open, and what it left
// pending is committed with them.
TEST_F(VentanasHijasPrincipal, CerrarLaPrincipalCierraAntesSusHijasQueLasBases)
{
    QPointer<ui::Form> hija = Abre("frmHija");
    bool conectadaAlLiberarla = false;
    QObject::connect(hija, &QObject::destroyed, [&] {
        conectadaAlLiberarla = dm->datos.Connected();
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL("UPDATE EMPRESA SET NOMBRE = 'DE LA HIJA'");
        q.ExecSQL();
    });
    frm.close();
    EXPECT_TRUE(hija.isNull());
    EXPECT_TRUE(conectadaAlLiberarla);
    EXPECT_TRUE(frm.mdiArea->subWindowList().isEmpty());
    EXPECT_FALSE(dm->datos.Connected());
    ASSERT_FALSE(AbreBasesDatos().has_value());
    EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM EMPRESA WHERE NOMBRE = 'DE LA HIJA'"), 1);
}

} // namespace
