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

class TfrmListadoRecibos : public TfrmListado
{
    Q_OBJECT
public:
    explicit TfrmListadoRecibos(QWidget *parent = nullptr);
    TParRango Propietarios, Inquilinos, Fincas;
    TParFechas Fechas;
    QComboBox *cbSerie;              // "Serie de Facturación"
    TCasillasRecibos Estado;
    TConsultaListado Consulta() const override;
    QString Plantilla() const override { return QStringLiteral("alq_Recibos"); }
};

class TfrmListadoPendientes : public TfrmListado
{
    Q_OBJECT
public:
    explicit TfrmListadoPendientes(QWidget *parent = nullptr);
    TParRango Propietarios;
    QLineEdit *edInquilino;          // the payers whose name begins with it
    TConsultaListado Consulta() const override;
    QString Plantilla() const override { return QStringLiteral("alq_RecibosPendientes"); }
};

class TfrmListadoBajas : public TfrmListado
{
    Q_OBJECT
public:
    explicit TfrmListadoBajas(QWidget *parent = nullptr);
    TParRango Propietarios;
    TParFechas Fechas;
    TConsultaListado Consulta() const override;
    QString Plantilla() const override { return QStringLiteral("alq_Bajas"); }
};

class TfrmListadoAgrupado : public TfrmListado
{
    Q_OBJECT
public:
    explicit TfrmListadoAgrupado(QWidget *parent = nullptr);
    TParRango Fincas;
    TParFechas Fechas;
    TConsultaListado Consulta() const override;
    QString Plantilla() const override { return QStringLiteral("alq_con_agrupado"); }
};

class TfrmListadoRecibosFecha : public TfrmListado
{
    Q_OBJECT
public:
    explicit TfrmListadoRecibosFecha(QWidget *parent = nullptr);
    TParRango Fincas;
    TParFechas Fechas;
    TConsultaListado Consulta() const override;
    QString Plantilla() const override { return QStringLiteral("alq_RecibosCobrado"); }
};

class TfrmListadoHonorarios : public TfrmListado
{
    Q_OBJECT
public:
    explicit TfrmListadoHonorarios(QWidget *parent = nullptr);
    TParRango Fincas, Propietarios;
    TParFechas Fechas;
    QCheckBox *chkDetallar;          // "Detallar el nombre de los propietarios"
    QCheckBox *chkAgrupar;           // "Agrupar datos por fincas"
    TConsultaListado Consulta() const override;
    QString Plantilla() const override;
};
