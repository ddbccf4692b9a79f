#include "masterdata/registro.h"

#include "masterdata/editores.h"
#include "masterdata/eligePropietario.h"
#include "masterdata/inmuebles.h"
#include "masterdata/uCatalogo.h"
#include "masterdata/uConceptos.h"
#include "masterdata/uConsumo.h"
#include "masterdata/uEmpresa.h"
#include "masterdata/uExpedidores.h"
#include "masterdata/uFincas.h"
#include "masterdata/uInmuebles.h"
#include "masterdata/uInquilinoHistorico.h"
#include "masterdata/uInquilinos.h"
#include "masterdata/uListadoContratos.h"
#include "masterdata/uMunicipio.h"
#include "masterdata/uPropietarios.h"
#include "masterdata/uProveedor.h"
#include "masterdata/uProveedor_ser.h"

namespace {

// A ribbon action that opens a window and takes no argument.
TAccionCinta Abre(void (*abre)())
{
    return [abre](const QString &) {
        abre();
        return true;
    };
}

} // namespace

const std::vector<std::pair<QString, TAccionCinta>> &AccionesMaestros()
{
    // Each register window adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = [] {
        std::vector<std::pair<QString, TAccionCinta>> a = {
            // Company data and issuers.
            {"AbreEmpresa", Abre(AbreEmpresa)},
            {"AbreExpedidores", Abre(AbreExpedidores)},
            // Buildings.
            {"FicheroFincas", Abre(FicheroFincas)},
            // Catalogs.
            {"AbreServiciosProveedor", Abre(AbreServiciosProveedor)},
            {"AbreMunicipios", Abre(AbreMunicipios)},
            // Units.
            {"AbreInmuebles", Abre(AbreInmuebles)},
            // Meter readings.
            {"AbreConsumos", Abre(AbreConsumos)},
            // Owners.
            {"AbrePropietarios", Abre(AbrePropietarios)},
            // Tenants and their history.
            {"AbreInquilinos", Abre(AbreInquilinos)},
            {"AbreHistoricoInquilinos", Abre(AbreHistoricoInquilinos)},
            // Supplier contracts.
            {"AbreListadoContratos", Abre(AbreListadoContratos)},
            {"BuscaInquilino", Abre(BuscaInquilinoSinFinca)},
            // Suppliers.
            {"AbreProveedores", Abre(AbreProveedores)},
        };
        for (const TCatalogoRejilla &c : CatalogosRejilla())
            a.emplace_back(c.accion, [&c](const QString &) {
                AbreCatalogo(c);
                return true;
            });
        return a;
    }();
    return acciones;
}

void RegistraMaestros()
{
    RegistraEditoresMaestros();
    AltaConcepto = AltaConceptoInmueble;
    ModificaConcepto = ModificaConceptoInmueble;
    SeleccionPropietario = [](const QString &codigo) {
        QString elegido = codigo;
        SeleccionaPropietario(elegido);
        return elegido;
    };
    for (const auto &[nombre, accion] : AccionesMaestros())
        RegistraAccionCinta(nombre, accion);
}
