/*
 * Supplies the window of a building's rental units with its fields, page layout, starting values,
 * checks and procedure calls, and with the rules for concepts added in its grid. Column names tie
 * the parts together: the pages place the fields of CamposInmueble by name, the starting values
 * are keyed by them, and a contract refusal names the field at fault. Of the concept functions,
 * ConceptoRecibo reads the catalog and TipoDeConcepto settles the type, while ConceptoAsociado and
 * NuevoCodigoConcepto inspect the rows held in the grid's dataset, unsaved ones included. Database
 * work shares the connection and transaction of dm.
 */
#include "masterdata/inmuebles/inmuebles.h"

#include <algorithm>

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "core/comun/fechas.h"
#include "core/base/textos.h"
#include "db/dataset.h"
#include "db/field.h"
#include "masterdata/comun/direccion.h"

namespace {

// Gives "01" to "20". The padding to two digits is part of the value, so 7 is listed as "07"; the
// default set in ValoresNuevoInmueble has to be one of these texts.
QStringList ClavesTicketBai()
{
    QStringList claves;
    for (int i = 1; i <= 20; ++i)
        claves << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return claves;
}

} // namespace

const std::vector<CampoFicha> &CamposInmueble()
{
    // Built on the first call and shared by reference afterwards, so it cannot hold anything that
    // depends on the building: the four tenant lists carry SqlInquilinosFinca with its :CODFINCA
    // still to be bound. The review percentage and next review date are read-only but lack
    // NoSeGraba, whereas IMPORTE_RECIBO has it because CALCULACUOTA stores that amount and a copy
    // saved from the window could undo it. Similar names are separate columns: REFCATAS is edited
    // and REFCATASTRAL hidden, as are FIANZA_IMPORTE and FIANZA.
    static const std::vector<CampoFicha> campos = {
        {"CODIGO", {}, Editor::Ninguno},
        {"CODIGOINMUEBLE", "Código", Editor::Entero, SoloDigitos},
        CampoOculto("CODFINCA"),
        // The unit's address.
        CampoTexto("DIRSIGLA", "Sigla"),
        CampoTexto("DIR", "Nombre de la calle"),
        CampoTexto("DIRNUM", "Num./Bloq./Port./Esc."),
        CampoTexto("DIRPISO", "Planta"),
        CampoTexto("DIRLETRA", "Puerta"),
        CampoTexto("POB", "Municipio"),
        CampoTexto("CP", "C.Postal", Mayusculas | SoloDigitos),
        CampoTexto("PROVINCIA", "Provincia"),
        CampoTexto("REFCATAS", "Referencia catastral"),
        CampoTexto("CEDULA", "Cédula de habitabilidad"),
        CampoLista("ENERGETICA", "Eficiencia energética",
              {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"),
               QStringLiteral("F"), QStringLiteral("G")}),
        // The tenants and the payer: the window gives their lists the building's tenants.
        CampoConsulta("CODINQUILINO1", "Inquilino", SqlInquilinosFinca, 30, RetrocesoVacia),
        CampoConsulta("CODINQUILINO2", "1er Subrogado", SqlInquilinosFinca, 30, RetrocesoVacia),
        CampoConsulta("CODINQUILINO3", "2º Subrogado", SqlInquilinosFinca, 30, RetrocesoVacia),
        CampoConsulta("CODPAGADOR", "Pagador", SqlInquilinosFinca, 30, RetrocesoVacia),
        CampoConsulta("CODTIPO_DEPARTAMENTO", "Tipo Departamento", "SELECT CODIGO, DESCRIPCION FROM TIPO_DEPARTAMENTOS ORDER BY CODIGO"),
        CampoTexto("MODULO", "Módulo"),
        {"SUPERFICIE", "Superficie", Editor::Numero},
        {"VOLUMEN", "Volumen", Editor::Numero},
        CampoTexto("VEHICULO_MARCA", "Marca Vehiculo"),
        CampoTexto("VEHICULO_MODELO", "Modelo Vehículo"),
        CampoTexto("VEHICULO_MATRICULA", "Matricula"),
        CampoCasilla("VACIO", "Vacio"),
        // The contract.
        CampoTexto("NUMEROCONTRATO", "Contrato"),
        {"FECHAINICIO", "Inicio", Editor::Fecha},
        {"FECHAVENCIMIENTO", "Vencimiento", Editor::Fecha},
        {"RENTA", "Renta", Editor::Importe},
        {"MESESREVISION", "Meses entre revisión", Editor::Entero},
        CampoConsulta("CODTIPOREVISION", "Tipo Revisión", "SELECT CODIGO, DESCRIPCION FROM CONTRATO_TIPOREVISION ORDER BY CODIGO"),
        {"FECHAULTREVISION", "Última revisión", Editor::Fecha},
        {"PORCENTAJEREVISION", "% Últ.revisión", Editor::Numero, SoloLectura},
        {"FECHAPROXREVISION", "Próxima Rev.", Editor::Fecha, SoloLectura},
        CampoConsulta("CODSERIE", "Serie", "SELECT CODIGO, DESCRIPCION FROM SERIE_FACTURACION ORDER BY CODIGO", 30),
        // Read-only until F10 is pressed in it (the window's own key handling).
        {"ULTFACTURA", "Ultima Factura", Editor::Texto, SoloLectura | SoloDigitos},
        // The mandate reference and the receipt figures belong to the receipts and the quota.
        {"REFDOMICI", "Ref.Domiciliacion", Editor::Texto, SoloLectura | NoSeGraba},
        CampoConsulta("COD_PREFERENCIA_PAGO", "Preferencia de pago", "SELECT CODIGO, DESCRIPCION FROM PREFERENCIA_PAGOS ORDER BY DESCRIPCION", 30),
        {"IMPORTE_RECIBO", "IMPORTE DEL RECIBO", Editor::Importe, SoloLectura | NoSeGraba},
        {"FECHA_1ER_RECIBO", "Fecha 1er. Recibo", Editor::Fecha, SoloLectura | NoSeGraba},
        {"FECHA_ULT_RECIBO", "Fecha Ult. Recibo", Editor::Fecha, SoloLectura | NoSeGraba},
        {"ULTIMA_REFRECIBO", "Última Referencia", Editor::Texto, SoloLectura | NoSeGraba},
        // The two guarantors.
        CampoTexto("AVAL_AVALISTA", "Nombre"), CampoTexto("AVAL2_AVALISTA", "Nombre"),
        CampoTexto("AVAL_NIF", "Dni"), CampoTexto("AVAL2_NIF", "Dni"),
        CampoTexto("AVAL_DIRECCION", "Dirección"), CampoTexto("AVAL2_DIRECCION", "Dirección"),
        CampoTexto("AVAL_MUNICIPIO", "Municipio"), CampoTexto("AVAL2_MUNICIPIO", "Municipio"),
        CampoTexto("AVAL_CP", "CP", SoloDigitos), CampoTexto("AVAL2_CP", "CP", SoloDigitos),
        CampoTexto("AVAL_PROVINCIA", "Provincia"), CampoTexto("AVAL2_PROVINCIA", "Provincia"),
        CampoTexto("AVAL_MAIL", "Mail", Ninguna), CampoTexto("AVAL2_MAIL", "Mail", Ninguna),
        CampoTexto("AVAL_TELEFONO", "Teléfono"), CampoTexto("AVAL2_TELEFONO", "Teléfono"),
        CampoTexto("AVAL_MOVIL", "Móvil"), CampoTexto("AVAL2_MOVIL", "Móvil"),
        CampoTexto("AVAL_PROFESION", "Profesión"), CampoTexto("AVAL2_PROFESION", "Profesión"),
        {"AVAL_IMPORTE", "Importe", Editor::Importe}, {"AVAL2_IMPORTE", "Importe", Editor::Importe},
        {"AVAL_VENCIMIENTO", "Vencimiento", Editor::Fecha}, {"AVAL2_VENCIMIENTO", "Vencimiento", Editor::Fecha},
        // The deposit.
        {"FIANZA_IMPORTE", "Importe", Editor::Importe},
        CampoConsulta("FIANZA_CODESTADO", "Estado", "SELECT CODIGO, DESCRIPCION FROM FIANZA_ESTADOS ORDER BY DESCRIPCION", 40),
        CampoTexto("FIANZA_NUMEROFIANZA", "Número Fianza"),
        CampoTexto("FIANZA_NUMREGISTO", "Número Registro"),
        CampoCasilla("FIANZA_LIQUIDABLE", "Liquidable"),
        CampoCasilla("FIANZA_RETENCION", "Retención"),
        CampoCasilla("FIANZA_IVA", "I.V.A."),
        CampoCasilla("FIANZA_REVISIONIPC", "Revisar según I.P.C."),
        CampoCasilla("FIANZA_ATORIZAPROPIETARIO", "Autorización propietario"),
        // The land registry and the tourist letting.
        CampoTexto("REGISTRADOEN", "Registrado en"),
        CampoTexto("NUMREGISTRO", "Nº Registro"),
        CampoTexto("TOMO", "Tomo"),
        CampoTexto("LIBRO", "Libro"),
        CampoTexto("FOLIO", "Folio"),
        CampoTexto("FINCA", "Finca"),
        CampoTexto("INSCRIPCION", "Inscripción"),
        CampoTexto("UTM", "UTM"),
        {"PROPREGISTRALES", "Propietarios Registrales", Editor::Memo},
        CampoTexto("TITULO", "Titulo"),
        {"CARGAS", "Cargas", Editor::Memo},
        CampoLista("TURISTICO_ESTADO", "Estado", {QStringLiteral("--"), QStringLiteral("En Trámite"), QStringLiteral("Disponible")}),
        CampoTexto("TURISTICO_HUT", "HUT"),
        {"OBSERVACIONES", {}, Editor::Notas},
        CampoLista("TICKET_BAI_CLAVE", "Código TicketBai", ClavesTicketBai()),
        // Saved with the row, not shown.
        CampoOculto("TITULAR"), CampoOculto("DURACION"), CampoOculto("FIANZA"), CampoOculto("MARCA"), CampoOculto("LOCAL"),
        CampoOculto("FIANZA_NOMBRE"), CampoOculto("FIANZA_DIRSIGLA"), CampoOculto("FIANZA_NOMBREVIA"), CampoOculto("FIANZA_DIRNUM"),
        CampoOculto("FIANZA_DIRPLANTA"), CampoOculto("FIANZA_DIRPUERTA"), CampoOculto("FIANZA_POB"), CampoOculto("FIANZA_PROVINCIA"),
        CampoOculto("FIANZA_CP"), CampoOculto("AVAL_OBSERVACIONES"), CampoOculto("CODIVA"), CampoOculto("CODIRPF"), CampoOculto("REFCATASTRAL"),
        CampoOculto("GASTOS"),
    };
    return campos;
}

const std::vector<PaginaFicha> &PaginasInmueble()
{
    // The names must match those of CamposInmueble, since the layout refers to fields by text and
    // the compiler cannot catch a misspelling. Each inner list is a row, and "+" joins fields that
    // share one place in it, as in "AVAL_CP+AVAL_PROVINCIA". Names beginning with "@" are not
    // fields of that table but places for other content. The guarantors' fields have identical
    // captions, so only their position tells them apart: keep AVAL_ first and AVAL2_ second in
    // each row.
    static const std::vector<PaginaFicha> paginas = {
        {QStringLiteral("Datos"),
         {{"CODIGOINMUEBLE"}},
         {{QStringLiteral("Dirección del inmueble"),
           {{"DIRSIGLA+DIR", "DIRNUM+DIRPISO+DIRLETRA"}, {"POB", "CP+PROVINCIA"}}},
          {QStringLiteral("Datos para hacienda"), {{"REFCATAS", "CEDULA", "ENERGETICA"}}}},
         {{QStringLiteral("Datos Generales"),
           {},
           {{QStringLiteral("Datos del inquilino"), {{"CODINQUILINO1"}, {"CODINQUILINO2"}, {"CODINQUILINO3"}, {"CODPAGADOR"}}},
            {QStringLiteral("Tipo de propiedad"),
             {{"CODTIPO_DEPARTAMENTO", "VACIO"}, {"MODULO", "VEHICULO_MATRICULA"}, {"SUPERFICIE", "VOLUMEN"},
              {"VEHICULO_MARCA", "VEHICULO_MODELO"}},
             true},
            {QStringLiteral("Datos del contrato"),
             {{"NUMEROCONTRATO", "FECHAINICIO", "FECHAVENCIMIENTO"}, {"RENTA", "MESESREVISION", "CODTIPOREVISION"},
              {"FECHAULTREVISION", "PORCENTAJEREVISION", "FECHAPROXREVISION"}}},
            {QStringLiteral("Serie y forma de pago"),
             {{"CODSERIE"}, {"ULTFACTURA"}, {"REFDOMICI"}, {"COD_PREFERENCIA_PAGO"}, {"IMPORTE_RECIBO"}},
             true}}},
          {QStringLiteral("Conceptos a Cobrar"),
           {{"@CONCEPTOS"}},
           {{QStringLiteral("Información recibos generados"),
             {{"FECHA_1ER_RECIBO", "FECHA_ULT_RECIBO", "ULTIMA_REFRECIBO"}}}}},
          {QStringLiteral("Datos de la Fianza"),
           {},
           {},
           {{QStringLiteral("Avalistas"),
             {},
             {{QStringLiteral("Avalistas"),
               {{"AVAL_AVALISTA", "AVAL2_AVALISTA"}, {"AVAL_NIF", "AVAL2_NIF"}, {"AVAL_DIRECCION", "AVAL2_DIRECCION"},
                {"AVAL_MUNICIPIO", "AVAL2_MUNICIPIO"}, {"AVAL_CP+AVAL_PROVINCIA", "AVAL2_CP+AVAL2_PROVINCIA"},
                {"AVAL_MAIL", "AVAL2_MAIL"}, {"AVAL_TELEFONO+AVAL_MOVIL", "AVAL2_TELEFONO+AVAL2_MOVIL"},
                {"AVAL_PROFESION", "AVAL2_PROFESION"}, {"AVAL_IMPORTE+AVAL_VENCIMIENTO", "AVAL2_IMPORTE+AVAL2_VENCIMIENTO"}}}}},
            {QStringLiteral("Datos de la Fianza"),
             {},
             {{QStringLiteral("Datos de la fianza"),
               {{"FIANZA_IMPORTE", "FIANZA_CODESTADO"}, {"FIANZA_NUMEROFIANZA", "FIANZA_NUMREGISTO"},
                {"FIANZA_LIQUIDABLE", "FIANZA_RETENCION", "FIANZA_IVA"},
                {"FIANZA_REVISIONIPC", "FIANZA_ATORIZAPROPIETARIO"}}}}}}},
          {QStringLiteral("Facturas Generadas"), {{"@RECIBOS"}}},
          {QStringLiteral("Mas datos del registro mercantil"),
           {},
           {{QStringLiteral("Datos del registro"),
             {{"REGISTRADOEN"}, {"NUMREGISTRO", "TOMO", "LIBRO"}, {"FOLIO", "FINCA", "INSCRIPCION"}, {"UTM"},
              {"TITULO"}, {"PROPREGISTRALES", "CARGAS"}}},
            {QStringLiteral("Información alquileres turisticos"), {{"TURISTICO_ESTADO", "TURISTICO_HUT"}}}}},
          {QStringLiteral("Observaciones"),
           {},
           {},
           {{QStringLiteral("Observaciones"), {{"OBSERVACIONES"}}},
            {QStringLiteral("Desglose"),
             {{"@DESGLOSE"}},
             {{QStringLiteral("Mas información"), {{"TICKET_BAI_CLAVE"}}}}}}}}},
    };
    return paginas;
}

const std::vector<CampoFicha> &CeldasConcepto()
{
    // The two percentages come from the rate tables joined in SqlConceptosInmueble and are not
    // columns of ALQ_CONCEPTOS, so they are read-only and marked NoSeGraba; a write statement
    // naming them would fail. The rate codes behind them are not listed, which leaves the choice
    // of a rate out of the grid. The hidden CODIGO and CODCONCEPTO are also what
    // NuevoCodigoConcepto and ConceptoAsociado look for in the rows.
    static const std::vector<CampoFicha> campos = {
        {"DESCRIPCION", "Concepto", Editor::Texto},
        {"EUROIMPORTE", "Importe", Editor::Importe},
        {"PORCENTAJE_IVA", "%Iva", Editor::Numero, SoloLectura | NoSeGraba},
        {"PORCENTAJE_IRPF", "%Irpf", Editor::Numero, SoloLectura | NoSeGraba},
        {"LIQUIDABLE", "Liquidable", Editor::Casilla, Ninguna, 0, {}, {QStringLiteral("S"), QStringLiteral("N")}},
        CampoLista("IPC", "Tipo Concepto", {QString::fromUtf8(TipoOrdinario), QString::fromUtf8(TipoReciboACero)}),
        CampoOculto("CODIGO"), CampoOculto("CODINMUEBLE"), CampoOculto("CODCONCEPTO"), CampoOculto("IVA"), CampoOculto("RETENCION"),
    };
    return campos;
}

int NuevoCodigoInmueble()
{
    // This is the row's key, CODIGO, and takes no building as input. The number the user sees and
    // may change is CODIGOINMUEBLE, proposed by SiguienteCodigoInmueble.
    return db::VariantToInteger(
        db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("ALQ_CODINMUEBLE"), {}, QStringLiteral("CODIGO")));
}

int SiguienteCodigoInmueble(int codFinca)
{
    db::Dataset q(dm->datos, dm->transacion);
    // An aggregate without GROUP BY returns one row even for a building with no units, so the
    // first field can be read without an IsEmpty test. In that case its value is null.
    q.SetSQL(QStringLiteral("SELECT MAX(CODIGOINMUEBLE) AS CODIGOINMUEBLE FROM ALQ_INMUEBLES WHERE CODFINCA = :CODFINCA"));
    q.ParamByName(QStringLiteral("CODFINCA")) = codFinca;
    q.Open();
    const db::Field &maximo = q.Fields(0);
    // The value is read as text and trimmed before conversion: "7 " gives 7 and proposes 8.
    // Nothing is reserved by this, so the proposal stays the same until a higher number is stored.
    return maximo.IsNull() ? 1 : Recorta(maximo.AsString()).toInt() + 1;
}

std::vector<std::pair<QString, QVariant>> ValoresNuevoInmueble(int codFinca)
{
    // These are codes and not percentages: CODIRPF and CODIVA each hold a number to be stored as
    // it is. The TicketBai value is text and must keep the two-digit form of ClavesTicketBai.
    std::vector<std::pair<QString, QVariant>> valores = {
        {QStringLiteral("CODFINCA"), codFinca}, {QStringLiteral("CODIRPF"), 2}, {QStringLiteral("CODIVA"), 4},
        {QStringLiteral("TICKET_BAI_CLAVE"), QStringLiteral("12")}};
    db::Dataset finca(dm->datos, dm->transacion);
    // The selected names double as the unit's column names, because the loop below copies each
    // value under the name of the field it came from. A building column named differently in
    // ALQ_INMUEBLES would need an alias here.
    finca.SetSQL(QStringLiteral("SELECT DIRSIGLA, DIR, DIRNUM, CP, PROVINCIA, POB FROM ALQ_FINCAS WHERE CODIGO = :CODFINCA"));
    finca.ParamByName(QStringLiteral("CODFINCA")) = codFinca;
    finca.Open();
    // If the building is not found the address is simply left out; the other defaults are still
    // returned.
    if (!finca.IsEmpty())
        for (int i = 0; i < finca.FieldCount(); ++i)
            valores.emplace_back(finca.Fields(i).FieldName(), finca.Fields(i).Value());
    // The flags are given an explicit "N" so that a new unit does not start with them null.
    for (const char *marca : {"LOCAL", "VACIO", "FIANZA_REVISIONIPC", "FIANZA_IVA", "FIANZA_RETENCION", "FIANZA_LIQUIDABLE",
                              "FIANZA_ATORIZAPROPIETARIO"})
        valores.emplace_back(QLatin1String(marca), QStringLiteral("N"));
    valores.emplace_back(QStringLiteral("CODSERIE"), 1);
    valores.emplace_back(QStringLiteral("COD_PREFERENCIA_PAGO"), 1);
    return valores;
}

std::optional<TRechazo> CompruebaInmueble(const TDatosInmueble &datos)
{
    // The address comes before the tenant test because it is required of every unit, let or not.
    // The first refusal found ends the check, so the order of these tests is the order in which
    // the user is told of them.
    if (auto falta = CompruebaDireccion(datos.dirsigla, datos.dir, datos.dirnum, datos.pob, datos.provincia))
        return falta;
    // With no tenant there is no contract to check.
    if (Recorta(datos.inquilino).isEmpty())
        return std::nullopt;
    // From here on the unit has a tenant, so a payer and both contract dates become compulsory.
    if (Recorta(datos.pagador).isEmpty())
        return TRechazo{QStringLiteral("CODPAGADOR"), QStringLiteral("Debe indicar el nombre del Pagador")};
    // Both dates are tested for being empty before they are compared; the comparison further down
    // relies on having two real dates.
    if (FechaVacia(datos.inicio))
        return TRechazo{QStringLiteral("FECHAINICIO"), QStringLiteral("Debe indicar la fecha de inicio del contrato")};
    if (FechaVacia(datos.vencimiento))
        return TRechazo{QStringLiteral("FECHAVENCIMIENTO"), QStringLiteral("Debe indicar la fecha de vencimiento del contrato")};
    // Only the day counts, not the time: a contract starting at 10:00 and ending at 09:00 of the
    // same day passes, while one ending the day before is refused. The refusal points to the start
    // date although either may be the wrong one.
    if (datos.vencimiento.date() < datos.inicio.date())
        return TRechazo{QStringLiteral("FECHAINICIO"),
                        QStringLiteral("La fecha de inicio de contrato debe ser anterior a la fecha de vencimiento")};
    return std::nullopt;
}

QDateTime ProximaRevision(const QDateTime &ultima, const QDateTime &inicio, int meses)
{
    // The choice between the two dates is left to SumaMeses, so their order matters: both are
    // QDateTime, and swapping them would compile and reckon from the wrong one. With a last review
    // on 1 May and 12 months between reviews, the next falls on 1 May of the following year.
    return SumaMeses(meses, ultima, inicio);
}

TCuota CalculaCuotaInmueble(int codigoInmueble)
{
    // The savepoint is opened before the procedure runs, and the row it is going to change is
    // declared to it at once. Keep that sequence: anything executed ahead of the savepoint would
    // lie outside it.
    PuntoSalvado punto("CALCULA_CUOTA");
    punto.Writes(QStringLiteral("ALQ_INMUEBLES"), codigoInmueble);
    db::StoredProc proc(dm->datos, dm->transacion);
    proc.SetStoredProcName(QStringLiteral("CALCULACUOTA"));
    proc.ParamByName(QStringLiteral("CODINMUEBLE")) = codigoInmueble;
    proc.ParamByName(QStringLiteral("CODRECAUDACION")) = QVariant(0);    // a literal 0 would be a null text
    proc.ExecProc();
    // Reached only when ExecProc has returned; if it throws, the function is left with the
    // savepoint unconfirmed and no quota is returned.
    punto.Confirma();
    // Output parameters are looked up by name in `proc`, which the lambda holds by reference, so
    // they can be read only after execution and while `proc` is alive.
    const auto importe = [&](const char *nombre) { return proc.ParamByName(QLatin1String(nombre)).AsFloat(); };
    // The values fill TCuota by position. The order must remain receipt, principal, IVA and IRPF,
    // as the struct declares them; since all four are doubles, an exchange would go unnoticed by
    // the compiler.
    return {importe("IMPORTE_RECIBO"), importe("IMPORTE_PRINCIPAL"), importe("IMPORTE_IVA"), importe("IMPORTE_IRPF")};
}

QString TituloInmuebles(int codFinca, const QString &nombreFinca, const QString &propietario)
{
    // The two texts are passed in a single arg call so that they are substituted together. With
    // chained calls, a building whose name contained "%3" would have the owner's name inserted in
    // the middle of it.
    return QStringLiteral("Inmuebles de la finca: %1-%2   *PROPIETARIO: %3").arg(codFinca).arg(Recorta(nombreFinca), propietario);
}

// Takes the name as it comes, whereas the window's caption trims it.
QString TituloListaInmuebles(const QString &nombreFinca) { return QStringLiteral("Inmuebles de la finca: ") + nombreFinca; }

// An unknown code gives an empty optional, which the caller has to test before using the concept.
std::optional<TConceptoRecibo> ConceptoRecibo(int codigo)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT CODIGO, DESCRIPCION, IPC FROM CONCEPTOS_RECIBOS WHERE CODIGO = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")) = codigo;
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    // The fields are read by their position in the SELECT: 1 is the description and 2 is IPC, the
    // column that holds the concept's type. Trimming removes any padding, which would otherwise
    // spoil an exact comparison of the type.
    return TConceptoRecibo{codigo, Recorta(q.Fields(1).AsString()), Recorta(q.Fields(2).AsString())};
}

bool ConceptoAsociado(db::Dataset &c, int fila, int codConcepto)
{
    const db::Field *campo = c.FindField(QStringLiteral("CODCONCEPTO"));
    // A dataset that is closed or lacks the column holds no rows to clash with, so the answer is
    // no rather than an error.
    if (!campo || !c.Active())
        return false;
    // Works on the rows already fetched, without a query, which is how it can see concepts added
    // or changed but not yet written. UnidadTieneConcepto answers the same question from the
    // database.
    for (int i = 0; i < c.FetchedCount(); ++i) {
        // The field gives the value of the current row only; the other rows are read by index,
        // which avoids moving the cursor while the grid is being edited.
        const QVariant valor = i == c.CurrentRow() ? campo->Value() : c.RowValue(i, campo->Index());
        // Row `fila` is passed over so that choosing again the concept it already has is not a
        // repetition. With `fila` 2 and code 5, a 5 in row 0 gives true, but a 5 in row 2 alone
        // gives false. Rows with no concept yet are skipped before the conversion.
        if (i != fila && !valor.isNull() && db::VariantToInteger(valor) == codConcepto)
            return true;
    }
    return false;
}

QString TipoDeConcepto(const TConceptoRecibo &concepto)
{
    const QString tipo = Recorta(concepto.tipo);
    // Only an exact match of the second type is kept; an empty or unknown catalog text becomes the
    // ordinary type. This differs on purpose from TipoMostrado, which keeps an unknown text
    // because there it belongs to a concept already stored.
    return tipo == QLatin1String(TipoReciboACero) ? tipo : QString::fromUtf8(TipoOrdinario);
}

int NuevoCodigoConcepto(db::Dataset &c, int codigoInmueble)
{
    // The procedure works from the database and so cannot take into account rows that are only
    // held in `c`. Its answer is therefore a lower bound, raised by the loop that follows.
    int codigo = db::VariantToInteger(db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("ALQ_CODCODCONCEPTO"),
                                                        {{QStringLiteral("CODINMUEBLE"), codigoInmueble}},
                                                        QStringLiteral("CODIGO")));
    // When the dataset is closed or has no CODIGO column, the procedure's number is returned
    // unchanged.
    if (const db::Field *campo = c.Active() ? c.FindField(QStringLiteral("CODIGO")) : nullptr)
        for (int i = 0; i < c.FetchedCount(); ++i)
            if (i != c.CurrentRow())
                codigo = std::max(codigo, db::VariantToInteger(c.RowValue(i, campo->Index())) + 1);
    return codigo;
}
