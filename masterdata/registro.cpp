#include "masterdata/registro.h"

#include "masterdata/catalogos/abreCatalogo.h"
#include "masterdata/catalogos/uMunicipio.h"
#include "masterdata/comun/editores.h"
#include "masterdata/consumo/uConsumo.h"
#include "masterdata/empresa/uEmpresa.h"
#include "masterdata/empresa/uExpedidores.h"
#include "masterdata/fincas/uFincas.h"
#include "masterdata/inmuebles/inmuebles.h"
#include "masterdata/inmuebles/uConceptos.h"
#include "masterdata/inmuebles/uInmuebles.h"
#include "masterdata/inquilinos/uInquilinoHistorico.h"
#include "masterdata/inquilinos/uInquilinos.h"
#include "masterdata/propietarios/eligePropietario.h"
#include "masterdata/propietarios/uPropietarios.h"
#include "masterdata/proveedores/uListadoContratos.h"
#include "masterdata/proveedores/uProveedor.h"
#include "masterdata/proveedores/uProveedor_ser.h"

const std::vector<std::pair<QString, TAccionCinta>> &AccionesMaestros()
{
    // Each register window adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = [] {
        std::vector<std::pair<QString, TAccionCinta>> a = {
            // Company data and issuers.
            {"AbreEmpresa", AccionQueAbre(AbreEmpresa)},
            {"AbreExpedidores", AccionQueAbre(AbreExpedidores)},
            // Buildings.
            {"FicheroFincas", AccionQueAbre(FicheroFincas)},
            // Catalogs.
            {"AbreServiciosProveedor", AccionQueAbre(AbreServiciosProveedor)},
            {"AbreMunicipios", AccionQueAbre(AbreMunicipios)},
            // Units.
            {"AbreInmuebles", AccionQueAbre(AbreInmuebles)},
            // Meter readings.
            {"AbreConsumos", AccionQueAbre(AbreConsumos)},
            // Owners.
            {"AbrePropietarios", AccionQueAbre(AbrePropietarios)},
            // Tenants and their history.
            {"AbreInquilinos", AccionQueAbre(AbreInquilinos)},
            {"AbreHistoricoInquilinos", AccionQueAbre(AbreHistoricoInquilinos)},
            // Supplier contracts.
            {"AbreListadoContratos", AccionQueAbre(AbreListadoContratos)},
            {"BuscaInquilino", AccionQueAbre(BuscaInquilinoSinFinca)},
            // Suppliers.
            {"AbreProveedores", AccionQueAbre(AbreProveedores)},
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
