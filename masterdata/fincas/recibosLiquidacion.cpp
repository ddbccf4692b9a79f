#include "masterdata/fincas/recibosLiquidacion.h"

#include "core/base/moduloDatos.h"
#include "core/informes/uImprimir.h"
#include "db/dataset.h"
#include "masterdata/fincas/fincas.h"
#include "report/reportdataset.h"

bool ImprimeRecibosLiquidacion(int codigoLiquidacion)
{
    TfrmImprimir host;
    auto *listado = new db::Dataset(dm->datos, dm->transacion, &host);
    listado->SetSQL(QLatin1String(SqlRecibosLiquidacion));
    listado->ParamByName(QStringLiteral("CODIGOLIQUIDACION")) = codigoLiquidacion;
    listado->Open();
    new report::ReportDataset(QStringLiteral("fsListado"), listado, &host);
    host.tbEmpresa.Open();
    const bool hecho = host.CargaInforme(QString::fromLatin1(PlantillaRecibosLiquidacion)) && host.Previsualiza();
    listado->Close();
    return hecho;
}
