#pragma once
// What the registers' window tests share: their fixture, a value read back from the database, the
// cell editor a grid has open.

#include <gtest/gtest.h>

#include <optional>

#include <QLineEdit>
#include <QTest>
#include <QTableView>
#include <QVariant>

#include "core/base/moduloDatos.h"
#include "core/comun/rechazo.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "support/entorno_prueba.h"
#include "ui/dbgrid.h"

// A private copy of the databases; a message that no step of the test scripted is answered
// without being shown (so nothing waits on it) and fails the test.
class PruebaVentanas : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const MensajeMostrado &m : sinGuion.Mostrados())
            ADD_FAILURE() << "message not scripted: " << m.texto.toStdString();
    }
    EntornoPrueba entorno;
    GuionMensajes sinGuion{{}};
};

// The first column of the first row of `sql`, its parameter :CLAVE bound to `clave`, as text; "<ninguna>"
// when there is no row.
inline QString TextoDe(const QString &sql, const QVariant &clave = {})
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(sql);
    if (!clave.isNull())
        q.ParamByName(QStringLiteral("CLAVE")) = clave;
    q.Open();
    return q.IsEmpty() ? QStringLiteral("<ninguna>") : q.Fields(0).AsString().trimmed();
}

// The text editor open in a cell of the grid, or nullptr.
inline QLineEdit *CeldaAbierta(ui::DBGrid *rejilla)
{
    for (QLineEdit *caja : rejilla->View()->viewport()->findChildren<QLineEdit *>())
        if (caja->isVisible())
            return caja;
    return nullptr;
}

// Types `texto` into `control` key by key; letters outside ASCII (Á, Ñ, À) as the keyboard sends them,
// as text with no key code.
inline void Escribe(QWidget *control, const QString &texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 128)
            QTest::keyClick(control, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A check's answer: no refusal when `texto` is null, else that text naming that column.
inline void EsperaRechazo(const std::optional<TRechazo> &rechazo, const char *texto, const char *campo)
{
    ASSERT_EQ(rechazo.has_value(), texto != nullptr);
    if (rechazo) {
        EXPECT_EQ(rechazo->texto, QString::fromUtf8(texto));
        EXPECT_EQ(rechazo->campo, QLatin1String(campo));
    }
}
