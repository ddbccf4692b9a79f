#include "masterdata/catalogos/uCatalogo.h"

#include "core/comun/formularios.h"
#include "core/comun/umensajes.h"
#include "db/error.h"
#include "ui/connect.h"
#include "ui/errors.h"

TfrmCatalogo::TfrmCatalogo(const TCatalogoRejilla &catalogo, QWidget *parent) : TfrmHijo3(parent), Catalogo(catalogo)
{
    setObjectName(catalogo.nombre);
    setWindowTitle(catalogo.titulo);
    if (!catalogo.iconosVentana)
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(520, 420);
    for (const QString &boton : catalogo.botonesOcultos)
        menu->Item(boton)->SetVisibility(ui::BarItem::Visibility::Never);

    qryDatos->SetSQL(catalogo.consulta);
    PreparaEscritura(*qryDatos, catalogo.tabla, ColumnasGrabadas(catalogo.campos));
    Celdas = new TEditoresRejilla(cxGrid1, catalogo.campos);
    if (!catalogo.procedimientoClave.isEmpty())
        spCodigo->SetStoredProcName(catalogo.procedimientoClave);

    AbreConsultas = [this] { qryDatos->Open(); };
    qryDatos->OnNewRecord = [this](db::Dataset &) { qryDatosNewRecord(); };
    // Leaving an edited row in the grid saves it too: the check holds for that save as for Grabar's.
    qryDatos->BeforePost = [this](db::Dataset &) {
        if (!compruebaFila(false))
            throw db::Abort();
    };
    Valida = [this] { return valida(); };
    ui::Enlaza(btnInsert, [this] { bInsertClick(); });
    ui::Enlaza(btnpost, [this] { bPostClick(); });
    ui::Enlaza(btnDelete, [this] { bDeleteClick(); });
}

bool TfrmCatalogo::Abre() { return ui::Guarded(AbreConsultas); }

TFilaCatalogo TfrmCatalogo::FilaActual() const
{
    TFilaCatalogo fila;
    for (const CampoFicha &c : Catalogo.campos)
        fila[c.columna.toUpper()] = qryDatos->FieldByName(c.columna).Value();
    return fila;
}

void TfrmCatalogo::qryDatosNewRecord()
{
    if (!Catalogo.procedimientoClave.isEmpty()) {
        spCodigo->ExecProc();
        qryDatos->FieldByName(QStringLiteral("CODIGO")) = spCodigo->ParamByName(QStringLiteral("CODIGO")).AsInteger();
    }
    for (const auto &[columna, valor] : Catalogo.valoresNuevos)
        qryDatos->FieldByName(columna) = valor;
}

void TfrmCatalogo::bInsertClick()
{
    cxGrid1DBTableView1->setFocus();
    TfrmHijoM::bInsertClick();
    Celdas->EditaCelda(Catalogo.columnaNuevo);
}

bool TfrmCatalogo::compruebaFila(bool enfoca)
{
    if (!Catalogo.compruebaGrabar)
        return true;
    const std::optional<TRechazo> rechazo = Catalogo.compruebaGrabar(FilaActual());
    if (!rechazo)
        return true;
    MostrarMensaje(rechazo->texto, Catalogo.tipoRechazo, kBotonOk);
    if (enfoca)
        Celdas->EditaCelda(rechazo->campo);
    return false;
}

bool TfrmCatalogo::valida()
{
    // Also for a catalog without a check: the value still in its cell editor is part of the row.
    Celdas->EntregaCelda();
    cxGrid1DBTableView1->setCurrentIndex(cxGrid1DBTableView1->model()->index(qryDatos->CurrentRow(), 0));
    return compruebaFila(true);
}

bool TfrmCatalogo::bPostClick()
{
    if (!TfrmHijo3::bPostClick())
        return false;
    if (Catalogo.reabreAlGrabar)
        RefrescarConservandoPosicion(*qryDatos);
    return true;
}

void TfrmCatalogo::bDeleteClick()
{
    if (!qryDatos->HasCurrentRow())
        return;
    if (Catalogo.guardaBorrado)
        if (const std::optional<TAviso> aviso = Catalogo.guardaBorrado(FilaActual())) {
            MostrarMensaje(aviso->texto, aviso->tipo, kBotonOk);
            return;
        }
    TfrmHijo3::bDeleteClick();
}
