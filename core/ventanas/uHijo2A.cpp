/*
 * Lays out an empty panel for a derived dialog above a row of two buttons, each of which records
 * its answer in lAceptar and closes the form.
 */
#include "core/ventanas/uHijo2A.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/connect.h"

TfrmHijo2A::TfrmHijo2A(QWidget *parent) : ui::Form(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Panel1 = new QWidget(this);
    Panel2 = new QWidget(this);
    FlatButton2 = new QPushButton(QStringLiteral("&Aceptar"), Panel2);
    FlatButton3 = new QPushButton(QStringLiteral("&Cerrar"), Panel2);
    // Neither button takes Enter, so pressing it in a derived dialog's field does not close the
    // form.
    FlatButton2->setAutoDefault(false);
    FlatButton3->setAutoDefault(false);
    auto *botones = new QHBoxLayout(Panel2);
    botones->addWidget(FlatButton2);
    botones->addStretch();
    botones->addWidget(FlatButton3);
    auto *layout = new QVBoxLayout(this);
    // The stretch gives Panel1 the spare height.
    layout->addWidget(Panel1, 1);
    layout->addWidget(Panel2);
    ui::Enlaza(FlatButton2, &QPushButton::clicked, this, [this] { FlatButton2Click(); });
    ui::Enlaza(FlatButton3, &QPushButton::clicked, this, [this] { FlatButton3Click(); });
}

void TfrmHijo2A::FlatButton2Click()
{
    // Set before close(), so code run by the closing already sees the answer.
    lAceptar = true;
    close();
}

void TfrmHijo2A::FlatButton3Click()
{
    lAceptar = false;
    close();
}
