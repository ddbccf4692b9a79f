#include "invoicing/series/uAnoContable.h"

#include <QVBoxLayout>

#include "ui/errors.h"

void AbreAnoContable()
{
    auto *frm = new TfrmAnoContable;    // frees itself once closed
    if (ui::Guarded([&] { frm->qryDatos->Open(); }))
        frm->exec();
    else
        delete frm;
}

TfrmAnoContable::TfrmAnoContable(QWidget *parent) : TfrmHijoM(parent)
{
    setObjectName(QStringLiteral("frmAnoContable"));
    setWindowTitle(QStringLiteral("Configuración de facturación"));
    bBuscar->SetVisibility(ui::BarItem::Visibility::Never);
    bimprimir->SetVisibility(ui::BarItem::Visibility::Never);
    auto *columna = new QVBoxLayout(Panel3);
    // IRPF goes with the row, unseen.
    columna->addWidget(DeclaraFicha(QStringLiteral("ANOCONTABLE"),
                                    {{"ANO", QStringLiteral("Año contable para las facturas emitidas"), Editor::Entero},
                                     CampoOculto("IRPF")},
                                    {}, QStringLiteral("SELECT ANO, IRPF FROM ANOCONTABLE ORDER BY ANO")));
    columna->addStretch(1);
}
