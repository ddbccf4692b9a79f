/*
 * Two functions build complete sample structures for the tests that need a record and the software
 * that issues it. Each call returns a new value, so a test may change a field of its copy without
 * affecting another. The amounts, the dates and the link to the previous record agree with one
 * another, and a change to one of them has to be carried to the rest.
 */
#pragma once
// Sample values of the VeriFactu tests: the invoicing software's identity and one record.

#include "core/base/instalacion.h"
#include "invoicing/verifactu/huella.h"
#include "invoicing/verifactu/registrosVerifactu.h"

inline TRegistroSistemaInformatico SistemaPrueba()
{
    TRegistroSistemaInformatico s;
    s.NombreRazon = QStringLiteral("PRODUCTORA DE PRUEBA SL");
    s.nif = QStringLiteral("B87654321");
    s.NombreSistemaInformatico = QStringLiteral("QUORVANTE PENDARIL");
    s.IdSistemaInformatico = QStringLiteral("QP");
    s.Version = QStringLiteral("1.0");
    s.NumeroInstalacion = QStringLiteral("0001");
    s.TipoUsoPosibleSoloVerifactu = QStringLiteral("S");
    s.TipoUsoPosibleMultiOT = QStringLiteral("N");
    s.IndicadorMultiplesOT = QStringLiteral("N");
    s.codigoqr = QStringLiteral("https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR");
    return s;
}

inline TDatosRegistro DatosAltaPrueba()
{
    TDatosRegistro d;
    d.movimiento = QStringLiteral("alta");
    d.emisorNif = QStringLiteral("B12345674");
    d.emisorNombre = QStringLiteral("JOSE ALVAREZ RUIZ");
    d.numero = QStringLiteral("A0000000007");
    d.fecha = QStringLiteral("01-03-2024");
    d.tipoFactura = QStringLiteral("F1");
    d.destinatarioNombre = QStringLiteral("MARIA PEÑA GOMEZ");
    d.destinatarioNif = QStringLiteral("12345678Z");
    // The tax is 21 % of 1984.50, that is 416.745, rounded to 416.75. With the base it makes the
    // total of 2401.25 given below.
    d.desglose = DesgloseRecibo(QStringLiteral("01"), DesglosaIva({{1984.5, 416.75, 21}}));
    d.cuotaTotal = 416.75;
    d.importeTotal = 2401.25;
    // The previous link of the chain: same issuer, the number just before this one, and an earlier
    // date.
    d.anterior = {QStringLiteral("3C464DAF61ACB827C65FDA19F352A4E3BDC2C640E9E9FC4CC058073F38F12F60"), QStringLiteral("B12345674"),
                  QStringLiteral("28-02-2024"), QStringLiteral("A0000000006")};
    // A QDateTime built without a zone is in local time.
    d.generado = FechaHoraRegistro(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    return d;
}
