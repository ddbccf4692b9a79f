#include "documents/registro.h"

#include "documents/listados/listadosRecibos.h"
#include "documents/listados/listadosRegistros.h"
#include "masterdata/comun/listados.h"

const std::vector<std::pair<QString, TAccionCinta>> &AccionesDocumentos()
{
    // Each window of the subsystem adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = {
        {"ListadoFincas", AccionQueAbre(ListadoFincas)},
        {"ListadoInmuebles", AccionQueAbre(ListadoInmuebles)},
        {"ListadoInquilinos", AccionQueAbre(ListadoInquilinos)},
        {"ListadoPropietarios", AccionQueAbre(ListadoPropietarios)},
        {"ListadoPropietariosFincas", AccionQueAbre(ListadoPropietariosFincas)},
        {"ListadoDomiciliados", AccionQueAbre(ListadoDomiciliados)},
        {"ListadoConceptos", AccionQueAbre(ListadoConceptos)},
        {"ListadoVacios", AccionQueAbre(ListadoVacios)},
        {"ListadoFianzas", AccionQueAbre(ListadoFianzas)},
        {"ListadoContratosVencidos", AccionQueAbre(ListadoContratosVencidos)},
        {"ListadoRentasPendientes", AccionQueAbre(ListadoRentasPendientes)},
        {"ListadoRecibos", AccionQueAbre(ListadoRecibos)},
        {"ListadoPendientes", AccionQueAbre(ListadoPendientes)},
        {"ListadoBajas", AccionQueAbre(ListadoBajas)},
        {"ListadoConceptosAgrupados", AccionQueAbre(ListadoConceptosAgrupados)},
        {"ListadoRecibosCobrados", AccionQueAbre(ListadoRecibosCobrados)},
        {"ListadoHonorarios", AccionQueAbre(ListadoHonorarios)},
    };
    return acciones;
}

void RegistraDocumentos()
{
    for (const auto &[nombre, accion] : AccionesDocumentos())
        RegistraAccionCinta(nombre, accion);
    // The registers' own print buttons.
    RegistraServicio(ServicioListadoFincas, &ListadoFincas);
    RegistraServicio(ServicioListadoPropietarios, &ListadoPropietarios);
    RegistraServicio(ServicioListadoInquilinos, &ListadoInquilinos);
    RegistraServicio(ServicioImprimeConceptosFinca, &ImprimeConceptosFinca);
}
