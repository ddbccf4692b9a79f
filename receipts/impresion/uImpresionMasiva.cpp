#include "receipts/impresion/uImpresionMasiva.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/comun/uproceso.h"

namespace {
constexpr int kFinProgreso = 20;
} // namespace

TfrmBaseImpresionMasiva::TfrmBaseImpresionMasiva(QWidget *parent) : ui::Form(parent)
{
    setWindowTitle(QStringLiteral("Impresión masiva de Recibos"));
    // No title-bar buttons: the dialog is left with "&Cerrar".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Paginas = new QTabWidget(this);
    auto *pagina = new QWidget(Paginas);
    Rejilla = new QGridLayout(pagina);
    Paginas->addTab(pagina, QStringLiteral("Filtrar por"));

    cbFormato = new QComboBox(pagina);
    cbFormato->addItems(FormatosImpresionMasiva());
    cbDomiciliacion = new QComboBox(pagina);
    cbDomiciliacion->addItems({QStringLiteral("Imprimir solo los recibos no domiciliados"),
                               QStringLiteral("Imprimir solo los recibos domiciliados"),
                               QStringLiteral("Imprimir todos los recibos")});
    chkSoloFacturas = new QCheckBox(QStringLiteral("Imprimir solo las facturas"), pagina);
    chkSinDeuda = new QCheckBox(QStringLiteral("Imprimir tambien los que no tengan deuda"), pagina);
    chkSinMail = new QCheckBox(QStringLiteral("Imprimir solo los que no tienen mail"), pagina);
    for (QComboBox *lista : {cbFormato, cbDomiciliacion})
        lista->installEventFilter(this);

    Progreso = new QProgressBar(this);
    Progreso->setRange(0, kFinProgreso);
    Progreso->setValue(0);
    bCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    bImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    auto *botones = new QHBoxLayout;
    botones->addWidget(Progreso, 1);
    botones->addWidget(bCerrar);
    botones->addWidget(bImprimir);
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(Paginas, 1);
    caja->addLayout(botones);
    connect(bCerrar, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmBaseImpresionMasiva::AnadeComunes(int fila)
{
    QWidget *pagina = Paginas->widget(0);
    Rejilla->addWidget(new QLabel(QStringLiteral("Formato Recibos"), pagina), fila, 0);
    Rejilla->addWidget(cbFormato, fila, 1, 1, 3);
    Rejilla->addWidget(new QLabel(QStringLiteral("Filtro según domiciliación"), pagina), fila + 1, 0);
    Rejilla->addWidget(cbDomiciliacion, fila + 1, 1, 1, 3);
    Rejilla->addWidget(chkSoloFacturas, fila + 2, 1, 1, 3);
    Rejilla->addWidget(chkSinDeuda, fila + 3, 1, 1, 3);
    Rejilla->addWidget(chkSinMail, fila + 4, 1, 1, 3);
}

bool TfrmBaseImpresionMasiva::eventFilter(QObject *watched, QEvent *event)
{
    // The lists are chosen from, never typed in.
    if (qobject_cast<QComboBox *>(watched) && event->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent *>(event)->text().isEmpty() && static_cast<QKeyEvent *>(event)->text().at(0).isPrint())
        return true;
    return ui::Form::eventFilter(watched, event);
}

TFiltroImpresion TfrmBaseImpresionMasiva::FiltroComun() const
{
    TFiltroImpresion f;
    f.domiciliacion = static_cast<TDomiciliacion>(std::max(0, cbDomiciliacion->currentIndex()));
    f.soloFacturas = chkSoloFacturas->isChecked();
    f.tambienSinDeuda = chkSinDeuda->isChecked();
    f.soloSinMail = chkSinMail->isChecked();
    return f;
}

bool TfrmBaseImpresionMasiva::Imprime(const std::vector<TReciboMasivo> &recibos, std::function<int()> eligeNota)
{
    TOpcionesMasiva opciones;
    opciones.formato = std::max(0, cbFormato->currentIndex());
    opciones.eligeNota = std::move(eligeNota);
    opciones.salida = Salida;
    opciones.fichero = FicheroPdf;
    Progreso->setRange(0, std::max<int>(1, int(recibos.size())));
    Progreso->setValue(0);
    TfrmProceso espera;
    opciones.progreso = [this, &espera](int hechos, int total) {
        Progreso->setValue(hechos);
        // Repaint now and then; no key or click reaches the dialog in the middle of the run.
        if (hechos % 50 == 0 || hechos == total) {
            espera.Label1->setText(TextoProgresoMasivo(hechos, total));
            espera.setVisible(hechos < total);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    const bool hecho = ImprimeRecibosMasivo(recibos, opciones);
    Progreso->setRange(0, kFinProgreso);
    Progreso->setValue(0);
    return hecho;
}
