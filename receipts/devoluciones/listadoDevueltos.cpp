#include "receipts/devoluciones/listadoDevueltos.h"

#include "core/base/moduloDatos.h"
#include "core/informes/uImprimir.h"
#include "receipts/devoluciones/devueltos.h"

TDatosDevueltos::TDatosDevueltos(QObject *parent)
    : QObject(parent), qryRemesa(dm->datos, dm->transacion, this), qryListado(dm->datos, dm->transacion, this),
      tbEmpresa(dm->datos, dm->transacion, this), fsDatos(QStringLiteral("fsDatos"), &qryRemesa, this),
      fsListado(QStringLiteral("fsListado"), &qryListado, this), fsEmpresa(QStringLiteral("fsEmpresa"), &tbEmpresa, this)
{
    qryRemesa.SetSQL(QStringLiteral("SELECT * FROM ALQ_REMESAS WHERE CODREMESAS = :CODREMESAS"));
    qryListado.SetSQL(SqlListadoDevueltos());
    tbEmpresa.SetTableName(QStringLiteral("EMPRESA"));
}

TDatosDevueltos::~TDatosDevueltos() = default;

void TDatosDevueltos::Abre(int codremesas)
{
    Cierra();
    qryRemesa.ParamByName(QStringLiteral("CODREMESAS")) = codremesas;
    qryRemesa.Open();
    qryListado.ParamByName(QStringLiteral("CODREMESAS")) = codremesas;
    qryListado.Open();
    tbEmpresa.Open();
}

void TDatosDevueltos::Cierra()
{
    qryListado.Close();
    qryRemesa.Close();
    tbEmpresa.Close();
}

namespace {

// The host finds the list's datasets among its own children.
template <typename Salida>
bool EjecutaDevueltos(int codremesas, Salida salida)
{
    TfrmImprimir host;
    auto *datos = new TDatosDevueltos(&host);
    datos->Abre(codremesas);
    const bool hecho = host.CargaInforme(QString::fromLatin1(PlantillaDevueltos)) && salida(host);
    datos->Cierra();
    return hecho;
}

} // namespace

bool ImprimeDevueltos(int codremesas)
{
    return EjecutaDevueltos(codremesas, [](TfrmImprimir &host) { return host.Previsualiza(); });
}

bool GuardaDevueltos(int codremesas, const QString &fichero)
{
    return EjecutaDevueltos(codremesas, [&](TfrmImprimir &host) { return host.ExportaPDF(fichero); });
}
