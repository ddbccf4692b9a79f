#pragma once
// The listings of the expenses and income of the buildings (by building, by unit, by owner), the
// supplier and tenant totals of form 347, the withholdings by owner and by supplier, the output and
// input VAT books.

#include "documents/listados/listado.h"
#include "settlements/gastos/listadosGastos.h"

class QCheckBox;
class QComboBox;

// The expenses windows' print menu follows the services of settlements/gastos/listadosGastos.h, which
// these listings register.

void ListadoGastos(bool historico = false);
void ListadoGastosInmuebles(bool historico = false);
void ListadoGastosPropietarios();
void ListadoFacturasProveedor();
void ListadoModelo347();
void ListadoModelo347Inquilinos();
void ListadoRetencionesPropietarios();
void ListadoRetencionesProveedores();
void ListadoIvaRepercutido();
void ListadoIvaSoportado();

// The descriptors of these listings, by the windows' component names.
const std::vector<TDescriptorListado> &ListadosGastos();

// Each listing names its descriptor's filters.
class TfrmListadoGastos : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoGastos(QWidget *parent = nullptr);
    TParRango Fincas;
    TParFechas Fechas;
    QCheckBox *chkProveedor;         // "Desglosar los datos del proveedor": the detailed template
    bool &lHistorico = SoloLiquidados;
};

class TfrmListadoGastosInmuebles : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoGastosInmuebles(QWidget *parent = nullptr);
    TParRango Fincas;
    TParFechas Fechas;
    QCheckBox *chkProveedor;
    bool &lHistorico = SoloLiquidados;
};

class TfrmListadoGastosPropietarios : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoGastosPropietarios(QWidget *parent = nullptr);
    QLineEdit *edPropietario;        // the owner, by the whole name
    TParFechas Fechas;
    QCheckBox *chkProveedor;
};

// Invoices received per supplier.
class Tfrm347 : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit Tfrm347(QWidget *parent = nullptr);
    TParRango Fincas;
    TParFechas Fechas;
};

// Invoices received per supplier and quarter.
class TfrmTrim347 : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmTrim347(QWidget *parent = nullptr);
    TParRango Propietarios, Fincas;
    TParFechas Fechas;
};

// Amounts invoiced to each tenant per quarter, over the threshold (CALCULA347 fills IMP347 first).
class Tfrm34 : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit Tfrm34(QWidget *parent = nullptr);
    TParRango Fincas, Inquilinos;
    TParFechas Fechas;
};

// Paid withholdings of the live and the settled expenses, by owner or by supplier.
class TfrmRetencionPropietarios : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmRetencionPropietarios(QWidget *parent = nullptr);
    TParRango Nombres;               // the owners
    TParFechas Fechas;               // on the payment date
};

class TfrmRetencionProveedor : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmRetencionProveedor(QWidget *parent = nullptr);
    TParRango Nombres;               // the suppliers
    TParFechas Fechas;
};

// The VAT books: the procedure states the request for the dates, the owner range reads it.
class TfrmIvaRepercutido : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmIvaRepercutido(QWidget *parent = nullptr);
    TParRango Propietarios;
    TParFechas Fechas;
    QComboBox *cbSerie;              // "Serie de Facturación"
};

class TfrmIvaSoportado : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmIvaSoportado(QWidget *parent = nullptr);
    TParRango Propietarios;
    TParFechas Fechas;
};

// The dates a work-table procedure receives: "Desde" as typed (empty: the zero date, no lower
// limit), "Hasta" as typed (empty: today plus 18250 days), both at 00:00.
struct TFechasProcedimiento
{
    QDateTime desde, hasta;
};
TFechasProcedimiento FechasProcedimiento(const TfrmListado::TParFechas &par, const QDate &desdeVacia);
