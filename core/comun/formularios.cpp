#include "core/comun/formularios.h"

#include <QMetaObject>

#include "core/base/moduloDatos.h"
#include "db/dataset.h"
#include "ui/connect.h"
#include "ui/errors.h"

namespace {

// Repainting held for the life of the guard, released also when the reopening throws.
class ControlesDetenidos
{
public:
    explicit ControlesDetenidos(db::Dataset &conjunto) : conjunto_(conjunto) { conjunto_.DisableControls(); }
    ~ControlesDetenidos() { conjunto_.EnableControls(); }
    ControlesDetenidos(const ControlesDetenidos &) = delete;
    ControlesDetenidos &operator=(const ControlesDetenidos &) = delete;

private:
    db::Dataset &conjunto_;
};

} // namespace

void ReabrirYLocalizar(db::Dataset &consulta, const QString &campo)
{
    const bool habiaFila = consulta.HasCurrentRow();
    // Read as text, as the windows compare keys; a null stays null so that it finds a null again.
    QVariantList valores;
    for (const QString &nombre : campo.split(u';', Qt::SkipEmptyParts)) {
        const db::Field *f = habiaFila ? &consulta.FieldByName(nombre.trimmed()) : nullptr;
        valores << (f && !f->IsNull() ? QVariant(f->AsString()) : QVariant());
    }
    const ControlesDetenidos detenidos(consulta);
    consulta.Close();
    consulta.Open();
    if (habiaFila)
        consulta.Locate(campo, valores, db::loCaseInsensitive);
}

void RefrescarConservandoPosicion(db::Dataset &query)
{
    if (!query.Active()) {
        query.Open();
        return;
    }
    const int recNo = query.RecNo();
    const QVariant clave = query.IsEmpty() || query.FieldCount() == 0 ? QVariant() : query.Fields(0).Value();
    const QString campo = query.FieldCount() ? query.Fields(0).FieldName() : QString();
    query.Reopen();
    if (clave.isNull() || !query.Locate(campo, clave))
        if (!query.IsEmpty())
            query.SetRecNo(qMin(recNo, query.RecordCount()));
}

namespace {

// Takes the changes for one dataset: pending while the dataset holds work of the user's.
class SeguidorCambios : public QObject
{
public:
    SeguidorCambios(db::Dataset &consulta, const QStringList &tablas) : QObject(&consulta), consulta_(consulta)
    {
        for (const QString &t : tablas)
            tablas_ << t.toUpper();
        // Within the write that announced it, which was kept whatever the reopening meets.
        ui::Enlaza(dm, &Tdm::DatosCambiados, this, [this](const QString &tabla, const QVariant &) {
            if (!tablas_.contains(tabla) || !consulta_.Active())
                return;
            pendiente_ = true;
            Aplica();
        });
        // Back in browse, or the cached changes written: checked once the dataset has finished
        // what it was doing, since reopening inside its own signal would pull its rows away.
        const auto luego = [this] {
            if (pendiente_)
                // From the event loop: a refusal is shown, as in any slot.
                QMetaObject::invokeMethod(this, [this] { ui::Guarded([this] { Aplica(); }); }, Qt::QueuedConnection);
        };
        connect(&consulta_, &db::Dataset::stateChanged, this, luego);
        connect(&consulta_, &db::Dataset::rowChanged, this, luego);
    }

private:
    void Aplica()
    {
        if (!pendiente_ || !consulta_.Active())
            return;
        if (consulta_.State() != db::DatasetState::Browse || consulta_.UpdatesPending())
            return;
        pendiente_ = false;
        const ControlesDetenidos detenidos(consulta_);
        RefrescarConservandoPosicion(consulta_);
    }

    db::Dataset &consulta_;
    QStringList tablas_;
    bool pendiente_ = false;
};

} // namespace

void SigueCambios(db::Dataset &consulta, const QStringList &tablas)
{
    if (dm)
        new SeguidorCambios(consulta, tablas);
}

void SigueCambios(QObject &receptor, const QStringList &tablas, const std::function<void()> &aplica)
{
    if (!dm)
        return;
    QStringList nombres;
    for (const QString &t : tablas)
        nombres << t.toUpper();
    ui::Enlaza(dm, &Tdm::DatosCambiados, &receptor, [nombres, aplica](const QString &tabla, const QVariant &) {
        if (nombres.contains(tabla))
            aplica();
    });
}
