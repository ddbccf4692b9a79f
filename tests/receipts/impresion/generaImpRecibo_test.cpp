// The print row written from the receipt tables: every source in its column, the settled
// receipt's bank-counter data, and a receipt that cannot be laid out refused before any insert.
#include "receipts/prueba_impresion.h"

#include "receipts/impresion/impRecibo.h"

using pruebas::PruebaImpresion;
using pruebas::TRecibo;

namespace {

// Prints receipts from database rows and checks the print row that results. A test adds or changes
// receipts, lines and settings, calls GeneraImpRecibo, or GeneraImpReciboHistorico for a settled
// receipt, and uses the key it returns to load the row with Fila and read columns with Texto. The
// setup must be complete before the call, because the row is written then. Filas counts the print
// rows, which shows whether a call inserted one.
class GeneraImpReciboTest : public PruebaImpresion
{
};

} // namespace

TEST_F(GeneraImpReciboTest, ReciboDeMuestraConSusPartes)
{
    const int antes = Filas();
    const int clave = GeneraImpRecibo(9001, QString(), 0);
    EXPECT_EQ(Filas(), antes + 1);
    const auto fila = Fila(clave);
    // The amounts hang together: the two lines make 1234.5 + 750 = 1984.5 of taxable base, and
    // with 416.75 of VAT the debt is 2401.25. That same amount goes as 240125 cents into the check
    // digits and, padded to ten figures, into the bar code. The payment limit falls thirty days
    // after the issue date, from 1 to 31 March.
    const struct { const char *columna; QString valor; } casos[] = {
        {"NUMERORECIBO", QStringLiteral("0000000007")},
        {"FECHAEMISION", QStringLiteral("01/03/2024")},
        // Lines grouped and ordered by description: COMUNIDAD before RENTA.
        {"CONCEPTO1", TextoConcepto(QStringLiteral("COMUNIDAD"), 1234.5)},
        {"CONCEPTO2", TextoConcepto(QStringLiteral("RENTA"), 750)},
        {"CONCEPTO3", QString()},
        {"INQUILINO_CODIGO", QStringLiteral("0")},
        {"INQUILINO_NOMBRE", QStringLiteral("MARÍA PEÑA GÓMEZ")},
        {"NOMBRECOMUNIDAD", QStringLiteral("CL MAYOR 12 2 B")},
        {"TEXTOREMESA", QStringLiteral("RECIBOS MARZO 2024")},
        {"DEPARTAMENTO", QStringLiteral("0")},
        {"EMISORA", QStringLiteral("00000000")},
        {"SUFIJO", QStringLiteral("000")},
        {"PLAZO_PAGO", QStringLiteral("31/03/2024")},
        {"IDENTIFICACION", QStringLiteral("000001")},
        {"DC", CalculaDigitosControl(0, 0, 1, 7, 240125)},
        {"CODIGOBARRAS", CodigoBarras(QStringLiteral("00000000"), QStringLiteral("000"), QStringLiteral("0000000007"),
                                      CalculaDigitosControl(0, 0, 1, 7, 240125), QStringLiteral("000001"),
                                      QStringLiteral("0000240125"))},
        {"PROPIETARIO_NOMBRE", QStringLiteral("GARCÍA LÓPEZ, ANA")},
        {"PROPIETARIO_DOMICILIO", QStringLiteral("CL MAYOR 12 3 A")},
        {"PROPIETARIO_CPYPROVINCIA", QStringLiteral("28801 MADRID")},
        // Building 12 has two co-owners: the other one is the second owner, its quote a blank.
        {"PROPIETARIO2_NOMBRE", QStringLiteral("O BRIEN MARTÍN, JUAN")},
        {"PROPIETARIO2_CPYPROVINCIA", QStringLiteral("46011 VALENCIA")},
        {"NUMERO_FACTURA", QStringLiteral("0000000007")},
        {"CLIENTE_DOMICILIACION", QString()},
        {"IMPORTE_BASE_IVA", QStringLiteral("1984.5")},
        {"PAGADO", QStringLiteral("0")},
        {"DEUDA", QStringLiteral("2401.25")},
        {"CODRECAUDACION", QStringLiteral("9001")},
        {"NOTAS", QString()},
    };
    // Both sides are trimmed, so this loop checks the content of a column but not its padding; the
    // padding of the concept texts has tests of its own.
    for (const auto &c : casos)
        EXPECT_EQ(Texto(fila, c.columna).trimmed(), c.valor.trimmed()) << c.columna;
    // Each print writes a row of its own.
    EXPECT_NE(GeneraImpRecibo(9001, QString(), 0), clave);
}

TEST_F(GeneraImpReciboTest, NotaCuentaYDesglose)
{
    entorno.Ejecuta(QStringLiteral("INSERT INTO NOTAS (CODIGO, TITULO, DESCRIPCION) VALUES (5, 'AVISO', 'Nota larga ' || "
                                   "'que sigue en la segunda línea')"));
    // One receipt printed twice below, first with the ordinary layout and then with the breakdown,
    // so every difference between the two rows comes from the arguments of the call.
    Recibo({.codigo = 50, .importe = 123456.78, .banco = QStringLiteral("2100")});
    Linea(50, QStringLiteral("RENTA"), 100000, 1);
    Linea(50, QStringLiteral("IPC"), 23456.78, 5);
    Linea(50, QStringLiteral("AGUA"), 0, 2, QStringLiteral("CONTADOR 12 M3"));
    // Code 5 is the one given with the IPC line above. The type Aumentos is what makes the
    // breakdown count that line as a rent increase; the ordinary layout prints it like the others.
    entorno.Ejecuta(QStringLiteral("INSERT INTO CONCEPTOS_RECIBOS (CODIGO, DESCRIPCION, TIPO) VALUES (5, 'IPC', 'Aumentos')"));

    // The last argument is the code of the note: 5 brings the text of the row inserted in NOTAS,
    // and 0, in the breakdown below, leaves the column empty.
    const auto normal = Fila(GeneraImpRecibo(50, QStringLiteral("alq_recibo"), 5));
    EXPECT_EQ(Texto(normal, "NOTAS"), QStringLiteral("Nota larga que sigue en la segunda línea"));
    // The account is hidden here: IBAN prefix, bank, branch and control digits are printed, and
    // ten asterisks stand for the account number.
    EXPECT_EQ(Texto(normal, "CLIENTE_DOMICILIACION"), QStringLiteral("ES7921000813") + QStringLiteral("61**********"));
    // Whole amounts, each reading under its line.
    // Lines without readings first, then by description.
    EXPECT_TRUE(Texto(normal, "CONCEPTO1").endsWith(QStringLiteral("23.456,78")));
    EXPECT_TRUE(Texto(normal, "CONCEPTO2").endsWith(QStringLiteral(" 100.000,00")));
    // AGUA comes after RENTA although it sorts before it by name, because it has a reading. It
    // needs two columns, its own and the next one for the reading.
    EXPECT_EQ(Texto(normal, "CONCEPTO3"), TextoConcepto(QStringLiteral("AGUA"), 0));
    EXPECT_EQ(Texto(normal, "CONCEPTO4"), QStringLiteral("CONTADOR 12 M3").leftJustified(40));
    // The rent has its 100000 in CONCEPTO2; the separate amount is filled by the breakdown only.
    EXPECT_EQ(Texto(normal, "IMPORTE_RENTA_BASE"), QStringLiteral("0"));

    const auto desglose = Fila(GeneraImpRecibo(50, QLatin1String(PlantillaDesglose), 0));
    // In the breakdown the rent leaves only its label in the last column and its amount goes to
    // IMPORTE_RENTA_BASE. Increases start at CONCEPTO1 and the other charges at CONCEPTO10, with
    // the reading again just below its line.
    EXPECT_EQ(Texto(desglose, "CONCEPTO20"), QStringLiteral("RENTA "));
    EXPECT_EQ(Texto(desglose, "IMPORTE_RENTA_BASE"), QStringLiteral("100000"));
    EXPECT_EQ(Texto(desglose, "IMPORTE_AUMENTOS"), QStringLiteral("23456.78"));
    EXPECT_EQ(Texto(desglose, "CONCEPTO1"), TextoConcepto(QStringLiteral("IPC"), 23456.78));
    EXPECT_EQ(Texto(desglose, "CONCEPTO10"), TextoConcepto(QStringLiteral("AGUA"), 0));
    EXPECT_EQ(Texto(desglose, "CONCEPTO11"), QStringLiteral("CONTADOR 12 M3").leftJustified(40));
    EXPECT_EQ(Texto(desglose, "NOTAS"), QString());
}

TEST_F(GeneraImpReciboTest, ImpuestosPorTipoConLaBaseALaQueSeAplican)
{
    Recibo({.codigo = 70, .importe = 1100});
    // The line's total is derived from its parts: RENTA gives 1000 + 210 - 190 = 1020. VAT is
    // stored with its rate, but the withholding only as an amount, so the rate printed for it has
    // to be worked out from the base.
    const auto linea = [this](int clave, const char *texto, double base, double porcentaje, double iva, double retencion) {
        entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROBASE, "
                                       "PORCENTAJEIVA, EUROIVA, EURORETENCION, EUROIMPORTE) VALUES (%1, 70, '%2', %3, %4, %5, %6, %7)")
                            .arg(clave)
                            .arg(QLatin1String(texto))
                            .arg(base)
                            .arg(porcentaje)
                            .arg(iva)
                            .arg(retencion)
                            .arg(base + iva - retencion));
    };
    linea(7001, "RENTA", 1000, 21, 210, 190);
    linea(7002, "GARAJE", 100, 21, 21, 0);
    linea(7003, "AGUA", 50, 10, 5, 0);
    linea(7004, "BASURAS", 30, 0, 0, 0);
    const auto fila = Fila(GeneraImpRecibo(70, QString(), 0));
    // At 21 % the two lines add up to a base of 1000 + 100 = 1100 and a tax of 210 + 21 = 231.
    // BASURAS has no VAT, so its 30 stay out of IMPORTE_BASE_IVA: 1100 + 50 = 1150. Only RENTA has
    // a withholding, 190 of 1000, which is 19 %. Groups without a rate print zeros.
    const struct { const char *columna; const char *valor; } casos[] = {
        {"IVA_PORCENTAJE1", "21"}, {"IVA_BASE1", "1100"}, {"IVA_CUOTA1", "231"},
        {"IVA_PORCENTAJE2", "10"}, {"IVA_BASE2", "50"}, {"IVA_CUOTA2", "5"},
        {"IVA_PORCENTAJE3", "0"}, {"IVA_BASE3", "0"}, {"IVA_CUOTA3", "0"},
        {"IRPF_PORCENTAJE1", "19"}, {"IRPF_BASE1", "1000"}, {"IRPF_CUOTA1", "190"},
        {"IRPF_PORCENTAJE2", "0"}, {"IRPF_BASE2", "0"}, {"IRPF_CUOTA2", "0"},
        {"IMPORTE_BASE_IVA", "1150"}, {"IMPORTE_BASE_IRPF", "1000"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Texto(fila, c.columna), QLatin1String(c.valor)) << c.columna;
    // The sample invoice: its two lines at 21 %.
    const auto muestra = Fila(GeneraImpRecibo(9001, QLatin1String(PlantillaDesglose), 0));
    EXPECT_EQ(Texto(muestra, "IVA_PORCENTAJE1"), QStringLiteral("21"));
    EXPECT_EQ(Texto(muestra, "IVA_BASE1"), QStringLiteral("1984.5"));
    // Rounded line by line: 1234.5 gives 259.25 and 750 gives 157.5, together 416.75.
    EXPECT_EQ(Texto(muestra, "IVA_CUOTA1"), QStringLiteral("416.75"));
}

TEST_F(GeneraImpReciboTest, ReciboLiquidadoConLosDatosDeVentanilla)
{
    // The values are short on purpose, one with a leading blank: they must come out trimmed and
    // padded with zeros, ' 1234' as 00001234 and '1' as 001. Ten days from 1 March give the limit
    // of 11 March.
    entorno.Ejecuta(QStringLiteral("UPDATE CSB57 SET EMISORA = ' 1234', SUFIJO = '1', PLAZO_PAGO = 10, BANCOS = 'PAGUE EN CUALQUIER OFICINA'"));
    // With this setting the account is printed whole instead of with asterisks.
    entorno.Ejecuta(QStringLiteral("UPDATE CONFIGURACION SET IMPRIMIR_20DIGITOS = 'S'"));
    // The settled copy of receipt 9001 with an account; building 12's co-owners give the second owner.
    entorno.Ejecuta(QStringLiteral(
        "INSERT INTO LIQUIDACION_ALQ_VOLUNTA (CODRECAUDACION, CODINQUILINO, APEYNOM, NIF, INMUEBLE, REFRECIBO, FECHAEMISION, "
        "CODREMESAS, EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, AEUROIMPORTE, CODINMUEBLE, CODPROPIETARIO, CODFINCA, "
        "CODSERIE, ULTFACTURA, IBAN, BANCO, SUCURSAL, DC, CUENTA, CODIGOLIQUIDACION) VALUES (9001, 0, 'MARÍA PEÑA GÓMEZ', "
        "'12345678Z', 'CL MAYOR 12 2 B', '0000000007', '2024-03-01', 1, 1984.5, 416.75, 0, 2401.25, 2401.25, 102, 1, 12, 1, "
        "'0000000007', 'ES79', '2100', '0813', '61', '0123456789', 1)"));
    const auto fila = Fila(GeneraImpReciboHistorico(9001, QString()));
    // The settled copy has 2401.25 collected of 2401.25, hence a debt of 0, whereas the current
    // receipt 9001 shows the whole amount as owed.
    const struct { const char *columna; QString valor; } casos[] = {
        {"EMISORA", QStringLiteral("00001234")},
        {"SUFIJO", QStringLiteral("001")},
        {"PLAZO_PAGO", QStringLiteral("11/03/2024")},
        {"BANCOS", QStringLiteral("PAGUE EN CUALQUIER OFICINA")},
        {"CLIENTE_DOMICILIACION", QStringLiteral("Domiciliado: ES7921000813 610123456789")},
        {"DC", CalculaDigitosControl(1234, 1, 1, 7, 240125)},
        {"PAGADO", QStringLiteral("2401.25")},
        {"DEUDA", QStringLiteral("0")},
        {"PROPIETARIO2_NOMBRE", QStringLiteral("O BRIEN MARTÍN, JUAN")},
        {"NOTAS", QString()},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Texto(fila, c.columna).trimmed(), c.valor) << c.columna;
    // After the first five figures come the padded issuer, 00001234, and the suffix, 001, so the
    // bar code must use the same padded texts as the columns.
    EXPECT_TRUE(Texto(fila, "CODIGOBARRAS").startsWith(QStringLiteral("9050700001234001")));
}

TEST_F(GeneraImpReciboTest, LoQueNoSePuedeMaquetarNoSeInserta)
{
    Recibo({.codigo = 60});
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET CODSERIE = 99 WHERE CODRECAUDACION = 60"));
    Recibo({.codigo = 61, .refrecibo = QStringLiteral("A-61")});
    Recibo({.codigo = 62});
    for (int i = 0; i < 21; ++i)
        Linea(62, QStringLiteral("LINEA %1").arg(i), i);
    Recibo({.codigo = 64});
    for (const int tipo : {21, 10, 5, 4})
        entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROBASE, "
                                       "PORCENTAJEIVA, EUROIVA, EUROIMPORTE) VALUES (640 + %1, 64, 'TIPO %1', 100, %1, %1, 100 + %1)")
                            .arg(tipo));
    // Receipt 63 is never created above; that is its case.
    const struct { int recibo; const char *motivo; } casos[] = {
        {60, "no invoice series"},
        {61, "a receipt number that is not a number"},
        {62, "21 lines in 20 columns"},
        {63, "no such receipt"},
        {64, "four VAT rates in three groups"},
    };
    for (const auto &c : casos) {
        // Counted again for each case, so that a row left by one refusal would not be blamed on
        // the next.
        const int antes = Filas();
        // Any exception will do, since the causes differ; the row count that follows shows that
        // the refusal left nothing behind.
        EXPECT_ANY_THROW(GeneraImpRecibo(c.recibo, QString(), 0)) << c.motivo;
        EXPECT_EQ(Filas(), antes) << c.motivo;
    }
}

TEST_F(GeneraImpReciboTest, FechasDeRevisionYSegundoPropietarioDeUnaFincaConUnSoloCondueno)
{
    // One date set and the other null: the first prints with dots, the null one as an empty text.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_INMUEBLES SET FECHAULTREVISION = '2024-03-05', FECHAPROXREVISION = NULL WHERE CODIGO = 101"));
    // Building 120 has one co-owner row, owner 2's; the receipt is owner 1's.
    Recibo({.codigo = 90, .finca = 120});
    // The settled copy of the same receipt 90, with the same owner and building, so that the two
    // prints can be compared.
    entorno.Ejecuta(QStringLiteral(
        "INSERT INTO LIQUIDACION_ALQ_VOLUNTA (CODRECAUDACION, CODINQUILINO, APEYNOM, REFRECIBO, FECHAEMISION, CODREMESAS, "
        "EUROIMPORTE, CODINMUEBLE, CODPROPIETARIO, CODFINCA, CODSERIE) "
        "VALUES (90, 2, 'PAGADOR', '0000000090', '2024-03-01', 1, 100, 101, 1, 120, 1)"));
    const auto actual = Fila(GeneraImpRecibo(90, QString(), 0));
    const auto liquidado = Fila(GeneraImpReciboHistorico(90, QString()));
    EXPECT_EQ(Texto(actual, "FECHA_ULT_REVISION"), QStringLiteral("05.03.2024"));
    EXPECT_EQ(Texto(actual, "FECHA_PROXIMA_REVISION"), QString());
    // The two prints differ here: the current receipt shows no second owner for a building with a
    // single co-owner row, while the settled one shows that co-owner, owner 2.
    EXPECT_EQ(Texto(actual, "PROPIETARIO2_NOMBRE"), QString());
    EXPECT_EQ(Texto(liquidado, "PROPIETARIO2_NOMBRE"), QStringLiteral("O BRIEN MARTÍN, JUAN"));
}
