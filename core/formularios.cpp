#include "core/formularios.h"

#include <QWidget>

#include "db/dataset.h"

std::function<QList<QWidget *>()> VentanasHijas;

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
    QVariant valor;
    if (habiaFila && !consulta.FieldByName(campo).IsNull())
        valor = consulta.FieldByName(campo).AsString();
    const ControlesDetenidos detenidos(consulta);
    consulta.Close();
    consulta.Open();
    if (habiaFila)
        consulta.Locate(campo, valor, db::loCaseInsensitive);
}

QWidget *FormularioHijo(const QString &nombre)
{
    if (!VentanasHijas)
        return nullptr;
    for (QWidget *ventana : VentanasHijas()) {
        if (ventana && ventana->objectName() == nombre)
            return ventana;
    }
    return nullptr;
}

bool FormularioAbierto(const QString &nombre)
{
    return FormularioHijo(nombre) != nullptr;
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
