// The review kinds and their yearly indexes: the years a new index takes (the last one follows the
// current year), a year added once with index 0 in year order, and an index typed written when
// another kind becomes current.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/statements.h"
#include "documents/revisiones/uTipoRevision.h"
#include "support/entorno_prueba.h"

namespace {

TEST(NuevoAnoIndice, AnosAdmitidos)
{
    const struct { const char *ano; int actual; const char *texto; } casos[] = {
        {"", 2026, "Debe indicar el nuevo año"},
        {"1899", 2026, "El nuevo año introducido no es correcto"},
        {"1900", 2026, ""},
        {"2030", 2026, ""},
        {"2031", 2026, "El nuevo año introducido no es correcto"},
        {"2031", 2030, ""},
        {"2036", 2035, ""},
        {"2037", 2035, "El nuevo año introducido no es correcto"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CompruebaNuevoAno(QString::fromLatin1(c.ano), c.actual).texto, QString::fromUtf8(c.texto)) << c.ano << " " << c.actual;
}

TEST(TiposRevision, NuevoAnoYSuIndice)
{
    EntornoPrueba entorno;
    TfrmTipoRevision frm;
    ASSERT_TRUE(frm.Abre());
    ASSERT_EQ(frm.qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger(), 1);
    ASSERT_EQ(frm.qryAnos->RecordCount(), 2);

    const QString anoNuevo = QString::number(QDate::currentDate().year() + 1);
    const auto anade = [&](const QString &ano) {
        GuionMensajes guion({});
        frm.bNuevoAnoClick();
        frm.edAno->setText(ano);
        frm.bAceptarAnoClick();
        return guion.Mostrados().empty() ? QString() : guion.Mostrados().back().texto;
    };
    EXPECT_EQ(anade(QStringLiteral("2023")), QStringLiteral("El nuevo año se ha generado correctamente"));
    EXPECT_EQ(anade(QStringLiteral("2025")), QStringLiteral("El año ya existe, no se ha podido crear"));
    QStringList anos;
    for (frm.qryAnos->First(); !frm.qryAnos->Eof(); frm.qryAnos->Next())
        anos << frm.qryAnos->FieldByName(QStringLiteral("ANO")).AsString() + u'=' + frm.qryAnos->FieldByName(QStringLiteral("INDICE")).AsString();
    EXPECT_EQ(anos, (QStringList{"2023=0", "2024=3.2", "2025=2.9"}));
    EXPECT_FALSE(anade(anoNuevo).isEmpty());

    // The index of 2023 typed, then the next kind made current: the index is written.
    ASSERT_TRUE(frm.qryAnos->Locate(QStringLiteral("ANO"), QVariantList{2023}));
    frm.qryAnos->Edit();
    frm.qryAnos->FieldByName(QStringLiteral("INDICE")) = 1.5;
    frm.qryAnos->Post();
    frm.qryDatos->Next();
    EXPECT_EQ(frm.qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger(), 2);
    EXPECT_EQ(db::ReadValue(dm->datos, dm->transacion,
                            QStringLiteral("select indice from contrato_tiporevisiondetalle where codtiporevision = 1 and ano = 2023"))
                  .toDouble(),
              1.5);

    // While the kind is being edited no year is added.
    frm.qryDatos->Edit();
    frm.qryDatos->FieldByName(QStringLiteral("DESCRIPCION")) = QStringLiteral("OTRO");
    GuionMensajes guion({});
    frm.bNuevoAnoClick();
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("Debe grabar previamente los cambios"));
}

} // namespace
