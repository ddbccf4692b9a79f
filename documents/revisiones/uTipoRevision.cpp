#include "documents/revisiones/uTipoRevision.h"

#include <algorithm>

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/edicion.h"
#include "db/statements.h"
#include "ui/connect.h"
#include "ui/errors.h"

namespace {

const TCatalogoRejilla &CatalogoTiposRevision()
{
    static const TCatalogoRejilla catalogo{
        .accion = QStringLiteral("AbreTiposRevision"),
        .nombre = QStringLiteral("frmTipoRevision"),
        .titulo = QStringLiteral("Tipos de revisión de contratos"),
        .tabla = QStringLiteral("CONTRATO_TIPOREVISION"),
        .consulta = QStringLiteral("select * from CONTRATO_TIPOREVISION order by codigo"),
        .procedimientoClave = QStringLiteral("ALQ_CODTIPOREVISION"),
        .campos = {{"CODIGO", "Codigo", Editor::Entero, SoloLectura}, {"DESCRIPCION", "Descripcion", Editor::Texto, Mayusculas}},
        .columnaNuevo = QStringLiteral("DESCRIPCION"),
        .compruebaGrabar = CompruebaDescripcion,
    };
    return catalogo;
}

} // namespace

int UltimoAnoIndice(int anoActual) { return std::max(2030, anoActual + 1); }

TAvisoAno CompruebaNuevoAno(const QString &texto, int anoActual)
{
    if (texto.trimmed().isEmpty())
        return {QStringLiteral("Debe indicar el nuevo año"), kInformacion};
    const int ano = texto.trimmed().toInt();
    if (ano < 1900 || ano > UltimoAnoIndice(anoActual))
        return {QStringLiteral("El nuevo año introducido no es correcto"), kError};
    return {};
}

void GrabaIndicesRevision(db::Dataset &anos)
{
    PuntoSalvado punto("INDICES_REVISION");
    anos.CheckBrowseMode();
    anos.ApplyUpdates();
    punto.ConfirmaYGraba();
}

void GrabaNuevoAnoRevision(int codTipoRevision, int ano)
{
    PuntoSalvado punto("NUEVO_ANO_REVISION");
    db::ExecSql(dm->datos, dm->transacion,
                QStringLiteral("insert into CONTRATO_TIPOREVISIONDETALLE (CODTIPOREVISION, ANO, INDICE) values (:T, :A, 0)"),
                {{QStringLiteral("T"), codTipoRevision}, {QStringLiteral("A"), ano}});
    punto.ConfirmaYGraba();
}

void AbreTiposRevision()
{
    TfrmTipoRevision frm;
    if (frm.Abre())
        frm.exec();
}

TfrmTipoRevision::TfrmTipoRevision(QWidget *parent) : TfrmCatalogo(CatalogoTiposRevision(), parent)
{
    resize(640, 460);
    qryAnos = new db::Dataset(dm->datos, dm->transacion, this);
    qryAnos->setObjectName(QStringLiteral("qryAnos"));
    qryAnos->SetSQL(QStringLiteral("select  * from CONTRATO_TIPOREVISIONDETALLE WHERE CODTIPOREVISION =:CODIGO ORDER BY ANO"));
    qryAnos->SetModifySQL(QStringLiteral("update CONTRATO_TIPOREVISIONDETALLE set INDICE = :INDICE "
                                         "where CODTIPOREVISION = :OLD_CODTIPOREVISION and ANO = :OLD_ANO"));
    qryAnos->SetCachedUpdates(true);
    qryAnos->SetDataSource(qryDatos);
    AbreConsultas = [this] {
        qryDatos->Open();
        qryAnos->Open();
    };
    cxGridAnos = new ui::DBGrid(TabSheet1);
    cxGridAnos->SetDataset(qryAnos);
    cxGridAnos->SetEditable(true);
    new TEditoresRejilla(cxGridAnos, {{"ANO", "Año", Editor::Entero, SoloLectura}, {"INDICE", "Indice", Editor::Numero}});

    bNuevoAno = new QPushButton(QStringLiteral("Nuevo Año"), TabSheet1);
    pnNuevoAno = new QWidget(TabSheet1);
    edAno = new QLineEdit(pnNuevoAno);
    edAno->setMaxLength(4);
    edAno->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edAno));
    bAceptarAno = new QPushButton(QStringLiteral("Aceptar"), pnNuevoAno);
    bCancelarAno = new QPushButton(QStringLiteral("Cancelar"), pnNuevoAno);
    auto *panel = new QHBoxLayout(pnNuevoAno);
    panel->addWidget(new QLabel(QStringLiteral("Año"), pnNuevoAno));
    panel->addWidget(edAno);
    panel->addWidget(bAceptarAno);
    panel->addWidget(bCancelarAno);
    pnNuevoAno->hide();

    auto *anos = new QVBoxLayout;
    anos->addWidget(cxGridAnos, 1);
    anos->addWidget(bNuevoAno);
    anos->addWidget(pnNuevoAno);
    // The years beside the kinds.
    auto *pagina = static_cast<QVBoxLayout *>(TabSheet1->layout());
    auto *fila = new QHBoxLayout;
    pagina->removeWidget(cxGrid1);
    fila->addWidget(cxGrid1, 1);
    fila->addLayout(anos, 1);
    pagina->addLayout(fila, 1);

    ui::Enlaza(bNuevoAno, [this] { bNuevoAnoClick(); });
    ui::Enlaza(bAceptarAno, [this] { bAceptarAnoClick(); });
    connect(bCancelarAno, &QPushButton::clicked, pnNuevoAno, &QWidget::hide);
    // The indexes typed are written before the window's own close.
    auto cierre = OnCloseQuery;
    OnCloseQuery = [this, cierre](bool &puede) {
        if (!ui::Guarded([this] { GrabaIndicesRevision(*qryAnos); })) {
            puede = false;
            return;
        }
        cierre(puede);
    };
}

void TfrmTipoRevision::bNuevoAnoClick()
{
    if (!qryDatos->HasCurrentRow())
        return;
    if (qryDatos->State() != db::DatasetState::Browse) {
        MostrarMensaje(QStringLiteral("Debe grabar previamente los cambios"), kInformacion, kBotonOk);
        return;
    }
    edAno->clear();
    pnNuevoAno->show();
    edAno->setFocus();
}

void TfrmTipoRevision::bAceptarAnoClick()
{
    const TAvisoAno aviso = CompruebaNuevoAno(edAno->text(), QDate::currentDate().year());
    if (!aviso.texto.isEmpty()) {
        MostrarMensaje(aviso.texto, aviso.tipo, kBotonOk);
        edAno->setFocus();
        return;
    }
    const int ano = edAno->text().toInt();
    GrabaIndicesRevision(*qryAnos);
    if (qryAnos->Locate(QStringLiteral("ANO"), QVariantList{ano})) {
        MostrarMensaje(QStringLiteral("El año ya existe, no se ha podido crear"), kInformacion, kBotonOk);
        return;
    }
    GrabaNuevoAnoRevision(qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger(), ano);
    pnNuevoAno->hide();
    MostrarMensaje(QStringLiteral("El nuevo año se ha generado correctamente"), kAtencion, kBotonOk);
    qryAnos->Reopen();
}
