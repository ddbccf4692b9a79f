#include "receipts/domiciliados/seleccionDomiciliacion.h"

#include <QDebug>

#include "core/base/moduloDatos.h"
#include "core/comun/fechas.h"
#include "core/comun/importes.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/uBancos.h"
#include "db/dataset.h"
#include "db/field.h"

namespace {

const QString kCuentaEmpresa = QStringLiteral("En la cuenta de la empresa");

// The receipts of the file, as FROM and WHERE over the receipts a file takes (DOMICILIADOS_PENDIENTES,
// the same rule "Pagos" books by: with a bank, above zero and pending in whole cents as the
// database casts them), alias `v`, with :CODIGO the batch or the grouped remittance. A
// re-presentation takes only the ticked receipts (FICHERO_MARCADOS, alias `m`) that are still
// returned: one collected again meanwhile is no longer pending and is not debited twice.
QString Seleccion(const TOrigenFichero &origen, const QString &v = QStringLiteral("v"),
                  const QString &m = QStringLiteral("m"))
{
    switch (origen.tipo) {
    case TTipoFichero::Remesa:
        return QStringLiteral(" FROM DOMICILIADOS_PENDIENTES %1 WHERE %1.CODREMESAS = :CODIGO").arg(v);
    case TTipoFichero::RemesaBancaria:
        return QStringLiteral(" FROM DOMICILIADOS_PENDIENTES %1 WHERE %1.CODREMESA_BANCARIA = :CODIGO").arg(v);
    case TTipoFichero::Reenvio:
        break;
    }
    return QStringLiteral(" FROM FICHERO_MARCADOS %2 JOIN DOMICILIADOS_PENDIENTES %1 ON %1.CODRECAUDACION = %2.CODRECAUDACION"
                          " WHERE %1.CODREMESAS = :CODIGO AND %1.DEVUELTO = 'S'").arg(v, m);
}

// The blocks of a file per owner: each owner of the selected receipts with the order of its block
// (the owner, or for a re-presentation the position of its first ticked receipt) and its totals.
QString PropietariosSeleccion(const TOrigenFichero &origen, const QString &v, const QString &m)
{
    const QString orden = origen.tipo == TTipoFichero::Reenvio ? QStringLiteral("MIN(%1.POSICION)").arg(m)
                                                                : QStringLiteral("MIN(%1.CODPROPIETARIO)").arg(v);
    return QStringLiteral("SELECT %1.CODPROPIETARIO, %2 AS ORDEN, COUNT(*) AS RECIBOS,"
                          " SUM(ROUND(%1.EUROIMPORTE, 4) - ROUND(%1.AEUROIMPORTE, 4)) AS SUMA")
               .arg(v, orden)
        + Seleccion(origen, v, m) + QStringLiteral(" GROUP BY %1.CODPROPIETARIO").arg(v);
}

// The ticks of a re-presentation, in list order, for the statements of one walk; cleared again on
// every way out, so a later file of this connection never sees them. A writer that asks for the
// totals from inside a walk finds the walk's ticks in place: only the outermost fills and clears.
class MarcadosFichero
{
public:
    explicit MarcadosFichero(const TOrigenFichero &origen)
        : activo_(origen.tipo == TTipoFichero::Reenvio && abiertos_ == 0), cuenta_(origen.tipo == TTipoFichero::Reenvio)
    {
        if (activo_) {
            Vacia();
            db::Dataset alta(dm->datos, dm->transacion);
            alta.SetSQL(QStringLiteral("UPDATE OR INSERT INTO FICHERO_MARCADOS (CODRECAUDACION, POSICION)"
                                       " VALUES (:CODRECAUDACION, :POSICION) MATCHING (CODRECAUDACION)"));
            db::Param &codigo = alta.ParamByName(QStringLiteral("CODRECAUDACION"));
            db::Param &posicion = alta.ParamByName(QStringLiteral("POSICION"));
            for (qsizetype i = 0; i < origen.marcados.size(); ++i) {
                codigo = origen.marcados[i];
                posicion = int(i);
                alta.ExecSQL();
            }
        }
        // Counted once filled: a fill that fails leaves no walk open.
        if (cuenta_)
            ++abiertos_;
    }
    ~MarcadosFichero()
    {
        if (cuenta_)
            --abiertos_;
        if (!activo_)
            return;
        try {
            Vacia();
        } catch (const db::Misuse &e) {
            // The program's own fault cannot leave a destructor: it goes to the log.
            qCritical().noquote() << e.Text() << e.Doing();
        } catch (const db::Error &) {
            // The next walk empties the table before it fills it.
        }
    }
    MarcadosFichero(const MarcadosFichero &) = delete;
    MarcadosFichero &operator=(const MarcadosFichero &) = delete;

private:
    static void Vacia()
    {
        db::Dataset borra(dm->datos, dm->transacion);
        borra.SetSQL(QStringLiteral("DELETE FROM FICHERO_MARCADOS"));
        borra.ExecSQL();
    }
    bool activo_;
    bool cuenta_;
    static inline int abiertos_ = 0;
};

// Count and sum of the pending amounts, each taken to four decimals as a currency value, summed
// by the database.
TTotalesFichero Totales(const TOrigenFichero &origen)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT COUNT(*), SUM(ROUND(v.EUROIMPORTE, 4) - ROUND(v.AEUROIMPORTE, 4))")
             + Seleccion(origen));
    q.ParamByName(QStringLiteral("CODIGO")) = origen.codigo;
    q.Open();
    TTotalesFichero totales;
    totales.recibos = q.Fields(0).AsInteger();
    totales.diezmilesimas = q.Fields(1).IsNull() ? 0 : RedondeaDiezmilesimas(4, q.Fields(1).AsFloat());
    return totales;
}

// Batch and grouped files go to the company's account as one block when every owner of the
// selected receipts collects there. The decision looks at the same receipts the file takes, so a
// partly paid receipt of an owner who collects in his own account never lands in the company's.
bool BloqueUnicoEmpresa(const TOrigenFichero &origen)
{
    if (origen.tipo == TTipoFichero::Reenvio)
        return false;
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT DISTINCT TRIM(p.DISCO_DOMICILIADOS)")
             + Seleccion(origen).replace(QStringLiteral(" WHERE "),
                                          QStringLiteral(" LEFT JOIN ALQ_PROPIETARIOS p ON p.CODIGO = v.CODPROPIETARIO WHERE ")));
    q.ParamByName(QStringLiteral("CODIGO")) = origen.codigo;
    q.Open();
    if (q.IsEmpty() || q.Fields(0).AsString() != kCuentaEmpresa)
        return false;
    q.Next();
    return q.Eof();
}

// The columns of one debit row; looked up once per walk.
struct CamposAdeudo
{
    explicit CamposAdeudo(db::Dataset &q)
    {
        const auto f = [&q](const char *nombre) { return &q.FieldByName(QLatin1String(nombre)); };
        codrecaudacion = f("CODRECAUDACION"), codremesas = f("CODREMESAS"), codpropietario = f("CODPROPIETARIO");
        codinmueble = f("CODINMUEBLE"), apeynom = f("APEYNOM"), nif = f("NIF"), iban = f("IBAN");
        banco = f("BANCO"), sucursal = f("SUCURSAL"), dc = f("DC"), cuenta = f("CUENTA"), cuenta1 = f("CUENTA1");
        cuenta2 = f("CUENTA2"), cuenta3 = f("CUENTA3"), euroimporte = f("EUROIMPORTE");
        aeuroimporte = f("AEUROIMPORTE"), europrincipal = f("EUROPRINCIPAL"), euroiva = f("EUROIVA");
        euroirpf = f("EUROIRPF"), refrecibo = f("REFRECIBO"), refdomici = f("REFDOMICI"), dcrefdomi = f("DCREFDOMI");
        ultfactura = f("ULTFACTURA"), propietario = f("PROPIETARIO"), dir = f("DIR"), dirnum = f("DIRNUM");
        dirpiso = f("DIRPISO"), dirletra = f("DIRLETRA"), poblacion = f("POBLACION"), provincia = f("PROVINCIA");
        codpostal = f("CODPOSTAL"), swift = f("SWIFT"), fechamandato = f("FECHAMANDATO");
        linea = f("CODTRIVAR_R"), desconcepto = f("DESCONCEPTO"), eurobase = f("LINEABASE");
        lineaimporte = f("LINEAIMPORTE");
    }

    void Lee(TAdeudo &a) const
    {
        a.codrecaudacion = codrecaudacion->AsInteger(), a.codremesas = codremesas->AsInteger();
        a.codpropietario = codpropietario->AsInteger(), a.codinmueble = codinmueble->AsInteger();
        a.apeynom = apeynom->AsString(), a.nif = nif->AsString(), a.iban = iban->AsString();
        a.banco = banco->AsString(), a.sucursal = sucursal->AsString(), a.dc = dc->AsString();
        a.cuenta = cuenta->AsString(), a.cuenta1 = cuenta1->AsString(), a.cuenta2 = cuenta2->AsString();
        a.cuenta3 = cuenta3->AsString(), a.euroimporte = euroimporte->AsFloat();
        a.aeuroimporte = aeuroimporte->AsFloat(), a.europrincipal = europrincipal->AsFloat();
        a.euroiva = euroiva->AsFloat(), a.euroirpf = euroirpf->AsFloat(), a.refrecibo = refrecibo->AsString();
        a.refdomici = refdomici->AsString(), a.dcrefdomi = dcrefdomi->AsString(), a.ultfactura = ultfactura->AsString();
        a.propietario = propietario->AsString(), a.dir = dir->AsString(), a.dirnum = dirnum->AsString();
        a.dirpiso = dirpiso->AsString(), a.dirletra = dirletra->AsString(), a.poblacion = poblacion->AsString();
        a.provincia = provincia->AsString(), a.codpostal = codpostal->AsString(), a.swift = swift->AsString();
        const QDateTime mandato = db::VariantToDateTime(fechamandato->Value());
        a.fechamandato = FechaVacia(mandato) ? QDateTime(QDate::currentDate(), QTime(0, 0)) : mandato;
        a.lineas.clear();
    }

    db::Field *codrecaudacion, *codremesas, *codpropietario, *codinmueble, *apeynom, *nif, *iban, *banco, *sucursal;
    db::Field *dc, *cuenta, *cuenta1, *cuenta2, *cuenta3, *euroimporte, *aeuroimporte, *europrincipal, *euroiva;
    db::Field *euroirpf, *refrecibo, *refdomici, *dcrefdomi, *ultfactura, *propietario, *dir, *dirnum, *dirpiso;
    db::Field *dirletra, *poblacion, *provincia, *codpostal, *swift, *fechamandato, *linea, *desconcepto;
    db::Field *eurobase, *lineaimporte;
};

// The debits through one forward-only cursor: each receipt comes with its lines joined, its rows
// next to each other, and is handed on once the next receipt's first row shows up. By owner, they
// come in the order of the owners' blocks; `adeudo` gets each with its owner as read (null too).
void RecorreAdeudos(const TOrigenFichero &origen, bool porPropietario,
                    const std::function<void(const TAdeudo &, const QVariant &)> &adeudo)
{
    const bool reenvio = origen.tipo == TTipoFichero::Reenvio;
    QString desde = Seleccion(origen).replace(
        QStringLiteral(" WHERE "), QStringLiteral(" LEFT JOIN ALQ_ATRIVAR_R l ON l.CODRECAUDACION = v.CODRECAUDACION WHERE "));
    QString orden = reenvio ? QStringLiteral("m.POSICION") : QStringLiteral("v.CODRECAUDACION");
    if (porPropietario && !reenvio) {
        orden = QStringLiteral("v.CODPROPIETARIO, ") + orden;    // the blocks' order: by owner, nulls first
    } else if (porPropietario) {
        // A re-presentation's blocks go by their first ticked receipt: the owners' selection is
        // joined for that order. Only before the first WHERE: the joined selection has its own.
        const qsizetype donde = desde.indexOf(QStringLiteral(" WHERE "));
        desde.insert(donde, QStringLiteral(" JOIN (") + PropietariosSeleccion(origen, QStringLiteral("v2"), QStringLiteral("m2"))
                                + QStringLiteral(") o ON o.CODPROPIETARIO IS NOT DISTINCT FROM v.CODPROPIETARIO"));
        orden = QStringLiteral("o.ORDEN, o.CODPROPIETARIO, ") + orden;
    }
    db::Dataset q(dm->datos, dm->transacion);
    q.SetUniDirectional(true);
    q.SetSQL(QStringLiteral(
                 "SELECT v.CODRECAUDACION, v.CODREMESAS, v.CODPROPIETARIO, v.CODINMUEBLE, v.APEYNOM, v.NIF,"
                 " v.IBAN, v.BANCO, v.SUCURSAL, v.DC, v.CUENTA, v.CUENTA1, v.CUENTA2, v.CUENTA3, v.EUROIMPORTE,"
                 " v.AEUROIMPORTE, v.EUROPRINCIPAL, v.EUROIVA, v.EUROIRPF, v.REFRECIBO, v.REFDOMICI, v.DCREFDOMI,"
                 " v.ULTFACTURA, v.PROPIETARIO, v.DIR, v.DIRNUM, v.DIRPISO, v.DIRLETRA, v.POBLACION, v.PROVINCIA,"
                 " v.CODPOSTAL, (SELECT b.SWIFT FROM COMUN_BANCOS b WHERE b.CODBANCO = v.BANCO) AS SWIFT,"
                 " (SELECT i.FECHA_MANDATO - 1 FROM ALQ_INMUEBLES i WHERE i.CODIGO = v.CODINMUEBLE) AS FECHAMANDATO,"
                 " l.CODTRIVAR_R, l.DESCONCEPTO, l.EUROBASE AS LINEABASE, l.EUROIMPORTE AS LINEAIMPORTE")
             + desde + QStringLiteral(" ORDER BY ") + orden + QStringLiteral(", l.CODTRIVAR_R"));
    q.ParamByName(QStringLiteral("CODIGO")) = origen.codigo;
    q.Open();
    const CamposAdeudo campos(q);
    TAdeudo actual;
    QVariant propietario;
    bool hay = false;
    for (; !q.Eof(); q.Next()) {
        const int codigo = campos.codrecaudacion->AsInteger();
        if (!hay || codigo != actual.codrecaudacion) {
            if (hay)
                adeudo(actual, propietario);
            campos.Lee(actual);
            propietario = campos.codpropietario->Value();
            hay = true;
        }
        if (!campos.linea->IsNull())
            actual.lineas.append({campos.desconcepto->AsString(), campos.eurobase->AsFloat(),
                                  campos.lineaimporte->AsFloat()});
    }
    if (hay)
        adeudo(actual, propietario);
}

bool MismoPropietario(const QVariant &a, const QVariant &b)
{
    return a.isNull() || b.isNull() ? a.isNull() && b.isNull() : a.toInt() == b.toInt();
}

// The owners' blocks with their totals, in the order of the debits' cursor.
QString SqlPropietarios(const TOrigenFichero &origen)
{
    return QStringLiteral("SELECT o.CODPROPIETARIO, o.RECIBOS, o.SUMA, p.APEYNOM, p.NIF, p.SUFIJO, p.IBAN, p.BANCO,"
                          " p.SUCURSAL, p.DC, p.CUENTA, p.DISCO_DOMICILIADOS FROM (")
        + PropietariosSeleccion(origen, QStringLiteral("v"), QStringLiteral("m"))
        + QStringLiteral(") o LEFT JOIN ALQ_PROPIETARIOS p ON p.CODIGO = o.CODPROPIETARIO"
                         " ORDER BY o.ORDEN, o.CODPROPIETARIO");
}

TBloqueFichero LeeBloque(db::Dataset &q)
{
    const auto texto = [&q](const char *nombre) { return q.FieldByName(QLatin1String(nombre)).AsString(); };
    TBloqueFichero bloque;
    bloque.codpropietario = q.FieldByName(QStringLiteral("CODPROPIETARIO")).AsInteger();
    bloque.apeynom = texto("APEYNOM"), bloque.nif = texto("NIF"), bloque.sufijo = texto("SUFIJO");
    bloque.iban = texto("IBAN"), bloque.banco = texto("BANCO"), bloque.sucursal = texto("SUCURSAL");
    bloque.dc = texto("DC"), bloque.cuenta = texto("CUENTA"), bloque.discoDomiciliados = texto("DISCO_DOMICILIADOS");
    bloque.empresa = bloque.discoDomiciliados.trimmed() == kCuentaEmpresa;
    bloque.totales.recibos = q.FieldByName(QStringLiteral("RECIBOS")).AsInteger();
    bloque.totales.diezmilesimas = RedondeaDiezmilesimas(4, q.FieldByName(QStringLiteral("SUMA")).AsFloat());
    return bloque;
}

QString SqlBancoSinSwift(const TOrigenFichero &origen)
{
    const QString clave = origen.tipo == TTipoFichero::RemesaBancaria ? QStringLiteral("CODREMESA_BANCARIA")
                                                                        : QStringLiteral("CODREMESAS");
    // The order of the window's list, so the user is sent to the bank of the first receipt shown.
    const QString orden = origen.tipo == TTipoFichero::Reenvio ? QStringLiteral("v.APEYNOM, v.CODRECAUDACION")
                                                                : QStringLiteral("v.PROPIETARIO, v.APEYNOM, v.CODRECAUDACION");
    return QStringLiteral("SELECT FIRST 1 v.BANCO FROM ALQ_VOLUNTA v WHERE v.") + clave
        + QStringLiteral(" = :CODIGO AND v.BANCO <> ''")
        + (origen.tipo == TTipoFichero::Reenvio ? QStringLiteral(" AND v.DEVUELTO = 'S'") : QString())
        + QStringLiteral(" AND COALESCE(TRIM((SELECT b.SWIFT FROM COMUN_BANCOS b WHERE b.CODBANCO = v.BANCO)), '') = ''"
                         " ORDER BY ")
        + orden;
}

} // namespace

qint64 TAdeudo::PendienteDiezmilesimas() const
{
    return RedondeaDiezmilesimas(4, euroimporte) - RedondeaDiezmilesimas(4, aeuroimporte);
}

QDate FechaCargoFichero(const TOrigenFichero &origen)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(origen.tipo == TTipoFichero::RemesaBancaria
                 ? QStringLiteral("SELECT FECHACARGO FROM REMESAS_BANCARIAS WHERE CODIGO = :CODIGO")
                 : QStringLiteral("SELECT FECHACARGO FROM ALQ_REMESAS WHERE CODREMESAS = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")) = origen.codigo;
    q.Open();
    return q.IsEmpty() ? QDate() : db::VariantToDateTime(q.Fields(0).Value()).date();
}

TTotalesFichero TotalesFichero(const TOrigenFichero &origen)
{
    const MarcadosFichero marcados(origen);
    return Totales(origen);
}

bool valida_swift(const TOrigenFichero &origen)
{
    QString banco;
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(SqlBancoSinSwift(origen));
        q.ParamByName(QStringLiteral("CODIGO")) = origen.codigo;
        q.Open();
        if (q.IsEmpty())
            return true;
        banco = q.Fields(0).AsString();
    }
    MostrarMensaje(QStringLiteral("No ha definido el Swift/Bic del banco ") + banco + QStringLiteral(" \r\n")
                       + QStringLiteral("deberá acceder a la pantalla de bancos e indicar") + QStringLiteral(" \r\n")
                       + QStringLiteral("el Swift/Bic del banco ") + banco,
                   kAtencion, kBotonOk);
    QString sucursal;
    SeleccionaBancoSucursal(banco, sucursal);
    return false;
}

void RecorreFichero(const TOrigenFichero &origen, const std::function<void(const TBloqueFichero &)> &bloque,
                    const std::function<void(const TAdeudo &)> &adeudo)
{
    const MarcadosFichero marcados(origen);
    if (BloqueUnicoEmpresa(origen)) {
        TBloqueFichero empresa;
        empresa.empresa = true;
        empresa.totales = Totales(origen);
        bloque(empresa);
        RecorreAdeudos(origen, false, [&](const TAdeudo &a, const QVariant &) { adeudo(a); });
        return;
    }
    // The blocks and their totals come whole from the database before the first debit; the debits
    // follow in the same order, so each owner's block is the next one when its first debit arrives.
    db::Dataset propietarios(dm->datos, dm->transacion);
    propietarios.SetUniDirectional(true);
    propietarios.SetSQL(SqlPropietarios(origen));
    propietarios.ParamByName(QStringLiteral("CODIGO")) = origen.codigo;
    propietarios.Open();
    QVariant actual;
    bool abierto = false;
    RecorreAdeudos(origen, true, [&](const TAdeudo &a, const QVariant &propietario) {
        if (!abierto || !MismoPropietario(propietario, actual)) {
            if (abierto)
                propietarios.Next();
            // A receipt whose owner the blocks did not count (written meanwhile by another
            // workstation) has no block to go in.
            while (!propietarios.Eof()
                   && !MismoPropietario(propietarios.FieldByName(QStringLiteral("CODPROPIETARIO")).Value(), propietario))
                propietarios.Next();
            if (propietarios.Eof())
                return;
            actual = propietario;
            abierto = true;
            bloque(LeeBloque(propietarios));
        }
        adeudo(a);
    });
}
