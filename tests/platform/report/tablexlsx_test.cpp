#include <gtest/gtest.h>

#include <QDateTime>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include "report/error.h"
#include "report/tablexlsx.h"
#include "support_db/zip_prueba.h"

namespace {

QString Parte(const QString &fichero, const QString &parte) { return pruebas::ParteZip(fichero, parte); }

TEST(ExportTableXlsx, LasColumnasVisiblesEnSuOrdenConNumerosYFechas)
{
    QStandardItemModel modelo(2, 4);
    modelo.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Oculta"), QStringLiteral("Calle"),
                                      QStringLiteral("Inicio")});
    const auto pon = [&](int fila, int columna, const QVariant &valor) { modelo.setData(modelo.index(fila, columna), valor, Qt::EditRole); };
    pon(0, 0, 7);
    pon(0, 1, QStringLiteral("SECRETO"));
    pon(0, 2, QStringLiteral("Peñíscola  "));
    pon(0, 3, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    pon(1, 0, 12.5);
    QTableView vista;
    vista.setModel(&modelo);
    vista.setColumnHidden(1, true);
    vista.horizontalHeader()->moveSection(2, 0);    // "Calle" shown first

    QTemporaryDir carpeta;
    const QString fichero = carpeta.filePath(QStringLiteral("lista.xlsx"));
    report::ExportTableXlsx(vista, fichero);
    const QString hoja = Parte(fichero, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString textos = Parte(fichero, QStringLiteral("xl/sharedStrings.xml"));
    EXPECT_FALSE(textos.contains(QStringLiteral("SECRETO"))) << "a hidden column stays out";
    EXPECT_FALSE(textos.contains(QStringLiteral("Oculta")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Peñíscola<"))) << "trailing blanks go";
    // Headings in row 1: Calle in A, Código in B, Inicio in C; the numbers as numbers under Código.
    EXPECT_TRUE(hoja.contains(QStringLiteral("<c r=\"B2\"><v>7</v></c>"))) << hoja.toStdString();
    EXPECT_TRUE(hoja.contains(QStringLiteral("<c r=\"B3\"><v>12.5</v></c>")));
    // 1 March 2024 is day 45352 of the spreadsheet's calendar.
    EXPECT_TRUE(hoja.contains(QStringLiteral("<v>45352</v>")));
    EXPECT_TRUE(hoja.contains(QStringLiteral("r=\"A1\"")) && hoja.contains(QStringLiteral("r=\"C1\"")));
    EXPECT_FALSE(hoja.contains(QStringLiteral("r=\"D1\""))) << "three columns shown, three written";
}

TEST(ExportTableXlsx, UnaCarpetaQueNoExisteEsUnError)
{
    QStandardItemModel modelo(1, 1);
    QTableView vista;
    vista.setModel(&modelo);
    EXPECT_THROW(report::ExportTableXlsx(vista, QStringLiteral("/no/existe/lista.xlsx")), report::Error);
}

} // namespace
