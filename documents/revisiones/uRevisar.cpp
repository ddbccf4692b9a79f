#include "documents/revisiones/uRevisar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/rejilla.h"
#include "core/ventanas/uBuscaFinca.h"
#include "db/statements.h"
#include "documents/listados/listadosRegistros.h"
#include "documents/revisiones/revisiones.h"
#include "ui/dateedit.h"

namespace {

QString NombreFinca(int codFinca)
{
    return db::ReadValue(dm->datos, dm->transacion,
                         QStringLiteral("select nombre_finca from alq_fincas where codigo = :c"), {{QStringLiteral("c"), codFinca}})
        .toString()
        .trimmed();
}

void AbreSobreFinca(bool carta)
{
    const int finca = PideFinca(false);
    if (finca == 0)
        return;
    TfrmRevisar frm(finca, carta);
    frm.exec();
}
} // namespace

void AbreRevisionRentas() { AbreSobreFinca(false); }
void AbreCartaRevision() { AbreSobreFinca(true); }

TfrmRevisar::TfrmRevisar(int codFinca, bool carta, QWidget *parent) : ui::Form(parent), codFinca_(codFinca), carta_(carta)
{
    InstalaAvisoErrores();
    setObjectName(carta ? QStringLiteral("frmCartarevision") : QStringLiteral("frmRevisar"));
    resize(560, 420);
    lbTitulo = new QLabel(carta ? QStringLiteral("Indique la  fecha y los conceptos a revisar")
                                : QStringLiteral("Seleccione los conceptos que desea revisar y la fecha"),
                          this);
    edFecha = new ui::DateEdit(QDate::currentDate(), this);
    edFecha->setCalendarPopup(true);
    qryConceptos = new db::Dataset(dm->datos, dm->transacion, this);
    qryConceptos->SetCachedUpdates(true);    // the ticks stay in the window
    cxGrid1 = new ui::DBGrid(this);
    cxGrid1->SetDataset(qryConceptos);
    cxGrid1->SetEditable(true);
    new TEditoresRejilla(cxGrid1, {CampoCasilla("MARCA", "Seleccionado"),
                                   {"CODIGO", "Codigo", Editor::Entero, SoloLectura},
                                   {"DESCRIPCION", "Descripcion", Editor::Texto, SoloLectura}});
    bEjecutar = new QPushButton(carta ? QStringLiteral("Imprimir carta notificación") : QStringLiteral("Ejecutar Revisión"), this);
    bBuscar = new QPushButton(QStringLiteral("Buscar"), this);
    // The listing of the building's rents due for review as of the date shown.
    bImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    bCerrar = new QPushButton(QStringLiteral("Cerrar"), this);

    auto *barra = new QHBoxLayout;
    for (QPushButton *b : {bBuscar, bImprimir, bCerrar})
        barra->addWidget(b);
    barra->addStretch();
    auto *fecha = new QHBoxLayout;
    fecha->addWidget(new QLabel(QStringLiteral("Fecha Revisión"), this));
    fecha->addWidget(edFecha);
    fecha->addStretch();
    fecha->addWidget(bEjecutar);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(barra);
    todo->addWidget(lbTitulo);
    todo->addLayout(fecha);
    todo->addWidget(cxGrid1, 1);

    ui::Enlaza(bEjecutar, [this] { bEjecutarClick(); });
    ui::Enlaza(bBuscar, [this] { bBuscarClick(); });
    connect(bCerrar, &QPushButton::clicked, this, &QDialog::close);
    ui::Enlaza(bImprimir, [this] { ImprimeRentasPendientesFinca(codFinca_, edFecha->date()); });

    setWindowTitle((carta ? QStringLiteral("Finca: ") : QStringLiteral("Revisión Finca: ")) + NombreFinca(codFinca));
    abreConceptos();
}

void TfrmRevisar::abreConceptos()
{
    qryConceptos->Close();
    qryConceptos->SetSQL(carta_ ? QStringLiteral("select * from conceptos_recibos r where r.codigo = 1")
                                : QStringLiteral("select * from conceptos_recibos r where r.codigo in ( select codconcepto "
                                                 "from alq_conceptos c, alq_inmuebles i where c.codinmueble = i.codigo and "
                                                 "i.codfinca =:codfinca )"));
    if (!carta_)
        qryConceptos->ParamByName(QStringLiteral("codfinca")) = codFinca_;
    qryConceptos->Open();
}

void TfrmRevisar::SeleccionaFinca(int codFinca)
{
    codFinca_ = codFinca;
    setWindowTitle(QStringLiteral("Revisión Finca: ") + NombreFinca(codFinca));
    abreConceptos();
}

QList<int> TfrmRevisar::Marcados()
{
    qryConceptos->CheckBrowseMode();
    QList<int> marcados;
    for (qryConceptos->First(); !qryConceptos->Eof(); qryConceptos->Next())
        if (qryConceptos->FieldByName(QStringLiteral("MARCA")).AsString() == QLatin1String("S"))
            marcados.append(qryConceptos->FieldByName(QStringLiteral("CODIGO")).AsInteger());
    return marcados;
}

void TfrmRevisar::bEjecutarClick()
{
    if (!edFecha->Commit())
        return;
    if (carta_)
        CartaRevision(codFinca_, edFecha->date(), Marcados());
    else
        AplicaRevision(codFinca_, edFecha->date(), Marcados());
}

void TfrmRevisar::bBuscarClick()
{
    const int finca = PideFinca(false);
    if (finca != 0)
        SeleccionaFinca(finca);
}
