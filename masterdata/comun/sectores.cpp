#include "masterdata/comun/sectores.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QPieLegendMarker>
#include <QPieSeries>
#include <QPieSlice>

#include "db/dataset.h"

std::vector<std::pair<QString, int>> CuentasSectores(db::Dataset &consulta)
{
    std::vector<std::pair<QString, int>> cuentas;
    for (; !consulta.Eof(); consulta.Next())
        cuentas.emplace_back(consulta.FieldByName(QStringLiteral("DESCRIPCION")).AsString().trimmed(),
                             consulta.FieldByName(QStringLiteral("CUANTOS")).AsInteger());
    return cuentas;
}

TGraficoSectores::TGraficoSectores(const QString &titulo, QWidget *parent) : QChartView(parent)
{
    auto *grafico = new QChart;
    grafico->setTitle(titulo);
    Sectores = new QPieSeries(grafico);
    grafico->addSeries(Sectores);
    setChart(grafico);
}

void TGraficoSectores::Pon(const std::vector<std::pair<QString, int>> &cuentas)
{
    Sectores->clear();
    for (const auto &[descripcion, cuantos] : cuentas)
        Sectores->append(descripcion, cuantos)->setLabelVisible(true);
    for (QLegendMarker *marca : chart()->legend()->markers(Sectores))
        if (auto *sector = qobject_cast<QPieLegendMarker *>(marca))
            marca->setLabel(QStringLiteral("%1 (%2)").arg(sector->slice()->label()).arg(sector->slice()->value()));
}
