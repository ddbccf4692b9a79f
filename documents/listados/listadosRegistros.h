#pragma once
// The listings of the master registers: owners, tenants, buildings, units by owner, owners with
// their buildings, domiciled tenants, vacant units, billing concepts, deposits, expiring contracts
// and rents due for review; and the two listings printed without a dialog.

#include <QDate>

#include "documents/listados/listado.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QRadioButton;

// Entry procedures: each shows its dialog modally and frees it when it closes.
void ListadoPropietarios();
void ListadoInquilinos();
void ListadoFincas();
void ListadoInmuebles();
void ListadoPropietariosFincas();
void ListadoDomiciliados();
void ListadoVacios();
void ListadoConceptos();
void ListadoFianzas();
void ListadoContratosVencidos();
void ListadoRentasPendientes();
// The billing concepts of one building, active or not, straight to the preview.
void ImprimeConceptosFinca(int codfinca);
// The rents of one building due for review on `fecha` (empty: 1 January 1900), straight to the
// preview; units marked empty and inactive buildings included.
void ImprimeRentasPendientesFinca(int codfinca, const QDate &fecha);
// The same two, to a PDF file; false when nothing was printed.
bool GuardaConceptosFinca(int codfinca, const QString &ficheroPdf);
bool GuardaRentasPendientesFinca(int codfinca, const QDate &fecha, const QString &ficheroPdf);

// The descriptors of these listings, by the windows' component names.
const std::vector<TDescriptorListado> &ListadosRegistros();

// Each listing names its descriptor's filters.

class TfrmListadoPropi : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoPropi(QWidget *parent = nullptr);
    TParRango Propietarios;
    QCheckBox *chkCuenta;            // "Imprimir cuenta bancaria"
    QButtonGroup *Orden;             // "Apellidos y nombre", "Código"
};

class TfrmListadoCliente : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoCliente(QWidget *parent = nullptr);
    TParRango Fincas;
    QButtonGroup *Orden;
};

class TfrmListadoFincas : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoFincas(QWidget *parent = nullptr);
    TParRango Fincas;
    QButtonGroup *Estado;            // "Solo fincas activas", "Solo fincas inactivas"
    QButtonGroup *Orden;             // "Finca", "Propietarios"
};

class TfrmListadoInmuebles : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoInmuebles(QWidget *parent = nullptr);
    TParRango Propietarios;
};

class TfrmListadoPropietarios : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoPropietarios(QWidget *parent = nullptr);
    TParRango Propietarios;
    QButtonGroup *Orden;
};

class TfrmDomiciliados : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmDomiciliados(QWidget *parent = nullptr);
    TParRango Fincas;
    QButtonGroup *Orden;             // "Apellidos y Nombre", "Ordena por Banco"
};

class TfrmListadoVacios : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoVacios(QWidget *parent = nullptr);
    TParRango Fincas;
};

class TfrmListadoConceptos : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoConceptos(QWidget *parent = nullptr);
    TParRango Fincas;
    QButtonGroup *Orden;             // "Por nombre de finca", "Por codigo de finca, e inmueble"
    // The concepts of one building, active or not.
    static TConsultaListado ConsultaFinca(int codfinca);
};

class TfrmListadoFianzas : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoFianzas(QWidget *parent = nullptr);
    TParRango Fincas;
    QComboBox *cbEstado;             // "Estado de la fianza": empty, or a state (its CODIGO as data)
};

class TfrmListadoContratosVencidos : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoContratosVencidos(QWidget *parent = nullptr);
    TParRango Fincas;
    QLineEdit *edFecha;              // "Fecha Vencimiento", today when shown
};

class TfrmListadoRentas : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    explicit TfrmListadoRentas(QWidget *parent = nullptr);
    TParRango Fincas;
    QLineEdit *edFecha;              // "Fecha", today from the entry procedure
    // The units of one building due for review on `fecha`, empty ones and inactive buildings included.
    static TConsultaListado ConsultaFinca(int codfinca, const QDate &fecha);
};
