#include "invoicing/honorarios/uMasivo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/uBuscaFinca.h"
#include "ui/dateedit.h"
#include "ui/dbcontrols.h"
#include "ui/errors.h"
#include "ui/uppercase.h"

std::function<std::optional<TRangoMasivo>()> PideRangoImpresionMasiva = []() -> std::optional<TRangoMasivo> {
    TfrmMasivo dialogo;
    dialogo.exec();
    if (dialogo.resultado != 1)
        return std::nullopt;
    return dialogo.Rango();
};

namespace {

// Empty at start, and may stay so: no bound.
ui::DateEdit *Fecha(QWidget *padre, const QString &nombre)
{
    ui::DateEdit *caja = ui::NewDateEdit(padre, nombre, QDate());
    caja->setMaximumWidth(130);
    return caja;
}

// An upper-case building box with its picker button over the active buildings.
QWidget *CajaFinca(QWidget *padre, QLineEdit *&caja, QToolButton *&boton)
{
    auto *fila = new QWidget(padre);
    auto *capa = new QHBoxLayout(fila);
    capa->setContentsMargins(0, 0, 0, 0);
    caja = new QLineEdit(fila);
    caja->setMaxLength(50);
    QLineEdit *c = caja;
    ui::TypeInUpperCase(caja);
    boton = new QToolButton(fila);
    boton->setText(QStringLiteral("..."));
    ui::Enlaza(boton, [c] {
        QString campo = QStringLiteral("NOMBRE_FINCA");
        bool encontrado = false;
        BuscaFinca(campo, false, encontrado);
        if (encontrado)
            c->setText(campo.trimmed());
    });
    capa->addWidget(caja, 1);
    capa->addWidget(boton);
    return fila;
}

} // namespace

TfrmMasivo::TfrmMasivo(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmMasivo"));
    setWindowTitle(QStringLiteral("Impresión masiva de facturas"));
    auto *paginas = new QTabWidget(this);
    auto *filtro = new QWidget(paginas);
    auto *formulario = new QFormLayout(filtro);
    formulario->addRow(QStringLiteral("Desde la Finca"), CajaFinca(filtro, edDesdeFinca, btnDesdeFinca));
    formulario->addRow(QStringLiteral("Hasta la Finca"), CajaFinca(filtro, edHastaFinca, btnHastaFinca));
    edDesde = Fecha(filtro, QStringLiteral("edDesde"));
    edHasta = Fecha(filtro, QStringLiteral("edHasta"));
    formulario->addRow(QStringLiteral("Desde fecha Emisión"), edDesde);
    formulario->addRow(QStringLiteral("Hasta Fecha Emisión"), edHasta);
    chkLiquidacion = new QCheckBox(QStringLiteral("Imprimir la liquidación de honorarios"), filtro);
    formulario->addRow(chkLiquidacion);
    paginas->addTab(filtro, QStringLiteral("Filtrar por"));
    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCerrar);
    auto *columna = new QVBoxLayout(this);
    columna->addWidget(paginas);
    columna->addLayout(botones);
    resize(520, 260);
    ui::Enlaza(btnAceptar, [this] { btnAceptarClick(); });
    ui::Enlaza(btnCerrar, &QPushButton::clicked, this, [this] {
        resultado = 0;
        close();
    });
    edDesdeFinca->setFocus();
}

void TfrmMasivo::btnAceptarClick()
{
    // A date typed and not yet taken is taken now, or refused before anything runs.
    if (!ui::CommitDateEdits(*this))
        return;
    const QDate desde = edDesde->date();
    const QDate hasta = edHasta->date();
    if (desde.isValid() && hasta.isValid() && hasta < desde) {
        MostrarMensaje(QString::fromUtf8(TextoRangoFechasMasivo), kError, kBotonOk);
        return;
    }
    resultado = 1;
    close();
}

TRangoMasivo TfrmMasivo::Rango() const
{
    return RangoMasivo(edDesdeFinca->text(), edHastaFinca->text(), edDesde->date(), edHasta->date(), chkLiquidacion->isChecked());
}
