#pragma once
// A browser's pie chart: one slice per description sized by its count, the count in the legend
// ("NAME (n)").

#include <utility>
#include <vector>

#include <QChartView>
#include <QString>

QT_BEGIN_NAMESPACE
class QPieSeries;
QT_END_NAMESPACE

namespace db {
class Dataset;
}

// The slices of an opened count query, row by row: its DESCRIPCION (trimmed) and its CUANTOS.
std::vector<std::pair<QString, int>> CuentasSectores(db::Dataset &consulta);

class TGraficoSectores : public QChartView
{
    Q_OBJECT
public:
    TGraficoSectores(const QString &titulo, QWidget *parent = nullptr);

    QPieSeries *Sectores;

    // The slices anew, in the order given.
    void Pon(const std::vector<std::pair<QString, int>> &cuentas);
};
