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

// What the three expense listings share: the emission dates and the supplier detail box.
class TfrmListadoGastosBase : public TfrmListado
{
    Q_OBJECT
public:
    TfrmListadoGastosBase(const QString &titulo, QWidget *parent);
    TParFechas Fechas;
    QCheckBox *chkProveedor;         // "Desglosar los datos del proveedor": the detailed template
    bool lHistorico = false;         // only the settled copies

protected:
    // `plantilla` with "2" when the supplier detail is asked for.
    QString ConDetalle(const QString &plantilla) const;
};

class TfrmListadoGastos : public TfrmListadoGastosBase
{
    Q_OBJECT
public:
    explicit TfrmListadoGastos(QWidget *parent = nullptr);
    TParRango Fincas;
    TConsultaListado Consulta() const override;
    QString Plantilla() const override { return ConDetalle(QStringLiteral("alq_gastos")); }
};

class TfrmListadoGastosInmuebles : public TfrmListadoGastosBase
{
    Q_OBJECT
public:
    explicit TfrmListadoGastosInmuebles(QWidget *parent = nullptr);
    TParRango Fincas;
    TConsultaListado Consulta() const override;
    QString Plantilla() const override { return ConDetalle(QStringLiteral("alq_gastosInmuebles")); }
};

class TfrmListadoGastosPropietarios : public TfrmListadoGastosBase
{
    Q_OBJECT
public:
    explicit TfrmListadoGastosPropietarios(QWidget *parent = nullptr);
    QLineEdit *edPropietario;        // the owner, by the whole name
    TConsultaListado Consulta() const override;
    QString Plantilla() const override { return ConDetalle(QStringLiteral("alq_Gastospropietarios")); }
    bool FechasEnOrden() const override;
};

// Invoices received per supplier.
class Tfrm347 : public TfrmListado
{
    Q_OBJECT
public:
    explicit Tfrm347(QWidget *parent = nullptr);
    TParRango Fincas;
    TParFechas Fechas;
    TConsultaListado Consulta() const override;
    QString Plantilla() const override { return QStringLiteral("alq_347"); }
};

// Invoices received per supplier and quarter.
class TfrmTrim347 : public TfrmListado
{
    Q_OBJECT
public:
    explicit TfrmTrim347(QWidget *parent = nullptr);
    TParRango Propietarios, Fincas;
    TParFechas Fechas;
    TConsultaListado Consulta() const override;
    QString Plantilla() const override { return QStringLiteral("alq_347trim"); }
};

// Amounts invoiced to each tenant per quarter, over the threshold (CALCULA347 fills IMP347 first).
class Tfrm34 : public TfrmListado
{
    Q_OBJECT
public:
    explicit Tfrm34(QWidget *parent = nullptr);
    TParRango Fincas, Inquilinos;
    TParFechas Fechas;
    TConsultaListado Consulta() const override;
    QString Plantilla() const override { return QStringLiteral("alq_347inq"); }
};

// Paid withholdings of the live and the settled expenses, by owner or by supplier.
class TfrmRetencion : public TfrmListado
{
    Q_OBJECT
public:
    TfrmRetencion(const QString &titulo, bool porProveedor, QWidget *parent);
    TParRango Nombres;               // owners or suppliers
    TParFechas Fechas;               // on the payment date
    TConsultaListado Consulta() const override;

private:
    bool porProveedor_;
};

class TfrmRetencionPropietarios : public TfrmRetencion
{
    Q_OBJECT
public:
    explicit TfrmRetencionPropietarios(QWidget *parent = nullptr);
    QString Plantilla() const override { return QStringLiteral("alq_RetPropietarios"); }
};

class TfrmRetencionProveedor : public TfrmRetencion
{
    Q_OBJECT
public:
    explicit TfrmRetencionProveedor(QWidget *parent = nullptr);
    QString Plantilla() const override { return QStringLiteral("alq_RetProveedor"); }
};

// The VAT books: the procedure fills the work table for the dates, the owner range reads it.
class TfrmIvaRepercutido : public TfrmListado
{
    Q_OBJECT
public:
    explicit TfrmIvaRepercutido(QWidget *parent = nullptr);
    TParRango Propietarios;
    TParFechas Fechas;
    QComboBox *cbSerie;              // "Serie de Facturación"
    TConsultaListado Consulta() const override;
    QString Plantilla() const override { return QStringLiteral("alq_IvaRepercutido"); }
};

class TfrmIvaSoportado : public TfrmListado
{
    Q_OBJECT
public:
    explicit TfrmIvaSoportado(QWidget *parent = nullptr);
    TParRango Propietarios;
    TParFechas Fechas;
    TConsultaListado Consulta() const override;
    QString Plantilla() const override { return QStringLiteral("alq_IvaSoportado"); }
};

// The dates a work-table procedure receives: "Desde" as typed (empty: the zero date, no lower
// limit), "Hasta" as typed (empty: today plus 18250 days), both at 00:00.
struct TFechasProcedimiento
{
    QDateTime desde, hasta;
};
TFechasProcedimiento FechasProcedimiento(const TfrmListado::TParFechas &par, const QDate &desdeVacia);
