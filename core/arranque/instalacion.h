#pragma once
// Installation settings kept beside the program (quorvante.ini in the program folder): the database
// account and the web addresses the program opens. Nothing here is built into the program.

#include <QString>

struct TConfiguracionInstalacion
{
    QString usuarioBaseDatos = QStringLiteral("SYSDBA");
    // The administrator password of the database server; empty for the embedded engine.
    QString claveBaseDatos;
    QString webProducto;
    QString webFacturaeValidar;
    QString webFacturaePresentar;
    // The two panels of the status bar.
    QString textoProducto = QStringLiteral("Quorvante Pendaril Gestión de Alquileres");
    QString textoSoporte;
};

// The settings file of a program folder.
QString FicheroInstalacion(const QString &rutaPrograma);
// Missing file or keys leave the defaults.
TConfiguracionInstalacion LeeInstalacion(const QString &fichero);

extern TConfiguracionInstalacion Instalacion;
