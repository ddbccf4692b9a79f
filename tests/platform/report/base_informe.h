#pragma once
// The report layer's own small database: print rows, their lines and a company, in a temporary
// folder, with the datasets the tests offer to templates.

#include <QStringList>
#include <QTemporaryDir>

#include "basedatos_temporal.h"
#include "report/reportdataset.h"

namespace pruebas {

// Rows 1 and 2 with their lines (1: RENTA 1234.50 and COMUNIDAD 750; 2: RENTA PLAZA GARAJE 60), the
// company, and a listing from 1000: three buildings of 50, 40 and 30 rows of 10, 2.50 and 1234.50.
inline const QStringList kEsquemaInforme = {
    "create table RECIBO (CODIGO integer not null primary key, NUMERO varchar(10), FECHA date, "
    "IMPORTE double precision, FINCA varchar(40), NOMBRE varchar(60), NOTAS varchar(200))",
    "create table LINEA (CODIGO integer not null primary key, RECIBO integer not null, CONCEPTO varchar(40), "
    "BASE double precision)",
    "create table EMPRESA (CODIGO integer not null primary key, NOMBRE varchar(60), LOGO blob sub_type 0)",
    "insert into RECIBO (CODIGO, NUMERO, NOMBRE) values (1, '1', 'MARÍA PEÑA GÓMEZ')",
    "insert into RECIBO (CODIGO, NUMERO, NOMBRE) values (2, '2', 'LUIS ORTEGA SANZ')",
    "insert into LINEA values (1, 1, 'RENTA', 1234.5)",
    "insert into LINEA values (2, 1, 'COMUNIDAD', 750)",
    "insert into LINEA values (3, 2, 'RENTA PLAZA GARAJE', 60)",
    "insert into EMPRESA (CODIGO, NOMBRE) values (1, 'ADMINISTRACIONES DEMO, S.L.')",
    "execute block as declare i integer = 0; declare n integer; begin while (i < 120) do begin n = 1000 + i; "
    "insert into RECIBO (CODIGO, NUMERO, FECHA, IMPORTE, FINCA, NOTAS) values (:n, :n, '2024-03-05', "
    "iif(:i < 50, 10, iif(:i < 90, 2.5, 1234.5)), iif(:i < 50, 'FINCA A', iif(:i < 90, 'FINCA B', 'FINCA C')), "
    "'notas de la fila ' || :i); "
    "i = i + 1; end end",
};

class BaseInforme
{
public:
    BaseInforme() : base(kEsquemaInforme), puesto(base.Ruta())
    {
        listado.SetSQL(QStringLiteral("select * from RECIBO where CODIGO >= 1000 order by FINCA, CODIGO"));
        recibo.SetSQL(QStringLiteral("select * from RECIBO where CODIGO in (1, 2) order by CODIGO"));
        lineas.SetSQL(QStringLiteral("select * from LINEA where RECIBO = :CODIGO order by CODIGO"));
        lineas.SetDataSource(&recibo);
        empresa.SetTableName(QStringLiteral("EMPRESA"));
    }

    BaseDatosTemporal base;
    Puesto puesto;
    QTemporaryDir carpeta;
    db::Dataset listado{puesto.transaccion}, recibo{puesto.transaccion}, lineas{puesto.transaccion};
    db::Table empresa{puesto.transaccion};
    report::ReportDataset fsListado{QStringLiteral("fsListado"), &listado};
    report::ReportDataset fsRecibo{QStringLiteral("fsRecibo"), &recibo};
    report::ReportDataset fsLineas{QStringLiteral("fsLineas"), &lineas};
    report::ReportDataset fsEmpresa{QStringLiteral("fsEmpresa"), &empresa};
    report::ReportDataset fsGastos{QStringLiteral("fsGastos"), nullptr};
};

} // namespace pruebas
