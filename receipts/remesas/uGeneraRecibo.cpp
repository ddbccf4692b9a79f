#include "receipts/remesas/uGeneraRecibo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/comun/importes.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "db/error.h"
#include "ui/connect.h"
#include "ui/dateedit.h"
#include "ui/formats.h"
#include "ui/uppercase.h"

namespace {


struct Opcion
{
    QString texto;
    QVariant dato;
};

std::vector<Opcion> Lista(const QString &sql)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(sql);
    q.Open();
    std::vector<Opcion> r;
    for (; !q.Eof(); q.Next())
        r.push_back({q.Fields(0).AsString().trimmed(), q.Fields(1).Value()});
    return r;
}

// A rate list starts on its 0 % row; without one, on its last row.
void LlenaPorcentajes(QComboBox *combo, const std::vector<Opcion> &porcentajes)
{
    int cero = -1;
    for (const Opcion &o : porcentajes) {
        if (cero < 0 && o.dato.toDouble() == 0)
            cero = combo->count();
        combo->addItem(o.texto, o.dato);
    }
    combo->setCurrentIndex(cero >= 0 ? cero : combo->count() - 1);
}

double Base(const QLineEdit *editor)
{
    return ui::ParseFloat(editor->text()).value_or(0);
}

} // namespace

TfrmGeneraRecibo::TfrmGeneraRecibo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGeneraRecibo"));
    setWindowTitle(QStringLiteral("Genera un recibo individual"));
    edFecha = new ui::DateEdit(QDate::currentDate(), this);
    edFecha->setObjectName(QStringLiteral("edFecha"));
    edFecha->setCalendarPopup(true);
    edTexto = new QLineEdit(this);
    edTexto->setObjectName(QStringLiteral("edTexto"));
    edTexto->setMaxLength(50);
    ui::TypeInUpperCase(edTexto);

    const std::vector<Opcion> conceptos =
        Lista(QStringLiteral("select DESCRIPCION, CODIGO from CONCEPTOS_RECIBOS order by DESCRIPCION"));
    const std::vector<Opcion> ivas = Lista(QStringLiteral("select PORCENTAJE, PORCENTAJE as VALOR from COMUN_IVA order by 1"));
    const std::vector<Opcion> irpfs = Lista(QStringLiteral("select PORCENTAJE, PORCENTAJE as VALOR from COMUN_IRPF order by 1"));
    // Amounts with two decimals, negative ones too; a typed "." is the decimal comma.
    const QRegularExpression importe(QStringLiteral("-?[0-9]{0,12}([.,][0-9]{0,2})?"));

    auto *grupo = new QGroupBox(QStringLiteral("Conceptos del recibo"), this);
    auto *rejilla = new QGridLayout(grupo);
    const QStringList titulos = {QStringLiteral("Concepto"), QStringLiteral("Base"), QStringLiteral("%I.V.A."),
                                 QStringLiteral("%Irpf"), QStringLiteral("Liquidable")};
    for (int c = 0; c < titulos.size(); ++c)
        rejilla->addWidget(new QLabel(titulos[c], grupo), 0, c + 1);
    for (int i = 0; i < LineasReciboIndividual; ++i) {
        rejilla->addWidget(new QLabel(QStringLiteral("Concepto %1").arg(i + 1), grupo), i + 1, 0);
        cbConcepto[size_t(i)] = new QComboBox(grupo);
        cbConcepto[size_t(i)]->addItem(QString(), 0);
        for (const Opcion &o : conceptos)
            cbConcepto[size_t(i)]->addItem(o.texto, o.dato);
        edBase[size_t(i)] = new QLineEdit(QStringLiteral("0,00"), grupo);
        edBase[size_t(i)]->setValidator(new QRegularExpressionValidator(importe, edBase[size_t(i)]));
        edBase[size_t(i)]->setAlignment(Qt::AlignRight);
        edBase[size_t(i)]->setEnabled(false);
        cbIva[size_t(i)] = new QComboBox(grupo);
        LlenaPorcentajes(cbIva[size_t(i)], ivas);
        cbIrpf[size_t(i)] = new QComboBox(grupo);
        LlenaPorcentajes(cbIrpf[size_t(i)], irpfs);
        chLiquidable[size_t(i)] = new QCheckBox(grupo);
        rejilla->addWidget(cbConcepto[size_t(i)], i + 1, 1);
        rejilla->addWidget(edBase[size_t(i)], i + 1, 2);
        rejilla->addWidget(cbIva[size_t(i)], i + 1, 3);
        rejilla->addWidget(cbIrpf[size_t(i)], i + 1, 4);
        rejilla->addWidget(chLiquidable[size_t(i)], i + 1, 5);
        connect(cbConcepto[size_t(i)], &QComboBox::currentIndexChanged, this, [this, i] { ConceptoCambiado(i); });
        QLineEdit *base = edBase[size_t(i)];
        connect(base, &QLineEdit::textEdited, base, [base](const QString &texto) {
            if (texto.contains(u'.')) {
                const int donde = base->cursorPosition();
                base->setText(QString(texto).replace(u'.', u','));
                base->setCursorPosition(donde);
            }
        });
        connect(base, &QLineEdit::textChanged, this, [this] { RecalculaTotal(); });
    }
    edTotalBase = new QLineEdit(QStringLiteral("0,00"), this);
    edTotalBase->setReadOnly(true);
    edTotalBase->setAlignment(Qt::AlignRight);
    rejilla->addWidget(new QLabel(QStringLiteral("Total Base"), grupo), LineasReciboIndividual + 1, 1);
    rejilla->addWidget(edTotalBase, LineasReciboIndividual + 1, 2);

    bAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    bAceptar->setDefault(true);
    bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    ui::Enlaza(bAceptar, &QPushButton::clicked, this, [this] { bAceptarClick(); });
    connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *cabecera = new QGridLayout;
    cabecera->addWidget(new QLabel(QStringLiteral("Fecha Recibo"), this), 0, 0);
    cabecera->addWidget(edFecha, 0, 1);
    cabecera->addWidget(new QLabel(QStringLiteral("Texto de la Remesa"), this), 1, 0);
    cabecera->addWidget(edTexto, 1, 1);
    auto *botones = new QHBoxLayout;
    botones->addWidget(bAceptar);
    botones->addStretch();
    botones->addWidget(bCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(cabecera);
    layout->addWidget(new QLabel(QStringLiteral("Rellene los datos para generar el recibo"), this));
    layout->addWidget(grupo);
    layout->addLayout(botones);
    edTexto->setFocus();
}

void TfrmGeneraRecibo::ConceptoCambiado(int linea)
{
    QLineEdit *base = edBase[size_t(linea)];
    const bool elegido = cbConcepto[size_t(linea)]->currentIndex() > 0;
    if (!elegido)
        base->setText(QStringLiteral("0,00"));
    base->setEnabled(elegido);
}

void TfrmGeneraRecibo::RecalculaTotal()
{
    edTotalBase->setText(ui::FormatFloat(ImporteDeCentimos(TotalBase(LeeDatos().lineas)), 2));
}

DatosReciboIndividual TfrmGeneraRecibo::LeeDatos() const
{
    DatosReciboIndividual d;
    d.codInmueble = CodInmueble;
    d.nomInquilino = NomInquilino;
    d.codSerie = cCodSerie;
    d.fecha = edFecha->date();
    d.textoRemesa = edTexto->text();
    for (size_t i = 0; i < d.lineas.size(); ++i) {
        LineaRecibo &l = d.lineas[i];
        l.codConcepto = cbConcepto[i]->currentData().toInt();
        l.concepto = cbConcepto[i]->currentText();
        l.base = cbConcepto[i]->currentIndex() > 0 ? Base(edBase[i]) : 0;
        l.porcentajeIva = cbIva[i]->currentData().toDouble();
        l.porcentajeIrpf = cbIrpf[i]->currentData().toDouble();
        l.liquidable = chLiquidable[i]->isChecked();
    }
    return d;
}

void TfrmGeneraRecibo::enfoca(const QString &campo)
{
    if (campo == u"FECHA")
        edFecha->setFocus();
    else if (campo == u"TEXTO")
        edTexto->setFocus();
}

void TfrmGeneraRecibo::bAceptarClick()
{
    // A second Aceptar, while the first one writes or after it wrote, must not write a second batch.
    if (grabando_ || Grabado.codRecaudacion)
        return;
    const DatosReciboIndividual datos = LeeDatos();
    if (const auto rechazo = CompruebaReciboIndividual(datos)) {
        MostrarMensaje(rechazo->texto, kError, kBotonOk);
        enfoca(rechazo->campo);
        return;
    }
    grabando_ = true;
    try {
        if (!PagadorLegible(datos.codInmueble)) {
            MostrarMensaje(QString::fromUtf8(TextoSinPagador), kError, kBotonOk);
            grabando_ = false;
            return;
        }
        if (MostrarMensaje(PreguntaReciboIndividual(datos), kConfirmacion, kBotonesSiNo) != kSi) {
            grabando_ = false;
            return;
        }
        const ReciboGrabado grabado = GrabaReciboIndividual(datos);
        if (!grabado.rechazo.isEmpty()) {
            MostrarMensaje(grabado.rechazo, kError, kBotonOk);
            grabando_ = false;
            return;
        }
        Grabado = grabado;
        QApplication::processEvents();    // the window repaints before the commit
        dm->transacion.CommitRetaining();
    } catch (const db::Error &e) {
        // A failed save kept nothing (its savepoint was rolled back to) and may be tried again; a
        // failed commit keeps the receipt in the transaction, and Grabado bars writing it twice.
        grabando_ = false;
        MostrarMensaje(TextoError(e), kError, kBotonOk);
        return;
    }
    grabando_ = false;
    accept();
}

bool GeneraReciboIndividual(int codinmueble, const QString &nombre, int codserie)
{
    TfrmGeneraRecibo dialogo;
    dialogo.CodInmueble = codinmueble;
    dialogo.NomInquilino = nombre;
    dialogo.cCodSerie = codserie;
    dialogo.edFecha->setDate(QDate::currentDate());
    dialogo.exec();
    return dialogo.Grabado.codRecaudacion != 0;
}
