#include "masterdata/inquilinos/inquilinos.h"

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "core/comun/cuentas.h"
#include "core/base/textos.h"
#include "db/dataset.h"
#include "masterdata/comun/direccion.h"

const std::vector<CampoFicha> &CamposInquilino()
{
    static const std::vector<CampoFicha> campos = {
        {"CODIGO", "Código", Editor::Entero, SoloLectura},
        {"CODFINCA", {}, Editor::Ninguno},
        CampoTexto("APEYNOM", "Apellidos y Nombre"),
        {"CODTIPOIDENTICACION", "Identificación fiscal", Editor::Consulta, Ninguna, 30, {}, {},
         "SELECT ID, DESCRIPCION FROM TIPOSIDENTIFICACION ORDER BY ID"},
        CampoTexto("NIF", "Nif"),
        CampoTexto("DIRSIGLA", "Sigla"),
        CampoTexto("DIR", "Nombre de la calle"),
        CampoTexto("DIRNUM", "Num./Bloq./Port./Esc."),
        CampoTexto("DIRPISO", "Planta"),
        CampoTexto("DIRLETRA", "Puerta"),
        CampoTexto("POB", "Municipio"),
        CampoTexto("CP", "C.Postal"),
        CampoTexto("PROVINCIA", "Provincia"),
        // Shown, unlike the other registers: a tenant abroad keeps the country typed here.
        CampoTexto("PAIS", "País"),
        CampoTexto("TEL", "Teléfono"),
        CampoTexto("FAX", "Móvil"),
        CampoTexto("MAIL", "E-Mail", Ninguna),
        CampoTexto("IBAN", "Cuenta bancaria formato IBAN"),
        CampoTexto("BANCO", ""),
        CampoTexto("SUCURSAL", ""),
        CampoTexto("CUENTA1", ""),
        CampoTexto("CUENTA2", ""),
        CampoTexto("CUENTA3", ""),
        {"DC", {}, Editor::Ninguno},
        {"CUENTA", {}, Editor::Ninguno},
        CampoTexto("MERCANTIL_NOMBRE", "Empresa"),
        CampoTexto("MERCANTIL_CIF", "Cif"),
        {"OBSERVACIONES", {}, Editor::Notas},
    };
    return campos;
}

const std::vector<PaginaFicha> &PaginasInquilino()
{
    // Two groups a row, so that the window fits a 1366-pixel screen: each group's columns are its own.
    static const std::vector<PaginaFicha> paginas = {
        {QStringLiteral("  Datos  "),
         {},
         {{QString(), {{"CODIGO"}, {"APEYNOM"}, {"CODTIPOIDENTICACION"}, {"NIF"}, {"TEL"}, {"FAX"}, {"MAIL"}}},
          {QString(), {{"DIRSIGLA+DIR"}, {"DIRNUM"}, {"DIRPISO+DIRLETRA"}, {"POB"}, {"CP"}, {"PROVINCIA"}, {"PAIS"}}, true},
          {QString(), {{"IBAN+BANCO+SUCURSAL+CUENTA1+CUENTA2+CUENTA3"}}},
          {QStringLiteral("Datos mercantiles, si el inquilino representa a una empresa"),
           {{"MERCANTIL_NOMBRE"}, {"MERCANTIL_CIF"}}}},
         {{QStringLiteral("Observaciones"), {{"OBSERVACIONES"}}}, {QStringLiteral("Facturas  generadas"), {{"@RECIBOS"}}}}},
    };
    return paginas;
}

int NuevoCodigoInquilino()
{
    return db::VariantToInteger(
        db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("ALQ_CODINQUILINO"), {}, QStringLiteral("CODIGO")));
}

std::optional<TRechazo> CompruebaInquilino(const TDatosInquilino &datos)
{
    if (Recorta(datos.apeynom).isEmpty())
        return TRechazo{QStringLiteral("APEYNOM"), QString::fromUtf8(TextoFaltaNombreInquilino)};
    if (auto falta = CompruebaDireccion(datos.dirsigla, datos.dir, datos.dirnum, datos.pob, datos.provincia))
        return falta;
    if (!ListaEmailsValida(Recorta(datos.mail)))
        return TRechazo{QStringLiteral("MAIL"), QString::fromUtf8(TextoCorreoIncorrecto)};
    return std::nullopt;
}

bool EsCuentaEspanola(const QString &iban) { return Recorta(iban).toUpper().startsWith(u"ES"); }

int LongitudCuenta3(const QString &iban) { return EsCuentaEspanola(iban) ? 4 : 10; }

TCuentaInquilino CompletaCuenta(const TCuentaInquilino &tecleada)
{
    if (Recorta(tecleada.banco).isEmpty())
        return {};
    TCuentaInquilino c;
    QString *const grupos[] = {&c.iban, &c.banco, &c.sucursal, &c.cuenta1, &c.cuenta2, &c.cuenta3};
    const QString *const tecleados[] = {&tecleada.iban, &tecleada.banco, &tecleada.sucursal,
                                        &tecleada.cuenta1, &tecleada.cuenta2, &tecleada.cuenta3};
    const bool espanola = EsCuentaEspanola(tecleada.iban);
    for (int i = 0; i < 6; ++i)
        *grupos[i] = espanola ? RellenaIzquierda(*tecleados[i], 4, u'0') : Recorta(*tecleados[i]);
    // From the groups as saved: "12" typed in a group is "0012" in DC and CUENTA as well.
    const QString resto = c.cuenta1 + c.cuenta2 + c.cuenta3;
    c.dc = resto.left(2);
    c.cuenta = resto.mid(2, 10);
    return c;
}

std::optional<TRechazo> CompruebaCuenta(const TCuentaInquilino &cuenta)
{
    if (Recorta(cuenta.banco).isEmpty())
        return std::nullopt;
    if (!ValidaIBAN(cuenta.iban, cuenta.banco, cuenta.sucursal, cuenta.cuenta1 + cuenta.cuenta2, cuenta.cuenta3))
        return TRechazo{QStringLiteral("IBAN"), QString::fromUtf8(TextoIbanIncorrecto)};
    return std::nullopt;
}

QString PaisInquilino(const QString &pais)
{
    const QString p = Recorta(pais).toUpper();
    return p.isEmpty() ? QStringLiteral("ESPAÑA") : p;
}

namespace {

// A unit as the user knows it: its number within its building, and the building by its code and name.
QString DescribeInmueble(int codigo)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT i.CODIGOINMUEBLE, i.CODFINCA, f.NOMBRE_FINCA FROM ALQ_INMUEBLES i "
                            "LEFT JOIN ALQ_FINCAS f ON f.CODIGO = i.CODFINCA WHERE i.CODIGO = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")) = codigo;
    q.Open();
    if (q.IsEmpty())
        return {};
    const QString numero = q.Fields(0).IsNull() ? QStringLiteral("sin número") : q.Fields(0).AsString();
    const QString nombre = Recorta(q.Fields(2).AsString());
    return QStringLiteral("%1 de la finca %2").arg(numero, q.Fields(1).AsString())
        + (nombre.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(nombre));
}

} // namespace

TBajaInquilino PasaAHistorico(int codigo, const QDate &fecha)
{
    PuntoSalvado punto("BAJA_INQUILINO");
    punto.Writes(QStringLiteral("ALQ_INQUILINOS"), codigo);
    db::StoredProc baja(dm->datos, dm->transacion);
    baja.SetStoredProcName(QStringLiteral("ALQ_INQUILINO_BAJA"));
    baja.ParamByName(QStringLiteral("CODIGO")) = codigo;
    baja.ParamByName(QStringLiteral("FECHA_BAJA")) = QDateTime(fecha, QTime(0, 0));
    baja.ExecProc();
    punto.Confirma();
    TBajaInquilino r;
    r.resultado = TBajaInquilino::Resultado(baja.ParamByName(QStringLiteral("RESULTADO")).AsInteger());
    // The procedure names the units by their internal keys; the user is told what the units window shows.
    for (const QString &clave : baja.ParamByName(QStringLiteral("INMUEBLES")).AsString().split(u',', Qt::SkipEmptyParts)) {
        bool numero = false;
        const int inmueble = clave.trimmed().toInt(&numero);
        if (numero)
            if (const QString texto = DescribeInmueble(inmueble); !texto.isEmpty())
                r.inmuebles << texto;
    }
    return r;
}

QString TextoBajaConInmuebles(const QStringList &inmuebles)
{
    if (inmuebles.size() > 1)
        return QStringLiteral("No se puede enviar el inquilino al histórico: figura como inquilino o pagador en "
                              "los inmuebles %1. Quítelo de esos inmuebles antes de darlo de baja.").arg(inmuebles.join(QStringLiteral(", ")));
    return QStringLiteral("No se puede enviar el inquilino al histórico: figura como inquilino o pagador en "
                          "el inmueble %1. Quítelo de ese inmueble antes de darlo de baja.").arg(inmuebles.value(0));
}
