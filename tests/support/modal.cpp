#include "support/modal.h"

#include <list>
#include <mutex>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>

namespace modal {
namespace {

struct Vigilante
{
    std::function<bool(QWidget *)> esDeLaClase;
    std::function<void(QWidget *)> accion;
    Pendiente descripcion;
};

// What the watchdog thread reads: the descriptions of the watchers, in their order, under a lock.
struct Descripciones
{
    std::mutex mutex;
    std::list<Pendiente> lista;
};
Descripciones &LasDescripciones()
{
    static Descripciones d;
    return d;
}

// The watchers themselves live in the GUI thread.
class Vigilancia : public QObject
{
public:
    static Vigilancia &Una()
    {
        static Vigilancia *una = new Vigilancia;    // lives as long as the application
        return *una;
    }

    void Anade(Vigilante v)
    {
        if (!instalada_) {
            qApp->installEventFilter(this);
            instalada_ = true;
        }
        {
            const std::lock_guard<std::mutex> cerrojo(LasDescripciones().mutex);
            LasDescripciones().lista.push_back(v.descripcion);
        }
        vigilantes_.push_back(std::move(v));
        // One already open is served as soon as the event loop runs.
        ProgramaRevision();
    }

    std::vector<Pendiente> Descarta()
    {
        vigilantes_.clear();
        const std::lock_guard<std::mutex> cerrojo(LasDescripciones().mutex);
        std::vector<Pendiente> quedaban(LasDescripciones().lista.begin(), LasDescripciones().lista.end());
        LasDescripciones().lista.clear();
        return quedaban;
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowActivate:
            if (!vigilantes_.empty() && objeto->isWidgetType() && static_cast<QWidget *>(objeto)->isWindow())
                ProgramaRevision();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Queued, not run inside the event: a dialog shown by exec() is only closable once its own
    // event loop runs, and the modal stack is only up to date once the window is shown.
    void ProgramaRevision()
    {
        if (programada_)
            return;
        programada_ = true;
        QMetaObject::invokeMethod(this, [this] { Revisa(); }, Qt::QueuedConnection);
    }

    void Revisa()
    {
        programada_ = false;
        QPointer<QWidget> ventana = QApplication::activeModalWidget();
        if (!ventana)
            return;
        auto elegido = vigilantes_.begin();
        for (; elegido != vigilantes_.end() && !elegido->esDeLaClase(ventana); ++elegido) {
        }
        if (elegido == vigilantes_.end())
            return;
        // Out of the list before it runs: the action may set watchers of its own and open windows.
        const std::function<void(QWidget *)> accion = std::move(elegido->accion);
        {
            const std::lock_guard<std::mutex> cerrojo(LasDescripciones().mutex);
            auto d = LasDescripciones().lista.begin();
            std::advance(d, std::distance(vigilantes_.begin(), elegido));
            LasDescripciones().lista.erase(d);
        }
        vigilantes_.erase(elegido);
        // The window may stay open for another watcher, or the action may have opened the next one.
        ProgramaRevision();
        accion(ventana);
    }

    std::list<Vigilante> vigilantes_;
    bool instalada_ = false;
    bool programada_ = false;
};

} // namespace

void Vigila(const char *clase, std::function<bool(QWidget *)> esDeLaClase, std::function<void(QWidget *)> accion,
            const std::source_location &donde)
{
    std::string lugar = donde.file_name();
    // Named from the tests folder, as the sources are.
    if (const auto barra = lugar.rfind("/tests/"); barra != std::string::npos)
        lugar.erase(0, barra + 7);
    else if (lugar.starts_with("tests/"))
        lugar.erase(0, 6);
    lugar += ':' + std::to_string(donde.line());
    Vigilancia::Una().Anade({std::move(esDeLaClase), std::move(accion), {clase, std::move(lugar)}});
}

std::vector<Pendiente> Pendientes()
{
    const std::lock_guard<std::mutex> cerrojo(LasDescripciones().mutex);
    return {LasDescripciones().lista.begin(), LasDescripciones().lista.end()};
}

std::vector<Pendiente> Descarta()
{
    if (LasDescripciones().lista.empty())
        return {};
    return Vigilancia::Una().Descarta();
}

} // namespace modal

class SinVentanasModales::Filtro : public QObject
{
public:
    Filtro(const QMetaObject &clase, std::vector<std::string> &abiertas) : clase_(clase), abiertas_(abiertas)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Show && objeto->isWidgetType()) {
            auto *w = static_cast<QWidget *>(objeto);
            if (w->isWindow() && (w->isModal() || w->testAttribute(Qt::WA_ShowModal)) && w->metaObject()->inherits(&clase_)) {
                abiertas_.push_back(w->metaObject()->className());
                QPointer<QWidget> ventana = w;
                QMetaObject::invokeMethod(this, [ventana] {
                    if (!ventana)
                        return;
                    if (auto *d = qobject_cast<QDialog *>(ventana.data()))
                        d->reject();
                    else
                        ventana->close();
                }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    const QMetaObject &clase_;
    std::vector<std::string> &abiertas_;
};

SinVentanasModales::SinVentanasModales(const QMetaObject &clase) : filtro_(new Filtro(clase, abiertas_)) {}

SinVentanasModales::~SinVentanasModales()
{
    delete filtro_;
}
