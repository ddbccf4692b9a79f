#pragma once
// Direct-debit receipts for the tests of the file selection and the writers, on a copy of the
// sample database. Owners 61 and 62 collect in the company's account, 63 in his own.
//
//   batch 61 (charge 2025-02-05): only company owners pending; 9603 paid, 9604 without bank,
//            9605 paid but for a fraction of a cent, 9606 of nothing: none of these four is debited
//   batch 62: a company owner's 9611 and 9613, and owner 63's 9612 partly paid (65.50 pending)
//   batch 63: owner 63's 9621 and owner 61's 9622
//   grouped remittance 61 (charge 2025-03-10): 9601, 9603 (paid), 9621 and 9622
//   batch 64, returned receipts: ALONSO 9632 (61), BENITEZ 9633 (63), CASTRO 9634 (61, collected
//            again), DIAZ 9636 (61), ZAPATA 9631 (63); 9635 (63) of the batch was never returned
//
// Receipt 9601 has two lines, written with the higher line code first; its unit 101 has the
// mandate date 2020-02-15. The other receipts have no unit.

#include <QString>

#include "support/entorno_prueba.h"

namespace pruebas {

struct ReciboDomiciliado
{
    int codigo = 0, remesa = 0, propietario = 0;
    double importe = 0, cobrado = 0;
    const char *nombre = "DEUDOR";
    const char *banco = "2100";
    const char *iban = "ES91";
    const char *devuelto = nullptr;
    int remesaBancaria = 0;
    int inmueble = 0;
};

inline QString Texto(const char *valor)
{
    return valor ? QStringLiteral("'%1'").arg(QString::fromUtf8(valor)) : QStringLiteral("NULL");
}

inline void InsertaRecibo(EntornoPrueba &e, const ReciboDomiciliado &r)
{
    e.Ejecuta(QStringLiteral(
                  "INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, CODPROPIETARIO, CODINMUEBLE, APEYNOM, NIF,"
                  " IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, CUENTA2, CUENTA3, EUROPRINCIPAL, EUROIVA, EUROIRPF,"
                  " EUROIMPORTE, AEUROIMPORTE, AEUROPRINCIPAL, REFRECIBO, REFDOMICI, DCREFDOMI, DIR, DIRNUM, DIRPISO,"
                  " DIRLETRA, POBLACION, PROVINCIA, CODPOSTAL, DEVUELTO, CODREMESA_BANCARIA, FECHAEMISION, MESEMISION,"
                  " ANOEMISION, TRIMESTRE)"
                  " VALUES (%1, %2, %3, %4, %5, '12345678Z', %6, %7, '0001', '00', '0000000000', '2100', '0001',"
                  " '0000000000', %8, 0, 0, %8, %9, %9, '%10', '00000%1', '7', 'CALLE MAYOR', '12', '2', 'A',"
                  " 'ALCALA', 'MADRID', '28801', %11, %12, '2025-01-01', 1, 2025, 1)")
                  .arg(r.codigo)
                  .arg(r.remesa)
                  .arg(r.propietario)
                  .arg(r.inmueble ? QString::number(r.inmueble) : QStringLiteral("NULL"))
                  .arg(Texto(r.nombre), Texto(r.iban), Texto(r.banco))
                  .arg(r.importe, 0, 'f', 4)
                  .arg(r.cobrado, 0, 'f', 4)
                  .arg(QStringLiteral("R%1").arg(r.codigo))
                  .arg(Texto(r.devuelto))
                  .arg(r.remesaBancaria ? QString::number(r.remesaBancaria) : QStringLiteral("NULL")));
}

struct DomiciliadosDePrueba
{
    explicit DomiciliadosDePrueba(EntornoPrueba &e)
    {
        for (const char *sql : {
                 "UPDATE EMPRESA SET NOMBRE = 'ADMINISTRACIONES DEMO, S.L.', CIF = 'B00000000', SUFIJO = '000',"
                 " IBAN = 'ES67', BANCO = '2100', SUCURSAL = '0001', DC = '00', CUENTA = '0000000000',"
                 " PRESENTADOR_NIF = 'B11111111', PRESENTADOR_NOMBRE = 'PRESENTADOR DEMO', PRESENTADOR_SUFIJO = '001'",
                 "INSERT INTO ALQ_PROPIETARIOS (CODIGO, APEYNOM, NIF, SUFIJO, IBAN, BANCO, SUCURSAL, DC, CUENTA,"
                 " DISCO_DOMICILIADOS) VALUES (61, 'PROPIETARIA UNO', '11111111H', '001', 'ES79', '0049', '0001',"
                 " '00', '1111111111', 'En la cuenta de la empresa')",
                 "INSERT INTO ALQ_PROPIETARIOS (CODIGO, APEYNOM, NIF, SUFIJO, IBAN, BANCO, SUCURSAL, DC, CUENTA,"
                 " DISCO_DOMICILIADOS) VALUES (62, 'PROPIETARIO DOS', '22222222J', '002', 'ES40', '0049', '0002',"
                 " '00', '2222222222', 'En la cuenta de la empresa  ')",
                 "INSERT INTO ALQ_PROPIETARIOS (CODIGO, APEYNOM, NIF, SUFIJO, IBAN, BANCO, SUCURSAL, DC, CUENTA,"
                 " DISCO_DOMICILIADOS) VALUES (63, 'PROPIETARIO TRES', '33333333P', '003', 'ES71', '0182', '0003',"
                 " '00', '3333333333', 'En la cuenta del propietario')",
                 "INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO)"
                 " VALUES (61, 'EMPRESA', '2025-02-01', '2025-02-05')",
                 "INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO)"
                 " VALUES (62, 'MIXTA', '2025-02-01', '2025-02-06')",
                 "INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO)"
                 " VALUES (63, 'DOS PROPIETARIOS', '2025-03-01', '2025-03-10')",
                 "INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO)"
                 " VALUES (64, 'DEVUELTOS', '2025-04-01', '2025-09-05')",
                 "INSERT INTO REMESAS_BANCARIAS (CODIGO, TEXTO, FECHACARGO, FECHAEMISION, APLICADO_DOMI)"
                 " VALUES (61, 'AGRUPADA', '2025-03-10', '2025-03-01', 'N')",
                 "UPDATE ALQ_INMUEBLES SET FECHA_MANDATO = '2020-02-15' WHERE CODIGO = 101"})
            e.Ejecuta(QString::fromUtf8(sql));
        const ReciboDomiciliado recibos[] = {
            {.codigo = 9601, .remesa = 61, .propietario = 61, .importe = 100, .remesaBancaria = 61, .inmueble = 101},
            {.codigo = 9602, .remesa = 61, .propietario = 62, .importe = 50.5},
            {.codigo = 9603, .remesa = 61, .propietario = 61, .importe = 100, .cobrado = 100, .remesaBancaria = 61},
            {.codigo = 9604, .remesa = 61, .propietario = 62, .importe = 70, .banco = ""},
            {.codigo = 9605, .remesa = 61, .propietario = 62, .importe = 60, .cobrado = 59.999},
            {.codigo = 9606, .remesa = 61, .propietario = 61, .importe = 0},
            {.codigo = 9611, .remesa = 62, .propietario = 61, .importe = 120},
            {.codigo = 9612, .remesa = 62, .propietario = 63, .importe = 85.5, .cobrado = 20},
            {.codigo = 9613, .remesa = 62, .propietario = 62, .importe = 30},
            {.codigo = 9621, .remesa = 63, .propietario = 63, .importe = 100, .remesaBancaria = 61},
            {.codigo = 9622, .remesa = 63, .propietario = 61, .importe = 200, .remesaBancaria = 61},
            {.codigo = 9631, .remesa = 64, .propietario = 63, .importe = 70, .nombre = "ZAPATA", .devuelto = "S"},
            {.codigo = 9632, .remesa = 64, .propietario = 61, .importe = 40, .nombre = "ALONSO", .devuelto = "S"},
            {.codigo = 9633, .remesa = 64, .propietario = 63, .importe = 55, .nombre = "BENITEZ", .devuelto = "S"},
            {.codigo = 9634, .remesa = 64, .propietario = 61, .importe = 45, .cobrado = 45, .nombre = "CASTRO",
             .devuelto = "S"},
            {.codigo = 9635, .remesa = 64, .propietario = 63, .importe = 35, .nombre = "ESTEBAN"},
            {.codigo = 9636, .remesa = 64, .propietario = 61, .importe = 25, .nombre = "DIAZ", .devuelto = "S"},
        };
        for (const auto &r : recibos)
            InsertaRecibo(e, r);
        for (const char *sql : {
                 "INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROBASE, EUROIMPORTE)"
                 " VALUES (9702, 9601, 'AGUA', 20, 22)",
                 "INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROBASE, EUROIMPORTE)"
                 " VALUES (9701, 9601, 'ALQUILER', 80, 78)"})
            e.Ejecuta(QString::fromUtf8(sql));
    }
};

} // namespace pruebas
