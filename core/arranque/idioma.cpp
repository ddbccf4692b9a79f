#include "core/arranque/idioma.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QTranslator>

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

bool TraduceQt(TIdioma idioma)
{
    const QLocale local = idioma == idCatalan ? QLocale(QLocale::Catalan, QLocale::Spain) : QLocale(QLocale::Spanish, QLocale::Spain);
    QLocale::setDefault(local);
    // One translator, replaced on each call: the catalogs of two languages installed at once would
    // answer in the one installed last.
    static QPointer<QTranslator> traductor;
    if (traductor)
        QCoreApplication::removeTranslator(traductor);
    else
        traductor = new QTranslator(QCoreApplication::instance());
    if (!traductor->load(local, QStringLiteral("qt"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(traductor);
}
