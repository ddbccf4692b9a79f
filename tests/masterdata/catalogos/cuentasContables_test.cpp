#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTest>

#include "core/comun/umensajes.h"
#include "masterdata/catalogos/cuentasContables.h"
#include "masterdata/catalogos/uCuentaConta.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"
#include "tests/masterdata/prueba_maestros.h"
#include "ui/dbcontrols.h"

namespace {


TEST(CuentasContables, ComprobacionesEnSuOrden)
{
    // Account 6220000 has code 1 in the list the check is given.
    const auto existe = [](const QString &cuenta, int codigo) { return cuenta == u"6220000" && codigo != 1; };
    const struct { TDatosCuenta datos; const char *texto; const char *campo; } casos[] = {
        {{0, QString(), QStringLiteral("X")}, TextoFaltaCuenta, "CUENTA"},
        {{0, QStringLiteral("6290000"), QStringLiteral("  ")}, TextoFaltaCuenta, "DESCRIPCION"},
        {{9, QStringLiteral(" 6220000 "), QStringLiteral("OTRA")}, TextoCuentaRepetida, "CUENTA"},
        {{1, QStringLiteral("6220000"), QStringLiteral("LA MISMA")}, nullptr, nullptr},    // itself, not another
        {{9, QStringLiteral("6290000"), QStringLiteral("NUEVA")}, nullptr, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.datos.cuenta.toStdString() + '|' + c.datos.descripcion.toStdString());
        EsperaRechazo(CompruebaCuentaContable(c.datos, existe), c.texto, c.campo);
    }
}

using Cuentas = PruebaVentanas;

QStringList Listadas(TfrmCuentaConta &w)
{
    QStringList cuentas;
    for (int fila = 0; fila < w.qryDatos->RecordCount(); ++fila)
        cuentas << db::VariantToString(w.qryDatos->RowValue(fila, w.qryDatos->FieldByName(QStringLiteral("CUENTA")).Index()));
    return cuentas;
}

TEST_F(Cuentas, ElSelectorNuncaListaLas430YDevuelveLaActual)
{
    const struct { const char *cuenta; const char *descripcion; const char *esperada; } casos[] = {
        {"", "", "6220000"},            // closed at once: the first account
        {"628", "", "6280000"},         // the number's start, in the whole list
        {"", "seguro", "6250000"},      // the description, in any case, anywhere in it
        {"", "CLIENTES", ""},           // only a 430 account has it: nothing listed, nothing returned
        {"", "'%", ""},                 // quotes and wildcards are text, found nowhere
    };
    for (const auto &c : casos) {
        QString cuenta = QStringLiteral("sin cambiar");
        AlAbrirseModal([&](QWidget *ventana) {
            auto *w = qobject_cast<TfrmCuentaConta *>(ventana);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->Ficha->Paginas()->currentWidget(), w->Listado->Pagina);
            EXPECT_FALSE(Listadas(*w).join(u' ').contains(QStringLiteral("430")));
            Escribe(w->edCuenta, QString::fromUtf8(c.cuenta));
            Escribe(w->edDescripcion, QString::fromUtf8(c.descripcion));
            w->close();
        });
        SeleccionaCuentaContable(cuenta);
        EXPECT_EQ(cuenta, QString::fromUtf8(c.esperada)) << c.cuenta << c.descripcion;
    }
}

TEST_F(Cuentas, AltaRepetidaYBorradoDeCuentasConGastos)
{
    auto *w = new TfrmCuentaConta;    // frees itself once closed
    w->qryDatos->Open();
    w->show();
    QTabWidget *paginas = w->Ficha->Paginas();
    w->Listado->MuestraLista();

    // Nuevo shows the form and locks the list page until the row is saved or given up.
    w->btnInsert->Click();
    EXPECT_EQ(paginas->currentIndex(), 0);
    EXPECT_FALSE(paginas->isTabEnabled(1));
    EXPECT_GT(w->qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger(), 7);    // past the sample accounts
    auto *cuenta = w->Ficha->EditorDe<ui::DBEdit>(QStringLiteral("CUENTA"));
    auto *descripcion = w->Ficha->EditorDe<ui::DBEdit>(QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(cuenta->maxLength(), 7);
    EXPECT_EQ(descripcion->maxLength(), 40);
    Escribe(cuenta, QStringLiteral("6280000"));
    Escribe(descripcion, QStringLiteral("AGUA"));
    {
        GuionMensajes guion({kSi});
        EXPECT_FALSE(w->bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(TextoCuentaRepetida));
    }
    cuenta->selectAll();
    Escribe(cuenta, QStringLiteral("6281000"));
    {
        GuionMensajes guion({kSi});
        EXPECT_TRUE(w->bPostClick());
    }
    EXPECT_TRUE(paginas->isTabEnabled(1));
    EXPECT_EQ(TextoDe(QStringLiteral("SELECT DESCRIPCION FROM CONTA_CUENTAS WHERE CUENTA = '6281000'")), QStringLiteral("AGUA"));

    // An account named by a live or a settled expense stays; another goes after the question.
    const struct { const char *cuenta; bool borrada; } casos[] = {{"6220000", false}, {"6230000", false}, {"6250000", true}};
    for (const auto &c : casos) {
        ASSERT_TRUE(w->qryDatos->Locate(QStringLiteral("CUENTA"), QString::fromUtf8(c.cuenta)));
        GuionMensajes guion({kSi});
        w->btnDelete->Click();
        ASSERT_EQ(guion.Mostrados().size(), 1u) << c.cuenta;
        EXPECT_EQ(guion.Mostrados()[0].texto, c.borrada ? QStringLiteral("¿Está seguro de eliminar el registro actual? ")
                                                        : QStringLiteral("Esta cuenta no se puede eliminar porque existen facturas o conceptos asociados"));
        EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM CONTA_CUENTAS WHERE CUENTA = '%1'").arg(QLatin1String(c.cuenta))),
                  c.borrada ? 0 : 1);
    }
    // A double click on the list opens the form.
    w->Listado->MuestraLista();
    emit w->Listado->Rejilla->doubleClicked();
    EXPECT_EQ(paginas->currentIndex(), 0);
    w->close();
    // Freed now, while its databases are still open: not by a later test's event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
