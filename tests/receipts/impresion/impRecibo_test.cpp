// The layout of the print row: concept and reading texts, their columns, the bar code and its
// check digits, the bank text, the taxes by rate.
#include <gtest/gtest.h>

#include "receipts/impresion/impRecibo.h"
#include "core/comun/importes.h"

namespace {

// Checks the layout functions on lines built in memory, with no database behind them. Linea makes
// a charge with a description, a base and a type, and ConLectura adds meter readings to it; the
// tests pass such lines to the functions that write texts, place them in the twenty columns, or
// group taxes, and compare the result with tables of cases. The limits are tried from both sides:
// what just fits must be accepted, and one more must throw.
TLineaRecibo Linea(const char *texto, double base, const char *tipo = "Normal")
{
    TLineaRecibo l;
    l.desconcepto = QString::fromUtf8(texto);
    l.tipo = QString::fromUtf8(tipo);
    l.euroBase = base;
    return l;
}

// Works on its own copy of the line, so the result can be used directly inside a table of cases.
TLineaRecibo ConLectura(TLineaRecibo l, double anterior, double actual, double consumo)
{
    l.lecturaAnt = anterior;
    l.lecturaAct = actual;
    l.consumo = consumo;
    return l;
}

} // namespace

TEST(TextoConcepto, ImporteEnteroAlineadoALaDerecha)
{
    // A description is trimmed and padded or cut to 34 characters, and the amount is right-aligned
    // in the 10 that follow. A zero prints as a bare 0, without decimals. Longer amounts take
    // their room from the description and keep one blank before them: 100.000,00 leaves 33
    // characters and takes 11, and 1.234.567,89 leaves 31 and takes 13.
    const struct { const char *texto; double base; QString esperado; } casos[] = {
        {"RENTA", 750, QStringLiteral("RENTA").leftJustified(34) + QStringLiteral("    750,00")},
        {"  COMUNIDAD  ", 1234.5, QStringLiteral("COMUNIDAD").leftJustified(34) + QStringLiteral("  1.234,50")},
        {"SIN IMPORTE", 0, QStringLiteral("SIN IMPORTE").leftJustified(34) + QStringLiteral("         0")},
        {"DEVOLUCION", -12.3, QStringLiteral("DEVOLUCION").leftJustified(34) + QStringLiteral("    -12,30")},
        // From 100.000,00 the amount needs more than 9 characters: the description gives way, the
        // amount prints whole and the line keeps its width, so the amounts stay aligned.
        {"OBRAS DE REHABILITACION DE FACHADA", 100000, QStringLiteral("OBRAS DE REHABILITACION DE FACHAD") + QStringLiteral(" 100.000,00")},
        {"VENTA", 1234567.89, QStringLiteral("VENTA").leftJustified(31) + QStringLiteral(" 1.234.567,89")},
        {"UNA DESCRIPCION DE MAS DE TREINTA Y CUATRO LETRAS", 1, QStringLiteral("UNA DESCRIPCION DE MAS DE TREINTA ") + QStringLiteral("      1,00")},
    };
    for (const auto &c : casos) {
        const QString texto = TextoConcepto(QString::fromUtf8(c.texto), c.base);
        EXPECT_EQ(texto, c.esperado) << c.texto;
        // Checked apart from the text, so that a mistake in the padding of an expected value shows
        // up too.
        EXPECT_EQ(texto.size(), 44) << c.texto;
    }
}

TEST(TextoLectura, LecturasOValoresConComaDecimal)
{
    TLineaRecibo escrita = Linea("AGUA", 10);
    escrita.lecturas = QStringLiteral("  LECTURA 1.234 M3  ");
    // A reading already written as text is trimmed and padded to 40, its own point left as it is.
    // Otherwise the text is made from the three figures, with a decimal comma and no needless
    // decimals: 120.5 gives 120,5 and 130 stays 130. A previous reading of 0 still counts when the
    // others are not zero, as with a new meter.
    const struct { TLineaRecibo linea; bool tiene; QString texto; } casos[] = {
        {escrita, true, QStringLiteral("LECTURA 1.234 M3").leftJustified(40)},
        {ConLectura(Linea("AGUA", 10), 120.5, 130, 9.5), true,
         QStringLiteral("L.ANT:120,5 L.ACT:130 CONSUMO:9,5").leftJustified(40)},
        {ConLectura(Linea("GAS", 10), 0, 7, 7), true, QStringLiteral("L.ANT:0 L.ACT:7 CONSUMO:7").leftJustified(40)},
        {Linea("RENTA", 10), false, {}},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(TieneLecturas(c.linea), c.tiene) << c.linea.desconcepto.toStdString();
        // The text is asked for only when the line has readings; the last case has none to write.
        if (c.tiene) {
            EXPECT_EQ(TextoLectura(c.linea), c.texto);
        }
    }
}

TEST(ColocaConceptos, CadaLineaEnSuColumnaYSuLecturaDebajo)
{
    std::vector<TLineaRecibo> veinte;
    for (int i = 1; i <= 20; ++i)
        veinte.push_back(Linea(QStringLiteral("CONCEPTO %1").arg(i).toUtf8().constData(), i));
    std::vector<TLineaRecibo> nueveYLectura;
    for (int i = 1; i <= 7; ++i)
        nueveYLectura.push_back(Linea(QStringLiteral("C%1").arg(i).toUtf8().constData(), i));
    // The eighth line, and the only one here that needs two columns: it would take 8 and 9, but 9
    // belongs to the vehicle. It moves whole to 11 and 12, and column 8 stays empty.
    nueveYLectura.push_back(ConLectura(Linea("AGUA", 8), 1, 2, 1));
    const TVehiculo sinVehiculo{}, coche{QStringLiteral("SEAT"), QStringLiteral("IBIZA"), QStringLiteral("1234ABC")};
    // Twenty lines use the twenty columns: none is left out.
    std::map<int, QString> enVeinte, conVehiculo = {
        {8, QString()}, {9, QStringLiteral("MARCA:SEAT MODELO:IBIZA")}, {10, QStringLiteral("MATRICULA:1234ABC")},
        {11, TextoConcepto(QStringLiteral("AGUA"), 8)}, {12, QStringLiteral("L.ANT:1 L.ACT:2 CONSUMO:1").leftJustified(40)}};
    for (int i = 1; i <= 20; ++i)
        enVeinte[i] = TextoConcepto(QStringLiteral("CONCEPTO %1").arg(i), i);
    // The vehicle keeps columns 9 and 10; a line with readings that would straddle them starts at 11.
    for (int i = 1; i <= 7; ++i)
        conVehiculo[i] = TextoConcepto(QStringLiteral("C%1").arg(i), i);

    // Every column not named holds nothing.
    const struct { const char *caso; std::vector<TLineaRecibo> lineas; TVehiculo vehiculo; std::map<int, QString> esperados; } casos[] = {
        {"sin líneas", {}, sinVehiculo, {}},
        {"una lectura ocupa la columna siguiente", {ConLectura(Linea("AGUA", 8), 1, 2, 1), Linea("RENTA", 500)}, sinVehiculo,
         {{1, TextoConcepto(QStringLiteral("AGUA"), 8)}, {2, QStringLiteral("L.ANT:1 L.ACT:2 CONSUMO:1").leftJustified(40)},
          {3, TextoConcepto(QStringLiteral("RENTA"), 500)}}},
        {"veinte líneas", veinte, sinVehiculo, enVeinte},
        {"vehículo", nueveYLectura, coche, conVehiculo},
    };
    for (const auto &c : casos) {
        const TConceptosRecibo r = ColocaConceptos(c.lineas, false, c.vehiculo, false);
        // Stops the test if there are not twenty columns, because the loop below indexes them all.
        ASSERT_EQ(r.conceptos.size(), 20) << c.caso;
        // Columns are numbered from 1, as in their names, and the vector from 0. A column missing
        // from the map is expected to be empty, so a text that lands in the wrong place fails as
        // well.
        for (int columna = 1; columna <= 20; ++columna) {
            const auto esperado = c.esperados.find(columna);
            EXPECT_EQ(r.conceptos[columna - 1], esperado == c.esperados.end() ? QString() : esperado->second)
                << c.caso << ", CONCEPTO" << columna;
        }
    }
    // The last argument changes the wording of the vehicle's label, MODEL instead of MODELO. Index
    // 8 is CONCEPTO9.
    EXPECT_EQ(ColocaConceptos({Linea("RENTA", 1)}, false, coche, true).conceptos[8], QStringLiteral("MARCA:SEAT MODEL:IBIZA"));
}

TEST(ColocaConceptos, DesgloseRentaAumentosYOtros)
{
    // The type decides the block, in capitals or not: 21 + 9 = 30 of increases. A line with no
    // type falls among the other charges, which add up to 15.5 + 40 + 3 = 58.5; the rent, 700, is
    // in neither sum.
    const std::vector<TLineaRecibo> lineas = {
        Linea("RENTA", 700), Linea("IPC 2024", 21, "Aumentos"), Linea("ACTUALIZACION", 9, "aumentos"),
        ConLectura(Linea("AGUA", 15.5), 100, 110, 10), Linea("COMUNIDAD", 40),
        Linea("SIN CATALOGO", 3, ""),
    };
    const TConceptosRecibo r = ColocaConceptos(lineas, true, {}, false);
    EXPECT_EQ(r.conceptos[19], QStringLiteral("RENTA "));
    EXPECT_DOUBLE_EQ(r.rentaBase, 700);
    EXPECT_DOUBLE_EQ(r.aumentos, 30);
    EXPECT_DOUBLE_EQ(r.asimilados, 58.5);
    EXPECT_EQ(r.conceptos[0], TextoConcepto(QStringLiteral("IPC 2024"), 21));
    EXPECT_EQ(r.conceptos[1], TextoConcepto(QStringLiteral("ACTUALIZACION"), 9));
    // Only two increases, so the third column stays empty: the other charges do not move up to
    // fill the gap.
    EXPECT_TRUE(r.conceptos[2].isEmpty());
    // The other charges start at CONCEPTO10, each reading right under its own line.
    EXPECT_EQ(r.conceptos[9], TextoConcepto(QStringLiteral("AGUA"), 15.5));
    EXPECT_EQ(r.conceptos[10], QStringLiteral("L.ANT:100 L.ACT:110 CONSUMO:10").leftJustified(40));
    EXPECT_EQ(r.conceptos[11], TextoConcepto(QStringLiteral("COMUNIDAD"), 40));
    EXPECT_EQ(r.conceptos[12], TextoConcepto(QStringLiteral("SIN CATALOGO"), 3));

    // A rent with readings has them right above it.
    const TConceptosRecibo conLectura = ColocaConceptos({ConLectura(Linea("RENTA", 700), 1, 5, 4)}, true, {}, false);
    // The rent's label is in the last column, with no room under it for a reading; hence column
    // 19.
    EXPECT_EQ(conLectura.conceptos[18], QStringLiteral("L.ANT:1 L.ACT:5 CONSUMO:4").leftJustified(40));
    EXPECT_EQ(conLectura.conceptos[19], QStringLiteral("RENTA "));
}

TEST(ColocaConceptos, LoQueNoCabeSeRechazaEnVezDePerderse)
{
    std::vector<TLineaRecibo> veintiuna, diezAumentos, otrasOnce;
    for (int i = 0; i < 21; ++i)
        veintiuna.push_back(Linea("LINEA", i));
    for (int i = 0; i < 10; ++i)
        diezAumentos.push_back(Linea("IPC", i, "Aumentos"));
    for (int i = 0; i < 11; ++i)
        otrasOnce.push_back(Linea("OTRA", i));
    // Twenty lines, but the last one has a reading: 19 + 2 = 21 columns.
    std::vector<TLineaRecibo> casiLlenoConLectura(19, Linea("LINEA", 1));
    casiLlenoConLectura.push_back(ConLectura(Linea("AGUA", 1), 1, 2, 1));
    // In the breakdown each block has its own limit, whatever room the other has left: increases
    // have columns 1 to 9, the other charges 10 to 19, and the rent 20. A tenth increase or an
    // eleventh charge is therefore refused although columns are free elsewhere.
    const struct { const char *caso; std::vector<TLineaRecibo> lineas; bool desglose; bool cabe; } casos[] = {
        {"21 líneas", veintiuna, false, false},
        {"la lectura de la última no cabe", casiLlenoConLectura, false, false},
        {"20 líneas", std::vector<TLineaRecibo>(veintiuna.begin(), veintiuna.end() - 1), false, true},
        {"10 aumentos en 9 columnas", diezAumentos, true, false},
        {"9 aumentos", std::vector<TLineaRecibo>(diezAumentos.begin(), diezAumentos.end() - 1), true, true},
        {"11 otros en 10 columnas", otrasOnce, true, false},
    };
    for (const auto &c : casos) {
        if (c.cabe)
            EXPECT_NO_THROW(ColocaConceptos(c.lineas, c.desglose, {}, false)) << c.caso;
        else
            EXPECT_THROW(ColocaConceptos(c.lineas, c.desglose, {}, false), TExcesoConceptos) << c.caso;
    }
}

TEST(CodigoBarras, DigitosDeControlEImporte)
{
    // The digits come from the sum of the five numbers modulo 97. The expected values fit 100 less
    // the whole part of remainder x 100 / 97: 60 gives 61.86, so 39, and 52 gives 53.6, so 47. A
    // sum that is a multiple of 97, such as 97 + 291 = 388, gives 00 and not 100, which keeps the
    // text at two figures.
    const struct { qint64 emisora, sufijo, identificacion, referencia, importe; const char *dc; } casos[] = {
        {0, 0, 123, 4567, 12345, "39"},     // sum 17035, remainder 60
        {1234, 1, 56, 789, 10000, "47"},    // sum 12080, remainder 52
        {0, 0, 0, 97, 97 * 3, "00"},
        {0, 0, 0, 0, 1, "99"},
        {0, 0, 0, 0, 96, "02"},
        {0, 0, 1, 0, -123, "26"},           // a negative amount: -122 is 72 modulo 97
    };
    for (const auto &c : casos)
        EXPECT_EQ(CalculaDigitosControl(c.emisora, c.sufijo, c.identificacion, c.referencia, c.importe), QLatin1String(c.dc))
            << c.referencia << " " << c.importe;

    // Ten characters in every case. A negative amount is padded with blanks instead of zeros, and
    // an amount of eleven figures in cents keeps the first ten.
    const struct { double importe; const char *texto; } importes[] = {
        {2401.25, "0000240125"}, {0, "0000000000"}, {-1.23, "      -123"},
        {0.29, "0000000029"},    // 0.29 * 100 is 28.999...: whole cents are rounded, not cut
        {123456789.12, "1234567891"},
    };
    for (const auto &c : importes)
        EXPECT_EQ(TextoImporteBarras(c.importe), QLatin1String(c.texto)) << c.importe;

    // The check digits are passed in and not worked out again, so this tests only how the parts
    // are joined. The parts have 8 + 3 + 10 + 2 + 6 + 10 = 39 characters; the fixed 90507 in
    // front, a 0 before the reference and another at the end make 46.
    const QString codigo = CodigoBarras(QStringLiteral("00001234"), QStringLiteral("001"), QStringLiteral("0000000007"),
                                        QStringLiteral("47"), QStringLiteral("000012"), QStringLiteral("0000240125"));
    EXPECT_EQ(codigo, QStringLiteral("9050700001234001000000000074700001200002401250"));
    EXPECT_EQ(codigo.size(), 46);
}

TEST(TextoDomiciliacion, CuentaCompletaOOcultaConEtiqueta)
{
    const TCuentaImpresion cuenta{QStringLiteral("ES91"), QStringLiteral("2100"), QStringLiteral("0418"), QStringLiteral("45"),
                               QStringLiteral("0200051332")};
    // The spacing depends on both options: only the full account with a label has a blank after
    // the branch. A bank made of blanks counts as no bank.
    const struct { TCuentaImpresion cuenta; bool completo; const char *etiqueta, *esperado; } casos[] = {
        {cuenta, true, "", "ES912100041845020005133" "2"},
        {cuenta, false, "", "ES9121000418" "45**********"},
        {cuenta, true, "Domiciliado: ", "Domiciliado: ES9121000418 450200051332"},
        {cuenta, false, "Domiciliat: ", "Domiciliat: ES912100041845**********"},
        // No bank: no text, and no label alone.
        {{QStringLiteral("ES91"), QStringLiteral("  "), {}, {}, {}}, true, "Domiciliado: ", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TextoDomiciliacion(c.cuenta, c.completo, QString::fromUtf8(c.etiqueta)), QString::fromUtf8(c.esperado))
            << c.esperado;
}

TEST(PorcentajeRetencion, ElTipoDelCatalogoQueDaLaRetencionDeLaLinea)
{
    const std::vector<double> catalogo = {19, 15, 7, 21};
    // A catalogue rate is accepted when it gives the same withholding once rounded to cents. On
    // 0.10 the rates 19, 15 and 21 all give 0.02; the quotient is 20, as far from 19 as from 21,
    // and the expected one is 19, listed first. When no rate matches, the quotient itself is used,
    // rounded: 100 of 300 gives 33.33.
    const struct { double base, retencion, tipo; const char *caso; } casos[] = {
        {1000, 190, 19, "exact"},
        {123.45, 23.46, 19, "23.4555 rounded up: the quotient alone would say 19.0036"},
        {-1000, -190, 19, "a negative line"},
        {0.10, 0.02, 19, "a tiny base that several rates round to 2 cents: the one nearest the quotient"},
        {100, 12.5, 12.5, "a rate no longer in the catalog: the quotient"},
        {300, 100, 33.33, "the quotient to the hundredth"},
    };
    for (const auto &c : casos)
        EXPECT_DOUBLE_EQ(PorcentajeRetencion(c.base, c.retencion, catalogo), c.tipo) << c.caso;
}

TEST(AgrupaImpuestos, CadaTipoConLaBaseALaQueSeAplica)
{
    const std::vector<double> catalogo = {19, 15};
    const TImpuestosRecibo r = AgrupaImpuestos(
        {
            {.base = 750, .porcentajeIva = 21, .iva = 157.5, .retencion = 142.5},
            {.base = 1234.5, .porcentajeIva = 21, .iva = 259.25},
            {.base = 60},                                                   // untaxed: no group
            {.base = 100, .porcentajeIva = 10, .iva = 10, .retencion = 15},
            {.base = 80, .porcentajeIva = 4, .iva = 3.2},                   // cancelled by the next one
            {.base = -80, .porcentajeIva = 4, .iva = -3.2},
        },
        catalogo);
    // Three VAT rates go in and two groups come out: the 4 % lines cancel each other, 80 - 80 = 0,
    // and leave no group.
    ASSERT_EQ(r.iva.size(), 2u);
    EXPECT_DOUBLE_EQ(r.iva[0].porcentaje, 21);
    EXPECT_DOUBLE_EQ(r.iva[0].base, 1984.5);
    EXPECT_DOUBLE_EQ(r.iva[0].cuota, 416.75);
    EXPECT_DOUBLE_EQ(r.iva[1].porcentaje, 10);
    EXPECT_DOUBLE_EQ(r.iva[1].base, 100);
    EXPECT_DOUBLE_EQ(r.iva[1].cuota, 10);
    // Withholding rates are found from each line: 142.5 of 750 is 19 %, and 15 of 100 is 15 %. The
    // second line at 21 % has no withholding, so its 1234.5 is not in the base of 750.
    ASSERT_EQ(r.retencion.size(), 2u);
    EXPECT_DOUBLE_EQ(r.retencion[0].porcentaje, 19);
    EXPECT_DOUBLE_EQ(r.retencion[0].base, 750);
    EXPECT_DOUBLE_EQ(r.retencion[0].cuota, 142.5);
    EXPECT_DOUBLE_EQ(r.retencion[1].porcentaje, 15);
    EXPECT_DOUBLE_EQ(r.retencion[1].base, 100);

    // Sums in cents: ten lines of 0.1 make a base of exactly 1.
    const TImpuestosRecibo decimos = AgrupaImpuestos(std::vector<TLineaImpuestos>(10, {.base = 0.1, .porcentajeIva = 21, .iva = 0.02}), {});
    ASSERT_EQ(decimos.iva.size(), 1u);
    // Ten times 0.1 added up as doubles falls just short of 1, so the comparison is made in cents.
    EXPECT_EQ(Centimos(decimos.iva[0].base), 100);
    EXPECT_EQ(Centimos(decimos.iva[0].cuota), 20);
}

TEST(AgrupaImpuestos, MasTiposDeLosQueCabenSeRechazan)
{
    std::vector<TLineaImpuestos> cuatroIva, tresRetenciones;
    for (const double tipo : {21.0, 10.0, 4.0, 5.0})
        cuatroIva.push_back({.base = 100, .porcentajeIva = tipo, .iva = tipo});
    // On a base of 100 the amount withheld equals the rate, so each line makes a group of its own.
    for (const double tipo : {19.0, 15.0, 7.0})
        tresRetenciones.push_back({.base = 100, .retencion = tipo});
    for (const auto &lineas : {cuatroIva, tresRetenciones}) {
        // Caught by hand rather than with EXPECT_THROW, because the message matters too: VAT and
        // withholding must be refused with the same text.
        try {
            AgrupaImpuestos(lineas, {19, 15, 7});
            ADD_FAILURE() << "more rates than the print row holds were accepted";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(QString::fromStdString(e.what()), TextoExcesoImpuestos());
        }
    }
    // One rate fewer leaves three of VAT and two of withholding, exactly what the print row holds,
    // and both must be accepted.
    cuatroIva.pop_back();
    tresRetenciones.pop_back();
    EXPECT_EQ(AgrupaImpuestos(cuatroIva, {}).iva.size(), std::size_t(GruposIvaImpresos));
    EXPECT_EQ(AgrupaImpuestos(tresRetenciones, {19, 15, 7}).retencion.size(), std::size_t(GruposRetencionImpresos));
}
