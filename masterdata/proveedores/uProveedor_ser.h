#pragma once
// TfrmProveedor_ser: the services suppliers are hired for, a form page and a list page with its
// search box.

#include <QLineEdit>

#include "core/ventanas/paginaLista.h"
#include "core/ventanas/uHijoM.h"

// Opens the services window modally.
void AbreServiciosProveedor();

class TfrmProveedor_ser : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit TfrmProveedor_ser(QWidget *parent = nullptr);

    TPaginaLista *Listado;
    QLineEdit *edBuscar;

    void bInsertClick();
    void qryDatosNewRecord();
    void edBuscarChange(const QString &texto);

private:
    bool valida();
};
