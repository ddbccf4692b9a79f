#include "core/arranque/idioma.h"

#include <QSettings>

namespace {
const QString kClaveIdioma = QStringLiteral("Programa/Idioma");
const QString Catalan = QStringLiteral("ca");
const QString Castellano = QStringLiteral("es");
} // namespace

QString FicheroIdioma(const QString &rutaProgramaBase) { return rutaProgramaBase + QStringLiteral("/idioma.ini"); }

TIdioma LeeIdioma(const QString &fichero)
{
    const QSettings ini(fichero, QSettings::IniFormat);
    return ini.value(kClaveIdioma).toString() == Catalan ? idCatalan : idCastellano;
}

std::optional<QString> GuardaIdioma(const QString &fichero, TIdioma idioma)
{
    QSettings ini(fichero, QSettings::IniFormat);
    ini.setValue(kClaveIdioma, idioma == idCatalan ? Catalan : Castellano);
    ini.sync();
    if (ini.status() != QSettings::NoError)
        return QStringLiteral("No se ha podido guardar el idioma elegido en el fichero %1").arg(fichero);
    return std::nullopt;
}
