// Every ribbon command whose window is built is switched on once the program's modules register
// their actions; the ones still off are exactly those of the subsystems not built yet.
#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include "core/arranque/principal.h"
#include "documents/registro.h"
#include "invoicing/registro.h"
#include "masterdata/registro.h"
#include "receipts/registro.h"
#include "settlements/registro.h"

namespace {

// The main window runs these itself (TMain::accionPropia) or shows them as its language combo.
const QStringList PropiasDeLaVentana = {"Salir", "AbreWebFacturaeValidar", "AbreWebFacturaePresentar", "AbreManual",
                                        "AbreConfiguracion", "AbreUsuarios", "CambiaUsuario", "MuestraNombreEquipo",
                                        "SeleccionaBancoSucursal", "CambiaIdioma"};

// Commands that wait for a window of their own: expenses,
// settlements and tax returns (4), listings, letters, agenda and mail (5). One a line: the issue that
// builds the window takes its line off.
const QStringList Pendientes = {
    // 4
    // 5
};

TEST(ComandosCinta, SoloEsperanLosDeSubsistemasSinConstruir)
{
    RegistraMaestros();
    RegistraFacturacion();
    RegistraRecibos();
    RegistraDocumentos();
    RegistraLiquidaciones();
    QSet<QString> apagados, ordenes;
    for (const TComandoCinta &c : ComandosCinta()) {
        ordenes.insert(c.accion);
        if (!ComandoDisponible(c) && !PropiasDeLaVentana.contains(c.accion))
            apagados.insert(c.accion);
    }
    const QSet<QString> esperados(Pendientes.begin(), Pendientes.end());
    for (const QString &accion : apagados - esperados)
        ADD_FAILURE() << accion.toStdString() << " is built but its ribbon command is off";
    // A pending command that is switched on (or renamed) is taken off the list with it.
    for (const QString &accion : esperados - apagados)
        ADD_FAILURE() << accion.toStdString() << (ordenes.contains(accion) ? " is on" : " is no ribbon command");
}

} // namespace
