#include "documents/correo/uSeleccionaMail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

#include "core/base/defines.h"
#include "ui/connect.h"

QString FicheroProgramaCorreo() { return RutaPrograma + QStringLiteral("/mail_brescolino.ini"); }

TfrmSeleccionaMail::TfrmSeleccionaMail(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmSeleccionaMail"));
    setWindowTitle(QStringLiteral("Seleccione el programa para enviar los correos"));
    auto *capa = new QVBoxLayout(this);
    lblTitulo = new QLabel(QStringLiteral("Seleccione el programa que desea utilizar"), this);
    rbQuorvante = new QRadioButton(QStringLiteral("Utlizar el software quorvante para enviar los correos"), this);
    rbOutlook = new QRadioButton(QStringLiteral("Abrir cada correo en el programa de correo del escritorio para enviarlo desde allí"), this);
    rbQuorvante->setChecked(true);
    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnAceptar->setDefault(true);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    capa->addWidget(lblTitulo);
    capa->addWidget(rbQuorvante);
    capa->addWidget(rbOutlook);
    capa->addLayout(botones);
    ui::Enlaza(btnAceptar, &QPushButton::clicked, this, [this] {
        lacepta = true;
        accept();
    });
    ui::Enlaza(btnCancelar, &QPushButton::clicked, this, [this] {
        lacepta = false;
        reject();
    });
}

void TfrmSeleccionaMail::Restaura()
{
    QSettings ini(FicheroProgramaCorreo(), QSettings::IniFormat);
    ini.beginGroup(objectName());
    const bool outlook = ini.value(QStringLiteral("rbOutlook.Checked"), false).toBool();
    const bool propio = ini.value(QStringLiteral("rbQuorvante.Checked"), !outlook).toBool();
    (outlook && !propio ? rbOutlook : rbQuorvante)->setChecked(true);
}

void TfrmSeleccionaMail::Guarda() const
{
    QSettings ini(FicheroProgramaCorreo(), QSettings::IniFormat);
    ini.beginGroup(objectName());
    ini.setValue(QStringLiteral("rbQuorvante.Checked"), rbQuorvante->isChecked());
    ini.setValue(QStringLiteral("rbOutlook.Checked"), rbOutlook->isChecked());
}

void SeleccionaProgramaCorreo(bool &outlook, bool &aceptado)
{
    TfrmSeleccionaMail frm;
    frm.Restaura();
    frm.btnAceptar->setFocus();
    frm.exec();
    frm.Guarda();
    outlook = frm.rbOutlook->isChecked();
    aceptado = frm.lacepta;
}
