#include "core/arranque/acceso.h"

#include <crypt.h>

#include <algorithm>
#include <stdexcept>

#include <QRegularExpression>

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "sys/error.h"

namespace {

// A salt of the configured cost, hashed once, so that an unknown user costs the same time as a known
// one and the login does not tell which names exist.
const QByteArray &HashSinUsuario()
{
    static const QByteArray hash = CifraContrasena(QStringLiteral("SIN USUARIO")).toLatin1();
    return hash;
}

QByteArray Hash(const QByteArray &contrasena, const QByteArray &ajuste)
{
    crypt_data datos{};
    const char *resultado = crypt_r(contrasena.constData(), ajuste.constData(), &datos);
    // A failure is "*0"/"*1" or null: never a match, whatever is stored.
    if (!resultado || resultado[0] == '*')
        return {};
    return QByteArray(resultado);
}

} // namespace

QString CifraContrasena(const QString &contrasena)
{
    char ajuste[CRYPT_GENSALT_OUTPUT_SIZE];
    // No random bytes given: libxcrypt takes them from the system's generator.
    if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, ajuste, sizeof ajuste))
        throw platform::Refusal(QStringLiteral("no se puede generar la sal de la contraseña"));
    const QByteArray hash = Hash(contrasena.toUtf8(), QByteArray(ajuste));
    if (hash.isEmpty())
        throw platform::Refusal(QStringLiteral("no se puede cifrar la contraseña"));
    return QString::fromLatin1(hash);
}

bool EsContrasenaCifrada(const QString &almacenada)
{
    static const QRegularExpression forma(QStringLiteral("^\\$[a-z0-9]+\\$"));
    return almacenada.size() > LongitudMaximaContrasena && forma.match(almacenada).hasMatch();
}

bool IgualesTiempoConstante(const QByteArray &a, const QByteArray &b)
{
    const qsizetype n = std::max(a.size(), b.size());
    unsigned diferencia = unsigned(a.size() ^ b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diferencia |= unsigned(x ^ y);
    }
    return diferencia == 0;
}

bool ContrasenaCorrecta(const QString &tecleada, const QString &almacenada)
{
    if (EsContrasenaCifrada(almacenada)) {
        const QByteArray guardado = almacenada.toLatin1();
        const QByteArray calculado = Hash(tecleada.toUtf8(), guardado);
        return !calculado.isEmpty() && IgualesTiempoConstante(calculado, guardado);
    }
    // Older installations stored the text in a padded column; a blank cannot be typed in the box.
    const QString plana = almacenada.trimmed();
    return !plana.isEmpty() && IgualesTiempoConstante(tecleada.toUtf8(), plana.toUtf8());
}

std::optional<QString> CompruebaDatosEntrada(const QString &usuario, const QString &contrasena)
{
    if (usuario.trimmed().isEmpty() || contrasena.trimmed().isEmpty())
        return QStringLiteral("Debe indicar el usuario y la contraseña de acceso");
    return std::nullopt;
}

int CuentaUsuarios()
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) AS CUANTOS FROM USUARIOS"));
    q.Open();
    return q.FieldByName(QStringLiteral("CUANTOS")).AsInteger();
}

TResultadoAcceso CompruebaAcceso(const QString &usuario, const QString &tecleada)
{
    // Trimmed as the users window trims it before hashing: a blank typed at either end never counts.
    const QString contrasena = tecleada.trimmed();
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT USUARIO, CONTRASENA FROM USUARIOS WHERE USUARIO = :USUARIO"));
    q.ParamByName(QStringLiteral("USUARIO")) = usuario.trimmed();
    q.Open();
    if (q.IsEmpty()) {
        Hash(contrasena.toUtf8(), HashSinUsuario());
        return TResultadoAcceso::Rechazado;
    }
    const QString almacenada = q.FieldByName(QStringLiteral("CONTRASENA")).AsString();
    if (!ContrasenaCorrecta(contrasena, almacenada))
        return TResultadoAcceso::Rechazado;
    if (!EsContrasenaCifrada(almacenada)) {
        PuntoSalvado punto("CIFRA_CONTRASENA");
        punto.Writes(QStringLiteral("USUARIOS"), usuario.trimmed());
        db::ExecSql(dm->datos, dm->transacion,
                    QStringLiteral("UPDATE USUARIOS SET CONTRASENA = :CONTRASENA WHERE USUARIO = :USUARIO"),
                    {{QStringLiteral("CONTRASENA"), CifraContrasena(contrasena)},
                     {QStringLiteral("USUARIO"), usuario.trimmed()}});
        punto.ConfirmaYGraba();
    }
    return TResultadoAcceso::Aceptado;
}

std::optional<TRechazo> CompruebaUsuario(const TDatosUsuario &datos,
                                                const std::function<bool(const QString &)> &existe)
{
    const QString usuario = datos.usuario.trimmed();
    const QString contrasena = datos.contrasena.trimmed();
    const QString confirmacion = datos.confirmacion.trimmed();
    if (datos.alta && !usuario.isEmpty() && existe(usuario))
        return TRechazo{QStringLiteral("USUARIO"), QStringLiteral("Es usuario ya existe")};
    if (usuario.isEmpty())
        return TRechazo{QStringLiteral("USUARIO"), QStringLiteral("Debe indicar el usuario")};
    if (contrasena != confirmacion)
        return TRechazo{QStringLiteral("CONTRASENA"),
                               QStringLiteral("La contraseña y la confirmación de contraseña deben ser iguales")};
    if (contrasena.isEmpty())
        return TRechazo{QStringLiteral("CONTRASENA"), QStringLiteral("Debe indicar la contraseña")};
    if (confirmacion.isEmpty())
        return TRechazo{QStringLiteral("CONFIRMACION"), QStringLiteral("Debe indicar la confirmación de la contraseña")};
    return std::nullopt;
}

bool ExisteUsuario(const QString &usuario)
{
    return db::VariantToInteger(
               db::ReadValue(dm->datos, dm->transacion,
                             QStringLiteral("SELECT COUNT(*) AS CUANTOS FROM USUARIOS WHERE USUARIO = :USUARIO"),
                             {{QStringLiteral("USUARIO"), usuario.trimmed()}}))
           > 0;
}
