#pragma once
// The listings of receipts and fee invoices: all receipts by state, the pending and the cancelled
// ones, the billed concepts and the collections between dates, and the fee invoices of settlements.
// Receipts, concepts and collections read the live receipts together with the settled ones.

#include "documents/listados/listado.h"

class QCheckBox;
class QComboBox;

void ListadoRecibos();
void ListadoPendientes();
void ListadoBajas();
void ListadoConceptosAgrupados();
void ListadoRecibosCobrados();
void ListadoHonorarios();

// The descriptors of these listings, by the windows' component names.
const std::vector<TDescriptorListado> &ListadosRecibos();

// Each listing names its descriptor's filters.

class TfrmListadoRecibos : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoRecibos(QWidget *parent = nullptr);
    TParRango Fincas, Propietarios, Inquilinos;
    TParFechas Fechas;
    QComboBox *cbSerie;              // "Serie de Facturación"
    TCasillasRecibos Estado;
};

class TfrmListadoPendientes : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoPendientes(QWidget *parent = nullptr);
    TParRango Propietarios;
    QLineEdit *edInquilino;          // the payers whose name begins with it
};

class TfrmListadoBajas : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoBajas(QWidget *parent = nullptr);
    TParRango Propietarios;
    TParFechas Fechas;
};

class TfrmListadoAgrupado : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoAgrupado(QWidget *parent = nullptr);
    TParRango Fincas;
    TParFechas Fechas;
};

class TfrmListadoRecibosFecha : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoRecibosFecha(QWidget *parent = nullptr);
    TParRango Fincas;
    TParFechas Fechas;
};

class TfrmListadoHonorarios : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoHonorarios(QWidget *parent = nullptr);
    TParRango Fincas, Propietarios;
    TParFechas Fechas;
    QCheckBox *chkDetallar;          // "Detallar el nombre de los propietarios"
    QCheckBox *chkAgrupar;           // "Agrupar datos por fincas"
};
