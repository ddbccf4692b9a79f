#include "invoicing/ticketbai/ajustesTicketBai.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "db/statements.h"

QString RutaXmlTicketBai;
QString CertificadoTicketBai;

std::optional<TAjustesTicketBai> AjustesTicketBai(int codpropietario)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("select activado, fechainicio, diputacion, nifinteresado, nombrefiscal, epigrafe from ticketbai"
                            " where codpropietario = :CODPROPIETARIO"));
    q.ParamByName(QStringLiteral("CODPROPIETARIO")) = codpropietario;
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    TAjustesTicketBai a;
    a.activado = q.Fields(0).AsString().trimmed() == u"S";
    a.fechaInicio = q.Fields(1).AsDateTime().date();
    a.diputacion = q.Fields(2).AsString().trimmed();
    a.nifInteresado = q.Fields(3).AsString();
    a.nombreFiscal = q.Fields(4).AsString();
    a.epigrafe = q.Fields(5).AsString().trimmed();
    return a;
}

void GrabaAjustesTicketBai(int codpropietario, const TAjustesTicketBai &a)
{
    PuntoSalvado punto("AJUSTES_TICKETBAI");
    const QVariant existente = db::ReadValue(dm->datos, dm->transacion,
                                             QStringLiteral("select codigo from ticketbai where codpropietario = :P"),
                                             {{QStringLiteral("P"), codpropietario}});
    const QVariant codigo = existente.isNull()
                                ? db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("COD_TICKETBAI"), {}, QStringLiteral("CODIGO"))
                                : existente;
    db::ExecSql(dm->datos, dm->transacion,
                QStringLiteral("update or insert into ticketbai (codigo, codpropietario, activado, fechainicio, diputacion,"
                               " nifinteresado, nombrefiscal, epigrafe) values (:CODIGO, :P, :ACTIVADO, :FECHA, :DIPUTACION,"
                               " :NIF, :NOMBRE, :EPIGRAFE) matching (codpropietario)"),
                {{QStringLiteral("CODIGO"), codigo},
                 {QStringLiteral("P"), codpropietario},
                 {QStringLiteral("ACTIVADO"), a.activado ? QStringLiteral("S") : QStringLiteral("N")},
                 {QStringLiteral("FECHA"), QDateTime(a.fechaInicio, QTime(0, 0))},
                 {QStringLiteral("DIPUTACION"), a.diputacion},
                 {QStringLiteral("NIF"), a.nifInteresado.trimmed().toUpper()},
                 {QStringLiteral("NOMBRE"), a.nombreFiscal.trimmed()},
                 {QStringLiteral("EPIGRAFE"), a.epigrafe.trimmed()}});
    punto.ConfirmaYGraba();
}

QString FicheroTicketBai(int codpropietario)
{
    QString programa = RutaPrograma;
    programa.replace(QStringLiteral("/cat"), QString());
    return QDir::cleanPath(programa + QStringLiteral("/ticketbai%1.txt").arg(codpropietario));
}

TFicheroTicketBai LeeFicheroTicketBai(int codpropietario)
{
    TFicheroTicketBai v;
    QFile f(FicheroTicketBai(codpropietario));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return v;
    QTextStream entrada(&f);
    entrada.readLine();
    v.ruta = entrada.readLine().trimmed().replace(u'\\', u'/');
    v.certificado = entrada.readLine().trimmed();
    if (v.certificado.startsWith(QLatin1String("CN = ")))
        v.certificado = v.certificado.mid(5).trimmed();
    return v;
}

bool GuardaFicheroTicketBai(int codpropietario, const TFicheroTicketBai &valores)
{
    QFile f(FicheroTicketBai(codpropietario));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream salida(&f);
    salida << codpropietario << '\n' << valores.ruta << '\n' << "CN = " << valores.certificado << '\n';
    salida.flush();
    return f.error() == QFileDevice::NoError;
}

bool LeerConfiguracionTicketBai(int codpropietario)
{
    const TFicheroTicketBai v = LeeFicheroTicketBai(codpropietario);
    RutaXmlTicketBai = v.ruta;
    CertificadoTicketBai = v.certificado;
    if (CertificadoTicketBai.isEmpty()) {
        MostrarMensaje(QString::fromUtf8(TextoSinCertificadoTicketBai), kInformacion, kBotonOk);
        return false;
    }
    if (RutaXmlTicketBai.isEmpty()) {
        MostrarMensaje(QString::fromUtf8(TextoSinRutaTicketBai), kInformacion, kBotonOk);
        return false;
    }
    return true;
}

std::optional<TEncadenamientoTicketBai> EncadenamientoTicketBai(const QString &nif, const QString &dispositivo)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("select serieanterior, facturaanterior, fechaanterior, firmaanterior from ticketbai_encadenamiento"
                            " where nifemisor = :NIF and dispositivo = :DISPOSITIVO"));
    q.ParamByName(QStringLiteral("NIF")) = nif.trimmed();
    q.ParamByName(QStringLiteral("DISPOSITIVO")) = dispositivo;
    q.Open();
    if (q.IsEmpty() || q.Fields(3).AsString().trimmed().isEmpty())
        return std::nullopt;
    return TEncadenamientoTicketBai{q.Fields(0).AsString().trimmed(), q.Fields(1).AsString().trimmed(),
                                    q.Fields(2).AsString().trimmed(), q.Fields(3).AsString().trimmed()};
}
