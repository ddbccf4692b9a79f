// Every ribbon command walked as a user would at 1366 x 768: each window it opens (the pickers
// before it answered with their first row) is checked against the screen and closed, once by its
// Cerrar and once by Esc, its questions answered without being shown. The run fails when the
// program dies, when a window does not fit the screen with its title bar on it, when Esc or Cerrar
// leaves it open, or when a window is left behind once the command is over. The dialogs the
// windows' toolbars open are walked the same way, the main window's own commands from its ribbon
// once the program has started, and the commands that end the program from starts of their own.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "core/arranque/acceso.h"
#include "core/arranque/arranque.h"
#include "core/base/defines.h"
#include "core/arranque/globales_prueba.h"
#include "core/arranque/idioma.h"
#include "core/base/instalacion.h"
#include "core/base/moduloDatos.h"
#include "core/arranque/principal.h"
#include "core/arranque/uEntrada.h"
#include "core/arranque/uMain.h"
#include "core/comun/errores.h"
#include "core/comun/ficheros.h"
#include "core/ventanas/uCalculoIban.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/uBancos.h"
#include "core/ventanas/uBuscaFinca.h"
#include "core/ventanas/uBuscaInquilino.h"
#include "core/ventanas/uBuscaPropietario.h"
#include "core/ventanas/uBuscar.h"
#include "core/ventanas/uEliminar.h"
#include "documents/agenda/uAgenda.h"
#include "documents/agenda/uRepeticion.h"
#include "documents/correo/uConfiguraMail.h"
#include "documents/correo/uEnvioRecibos.h"
#include "documents/correo/uMail.h"
#include "documents/correo/uSeleccionaMail.h"
#include "documents/etiquetas/uEtiquetas.h"
#include "documents/incidencias/uGestiones.h"
#include "documents/incidencias/uListadoGestiones.h"
#include "documents/informes/uSeleccionarCampo.h"
#include "documents/registro.h"
#include "invoicing/honorarios/uMasivo.h"
#include "invoicing/registro.h"
#include "invoicing/ticketbai/uAjustesTicketBai.h"
#include "invoicing/verifactu/uVerQr.h"
#include "masterdata/catalogos/uCuentaConta.h"
#include "masterdata/catalogos/uMunicipio.h"
#include "masterdata/inmuebles/uConceptos.h"
#include "masterdata/inquilinos/uFechaBaja.h"
#include "masterdata/propietarios/uPropietarios.h"
#include "masterdata/proveedores/uContratos.h"
#include "masterdata/proveedores/uProveedor.h"
#include "masterdata/registro.h"
#include "office/docx.h"
#include "office/writer.h"
#include "platform/office/lector_docx.h"
#include "receipts/caja/accionesRecibo.h"
#include "receipts/caja/uCambiaDomiciliacion.h"
#include "receipts/caja/uCambiaFactura.h"
#include "receipts/caja/uDarcobro.h"
#include "receipts/caja/uDetalleRecibo.h"
#include "receipts/caja/uDevolucion.h"
#include "receipts/caja/uFiltro.h"
#include "receipts/caja/uMotivoBaja.h"
#include "receipts/devoluciones/devoluciones_prueba.h"
#include "receipts/domiciliados/uAltaRemesaBancaria.h"
#include "receipts/domiciliados/uModSepa.h"
#include "receipts/domiciliados/uModcsb58.h"
#include "receipts/impresion/uImprimirRecibos.h"
#include "receipts/impresion/uImprimirRecibosInq.h"
#include "receipts/notas/uListadoNotas.h"
#include "receipts/notas/uNotas.h"
#include "receipts/registro.h"
#include "receipts/remesas/remesas.h"
#include "receipts/remesas/uAltaRemesa.h"
#include "receipts/remesas/uGeneraRecibo.h"
#include "receipts/remesas/uModificaRemesa.h"
#include "receipts/transferencias/uAltaRemesaCSB34.h"
#include "settlements/impuestos/uAltaTrimestre.h"
#include "settlements/liquidaciones/uFechaLiquidacion.h"
#include "settlements/registro.h"
#include "support/entorno_prueba.h"
#include "support/escritorio_prueba.h"
#include "support/guionFicheros.h"
#include "support/modal.h"
#include "support/pantalla.h"
#include "support/programa_prueba.h"
#include "ui/dateedit.h"
#include "ui/dbcontrols.h"
#include "ui/errors.h"

namespace {

// Run by the main window itself: walked from its ribbon once the program has started.
const QStringList DeLaVentanaPrincipal = {"AbreWebFacturaeValidar", "AbreWebFacturaePresentar", "AbreManual",
                                          "AbreConfiguracion", "AbreUsuarios", "CambiaUsuario", "MuestraNombreEquipo",
                                          "SeleccionaBancoSucursal", "AbreFicheroDevoluciones"};
// They end the program: each from a start of its own.
const QStringList TerminanElPrograma = {"Salir", "CambiaIdioma"};

// What the template commands say where no display can show Writer's window.
const QString TextoSinPantalla = QStringLiteral(
    "LibreOffice Writer no ha podido abrir una ventana para mostrar el documento: no encuentra la pantalla gráfica");

// Windows the toolbars and buttons of others open, each with the values its opener passes, over
// the receipts and batches of devoluciones_prueba.h and the sample administration (unit 101 of
// building 12, owner 1, supplier 1).
struct Dialogo
{
    const char *titulo;
    std::function<void()> abre;
    // Whether a picker before it gives its first row; a picker walked itself is closed.
    bool eligePrimera = true;
};
const Dialogo DeLasBarras[] = {
    {"Cuentas de Correo electrónico", ConfiguraCuentasCorreo},
    {"Detalle del recibo", [] { DetalleRecibo(9401); }},
    {"Movimientos del recibo", [] { VerMovimientosRecibo(9401); }},
    {"Cambiar domiciliación", [] { CambiaDomiciliacionRecibo(9401); }},
    {"Cambiar número de factura", [] { CambiaNumeroFactura(9401, 1); }},
    {"Cobro del recibo", [] {
         bool aceptado = false;
         AbrirCobroRecibo(9403, "ES79", "2100", "0813", "61", "0123", "456789", aceptado);
     }},
    {"Devolución del recibo", [] {
         TDevolucion devolucion;
         DevolucionRecibo(9401, devolucion);
     }},
    {"Motivo de la baja", [] {
         QDateTime fecha = QDateTime::currentDateTime();
         QString motivo;
         PideMotivoBaja(fecha, motivo);
     }},
    {"Ver el motivo de la baja", [] { VerMotivoBaja(QStringLiteral("DUPLICADO"), QDateTime(QDate(2024, 9, 20), QTime(0, 0))); }},
    {"Filtro de recibos", [] { PideFiltroRecibos(); }},
    {"Generar recibo", [] { GeneraReciboIndividual(101, QStringLiteral("CL MAYOR 12 1 A"), 1); }},
    {"Nueva remesa", [] {
         TNuevaRemesa remesa;
         TCriteriosRemesa criterios;
         AltaRemesa(remesa, criterios);
     }},
    {"Texto de la remesa", [] { ModificaTextoRemesa(40, QStringLiteral("RECIBOS SEPTIEMBRE 2024")); }},
    {"Fechas de la remesa", [] { ModificaFechasRemesa(40, true, QDate(2024, 9, 1), QDate(2024, 9, 5)); }},
    {"Imprimir los recibos de la remesa", [] { ImprimeRecibosRemesa(40); }},
    {"Imprimir los recibos de la finca", [] { ImprimeRecibosFinca(12); }},
    {"Notas de los recibos", [] {
         int codigo = 0;
         bool aceptado = false;
         SeleccionaNota(codigo, aceptado);
     }},
    {"Nueva nota", AltaNota},
    {"Nueva remesa bancaria", [] { AltaRemesaBancaria(); }},
    {"Presentador del fichero SEPA", [] {
         QString concepto;
         bool aceptado = false;
         DatosPresentadorSepa(concepto, aceptado);
     }},
    {"Presentador del fichero CSB 58", [] { DatosPresentadorCsb58(); }},
    {"Nueva remesa de transferencias", [] { AltaRemesaTransferencias(); }},
    {"Banco receptor del fichero", [] {
         QString banco, sucursal, sufijo;
         SeleccionaBancoReceptor(banco, sucursal, sufijo);
     }},
    {"Buscar finca", [] {
         QString campo = QStringLiteral("CODIGO");
         bool encontrado = false;
         BuscaFinca(campo, true, encontrado);
     },
     false},
    {"Buscar inquilino", [] {
         QString campo = QStringLiteral("CODIGO");
         int finca = 0;
         bool encontrado = false;
         BuscaInquilino(campo, finca, encontrado);
     },
     false},
    {"Buscar propietario", [] {
         QString campo = QStringLiteral("CODIGO");
         bool encontrado = false;
         BuscaPropietario(campo, encontrado);
     },
     false},
    {"Elegir propietario", [] {
         QString codigo;
         SeleccionaPropietario(codigo);
     }},
    {"Elegir municipio", [] {
         QString provincia, municipio, pais;
         SeleccionaMunicipio(provincia, municipio, pais);
     }},
    {"Elegir cuenta contable", [] {
         QString cuenta;
         SeleccionaCuentaContable(cuenta);
     }},
    {"Confirmar la eliminación", [] { ConfirmaEliminacion(); }},
    {"IBAN desde la cuenta", [] {
         QString iban, banco, sucursal, cuenta, dc;
         bool aceptado = false;
         IBANDesdeCCC(iban, banco, sucursal, aceptado, cuenta, dc);
     }},
    {"Fecha de baja del inquilino", [] {
         QDate fecha = QDate::currentDate();
         bool aceptado = false;
         PideFechaBaja(fecha, aceptado);
     }},
    {"Nuevo concepto del inmueble", [] { AltaConceptoInmueble(101); }},
    {"Ficha del proveedor", [] { AbreFichaProveedor(1); }},
    {"Nuevo contrato de proveedor", [] {
         QString codigo;
         NuevoContrato(codigo);
     }},
    {"Ajustes TicketBAI del propietario", [] { EditaAjustesTicketBai(1, nullptr); }},
    {"Rango de la impresión masiva", [] { PideRangoImpresionMasiva(); }},
    {"Estado VeriFactu del recibo", [] { VerEstadoVerifactu(9401, 1); }},
    {"Nueva incidencia", [] { NuevaGestion(); }},
    {"Listado de incidencias", [] { ImprimeListadoGestiones(QStringLiteral("2024")); }},
    {"Seleccionar campo", [] { SeleccionaCampo(52); }},
    {"Programa de correo", [] {
         bool outlook = false, aceptado = false;
         SeleccionaProgramaCorreo(outlook, aceptado);
     }},
    {"Correo a un destinatario", [] { CorreoADestinatario(QStringLiteral("ana@example.com")); }},
    {"Enviar los recibos de la remesa", [] { EnviaRecibosMail(40); }},
    {"Inquilinos con correo", [] {
         QStringList lista;
         SeleccionaInquilinosConCorreo(lista);
     }},
    {"Propietarios con correo", [] {
         QStringList lista;
         SeleccionaPropietariosConCorreo(lista);
     }},
    {"Nueva cita", [] {
         TfrmAgenda agenda;
         agenda.abrirAgenda();
         agenda.NuevaCita(false, false);
     }},
    {"Nueva cita periódica", [] {
         TfrmAgenda agenda;
         agenda.abrirAgenda();
         agenda.NuevaCita(false, true);
     }},
    {"Imprimir la agenda", [] {
         TfrmAgenda agenda;
         agenda.abrirAgenda();
         agenda.bImprimirClick();
     }},
    {"Repetición de la cita", [] {
         TfrmRepeticion repeticion(TRepeticion{}, true);
         repeticion.exec();
     }},
    {"Ir a la fecha de la agenda", [] {
         TfrmAgenda agenda;
         agenda.abrirAgenda();
         agenda.bIrFechaClick();
     }},
    {"Alta de trimestre", [] { AbreAltaTrimestre(1); }},
    {"Fecha de la liquidación", [] { GeneraLiquidacionFinca(12, 1); }},
};

enum class Cierre { Cerrar, Esc };

QString SinAmpersand(QString texto) { return texto.remove(u'&').trimmed(); }

// The command, the window's class and its caption, as a failure names them.
QString Nombre(const QString &comando, const QWidget *ventana)
{
    return QStringLiteral("%1 / %2 \"%3\"").arg(comando, QLatin1String(ventana->metaObject()->className()), ventana->windowTitle());
}

// The texts of the messages of one walk.
QStringList Textos(const std::vector<MensajeMostrado> &mensajes)
{
    QStringList textos;
    for (const MensajeMostrado &m : mensajes)
        textos << m.texto;
    return textos;
}

// Each date and time box of the window, typed into as a user does: a filled one overtyped from its
// start, a short date (a time) over the whole text after Ctrl+A, then an impossible one, which is
// refused at once with its reason; the box is given back the value it held. What went otherwise,
// and the boxes that are not the program's date editor (a masked or a raw Qt date box).
int CajasTecleadas = 0;
QStringList TecleaFechas(QWidget *ventana, const QString &nombre)
{
    QStringList fallos;
    for (QWidget *w : ventana->findChildren<QWidget *>()) {
        if (w->window() != ventana)
            continue;
        const auto *linea = qobject_cast<QLineEdit *>(w);
        if (qobject_cast<QDateTimeEdit *>(w) || (linea && !linea->inputMask().isEmpty()))
            fallos << nombre + QStringLiteral(": %1 \"%2\" is not the program's date box").arg(QLatin1String(w->metaObject()->className()), w->objectName());
    }
    InstalaAvisoErrores();
    const auto teclea = [](QLineEdit *caja, bool todo, const QString &texto) {
        QTest::keyClick(caja, todo ? Qt::Key_A : Qt::Key_Home, todo ? Qt::ControlModifier : Qt::NoModifier);
        QTest::keyClicks(caja, texto);
    };
    for (ui::DateEdit *caja : ventana->findChildren<ui::DateEdit *>()) {
        if (caja->window() != ventana || !caja->isVisible() || !caja->isEnabled() || caja->isReadOnly())
            continue;
        ++CajasTecleadas;
        const QString de = nombre + QStringLiteral(": box \"%1\"").arg(caja->objectName());
        GuionMensajes mensajes({});
        const QDate fecha = caja->date();
        const QTime hora = caja->time();
        struct Paso { bool todo; const char *texto; QDateTime tomado; const char *aviso; };
        const std::vector<Paso> pasos =
            caja->isTime() ? std::vector<Paso>{{false, "0915", QDateTime(QDate(2000, 1, 1), QTime(9, 15)), nullptr},
                                               {true, "10:45", QDateTime(QDate(2000, 1, 1), QTime(10, 45)), nullptr},
                                               {true, "2561", QDateTime(QDate(2000, 1, 1), QTime(10, 45)), "La hora 25:61 no existe"}}
                           : std::vector<Paso>{{false, "15042026", QDate(2026, 4, 15).startOfDay(), nullptr},
                                               {true, "1/1/24", QDate(2024, 1, 1).startOfDay(), nullptr},
                                               {true, "31022026", QDate(2024, 1, 1).startOfDay(), "La fecha 31/02/2026 no existe"}};
        // An empty box is filled first: the first step overtypes it.
        if (caja->isTime())
            caja->setTime(hora.isValid() ? hora : QTime(11, 30));
        else
            caja->setDate(fecha.isValid() ? fecha : QDate(2026, 12, 16));
        for (const Paso &p : pasos) {
            const std::size_t antes = mensajes.Mostrados().size();
            teclea(caja, p.todo, QString::fromUtf8(p.texto));
            const bool tomado = caja->Commit();
            const QDateTime tiene = caja->isTime() ? QDateTime(QDate(2000, 1, 1), caja->time()) : caja->date().startOfDay();
            if (tiene != p.tomado || tomado != !p.aviso)
                fallos << de + QStringLiteral(": \"%1\" gives \"%2\"").arg(QString::fromUtf8(p.texto), caja->text());
            QStringList dichos;
            for (std::size_t i = antes; i < mensajes.Mostrados().size(); ++i)
                dichos << mensajes.Mostrados()[i].texto;
            if (dichos != (p.aviso ? QStringList{QString::fromUtf8(p.aviso)} : QStringList()))
                fallos << de + QStringLiteral(": \"%1\" tells \"%2\"").arg(QString::fromUtf8(p.texto), dichos.join(u'|'));
        }
        if (caja->isTime())
            caja->setTime(hora);
        else
            caja->setDate(fecha);
    }
    // The boxes of a record's fields, the record's date given back after them.
    for (ui::DBDateEdit *caja : ventana->findChildren<ui::DBDateEdit *>()) {
        if (caja->window() != ventana || !caja->isVisible() || !caja->isEnabled() || caja->isReadOnly() || !caja->Link().Field())
            continue;
        ++CajasTecleadas;
        const QString de = nombre + QStringLiteral(": field box \"%1\"").arg(caja->objectName());
        GuionMensajes mensajes({});
        const QVariant antes = caja->Link().Value();
        if (antes.isNull())
            caja->Link().Write(QDate(2026, 12, 16).startOfDay());
        const struct { bool todo; const char *texto; QDate tomada; bool refusada; } pasos[] = {
            {false, "15042026", QDate(2026, 4, 15), false}, {true, "1/1/24", QDate(2024, 1, 1), false}, {true, "31022026", QDate(2024, 1, 1), true}};
        for (const auto &p : pasos) {
            teclea(caja, p.todo, QString::fromUtf8(p.texto));
            const bool tomada = caja->Commit();
            if (!caja->Link().Field() || caja->Link().Field()->AsDateTime().date() != p.tomada || tomada == p.refusada)
                fallos << de + QStringLiteral(": \"%1\" gives \"%2\"").arg(QString::fromUtf8(p.texto), caja->text());
        }
        if (Textos(mensajes.Mostrados()) != QStringList{QStringLiteral("La fecha 31/02/2026 no existe")})
            fallos << de + QStringLiteral(": tells \"%1\"").arg(Textos(mensajes.Mostrados()).join(u'|'));
        caja->Link().Write(antes);
    }
    return fallos;
}

// Closed only through their own buttons (the delete guard): Esc leaves them open, and their
// "Cancelar" is their Cerrar.
const QStringList SoloSusBotones = {"TfrmEliminar"};

// Its own "Cerrar": a toolbar item or a button so captioned, shown and enabled.
bool PulsaCerrar(QWidget *ventana)
{
    const QString cerrar = SoloSusBotones.contains(QLatin1String(ventana->metaObject()->className())) ? QStringLiteral("Cancelar")
                                                                                                        : QStringLiteral("Cerrar");
    for (QAbstractButton *b : ventana->findChildren<QAbstractButton *>())
        if (b->window() == ventana && b->isVisible() && b->isEnabled() && SinAmpersand(b->text()) == cerrar) {
            b->click();
            return true;
        }
    for (QAction *a : ventana->findChildren<QAction *>())
        if (a->isVisible() && a->isEnabled() && SinAmpersand(a->text()) == cerrar) {
            a->trigger();
            return true;
        }
    return false;
}

// How a walk treats the windows it meets besides closing them.
struct Opciones
{
    // A picker gives the window behind it its first row, as the command's own window is what the
    // walk is after; false walks the picker itself.
    bool eligePrimera = true;
    // Answers a window, once checked, in place of closing it (a login); true when it did.
    std::function<bool(QWidget *)> responde;
};

class Recorrido
{
public:
    Recorrido(QString comando, Cierre cierre, Opciones opciones)
        : comando_(std::move(comando)), cierre_(cierre), opciones_(std::move(opciones))
    {
    }

    // Checks the window as it stands and closes it as this walk closes windows.
    void Atiende(QWidget *ventana)
    {
        const QString nombre = Nombre(comando_, ventana);
        if (++vistas_[ventana] > 3) {
            // Asked to close three times and still open: hidden by force (which ends its event loop
            // whatever its close handler says), so that the walk goes on.
            if (vistas_[ventana] == 4)
                fallos << nombre + (cierre_ == Cierre::Esc ? QStringLiteral(": Esc") : QStringLiteral(": Cerrar")) +
                              QStringLiteral(" leaves it open");
            ventana->hide();
            return;
        }
        if (vistas_[ventana] == 1) {
            ++Vistas;
            // A child window fills the main window: only the least size its layout allows must fit.
            const bool llena = ventana->windowState() & Qt::WindowMaximized;
            const QSize minimo = ventana->minimumSizeHint().expandedTo(ventana->minimumSize());
            const QString desborda = !llena ? DesbordaPantalla(*ventana)
                                     : minimo.width() > kPantallaMinima.width() || minimo.height() > kPantallaMinima.height()
                                         ? QStringLiteral("at least %1 x %2").arg(minimo.width()).arg(minimo.height())
                                         : QString();
            if (!desborda.isEmpty())
                fallos << nombre + QStringLiteral(": ") + desborda;
            if (ventana->isWindow() && ventana->frameGeometry().top() < ventana->screen()->availableGeometry().top())
                fallos << nombre + QStringLiteral(": title bar above the screen");
            // A listing is left by its own buttons: its title bar has none.
            fallos << TecleaFechas(ventana, nombre);
            if (ventana->inherits("TfrmListado") &&
                (ventana->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint)))
                fallos << nombre + QStringLiteral(": title-bar buttons on a listing");
            if (opciones_.responde && opciones_.responde(ventana))
                return;
        }
        // A picker gives the window behind it its first row.
        if (auto *picker = qobject_cast<TTfrmBuscar *>(ventana); opciones_.eligePrimera && picker && !eligio_.contains(picker)) {
            eligio_.insert(picker);
            if (picker->qrybuscar->Active() && !picker->qrybuscar->IsEmpty()) {
                picker->FlatButton1->click();
                return;
            }
        }
        // Still open after a first close, it asked whether to drop what it holds (a new record) and
        // was told No, as the untouched message box answers: now the user says Sí.
        std::optional<GuionMensajes> si;
        if (vistas_[ventana] == 2)
            si.emplace(std::vector<int>(4, kSi));
        if (cierre_ == Cierre::Cerrar) {
            // Without a Cerrar of its own (the municipalities, the agenda): its title bar's.
            if (!PulsaCerrar(ventana))
                ventana->close();
        } else if (SoloSusBotones.contains(QLatin1String(ventana->metaObject()->className()))) {
            QTest::keyClick(ventana, Qt::Key_Escape);
            if (!ventana->isVisible())
                fallos << nombre + QStringLiteral(": Esc closes it, its buttons alone should");
            else
                PulsaCerrar(ventana);
        } else {
            QTest::keyClick(ventana, Qt::Key_Escape);
        }
        if (vistas_[ventana] == 1 && ventana->isVisible())
            cerradas_.insert(ventana);    // looked at again once the event loop ran
    }

    // Keeps answering the modal windows that open until the walk ends (and the walk is gone).
    static void Vigila(const std::shared_ptr<Recorrido> &recorrido)
    {
        AlAbrirseModal([vivo = std::weak_ptr<Recorrido>(recorrido)](QWidget *w) {
            const std::shared_ptr<Recorrido> r = vivo.lock();
            if (!r || r->terminado_)
                return;
            r->Atiende(w);
            Vigila(r);
        });
    }
    void Termina() { terminado_ = true; }

    // The windows closed that are still shown.
    void CompruebaCerradas()
    {
        for (const QPointer<QWidget> &w : cerradas_)
            if (w && w->isVisible() && vistas_[w.data()] <= 3)
                fallos << Nombre(comando_, w) + (cierre_ == Cierre::Esc ? QStringLiteral(": Esc") : QStringLiteral(": Cerrar")) +
                              QStringLiteral(" leaves it open");
    }

    QStringList fallos;
    // Windows checked, by every walk.
    static inline int Vistas = 0;

private:
    QString comando_;
    Cierre cierre_;
    Opciones opciones_;
    bool terminado_ = false;
    std::map<QWidget *, int> vistas_;
    std::set<QWidget *> eligio_;
    std::set<QPointer<QWidget>> cerradas_;
};

std::set<QWidget *> Ventanas()
{
    const QWidgetList todas = QApplication::topLevelWidgets();
    std::set<QWidget *> ventanas;
    for (QWidget *w : todas)
        if (!w->parentWidget())
            ventanas.insert(w);
    return ventanas;
}

void Libera()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Where no display answers, for a while: what needs a window outside the offscreen platform (Writer's)
// is refused at once instead of waiting for one.
class SinPantalla
{
public:
    SinPantalla() : x_(qgetenv("DISPLAY")), wayland_(qgetenv("WAYLAND_DISPLAY"))
    {
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
    }
    ~SinPantalla()
    {
        if (!x_.isNull())
            qputenv("DISPLAY", x_);
        if (!wayland_.isNull())
            qputenv("WAYLAND_DISPLAY", wayland_);
    }
    SinPantalla(const SinPantalla &) = delete;
    SinPantalla &operator=(const SinPantalla &) = delete;

private:
    QByteArray x_, wayland_;
};

// One command walked twice, closed by Cerrar and by Esc: what failed, the windows it checked and
// the messages each walk gave, every question answered as the message box would answer it untouched.
struct Paso
{
    QStringList fallos;
    int vistas = 0;
    std::vector<MensajeMostrado> mensajes[2];
};

Paso Recorre(const QString &titulo, const std::function<void()> &abre, const Opciones &opciones = {})
{
    Paso paso;
    const int vistasAntes = Recorrido::Vistas;
    for (const Cierre cierre : {Cierre::Cerrar, Cierre::Esc}) {
        const QString comando = titulo + (cierre == Cierre::Esc ? QStringLiteral(" (Esc)") : QStringLiteral(" (Cerrar)"));
        SCOPED_TRACE(comando.toStdString());
        const std::set<QWidget *> antes = Ventanas();
        GuionMensajes respuestas({});

        const auto vigilado = std::make_shared<Recorrido>(comando, cierre, opciones);
        Recorrido &recorrido = *vigilado;
        Recorrido::Vigila(vigilado);
        ui::Guarded(abre);
        // Windows that do not wait (the child windows, shown on their own without a main window).
        for (int vuelta = 0; vuelta < 3; ++vuelta) {
            QCoreApplication::processEvents();
            for (QWidget *w : Ventanas())
                if (!antes.contains(w) && w->isVisible())
                    recorrido.Atiende(w);
        }
        Libera();
        recorrido.CompruebaCerradas();
        recorrido.Termina();
        // The walk's watcher waits for a next window that never comes: dropped with the command.
        modal::Descarta();
        for (QWidget *w : Ventanas())
            if (!antes.contains(w)) {
                recorrido.fallos << Nombre(comando, w) + QStringLiteral(": left behind");
                delete w;
            }
        paso.fallos << recorrido.fallos;
        paso.mensajes[int(cierre)] = respuestas.Mostrados();
    }
    paso.vistas = Recorrido::Vistas - vistasAntes;
    return paso;
}

void RegistraTodo()
{
    RegistraMaestros();
    RegistraFacturacion();
    RegistraRecibos();
    RegistraDocumentos();
    RegistraLiquidaciones();
}

TEST(VentanasCinta, CadaComandoAbreVentanasQueCabenYSeCierranSinDejarNada)
{
    const QSize pantalla = QApplication::primaryScreen()->geometry().size();
    ASSERT_EQ(pantalla, QSize(1366, 768)) << "run under ctest, whose platform is offscreen at 1366 x 768";
    EntornoPrueba entorno;
    pruebas::ProgramaConInformes programa;
    RegistraTodo();
    // As on a machine without a display: a template is edited in Writer's window, which needs one,
    // and its commands say so at once.
    SinPantalla sinPantalla;

    struct Comando
    {
        QString titulo, accion;
        std::function<void()> abre;
    };
    std::vector<Comando> aRecorrer;
    QSet<QString> hechos;
    for (const TComandoCinta &c : ComandosCinta()) {
        if (DeLaVentanaPrincipal.contains(c.accion) || TerminanElPrograma.contains(c.accion) || !ComandoDisponible(c) ||
            hechos.contains(c.accion + c.argumento))
            continue;
        hechos.insert(c.accion + c.argumento);
        aRecorrer.push_back({c.titulo, c.accion, [c] { (*AccionCinta(c.accion))(c.argumento); }});
    }
    EXPECT_GT(hechos.size(), 90) << "the commands walked";

    QStringList fallos;
    int vistas = 0;
    for (const Comando &c : aRecorrer) {
        const Paso paso = Recorre(c.titulo, c.abre);
        fallos << paso.fallos;
        vistas += paso.vistas;
        if (c.accion == QLatin1String("EditaPlantillaInforme")) {
            for (const auto &mensajes : paso.mensajes)
                EXPECT_EQ(Textos(mensajes), QStringList{TextoSinPantalla}) << c.titulo.toStdString();
        }
    }
    EXPECT_EQ(office::WriterProcessGroup(), 0) << "no Writer left running";
    EXPECT_GT(CajasTecleadas, 20) << "date and time boxes typed into";
    // Each command opens at least one window, and the ones that ask for a building first two.
    EXPECT_GT(vistas, int(2 * aRecorrer.size())) << "windows checked";
    for (const QString &f : fallos)
        ADD_FAILURE() << f.toStdString();
}

TEST(VentanasCinta, LosDialogosDeLasBarrasCabenYSeCierranSinDejarNada)
{
    EntornoPrueba entorno;
    pruebas::ProgramaConInformes programa;
    DevolucionesDePrueba datos{entorno};
    RegistraTodo();
    SinPantalla sinPantalla;
    for (const Dialogo &d : DeLasBarras) {
        const Paso paso = Recorre(QString::fromUtf8(d.titulo), d.abre, {.eligePrimera = d.eligePrimera, .responde = {}});
        // A window a walk does not see did not open: the values it was given were refused.
        EXPECT_GE(paso.vistas, 2) << d.titulo << ": " << Textos(paso.mensajes[0]).join(u'|').toStdString();
        for (const QString &f : paso.fallos)
            ADD_FAILURE() << f.toStdString();
    }
}

// The program started on a copy of the databases, its main window shown, as a user runs it.
class ProgramaArrancado : public ::testing::Test
{
protected:
    void SetUp() override { RegistraTodo(); }
    // Before a start: the start opens them.
    void CierraBases()
    {
        CierraBasesDatos();
        RutaBaseDatos = entorno.Ubicacion();
    }
    // A user the login knows, so that it asks.
    void AnadeUsuario()
    {
        entorno.Ejecuta(QStringLiteral("INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('ANA', '%1')")
                            .arg(CifraContrasena(QStringLiteral("CLAVE"))));
    }
    // Enters as that user.
    static bool Entra(QWidget *ventana)
    {
        auto *acceso = qobject_cast<TfrmEntrada *>(ventana);
        if (!acceso)
            return false;
        acceso->edUsuario->setText(QStringLiteral("ANA"));
        acceso->edContrasena->setText(QStringLiteral("CLAVE"));
        acceso->bEntrar->click();
        return true;
    }

    EntornoPrueba entorno;
    ProgramaPrueba programa;
};

// The main window's own commands, from its ribbon: each window they open is walked as the others
// are; the login of "Cambiar Usuario" is entered, the returns file is chosen in the file dialog,
// and what opens a page or the manual hands it to the desktop.
TEST_F(ProgramaArrancado, LosComandosDeLaVentanaPrincipalAbrenSusVentanasYContestan)
{
    const QUrl validar(QStringLiteral("https://facturae.example/validar"));
    const QUrl presentar(QStringLiteral("https://facturae.example/presentar"));
    const TConfiguracionInstalacion guardada = Instalacion;
    Instalacion.webFacturaeValidar = validar.toString();
    Instalacion.webFacturaePresentar = presentar.toString();
    const QString manual = RutaManual(RutaProgramaBase);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(manual).path()));
    {
        QFile f(manual);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    EscritorioPrueba ficheros;
    EscritorioPrueba web(QStringLiteral("https"));

    CierraBases();
    TMain frm;
    frm.show();
    {
        GuionMensajes arranque({});
        frm.FormShow();
        ASSERT_EQ(AplicacionIniciada, 1) << Textos(arranque.Mostrados()).join(u'|').toStdString();
    }
    // Once started: the start's login does not ask, the one of "Cambiar Usuario" does.
    AnadeUsuario();
    DevolucionesDePrueba datos{entorno};
    const QString fichero = datos.Fichero({QStringLiteral("0000009402")});
    GuionFicheros elegidos({fichero, fichero});

    QStringList fallos;
    std::map<QString, std::vector<MensajeMostrado>> mensajes;
    for (const TComandoCinta &c : ComandosCinta()) {
        if (!DeLaVentanaPrincipal.contains(c.accion))
            continue;
        QAction *accion = frm.Comando(c.titulo);
        ASSERT_NE(accion, nullptr) << c.titulo.toStdString();
        EXPECT_TRUE(accion->isEnabled()) << c.titulo.toStdString();
        const Paso paso = Recorre(c.titulo, [accion] { accion->trigger(); }, {.eligePrimera = true, .responde = &ProgramaArrancado::Entra});
        fallos << paso.fallos;
        for (const auto &m : paso.mensajes)
            mensajes[c.accion].insert(mensajes[c.accion].end(), m.begin(), m.end());
        EXPECT_TRUE(frm.isVisible()) << c.titulo.toStdString() << ": the program goes on";
    }
    Instalacion = guardada;

    // Each question answered, nothing refused.
    const struct { const char *accion; QStringList textos; } dichos[] = {
        {"MuestraNombreEquipo", {TextoNombreOrdenador(DameNombreEquipo()), TextoNombreOrdenador(DameNombreEquipo())}},
        {"AbreWebFacturaeValidar", {}},
        {"AbreWebFacturaePresentar", {}},
        {"AbreManual", {}},
        {"CambiaUsuario", {}},
        {"AbreFicheroDevoluciones", {}},
    };
    for (const auto &d : dichos)
        EXPECT_EQ(Textos(mensajes[QString::fromLatin1(d.accion)]), d.textos) << d.accion;
    EXPECT_EQ(UsuarioActual, "ANA") << "entered as the login was answered";
    ASSERT_EQ(elegidos.Preguntas().size(), 2u) << "the file dialog, once a walk";
    EXPECT_EQ(elegidos.Preguntas()[0].caption, "Abrir fichero de devoluciones");
    EXPECT_EQ(ficheros.Ficheros(), (QStringList{manual, manual}));
    EXPECT_EQ(web.abiertos, (QList<QUrl>{validar, validar, presentar, presentar}));
    for (const QString &f : fallos)
        ADD_FAILURE() << f.toStdString();
    frm.close();
}

// The commands that end the program, each from a start of its own with its login entered: the
// event loop ends with status 0, the databases closed in order, no window left and nothing waiting.
TEST_F(ProgramaArrancado, SalirElIdiomaYDejarElAccesoTerminanElProgramaSinCaerse)
{
    AnadeUsuario();
    const struct { const char *caso; std::vector<int> respuestas; std::function<void(TMain &)> termina; QStringList textos; } casos[] = {
        {"Salir, answered Sí", {kSi}, [](TMain &frm) { frm.Comando(QStringLiteral("Salir"))->trigger(); },
         {QString::fromUtf8(TextoPreguntaSalir)}},
        {"Cambiar Usuario, its login left by Salir", {},
         [](TMain &frm) {
             AlAbrirse<TfrmEntrada>([](TfrmEntrada *acceso) { acceso->bSalir->click(); });
             frm.Comando(QStringLiteral("Cambiar Usuario"))->trigger();
         },
         {}},
        {"Idioma, changed to Catalán", {},
         [](TMain &frm) { frm.edIdioma->setCurrentIndex(idCatalan); }, {QString::fromUtf8(TextoCambioIdioma)}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        CierraBases();
        RutaPrograma = RutaProgramaBase;
        AplicacionIniciada = 0;
        AlAbrirse<TfrmEntrada>([](TfrmEntrada *acceso) { Entra(acceso); });
        GuionMensajes guion(c.respuestas);
        // Once started the command runs, from the event loop as a click would; the loop's own end
        // comes with the last window closed. A fault that keeps it open is named by the test watchdog.
        bool hecho = false;
        QTimer orden;
        QObject::connect(&orden, &QTimer::timeout, [&] {
            if (hecho || AplicacionIniciada != 1 || !Main || !Main->isVisible())
                return;
            hecho = true;
            c.termina(*Main);
        });
        orden.start(10);
        EXPECT_EQ(EjecutaVentanaPrincipal(*qApp), 0);
        orden.stop();
        EXPECT_TRUE(hecho);
        EXPECT_EQ(Textos(guion.Mostrados()), c.textos);
        EXPECT_FALSE(dm->datos.Connected()) << "closed in order";
        EXPECT_TRUE(modal::Pendientes().empty()) << modal::Pendientes().front().clase;
        modal::Descarta();
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << w->metaObject()->className() << " \"" << w->windowTitle().toStdString() << "\" left open";
    }
    EXPECT_EQ(LeeIdioma(FicheroIdioma(RutaProgramaBase)), idCatalan) << "the language kept for the next start";
}

// Writer ends with the program: a letter with changes not saved is asked about before. The question
// closed keeps the program and Writer; answered Sí, the letter is saved where the user says and the
// program ends.
TEST_F(ProgramaArrancado, SalirPreguntaPorCadaDocumentoSinGuardarDeWriter)
{
    ASSERT_FALSE(office::SofficeProgram().isEmpty()) << office::MissingWriterText().toStdString();
    QTemporaryDir carpeta;
    const QString carta = carpeta.filePath(QStringLiteral("carta.docx"));
    office::Document documento = office::Document::Blank();
    documento.AppendBodyXml("<w:p><w:r><w:t>Estimado cliente</w:t></w:r></w:p>");
    documento.Save(carta);
    const QString guardada = carpeta.filePath(QStringLiteral("guardada.docx"));
    const auto para = qScopeGuard([] { office::StopWriter(); });

    CierraBases();
    RutaPrograma = RutaProgramaBase;
    AplicacionIniciada = 0;
    GuionMensajes guion({kSi, kCerrada, kSi, kSi});
    GuionFicheros ficheros({guardada});
    bool hecho = false, seQueda = false;
    QTimer orden;
    QObject::connect(&orden, &QTimer::timeout, [&] {
        if (hecho || AplicacionIniciada != 1 || !Main || !Main->isVisible())
            return;
        hecho = true;
        office::WriterSession sesion(carta, true);
        sesion.TypeText(QStringLiteral("Cambiada "));
        Main->Comando(QStringLiteral("Salir"))->trigger();
        seQueda = Main->isVisible() && office::WriterProcessGroup() != 0;
        Main->Comando(QStringLiteral("Salir"))->trigger();
    });
    orden.start(10);
    EXPECT_EQ(EjecutaVentanaPrincipal(*qApp), 0);
    orden.stop();
    ASSERT_TRUE(hecho);
    EXPECT_TRUE(seQueda) << "the question closed: the program and Writer stay";
    const QStringList textos = Textos(guion.Mostrados());
    ASSERT_EQ(textos.size(), 4) << textos.join(u'|').toStdString();
    EXPECT_EQ(textos[0], QString::fromUtf8(TextoPreguntaSalir));
    EXPECT_TRUE(textos[1].startsWith(QStringLiteral("El documento «carta"))) << textos[1].toStdString();
    EXPECT_EQ(textos[3], textos[1]);
    ASSERT_EQ(ficheros.Preguntas().size(), 1u);
    EXPECT_EQ(pruebas::LeeDocx(guardada).parrafos.value(0), QStringLiteral("Cambiada Estimado cliente"));
    EXPECT_FALSE(dm->datos.Connected()) << "the program ended";
}

} // namespace
