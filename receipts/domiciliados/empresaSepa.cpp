#include "receipts/domiciliados/empresaSepa.h"

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "core/base/textos.h"
#include "db/dataset.h"
#include "db/field.h"

namespace {

// The company table holds one row.
const QString kLeeEmpresa = QStringLiteral(
    "SELECT FIRST 1 NOMBRE, CIF, SUFIJO, IBAN, BANCO, SUCURSAL, DC, CUENTA, PRESENTADOR_NIF, PRESENTADOR_NOMBRE,"
    " PRESENTADOR_SUFIJO FROM EMPRESA");

// A write of the company row, as a step of its own.
void Ejecuta(const QString &sql, const TPresentadorSepa *presentador = nullptr)
{
    PuntoSalvado punto("EMPRESA_SEPA");
    punto.Writes(QStringLiteral("EMPRESA"));
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(sql);
    if (presentador) {
        q.ParamByName(QStringLiteral("NIF")) = presentador->nif;
        q.ParamByName(QStringLiteral("NOMBRE")) = presentador->nombre;
        q.ParamByName(QStringLiteral("SUFIJO")) = presentador->sufijo;
    }
    q.ExecSQL();
    punto.Confirma();
}

} // namespace

TPresentadorSepa LeePresentadorSepa()
{
    Ejecuta(QStringLiteral("UPDATE EMPRESA SET PRESENTADOR_NOMBRE = TRIM(SUBSTRING(NOMBRE FROM 1 FOR 40)),"
                           " PRESENTADOR_NIF = TRIM(SUBSTRING(CIF FROM 1 FOR 9)) WHERE PRESENTADOR_NIF IS NULL"));
    const TEmpresaSepa empresa = LeeEmpresaSepa();
    return {empresa.presentadorNif, empresa.presentadorNombre, empresa.presentadorSufijo};
}

void GrabaPresentadorSepa(const TPresentadorSepa &presentador)
{
    TPresentadorSepa p = presentador;
    p.sufijo = RellenaIzquierda(p.sufijo, 3, u'0');
    Ejecuta(QStringLiteral("UPDATE EMPRESA SET PRESENTADOR_NIF = :NIF, PRESENTADOR_NOMBRE = :NOMBRE,"
                           " PRESENTADOR_SUFIJO = :SUFIJO"),
            &p);
}

std::optional<TRechazoPresentador> CompruebaPresentador(const TPresentadorSepa &p, const QString &concepto)
{
    const struct { TCampoPresentador campo; const QString &valor; const char *texto; } campos[] = {
        {TCampoPresentador::Nif, p.nif, "Debe indicar el CIF del presentador"},
        {TCampoPresentador::Nombre, p.nombre, "Debe indicar el NOMBRE del presentador"},
        {TCampoPresentador::Sufijo, p.sufijo, "Debe indicar el SUFIJO del presentador"},
        {TCampoPresentador::Concepto, concepto, "Debe indicar el texto del concepto"}};
    for (const auto &c : campos)
        if (Recorta(c.valor).isEmpty())
            return TRechazoPresentador{c.campo, QString::fromUtf8(c.texto)};
    return std::nullopt;
}

TEmpresaSepa LeeEmpresaSepa()
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(kLeeEmpresa);
    q.Open();
    TEmpresaSepa e;
    if (q.IsEmpty())
        return e;
    const auto texto = [&q](int i) { return q.Fields(i).AsString(); };
    e.nombre = texto(0), e.cif = texto(1), e.sufijo = texto(2), e.iban = texto(3), e.banco = texto(4);
    e.sucursal = texto(5), e.dc = texto(6), e.cuenta = texto(7), e.presentadorNif = texto(8);
    e.presentadorNombre = texto(9), e.presentadorSufijo = texto(10);
    return e;
}
