#include "receipts/impresion/uImprimirRecibos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/ventanas/ficha.h"
#include "receipts/notas/uListadoNotas.h"

void ImprimeRecibosRemesa(int codremesa)
{
    TfrmImprimirRecibos frm;
    frm.CodRemesa = codremesa;
    frm.exec();
}

TfrmImprimirRecibos::TfrmImprimirRecibos(QWidget *parent) : TfrmBaseImpresionMasiva(parent)
{
    setObjectName(QStringLiteral("frmImprimirRecibos"));
    QWidget *pagina = Paginas->widget(0);
    cbOrden = new QComboBox(pagina);
    cbOrden->addItems({QStringLiteral("Inquilino"), QStringLiteral("Referencia Recibo"), QStringLiteral("Propietario,Inquilino"),
                       QStringLiteral("Propietario,Referencia"), QStringLiteral("Propietario,Numero Factura"),
                       QStringLiteral("Nombre Finca, Propietario")});
    cbOrden->installEventFilter(this);
    edReferencia = new QLineEdit(pagina);
    edReferencia->setMaxLength(10);
    chkSoloReferencia = new QCheckBox(QStringLiteral("Solo esta Referencia"), pagina);
    Rejilla->addWidget(new QLabel(QStringLiteral("Ordenar por:"), pagina), 0, 0);
    Rejilla->addWidget(cbOrden, 0, 1, 1, 3);
    Rejilla->addWidget(new QLabel(QStringLiteral("Desde la Referencia"), pagina), 1, 0);
    Rejilla->addWidget(edReferencia, 1, 1);
    Rejilla->addWidget(chkSoloReferencia, 1, 2, 1, 2);
    AnadeComunes(2);
    cbDomiciliacion->setCurrentIndex(int(TDomiciliacion::NoDomiciliados));
    chkSinDeuda->setChecked(false);
    ui::Enlaza(bImprimir, [this] { bImprimirClick(); });
}

TFiltroRemesa TfrmImprimirRecibos::Filtro() const
{
    TFiltroRemesa f;
    static_cast<TFiltroImpresion &>(f) = FiltroComun();
    f.codremesa = CodRemesa;
    f.referencia = edReferencia->text();
    f.soloReferencia = chkSoloReferencia->isChecked();
    f.orden = static_cast<TOrdenRemesa>(std::max(0, cbOrden->currentIndex()));
    return f;
}

bool TfrmImprimirRecibos::bImprimirClick()
{
    std::function<int()> nota;
    // One note for the whole run, asked once.
    if (cbFormato->currentIndex() == FormatoT1)
        nota = [] {
            int codigo = 0;
            bool aceptado = false;
            SeleccionaNota(codigo, aceptado);
            return aceptado ? codigo : 0;
        };
    return Imprime(LeeSeleccion(SeleccionRemesa(Filtro())), nota);
}
