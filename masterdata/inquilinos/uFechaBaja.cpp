#include "masterdata/inquilinos/uFechaBaja.h"

#include <QFormLayout>

#include "ui/dateedit.h"

void PideFechaBaja(QDate &fecha, bool &aceptado)
{
    TfrmFechaBaja dialogo;
    dialogo.exec();
    aceptado = dialogo.lAceptar;
    if (aceptado)
        fecha = dialogo.edFechaBaja->date();
}

TfrmFechaBaja::TfrmFechaBaja(QWidget *parent) : TfrmHijo2A(parent)
{
    setObjectName(QStringLiteral("frmFechaBaja"));
    setWindowTitle(QStringLiteral("Indique la fecha de baja"));
    FlatButton3->setText(QStringLiteral("&Cancelar"));
    FlatButton2->setDefault(true);
    edFechaBaja = new ui::DateEdit(QDate::currentDate(), Panel1);
    edFechaBaja->setObjectName(QStringLiteral("edFechaBaja"));
    edFechaBaja->setCalendarPopup(true);
    auto *filas = new QFormLayout(Panel1);
    filas->addRow(QStringLiteral("Fecha Baja"), edFechaBaja);
}
