#include "masterdata/empresa/uEmpresa.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

#include "core/comun/umensajes.h"
#include "core/ventanas/edicion.h"
#include "masterdata/catalogos/eligeMunicipio.h"
#include "masterdata/empresa/empresa.h"
#include "ui/dbcontrols.h"
#include "ui/dbimage.h"
#include "ui/errors.h"
#include "ui/filedialog.h"

namespace {

// Turns what is typed into lower case as it is typed, before the box writes it.
class Minusculas : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &texto, int &) const override
    {
        texto = texto.toLower();
        return Acceptable;
    }
};

// One page: the logo on the left of the fiscal data, the contact under them.
const std::vector<PaginaFicha> PaginasEmpresa = {
    {QString(),
     {},
     {{QString(), {{"LOGO"}, {"@IMAGEN"}}},
      {QStringLiteral("Datos fiscales"), {{"NOMBRE"}, {"DIRECCION"}, {"PROVINCIA"}, {"MUNICIPIO"}, {"CODPOSTAL", "CIF"}}, true},
      {QStringLiteral("Datos de contacto"), {{"TELEFONO", "FAX"}, {"MAIL"}}}}},
};

} // namespace

void AbreEmpresa()
{
    auto *frm = new TfrmEmpresa;    // frees itself once closed
    frm->exec();
}

TfrmEmpresa::TfrmEmpresa(QWidget *parent) : TfrmHijoM(parent)
{
    setObjectName(QStringLiteral("frmEmpresa"));
    setWindowTitle(QStringLiteral("Configuración de la Empresa"));
    setSizeGripEnabled(true);
    // One row: nothing to add, delete, move to, search or print.
    for (ui::BarItem *b : {btnInsert, btnDelete, banterior, bsiguiente, bBuscar, bimprimir})
        b->SetVisibility(ui::BarItem::Visibility::Never);
    PreguntaGrabar = QStringLiteral("Esta seguro de grabar los cambios?");

    auto *columna = new QVBoxLayout(Panel3);
    columna->addWidget(DeclaraFicha(QStringLiteral("EMPRESA"), CamposEmpresa(), PaginasEmpresa));
    Ficha->EditorDe<ui::DBEdit>(QStringLiteral("MAIL"))->setValidator(new Minusculas(this));
    imgLogo = Ficha->EditorDe<ui::DBImage>(QStringLiteral("LOGO"));
    imgLogo->setMinimumSize(AnchoLogo + 8, 140);
    btnMunicipio = BotonMunicipio(this);
    Ficha->AnadeJunto(QStringLiteral("MUNICIPIO"), btnMunicipio);
    bSeleccionaImagen = new QPushButton(QStringLiteral("Selecciona Imagen"), this);
    bEliminaImagen = new QPushButton(QStringLiteral("Elimina Imagen"), this);
    auto *imagen = new QWidget(this);
    auto *botones = new QHBoxLayout(imagen);
    botones->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {bSeleccionaImagen, bEliminaImagen}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    botones->addStretch();
    Ficha->Coloca(QStringLiteral("IMAGEN"), imagen);

    Valida = [this] { return valida(); };
    ui::Enlaza(btnpost, [this] { bPostClick(); });
    ui::Enlaza(btncancel, [this] { bCancelClick(); });
    ui::Enlaza(btnMunicipio, [this] { btnMunicipioClick(); });
    ui::Enlaza(bSeleccionaImagen, [this] { bSeleccionaImagenClick(); });
    ui::Enlaza(bEliminaImagen, [this] { bEliminaImagenClick(); });
    // Typing into an empty table starts the row: it takes its key then.
    qryDatos->OnNewRecord = [](db::Dataset &fila) { fila.FieldByName(QStringLiteral("CODIGO")) = NuevoCodigoEmpresa(); };

    ui::Guarded([this] { qryDatos->Open(); });
}

bool TfrmEmpresa::valida()
{
    const auto campo = [this](const char *columna) { return qryDatos->FieldByName(QLatin1String(columna)).AsString(); };
    const TDatosEmpresa datos{campo("CIF"), campo("NOMBRE"), campo("DIRECCION"),
                              campo("MUNICIPIO"), campo("PROVINCIA"), campo("CODPOSTAL")};
    return MuestraRechazo(CompruebaEmpresa(datos), *Ficha);
}

void TfrmEmpresa::btnMunicipioClick()
{
    EligeMunicipio(*qryDatos, QStringLiteral("MUNICIPIO"), QStringLiteral("PROVINCIA"));
}

void TfrmEmpresa::bSeleccionaImagenClick()
{
    const QString fichero = ui::AskFileName({.kind = ui::FileQuestion::Kind::Open,
                                            .parent = this,
                                            .caption = QStringLiteral("Selecciona Imagen"),
                                            .filter = QStringLiteral("Imágenes (*.jpg *.jpeg *.bmp *.png *.gif);;Todos los ficheros (*)")});
    if (!fichero.isEmpty())
        CargaLogo(fichero);
}

bool TfrmEmpresa::CargaLogo(const QString &fichero)
{
    QString fallo;
    const QString logo = ImportaLogo(fichero, &fallo);
    if (logo.isEmpty()) {
        MostrarMensaje(fallo, kError, kBotonOk);
        return false;
    }
    return imgLogo->LoadFromFile(logo);
}

void TfrmEmpresa::bEliminaImagenClick()
{
    // No placeholder picture: an empty logo prints nothing, and what is stored is never other than JPEG.
    imgLogo->Clear();
}

bool TfrmEmpresa::bPostClick()
{
    if (!TfrmHijoM::bPostClick())
        return false;
    CopiaEmpresaAVerifactu(qryDatos->FieldByName(QStringLiteral("NOMBRE")).AsString(),
                           qryDatos->FieldByName(QStringLiteral("CIF")).AsString());
    return true;
}

void TfrmEmpresa::bCancelClick()
{
    TfrmHijoM::bCancelClick();
    if (!Editando(*qryDatos))
        qryDatos->Reopen();
}
