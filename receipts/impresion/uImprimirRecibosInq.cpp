#include "receipts/impresion/uImprimirRecibosInq.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "core/ventanas/ficha.h"
#include "core/ventanas/filtros.h"
#include "core/ventanas/uBuscaInquilino.h"
#include "ui/dateedit.h"
#include "ui/dbcontrols.h"
#include "ui/icons.h"

void ImprimeRecibosFinca(int codfinca)
{
    TfrmImprimirRecibosInq frm;
    frm.codfinca = codfinca;
    frm.exec();
}

TfrmImprimirRecibosInq::TfrmImprimirRecibosInq(QWidget *parent) : TfrmBaseImpresionMasiva(parent)
{
    setObjectName(QStringLiteral("frmImprimirRecibosInq"));
    QWidget *pagina = Paginas->widget(0);
    edDesdeInquilino = CajaMayusculas(pagina, 50);
    edHastaInquilino = CajaMayusculas(pagina, 50);
    bDesdeInquilino = new QToolButton(pagina);
    bHastaInquilino = new QToolButton(pagina);
    // Empty at start, and may stay so: no bound.
    edDesdeFecha = ui::NewDateEdit(pagina, QStringLiteral("edDesdeFecha"), QDate());
    edHastaFecha = ui::NewDateEdit(pagina, QStringLiteral("edHastaFecha"), QDate());
    const struct { const char *rotulo; QLineEdit *caja; QToolButton *boton; } filas[] = {
        {"Desde Inquilino", edDesdeInquilino, bDesdeInquilino},
        {"Hasta el Inquilino", edHastaInquilino, bHastaInquilino},
        {"Desde fecha Emisión", edDesdeFecha, nullptr},
        {"Hasta Fecha Emisión", edHastaFecha, nullptr}};
    int fila = 0;
    for (const auto &f : filas) {
        Rejilla->addWidget(new QLabel(QString::fromUtf8(f.rotulo), pagina), fila, 0);
        Rejilla->addWidget(f.caja, fila, 1, 1, f.boton ? 2 : 3);
        if (f.boton) {
            f.boton->setIcon(ui::ThemeIcon(QStringLiteral("edit-find")));
            QLineEdit *caja = f.caja;
            ui::Enlaza(f.boton, [this, caja] { EligeInquilino(caja); });
            Rejilla->addWidget(f.boton, fila, 3);
        }
        ++fila;
    }
    AnadeComunes(fila);
    cbDomiciliacion->setCurrentIndex(int(TDomiciliacion::Todos));
    chkSinDeuda->setChecked(true);
    ui::Enlaza(bImprimir, [this] { bImprimirClick(); });
}

void TfrmImprimirRecibosInq::EligeInquilino(QLineEdit *caja)
{
    QString campo = QStringLiteral("APEYNOM");
    int finca = codfinca;
    bool encontrado = false;
    BuscaInquilino(campo, finca, encontrado);
    if (encontrado)
        caja->setText(campo.trimmed());
}

TFiltroFinca TfrmImprimirRecibosInq::Filtro() const
{
    TFiltroFinca f;
    static_cast<TFiltroImpresion &>(f) = FiltroComun();
    f.codfinca = codfinca;
    f.desdeInquilino = edDesdeInquilino->text();
    f.hastaInquilino = edHastaInquilino->text();
    f.desdeFecha = edDesdeFecha->date();
    f.hastaFecha = edHastaFecha->date();
    return f;
}

bool TfrmImprimirRecibosInq::bImprimirClick()
{
    // A date typed and not yet taken is taken now, or refused before anything is printed.
    if (!ui::CommitDateEdits(*this))
        return false;
    // This dialog never asks for a note, whatever the format.
    return Imprime(LeeSeleccion(SeleccionFinca(Filtro(), QDate::currentDate())), {});
}
