#include "arranque.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "defines.h"
#include "moduloDatos.h"
#include "umensajes.h"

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
    if (const auto fallo = AbreBasesDatos()) {
        MostrarMensaje(QStringLiteral("Imposible conectar con la base de datos: ") + *fallo, 1, 4);
        return 1;
    }
    QMainWindow marco;
    marco.setWindowTitle(QStringLiteral("Quorvante Pendaril Gestión de Alquileres"));
    marco.setCentralWidget(new QMdiArea(&marco));
    marco.showMaximized();
    AplicacionIniciada = 1;
    const int resultado = aplicacion.exec();
    try {
        CierraBasesDatos();
    } catch (const db::Error &e) {
        MostrarMensaje(e.Message(), 1, 4);
        return 1;
    }
    return resultado;
}
