#pragma once
// Mass printing of receipts: the selections of the building and batch dialogs and the run that
// checks every receipt, writes its print row and shows them all in one report.

#include <functional>
#include <vector>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The format lists' items, in the order of the receipt templates (PlantillasRecibo).
const QStringList &FormatosImpresionMasiva();
inline constexpr int FormatoT1 = 6;
inline constexpr int FormatoA5 = 7;

enum class TDomiciliacion { NoDomiciliados = 0, Domiciliados = 1, Todos = 2 };

// What both dialogs filter by; every printed receipt passes all of them.
struct TFiltroImpresion
{
    TDomiciliacion domiciliacion = TDomiciliacion::Todos;
    bool soloFacturas = false;
    bool tambienSinDeuda = true;
    bool soloSinMail = false;
};

struct TFiltroFinca : TFiltroImpresion
{
    int codfinca = 0;
    QString desdeInquilino, hastaInquilino;
    QDate desdeFecha, hastaFecha;      // invalid or before day 100 of the date system: no bound
};

enum class TOrdenRemesa { Inquilino, Referencia, PropietarioInquilino, PropietarioReferencia, PropietarioFactura, FincaPropietario };

struct TFiltroRemesa : TFiltroImpresion
{
    int codremesa = 0;
    QString referencia;                // compared as stored text
    bool soloReferencia = false;
    TOrdenRemesa orden = TOrdenRemesa::Inquilino;
};

struct TSeleccion
{
    QString sql;
    QVariantMap parametros;
};

// The conditions the two dialogs share, on V (the receipt) and I (its first tenant).
QString CondicionesComunes(const TFiltroImpresion &filtro);
TSeleccion SeleccionFinca(const TFiltroFinca &filtro, const QDate &hoy);
TSeleccion SeleccionRemesa(const TFiltroRemesa &filtro);

struct TReciboMasivo
{
    int codrecaudacion = 0;
    QString apeynom;
    QString ultfactura;
};
std::vector<TReciboMasivo> LeeSeleccion(const TSeleccion &seleccion);

QString TextoSinRecibos();
// The wait window's text while the print rows are written.
QString TextoProgresoMasivo(int hechos, int total);
QString TextoFacturaRechazada(const TReciboMasivo &recibo);

enum class TSalidaMasiva { VistaPrevia, Pdf };

struct TOpcionesMasiva
{
    int formato = 0;                   // position in FormatosImpresionMasiva
    // The note for every row: asked once, after the checks, when set (0 when none is chosen).
    std::function<int()> eligeNota;
    // Called with the rows written so far and their total.
    std::function<void(int hechos, int total)> progreso;
    TSalidaMasiva salida = TSalidaMasiva::VistaPrevia;
    QString fichero;                   // the PDF, for TSalidaMasiva::Pdf
};

// Checks every receipt with VeriFactu in order (the first refusal is told and stops the run with
// nothing written), writes one print row each and prints them in one report, each receipt with
// its own lines. False when nothing was printed (no receipts, a refusal, a failure: all told).
bool ImprimeRecibosMasivo(const std::vector<TReciboMasivo> &recibos, const TOpcionesMasiva &opciones);
