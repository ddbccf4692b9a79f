#pragma once
// TfrmHijo2A: an accept/close dialog; lAceptar tells the caller which of the two buttons closed it.

#include <QPushButton>

#include "ui/form.h"

class TfrmHijo2A : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmHijo2A(QWidget *parent = nullptr);

    bool lAceptar = false;
    QWidget *Panel1;     // the client area for a derived dialog's controls
    QWidget *Panel2;     // the bottom panel
    QPushButton *FlatButton2;
    QPushButton *FlatButton3;

    void FlatButton2Click();
    void FlatButton3Click();
};
