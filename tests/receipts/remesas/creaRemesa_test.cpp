#include <gtest/gtest.h>

#include "core/comun/datosComunes.h"
#include "db/field.h"
#include "receipts/remesas/creaRemesa.h"
#include "receipts/recibos_prueba.h"

namespace {

TEST(CreaRemesa, UnaRemesaVaciaConSuTextoYFechaSinConfirmar)
{
    EntornoPrueba entorno;
    const struct { QString texto; QString guardado; const char *porque; } casos[] = {
        {QStringLiteral("recibo de garaje"), QStringLiteral("RECIBO DE GARAJE"), "upper case"},
        {QString(60, u'x'), QString(50, u'X'), "cut to the column's 50"},
        {QStringLiteral("calle ñandú"), QStringLiteral("CALLE ÑANDÚ"), "letters beyond ASCII too"},
    };
    int anterior = 1;    // the sample batch
    for (const auto &c : casos) {
        const int codigo = CreaRemesa(c.texto, QDate(2025, 11, 3));
        EXPECT_GT(codigo, anterior) << "above every batch: a new batch lists first";
        anterior = codigo;
        const QString donde = QStringLiteral(" from ALQ_REMESAS where CODREMESAS = %1").arg(codigo);
        EXPECT_EQ(db::ReadValue(dm->datos, dm->transacion, QStringLiteral("select TEXTOREMESA") + donde).toString(),
                  c.guardado)
            << c.porque;
        EXPECT_EQ(db::VariantToDateTime(
                      db::ReadValue(dm->datos, dm->transacion, QStringLiteral("select FECHAEMISION") + donde)),
                  QDateTime(QDate(2025, 11, 3), QTime(0, 0)));
        EXPECT_EQ(db::VariantToDateTime(
                      db::ReadValue(dm->datos, dm->transacion, QStringLiteral("select FECHACARGO") + donde)),
                  QDateTime(QDate(2025, 11, 3), QTime(0, 0)));
        EXPECT_EQ(
            db::VariantToDateTime(db::ReadValue(dm->datos, dm->transacion, QStringLiteral("select FALTA") + donde)),
            QDateTime(QDate::currentDate(), QTime(0, 0)));
        EXPECT_EQ(db::ReadValue(dm->datos, dm->transacion, QStringLiteral("select NUMERORECIBOS") + donde).toInt(), 0);
        EXPECT_EQ(db::ReadValue(dm->datos, dm->transacion, QStringLiteral("select EUROTOTAL") + donde).toDouble(), 0.0);
    }
}

} // namespace
