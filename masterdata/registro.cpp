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
