#include "core/base/servicios.h"

#include <map>
#include <vector>

#include <QObject>
#include <QPointer>

namespace {

std::map<QString, std::any> &RegistroServicios()
{
    static std::map<QString, std::any> registro;
    return registro;
}

struct TSeguidorServicios
{
    QPointer<QObject> contexto;
    bool permanente = false;
    std::function<void()> alCambiar;
};

std::vector<TSeguidorServicios> &SeguidoresServicios()
{
    static std::vector<TSeguidorServicios> seguidores;
    return seguidores;
}

bool SigueVivo(const TSeguidorServicios &s) { return s.permanente || !s.contexto.isNull(); }

void AvisaSeguidores()
{
    std::erase_if(SeguidoresServicios(), [](const TSeguidorServicios &s) { return !SigueVivo(s); });
    // A copy: a window told may open or close others, which follow or leave meanwhile.
    const std::vector<TSeguidorServicios> seguidores = SeguidoresServicios();
    for (const TSeguidorServicios &s : seguidores)
        if (SigueVivo(s))
            s.alCambiar();
}

} // namespace

void RegistraServicioConNombre(const QString &nombre, std::any funcion)
{
    if (funcion.has_value())
        RegistroServicios()[nombre] = std::move(funcion);
    else
        RegistroServicios().erase(nombre);
    AvisaSeguidores();
}

const std::any *ServicioConNombre(const QString &nombre)
{
    const auto it = RegistroServicios().find(nombre);
    return it == RegistroServicios().end() ? nullptr : &it->second;
}

void SigueServicios(QObject *contexto, std::function<void()> alCambiar)
{
    if (!alCambiar)
        return;
    alCambiar();
    SeguidoresServicios().push_back({contexto, contexto == nullptr, std::move(alCambiar)});
}
