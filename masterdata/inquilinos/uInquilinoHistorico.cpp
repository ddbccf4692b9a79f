#include "masterdata/inquilinos/uInquilinoHistorico.h"

#include <QTabWidget>

#include "core/base/moduloDatos.h"
#include "core/comun/datosComunes.h"
#include "core/base/textos.h"
#include "core/ventanas/paginaLista.h"
#include "core/ventanas/uBuscaFinca.h"
#include "masterdata/comun/paginas.h"
#include "ui/errors.h"

namespace {

constexpr char SqlHistorico[] = "SELECT * FROM ALQ_INQUILINOS_H WHERE CODFINCA = :CODFINCA ORDER BY APEYNOM, CODIGO";
constexpr char SqlDetalle[] = "SELECT * FROM ALQ_INQUILINOS_H_DETALLE WHERE CODIGO = :CODIGO";

CampoFicha Dato(const char *columna, const char *titulo, Editor editor = Editor::Texto)
{
    return {columna, QString::fromUtf8(titulo), editor, SoloLectura};
}

const std::vector<CampoFicha> CamposHistorico = {
    Dato("CODIGO", "Código", Editor::Entero),
    Dato("APEYNOM", "Apellidos y Nombre"),
    Dato("NIF", "Nif"),
    Dato("DIRSIGLA", "Sigla"),
    Dato("DIR", "Nombre de la calle"),
    Dato("DIRNUM", "Num./Bloq./Port./Esc."),
    Dato("DIRPISO", "Planta"),
    Dato("DIRLETRA", "Puerta"),
    Dato("POB", "Municipio"),
    Dato("CP", "C.Postal"),
    Dato("PROVINCIA", "Provincia"),
    Dato("PAIS", "País"),
    Dato("TEL", "Teléfono"),
    Dato("FAX", "Móvil"),
    Dato("MAIL", "E-Mail"),
    Dato("TITULAR", "Titular"),
    Dato("IBAN", "IBAN"),
    Dato("BANCO", "Banco"),
    Dato("SUCURSAL", "Sucursal"),
    Dato("CUENTA1", "Cuenta"),
    Dato("CUENTA2", ""),
    Dato("CUENTA3", ""),
    Dato("OBSERVACIONES", "Observaciones", Editor::Notas),
};

const std::vector<PaginaFicha> PaginasHistorico = {
    {QStringLiteral("  Datos  "),
     {{"CODIGO"}, {"APEYNOM"}, {"NIF"}},
     {{QStringLiteral("Dirección de corrrespondencia"),
       {{"DIRSIGLA+DIR"}, {"DIRNUM+DIRPISO+DIRLETRA"}, {"POB", "CP"}, {"PROVINCIA"}, {"PAIS"}}},
      {QString(), {{"TEL"}, {"FAX"}, {"MAIL"}}, true},
      {QString(), {{"TITULAR"}, {"IBAN+BANCO+SUCURSAL+CUENTA1+CUENTA2+CUENTA3"}}},
      {QStringLiteral("Datos en el momento de darse de baja"), {{"@BAJA"}}, true},
      {QString(), {{"OBSERVACIONES"}}}}},
};

const std::vector<CampoFicha> CamposBaja = {
    Dato("FECHA_BAJA", "Fecha de Baja", Editor::Fecha),
    Dato("DESINMUEBLE", "Propiedad"),
    {"IMPORTEDEUDA", "Deuda", Editor::Importe, SoloLectura},
    Dato("DEJODEUDA", "Dejó deuda"),
};

} // namespace

void AbreHistoricoInquilinos()
{
    const int codFinca = PideFinca(true);
    if (!codFinca)
        return;
    auto *frm = new TfrmInquilinoHistorico;    // frees itself once closed
    if (!ui::Guarded([&] { frm->AbreFinca(codFinca); })) {
        delete frm;
        return;
    }
    frm->exec();
}

TfrmInquilinoHistorico::TfrmInquilinoHistorico(QWidget *parent) : TfrmHijoM(parent)
{
    setObjectName(QStringLiteral("frmInquilinoHistorico"));
    setWindowTitle(QStringLiteral("Histórico de Inquilinos"));
    setSizeGripEnabled(true);
    for (ui::BarItem *b : {btnInsert, btnpost, btncancel, bBuscar, bimprimir})
        b->SetVisibility(ui::BarItem::Visibility::Never);

    DeclaraFicha(QStringLiteral("ALQ_INQUILINOS_H"), CamposHistorico, PaginasHistorico, QString::fromUtf8(SqlHistorico));
    // Shown, never typed in: the notes of a tenant who left are the record of that time.
    Ficha->Editor(QStringLiteral("OBSERVACIONES"))->setEnabled(false);

    qryDetalle = new db::Dataset(dm->datos, dm->transacion, this);
    qryDetalle->setObjectName(QStringLiteral("qryDetalle"));
    qryDetalle->SetSQL(QString::fromUtf8(SqlDetalle));
    qryDetalle->SetDataSource(qryDatos);
    FichaDetalle = new TFicha(*qryDetalle, QStringLiteral("ALQ_INQUILINOS_H_DETALLE"), CamposBaja, this);
    Ficha->Coloca(QStringLiteral("BAJA"), FichaDetalle->Monta(this));

    Listado = new TPaginaLista(*this, QStringLiteral("Listado de Inquilinos"),
        {{QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y nombre")}, {QStringLiteral("NIF"), QStringLiteral("Nif")},
         {QStringLiteral("TEL"), QStringLiteral("Teléfono")},
         {QStringLiteral("FAX"), QStringLiteral("Movil"), 0, ui::Summary::Count}});
}

void TfrmInquilinoHistorico::AbreFinca(int codFinca)
{
    setWindowTitle(QStringLiteral("Histórico de Inquilinos: ") + DameNombreFinca(codFinca));
    qryDatos->Close();
    qryDatos->ParamByName(QStringLiteral("CODFINCA")) = codFinca;
    qryDatos->Open();
    qryDetalle->Open();
}
