#include "core/comun/formularios.h"

#include <QWidget>

#include "core/arranque/ventanasHijas.h"
#include "db/dataset.h"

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
    const bool habiaFila = consulta.Active() && !consulta.IsEmpty();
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

void RefrescaFormulariosAbiertos()
{
    for (const char *nombre : {"frmCaja", "frmGastos", "frmhonorarios"}) {
        QWidget *ventana = FormularioHijo(QLatin1String(nombre));
        if (!ventana)
            continue;
        if (auto *qryDatos = ventana->findChild<db::Dataset *>(QStringLiteral("qryDatos"))) {
            qryDatos->Close();
            qryDatos->Open();
        }
    }
}
