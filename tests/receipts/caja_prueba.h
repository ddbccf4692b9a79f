#pragma once
// The receipts of building 212 for the invoice-control tests: batch 60 with receipts 9501-9509 of
// three owners in every state the windows tell apart, and settled copies of building 212 in a
// closed and an open settlement.
//
//   code  owner  amount  collected  issued      VeriFactu            other
//   9501  3      100     0          2025-03-01  (null)               domiciled
//   9502  3      100     40         2025-02-01  correcto
//   9503  1      100     100        2025-04-01  anulada              domiciled
//   9504  2      50      0          2025-05-10  rechazado
//   9505  3      80      0          2024-12-15  ''                   before owner 3's start
//   9506  3      70      0          2025-03-10  No obligado          returned, domiciled
//   9507  3      60      60         2025-03-15  aceptadoconerrores
//   9508  2      90      0          2025-07-01  (null)
//   9509  1      30      0          2025-01-20  (null)               cancelled 2025-02-01
// The fixture makes owner 3 send from 2025-01-01 (the sample's date) and owner 2 from 2025-06-01;
// owner 1 does not send.

#include <QString>

#include "support/entorno_prueba.h"

struct RecibosCajaDePrueba
{
    explicit RecibosCajaDePrueba(EntornoPrueba &e)
    {
        e.Ejecuta(QStringLiteral("INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO) "
                                 "VALUES (60, 'CAJA O''PRUEBA', '2025-01-01', '2025-01-05')"));
        const struct {
            int codigo, propietario;
            double importe, cobrado;
            const char *emision, *apeynom, *estado, *banco, *devuelto, *baja;
        } filas[] = {
            {9501, 3, 100, 0, "2025-03-01", "ANA RUIZ", nullptr, "2100", "N", nullptr},
            {9502, 3, 100, 40, "2025-02-01", "BEATRIZ SOL", "correcto", "", "N", nullptr},
            {9503, 1, 100, 100, "2025-04-01", "CARLOS PAZ", "anulada", "2100", "N", nullptr},
            {9504, 2, 50, 0, "2025-05-10", "DAVID O'NEIL", "rechazado", "", "N", nullptr},
            {9505, 3, 80, 0, "2024-12-15", "ELENA MAR", "", "", "N", nullptr},
            {9506, 3, 70, 0, "2025-03-10", "FELIX ROS", "No obligado", "0049", "S", nullptr},
            {9507, 3, 60, 60, "2025-03-15", "GLORIA VAL", "aceptadoconerrores", "", "N", nullptr},
            {9508, 2, 90, 0, "2025-07-01", "HUGO LIMA", nullptr, "", "N", nullptr},
            {9509, 1, 30, 0, "2025-01-20", "IRENE CASTRO", nullptr, "", "N", "2025-02-01"},
        };
        const auto texto = [](const char *t) {
            return t ? QStringLiteral("'%1'").arg(QString::fromUtf8(t).replace(QLatin1Char('\''), QLatin1String("''")))
                     : QStringLiteral("NULL");
        };
        for (const auto &f : filas)
            e.Ejecuta(QStringLiteral(
                          "INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, CODFINCA, CODPROPIETARIO, CODSERIE, "
                          "APEYNOM, INMUEBLE, PROPIETARIO, REFRECIBO, ULTFACTURA, EUROIMPORTE, AEUROIMPORTE, FECHAEMISION, "
                          "FECHACARGO, MESEMISION, ANOEMISION, TRIMESTRE, VERIFACTU_ESTADO, BANCO, DEVUELTO, FECHABAJA) "
                          "VALUES (%1, 60, 212, %2, 1, %3, 'CM REAL 45', 'PROPIETARIO %2', '%1', '%1', %4, %5, '%6', "
                          "'%6', 1, 2025, 1, %7, '%8', '%9', %10)")
                          .arg(f.codigo)
                          .arg(f.propietario)
                          .arg(texto(f.apeynom))
                          .arg(f.importe, 0, 'f', 2)
                          .arg(f.cobrado, 0, 'f', 2)
                          .arg(QLatin1String(f.emision))
                          .arg(texto(f.estado))
                          .arg(QLatin1String(f.banco))
                          .arg(QLatin1String(f.devuelto))
                          .arg(texto(f.baja)));
        e.Ejecuta(QStringLiteral("UPDATE ALQ_PROPIETARIOS SET VERIFACTU_ENTORNO = 'Activado modalidad Verifactu', "
                                 "VERIFACTU_FECHAINICIO = '2025-06-01' WHERE CODIGO = 2"));
        e.Ejecuta(QStringLiteral("UPDATE ALQ_PROPIETARIOS SET VERIFACTU_ENTORNO = 'Activado modalidad Verifactu' WHERE CODIGO = 3"));
    }
};

// Settled copies of building 212: 9520 of closed settlement 950, 9521 of the same whose batch is
// gone, 9522 of open settlement 951, and a copy of the live 9501 (listed among the live ones only).
struct HistoricoCajaDePrueba
{
    explicit HistoricoCajaDePrueba(EntornoPrueba &e)
    {
        e.Ejecuta(QStringLiteral("INSERT INTO LIQUIDACION (CODIGO, CODFINCA, CERRADA) VALUES (950, 212, 'S')"));
        e.Ejecuta(QStringLiteral("INSERT INTO LIQUIDACION (CODIGO, CODFINCA, CERRADA) VALUES (951, 212, 'N')"));
        const struct { int codigo, remesa, liquidacion; } copias[] = {
            {9520, 60, 950}, {9521, 999, 950}, {9522, 60, 951}, {9501, 60, 950}};
        for (const auto &c : copias)
            e.Ejecuta(QStringLiteral("INSERT INTO LIQUIDACION_ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, CODFINCA, "
                                     "CODPROPIETARIO, CODSERIE, APEYNOM, EUROIMPORTE, AEUROIMPORTE, FECHAEMISION, "
                                     "CODIGOLIQUIDACION) VALUES (%1, %2, 212, 3, 1, 'COPIA %1', 10, 10, '2024-10-01', %3)")
                          .arg(c.codigo)
                          .arg(c.remesa)
                          .arg(c.liquidacion));
    }
};
