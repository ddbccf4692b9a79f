#include "core/arranque/arranque.h"

#include <QApplication>

#include "core/arranque/defines.h"
#include "core/arranque/moduloDatos.h"
#include "core/arranque/uMain.h"
#include "core/comun/errores.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/uHijoM.h"

std::optional<QString> AbreBasesDatos()
{
    try {
        dm->datos.Open();
        dm->dbInformes.Open();
        dm->transacion.SetActive(true);
        return std::nullopt;
    } catch (const db::Error &e) {
        try {
            CierraBasesDatos();
        } catch (const db::Error &) {
        }
        return e.Message();
    }
}

void CierraBasesDatos()
{
    dm->datos.Close();
    dm->dbInformes.Close();
    dm->transacion.SetActive(false);
}

int EjecutaVentanaPrincipal(QApplication &aplicacion)
{
    InstalaAvisoErrores();
    TMain ventana;
    ventana.showMaximized();
    const int resultado = aplicacion.exec();
    // The loop may end without the window's close (a session ending): the databases still close in order.
    ventana.FormClose();
    return resultado;
}
