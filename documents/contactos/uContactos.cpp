#include "documents/contactos/uContactos.h"

#include <QToolButton>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/informes/uImprimir.h"
#include "core/ventanas/ficha.h"
#include "db/statements.h"
#include "masterdata/catalogos/eligeMunicipio.h"
#include "masterdata/comun/paginas.h"
#include "report/reportdataset.h"
#include "ui/errors.h"

namespace {

const std::vector<CampoFicha> CamposContacto = {
    CampoOculto("CODIGO"),
    CampoTexto("NOMBRE", "Nombre"),
    CampoTexto("DOMICILIO", "Domicilio"),
    CampoTexto("POBLACION", "Municipio"),
    CampoTexto("CODPOSTAL", "C.Postal", Mayusculas | SoloDigitos),
    CampoTexto("PROVINCIA", "Provincia"),
    CampoTexto("TELEFONO", "Teléfono"),
    CampoTexto("FAX", "Fax"),
    CampoTexto("MOVIL", "Movil"),
    CampoTexto("EMAIL", "Email"),
    CampoTexto("WWW", "www"),
    {"OBSERVACIONES", {}, Editor::Memo},
};

const std::vector<PaginaFicha> PaginasContacto = {
    {QStringLiteral("Contacto"),
     {},
     {{QStringLiteral("Datos generales"), {{"NOMBRE"}, {"DOMICILIO"}, {"POBLACION", "CODPOSTAL"}, {"PROVINCIA"}}},
      {QStringLiteral("Datos de contacto"), {{"TELEFONO", "FAX"}, {"MOVIL"}, {"EMAIL"}, {"WWW"}}, true},
      {QStringLiteral("Observaciones"), {{"OBSERVACIONES"}}}}},
};

} // namespace

std::optional<TRechazo> CompruebaContacto(const QString &nombre)
{
    if (nombre.trimmed().isEmpty())
        return TRechazo{QStringLiteral("NOMBRE"), QStringLiteral("Debe indicar el nombre del contacto")};
    return std::nullopt;
}

void AbreContactos()
{
    auto *frm = new TfrmContactos;    // frees itself once closed
    if (!ui::Guarded([frm] { frm->qryDatos->Open(); })) {
        delete frm;
        return;
    }
    frm->exec();
}

TfrmContactos::TfrmContactos(QWidget *parent) : TfrmHijoM(parent)
{
    setObjectName(QStringLiteral("frmContactos"));
    setWindowTitle(QStringLiteral("Fichero de contactos"));
    setSizeGripEnabled(true);
    resize(860, 520);
    bBuscar->SetVisibility(ui::BarItem::Visibility::Never);

    DeclaraFicha(QStringLiteral("CONTACTOS"), CamposContacto, PaginasContacto,
                 QStringLiteral("SELECT * FROM CONTACTOS order by nombre"));
    Listado = new TPaginaLista(*this, QStringLiteral("Tabla de contactos"),
                               {{QStringLiteral("NOMBRE"), QStringLiteral("Nombre")},
                                {QStringLiteral("TELEFONO"), QStringLiteral("Teléfono")},
                                {QStringLiteral("MOVIL"), QStringLiteral("Móvil")},
                                {QStringLiteral("EMAIL"), QStringLiteral("Mail")}});
    btnMunicipio = BotonMunicipio(this);
    Ficha->AnadeJunto(QStringLiteral("POBLACION"), btnMunicipio);
    btnMail = BotonCorreo(this);
    Ficha->AnadeJunto(QStringLiteral("EMAIL"), btnMail);
    new report::ReportDataset(QStringLiteral("fsDatos"), qryDatos, this);

    DeclaraClave(QStringLiteral("CODIGO"), [] {
        return db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("SP_GEN_CONTACTOS_ID"), {}, QStringLiteral("ID"));
    });
    Valida = [this] { return valida(); };
    ui::Enlaza(btnInsert, [this] { bInsertClick(); });
    ui::Enlaza(bimprimir, [this] { bimprimirClick(); });
    ui::Enlaza(btnMunicipio, [this] { btnMunicipioClick(); });
    ui::Enlaza(btnMail, [this] { btnMailClick(); });
}

void TfrmContactos::bInsertClick()
{
    Listado->MuestraFicha();
    TfrmHijoM::bInsertClick();
    Ficha->Enfoca(QStringLiteral("NOMBRE"));
}

bool TfrmContactos::valida()
{
    if (const auto rechazo = CompruebaContacto(qryDatos->FieldByName(QStringLiteral("NOMBRE")).AsString())) {
        Listado->MuestraFicha();
        MostrarMensaje(rechazo->texto, kAtencion, kBotonOk);
        Ficha->Enfoca(rechazo->campo);
        return false;
    }
    return true;
}

void TfrmContactos::btnMunicipioClick()
{
    if (EligeMunicipio(*qryDatos, QStringLiteral("POBLACION"), QStringLiteral("PROVINCIA")))
        Ficha->Enfoca(QStringLiteral("CODPOSTAL"));
}

void TfrmContactos::btnMailClick()
{
    EscribeCorreo(qryDatos->FieldByName(QStringLiteral("EMAIL")).AsString());
}

bool TfrmContactos::bimprimirClick(const QString &pdf)
{
    if (!qryDatos->HasCurrentRow()) {
        MostrarMensaje(QStringLiteral("No existen registros para esta consulta."), kConfirmacion, kBotonOk);
        return false;
    }
    const db::Bookmark actual = qryDatos->GetBookmark();
    TfrmImprimir host;
    bool impreso = false;
    if (host.CargaInforme(QStringLiteral("alq_contactos"))) {
        host.tbEmpresa.Open();
        impreso = pdf.isEmpty() ? host.Previsualiza() : host.ExportaPDF(pdf);
    }
    if (qryDatos->BookmarkValid(actual))
        qryDatos->GotoBookmark(actual);
    return impreso;
}
