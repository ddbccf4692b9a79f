#include "documents/informes/uSeleccionarCampo.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "ui/connect.h"

QString TextoCampoSeleccionado(const QString &campo, bool total, int decimales, QChar formatoFecha)
{
    QString texto;
    if (total)
        texto += QStringLiteral("$TOTAL(");
    texto += campo;
    if (decimales > 0)
        texto += u',' + QString::number(decimales);
    if (!formatoFecha.isNull() && formatoFecha != u' ')
        texto += u',' + QString(formatoFecha);
    if (total)
        texto += u')';
    return texto.trimmed();
}

TdlgSeleccionarCampo::TdlgSeleccionarCampo(db::Database &informes, db::Transaction &transaccion, int codFuente,
                                           QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSeleccionarCampo"));
    setWindowTitle(QStringLiteral("Seleccionar Campo"));
    lbCampos = new QListWidget(this);
    cbTotal = new QCheckBox(QStringLiteral("Total del campo"), this);
    seDecimales = new QSpinBox(this);
    seDecimales->setRange(0, 4);
    seDecimales->setValue(0);
    if (auto *texto = seDecimales->findChild<QLineEdit *>())
        texto->setReadOnly(true);   // the arrows change it, typing does not
    auto *grupoFecha = new QGroupBox(QStringLiteral("Formato Fecha"), this);
    rbCorto = new QRadioButton(QStringLiteral("C- Corto"), grupoFecha);
    rbLargo = new QRadioButton(QStringLiteral("L- Largo"), grupoFecha);
    rbHora = new QRadioButton(QStringLiteral("H- Con Hora"), grupoFecha);
    rgFecha = new QButtonGroup(this);
    rgFecha->addButton(rbCorto, 0);
    rgFecha->addButton(rbLargo, 1);
    rgFecha->addButton(rbHora, 2);
    auto *capaFecha = new QVBoxLayout(grupoFecha);
    capaFecha->addWidget(rbCorto);
    capaFecha->addWidget(rbLargo);
    capaFecha->addWidget(rbHora);
    bAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);

    auto *opciones = new QVBoxLayout;
    opciones->addWidget(cbTotal);
    auto *decimales = new QHBoxLayout;
    decimales->addWidget(new QLabel(QStringLiteral("Decimales"), this));
    decimales->addWidget(seDecimales);
    opciones->addLayout(decimales);
    opciones->addWidget(grupoFecha);
    opciones->addStretch();
    opciones->addWidget(bAceptar);
    opciones->addWidget(bCancelar);
    auto *capa = new QHBoxLayout(this);
    capa->addWidget(lbCampos, 1);
    capa->addLayout(opciones);
    resize(520, 420);

    db::Dataset campos(informes, transaccion);
    campos.SetSQL(QStringLiteral("select descrip from list_campos where codfuente = :codfuente order by nombre"));
    campos.ParamByName(QStringLiteral("codfuente")).SetValue(codFuente);
    campos.Open();
    for (; !campos.Eof(); campos.Next())
        lbCampos->addItem(campos.Fields(0).AsString().trimmed());

    ui::Enlaza(bAceptar, &QPushButton::clicked, this, [this] { bAceptarClick(); });
    connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);
    ui::Enlaza(lbCampos, &QListWidget::itemDoubleClicked, this, [this] { bAceptarClick(); });
}

QString TdlgSeleccionarCampo::Resultado() const
{
    // The current row alone is no choice: the list makes its first row current when it takes focus.
    if (result() != QDialog::Accepted || lbCampos->selectedItems().isEmpty())
        return {};
    static const QChar letras[] = {u'C', u'L', u'H'};
    const int fecha = rgFecha->checkedId();
    return TextoCampoSeleccionado(lbCampos->selectedItems().first()->text(), cbTotal->isChecked(), seDecimales->value(),
                                  fecha >= 0 ? letras[fecha] : QChar());
}

void TdlgSeleccionarCampo::bAceptarClick()
{
    if (lbCampos->selectedItems().isEmpty()) {
        MostrarMensaje(QString::fromUtf8(TextoDebeSeleccionarCampo), kInformacion, kBotonOk);
        return;
    }
    accept();
}

QString SeleccionaCampo(int codFuente)
{
    TdlgSeleccionarCampo dialogo(dm->dbInformes, dm->transacion, codFuente, QApplication::activeWindow());
    return dialogo.exec() == QDialog::Accepted ? dialogo.Resultado() : QString();
}
