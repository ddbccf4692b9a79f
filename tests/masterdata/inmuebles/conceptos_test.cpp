#include <gtest/gtest.h>

#include <functional>

#include <QAbstractItemView>
#include <QPushButton>
#include <QTest>

#include "core/comun/umensajes.h"
#include "masterdata/inmuebles/conceptos.h"
#include "masterdata/inmuebles/uConceptos.h"
#include "support/modal.h"
#include "tests/masterdata/prueba_maestros.h"
#include "ui/dbcontrols.h"

namespace {

class Conceptos : public PruebaVentanas
{
protected:
    // Runs `accion` on the concept dialog that opens next; Cerrar when it is still open after it.
    static void EnElDialogo(std::function<void(TfrmConceptos &)> accion)
    {
        AlAbrirseModal([accion](QWidget *ventana) {
            auto *d = qobject_cast<TfrmConceptos *>(ventana);
            ASSERT_NE(d, nullptr);
            accion(*d);
            if (d->isVisible())
                d->bCerrar->click();
        });
    }
    // Chooses the row of `codigo` in a lookup as a click in its list does.
    static void Elige(ui::DBLookupComboBox *lista, int codigo)
    {
        const int fila = lista->findData(codigo);
        ASSERT_GE(fila, 0) << codigo;
        lista->setCurrentIndex(fila);
        emit lista->activated(fila);
    }
    static ui::DBLookupComboBox *Lista(TfrmConceptos &d, const char *columna)
    {
        return d.Ficha->EditorDe<ui::DBLookupComboBox>(QLatin1String(columna));
    }
    static void TecleaImporte(TfrmConceptos &d, const QString &texto)
    {
        auto *caja = d.Ficha->EditorDe<ui::DBNumberEdit>(QStringLiteral("EUROIMPORTE"));
        caja->setFocus();
        caja->selectAll();
        QTest::keyClick(caja, Qt::Key_Delete);
        Escribe(caja, texto);
    }
    QString Columna(const char *columna, int inmueble, int concepto)
    {
        return TextoDe(QStringLiteral("SELECT %1 FROM ALQ_CONCEPTOS WHERE CODINMUEBLE = %2 AND CODCONCEPTO = :CLAVE")
                           .arg(QLatin1String(columna))
                           .arg(inmueble),
                       concepto);
    }
    int Cuantos(int inmueble) { return entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_CONCEPTOS WHERE CODINMUEBLE = %1").arg(inmueble)); }
};

// A new concept starts at the rates of 0 % wherever they are in the catalog (here neither is code
// 1), numbered after the unit's concepts, with no flags, as an ordinary concept of amount 0; Cerrar
// leaves nothing behind.
TEST_F(Conceptos, AltaEmpiezaEnLasTasasCeroYCerrarNoDejaNada)
{
    entorno.Ejecuta(QStringLiteral("UPDATE COMUN_IVA SET PORCENTAJE = 5 WHERE CODIGO = 1"));
    entorno.Ejecuta(QStringLiteral("INSERT INTO COMUN_IVA (CODIGO, PORCENTAJE) VALUES (7, 0)"));
    entorno.Ejecuta(QStringLiteral("UPDATE COMUN_IRPF SET PORCENTAJE = 7 WHERE CODIGO = 1"));
    entorno.Ejecuta(QStringLiteral("INSERT INTO COMUN_IRPF (CODIGO, PORCENTAJE) VALUES (9, 0)"));
    bool visto = false;
    EnElDialogo([&](TfrmConceptos &d) {
        visto = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Alta y modificaciones de conceptos"));
        EXPECT_EQ(d.alta, 1);
        EXPECT_EQ(d.codigoinmueble, 101);
        db::Dataset &fila = *d.Tabla;
        EXPECT_EQ(fila.FieldByName("CODIGO").AsInteger(), 3) << "unit 101 has concepts 1 and 2";
        EXPECT_EQ(fila.FieldByName("CODINMUEBLE").AsInteger(), 101);
        EXPECT_EQ(fila.FieldByName("CODTIPOIVA").AsInteger(), 7);
        EXPECT_EQ(fila.FieldByName("CODTIPOIRPF").AsInteger(), 9);
        EXPECT_EQ(Lista(d, "CODTIPOIVA")->currentData().toInt(), 7) << "the list shows the rate chosen";
        for (const char *marca : {"IVA", "RETENCION", "LIQUIDABLE", "REDONDEAR"})
            EXPECT_EQ(fila.FieldByName(QLatin1String(marca)).AsString(), QStringLiteral("N")) << marca;
        EXPECT_EQ(fila.FieldByName("EUROIMPORTE").AsFloat(), 0.0);
        EXPECT_EQ(fila.FieldByName("RENTA_NUEVA_REVISION").AsFloat(), 0.0);
        EXPECT_EQ(d.cbTipo->currentText(), QString::fromUtf8(TipoOrdinario));
        EXPECT_EQ(d.cbConcepto->currentIndex(), -1);
        Elige(d.cbConcepto, 3);
        TecleaImporte(d, QStringLiteral("12"));
    });
    AltaConceptoInmueble(101);
    EXPECT_TRUE(visto);
    EXPECT_EQ(Cuantos(101), 2);
}

// Changing opens the unit's row of that receipt concept; the type shown is the one given, trimmed,
// and is saved as shown. A type that is neither of the two is shown and kept as it is, not turned
// into "Se genera recibo y se pone a 0".
TEST_F(Conceptos, ModificarMuestraElTipoYLoGuardaSinReescribirlo)
{
    const struct { const char *tipo; const char *mostrado; int elementos; } casos[] = {
        {"Concepto ordinario", "Concepto ordinario", 2},
        {"  Concepto ordinario  ", "Concepto ordinario", 2},
        {"Se genera recibo y se pone a 0", "Se genera recibo y se pone a 0", 2},
        {"Revisión IPC", "Revisión IPC", 3},       // another type: offered beside the two, and kept
        {"", "", 2},                                // none: none chosen, and none written
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo);
        EnElDialogo([&](TfrmConceptos &d) {
            EXPECT_EQ(d.alta, 0);
            EXPECT_EQ(d.Tabla->FieldByName("CODIGO").AsInteger(), 2);
            EXPECT_EQ(d.cbConcepto->currentText(), QStringLiteral("COMUNIDAD"));
            EXPECT_EQ(d.cbTipo->currentText(), QString::fromUtf8(c.mostrado));
            EXPECT_EQ(d.cbTipo->count(), c.elementos);
            d.bAceptar->click();
            EXPECT_FALSE(d.isVisible());
        });
        ModificaConceptoInmueble(101, 2, QString::fromUtf8(c.tipo));
        EXPECT_EQ(Columna("IPC", 101, 2), QString::fromUtf8(c.mostrado));
    }
    // Cerrar gives a change up.
    EnElDialogo([&](TfrmConceptos &d) { TecleaImporte(d, QStringLiteral("99")); });
    ModificaConceptoInmueble(101, 2, QString::fromUtf8(TipoOrdinario));
    EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM ALQ_CONCEPTOS WHERE CODINMUEBLE = 101 AND CODCONCEPTO = 2 AND EUROIMPORTE = 45.5"), 1);
}

// Aceptar's checks in their order; each refusal leaves the dialog open with what was typed.
TEST_F(Conceptos, AceptarCompruebaEnSuOrden)
{
    const struct {
        bool alta;
        int concepto;          // the receipt concept changed (0: adding)
        int elegido;           // the receipt concept chosen (0: none)
        const char *mensaje;   // nullptr: saved
        int filas;             // unit 101's concepts afterwards
    } casos[] = {
        {true, 0, 0, TextoFaltaConcepto, 2},
        {true, 0, 1, TextoConceptoRepetido, 2},     // the unit bills its rent already
        {true, 0, 3, nullptr, 3},
        {false, 2, 1, TextoConceptoRepetido, 3},    // changed into another the unit has: billed twice
        {false, 2, 2, nullptr, 3},                  // kept as it is
        {false, 2, 4, nullptr, 3},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << c.alta << " " << c.concepto << " -> " << c.elegido);
        GuionMensajes guion({});
        bool abierto = false;
        EnElDialogo([&](TfrmConceptos &d) {
            if (c.elegido)
                Elige(d.cbConcepto, c.elegido);
            TecleaImporte(d, QStringLiteral("30"));
            d.bAceptar->click();
            abierto = d.isVisible();
            if (abierto) {
                EXPECT_EQ(d.Tabla->FieldByName("EUROIMPORTE").AsFloat(), 30.0);
            }
        });
        c.alta ? AltaConceptoInmueble(101) : ModificaConceptoInmueble(101, c.concepto, QString::fromUtf8(TipoOrdinario));
        EXPECT_EQ(abierto, c.mensaje != nullptr);
        if (c.mensaje) {
            ASSERT_EQ(guion.Mostrados().size(), 1u);
            EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(c.mensaje));
            EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
        } else {
            EXPECT_TRUE(guion.Mostrados().empty());
            EXPECT_EQ(Columna("DESCRIPCION", 101, c.elegido),
                      TextoDe("SELECT DESCRIPCION FROM CONCEPTOS_RECIBOS WHERE CODIGO = :CLAVE", c.elegido));
        }
        EXPECT_EQ(Cuantos(101), c.filas);
    }
    EXPECT_EQ(Columna("CODIGO", 101, 3), QStringLiteral("3"));
}

// Two receipt concepts may share a description: the one chosen is saved, by its code.
TEST_F(Conceptos, ElConceptoElegidoEsElDeSuCodigo)
{
    entorno.Ejecuta(QStringLiteral("INSERT INTO CONCEPTOS_RECIBOS (CODIGO, DESCRIPCION, TIPO, IPC) "
                                   "VALUES (9, 'BASURAS', 'Normal', 'Concepto ordinario')"));
    EnElDialogo([&](TfrmConceptos &d) {
        Elige(d.cbConcepto, 9);
        d.bAceptar->click();
    });
    AltaConceptoInmueble(102);
    EXPECT_EQ(Columna("DESCRIPCION", 102, 9), QStringLiteral("BASURAS"));
    EXPECT_EQ(Cuantos(102), 1);
}

// The flags follow the percentages of the rates chosen; an empty amount is 0 and an amount is kept
// in whole cents, halves away from zero.
TEST_F(Conceptos, MarcasDeLasTasasEImporte)
{
    const struct { int concepto, iva, irpf; const char *importe; const char *marcas; const char *centimos; } casos[] = {
        {1, 1, 1, "", "N N", "0"},
        {2, 4, 1, "1500", "S N", "150000"},
        {3, 1, 2, "10,005", "N S", "1001"},      // 1000.4999... once the double is scaled
        {4, 4, 2, "99,994", "S S", "9999"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.concepto);
        EnElDialogo([&](TfrmConceptos &d) {
            Elige(d.cbConcepto, c.concepto);
            Elige(Lista(d, "CODTIPOIVA"), c.iva);
            Elige(Lista(d, "CODTIPOIRPF"), c.irpf);
            TecleaImporte(d, QString::fromUtf8(c.importe));
            d.bAceptar->click();
        });
        AltaConceptoInmueble(102);
        EXPECT_EQ(Columna("IVA || ' ' || RETENCION", 102, c.concepto), QString::fromUtf8(c.marcas));
        // Exactly the cents: a fraction left over would show in the difference.
        EXPECT_EQ(Columna("CAST(EUROIMPORTE * 100 AS INTEGER) || ':' || "
                          "CAST((EUROIMPORTE * 100 - CAST(EUROIMPORTE * 100 AS INTEGER)) * 1000000 AS INTEGER)",
                          102, c.concepto),
                  QString::fromUtf8(c.centimos) + QStringLiteral(":0"));
    }
}

// A letter or a digit typed in "Concepto" opens its list at what was typed; Backspace and the
// arrows do not.
TEST_F(Conceptos, TeclearEnElConceptoAbreSuLista)
{
    const struct { Qt::Key tecla; char texto; bool abre; } casos[] = {
        {Qt::Key_C, 'c', true}, {Qt::Key_B, 'B', true}, {Qt::Key_5, '5', true},
        {Qt::Key_Backspace, 0, false}, {Qt::Key_Down, 0, false}, {Qt::Key_Left, 0, false},
    };
    EnElDialogo([&](TfrmConceptos &d) {
        for (const auto &c : casos) {
            if (c.texto)
                QTest::keyClick(d.cbConcepto, c.texto);
            else
                QTest::keyClick(d.cbConcepto, c.tecla);
            EXPECT_EQ(d.cbConcepto->view()->isVisible(), c.abre) << int(c.tecla);
            d.cbConcepto->hidePopup();
        }
    });
    AltaConceptoInmueble(102);
}

// The receipt-concepts button opens their window and reads the list again, on its last row.
TEST_F(Conceptos, ElBotonDeConceptosReleeLaLista)
{
    bool catalogo = false;
    EnElDialogo([&](TfrmConceptos &d) {
        const int antes = d.cbConcepto->count();
        AlAbrirseModal([&](QWidget *ventana) {
            catalogo = ventana->objectName() == QStringLiteral("frmConceptosRecibo");
            entorno.Ejecuta(QStringLiteral("INSERT INTO CONCEPTOS_RECIBOS (CODIGO, DESCRIPCION, TIPO, IPC) "
                                           "VALUES (9, 'SEGURO', 'Normal', 'Concepto ordinario')"));
            ventana->close();
        });
        d.bConceptosRecibo->click();
        EXPECT_EQ(d.cbConcepto->count(), antes + 1);
        EXPECT_GE(d.cbConcepto->findText(QStringLiteral("SEGURO")), 0);
        EXPECT_EQ(d.qryConceptosRecibo->RecNo(), d.qryConceptosRecibo->RecordCount());
    });
    AltaConceptoInmueble(102);
    EXPECT_TRUE(catalogo);
}

} // namespace
