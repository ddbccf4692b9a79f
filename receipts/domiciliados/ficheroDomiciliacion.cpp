#include "receipts/domiciliados/ficheroDomiciliacion.h"

#include <stdexcept>

#include <QSaveFile>

#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/comun/puntoSalvado.h"
#include "core/comun/umensajes.h"
#include "db/statements.h"
#include "receipts/domiciliados/aplicaDomiciliados.h"
#include "sys/error.h"

namespace {

constexpr int kFaltasMostradas = 15;

[[noreturn]] void FalloFichero(const char *texto, const QString &nombre, const QSaveFile &fichero)
{
    throw platform::Refusal(QString::fromUtf8(texto) + nombre + QStringLiteral(": ") + fichero.errorString());
}

} // namespace

QList<int> EscribeDomiciliacion(const TOrigenFichero &origen, TEscritorDomiciliacion &escritor)
{
    QList<int> escritos;
    RecorreFichero(
        origen, [&](const TBloqueFichero &bloque) { escritor.Bloque(bloque); },
        [&](const TAdeudo &adeudo) {
            escritor.Adeudo(adeudo);
            escritos.append(adeudo.codrecaudacion);
        });
    escritor.Termina();
    return escritos;
}

QString TextoFaltasFichero(const QStringList &faltas)
{
    QString texto = QStringLiteral("No se ha generado el fichero:");
    for (qsizetype i = 0; i < faltas.size() && i < kFaltasMostradas; ++i)
        texto += QStringLiteral("\r\n") + faltas[i];
    if (faltas.size() > kFaltasMostradas)
        texto += QStringLiteral("\r\n(y %1 más)").arg(faltas.size() - kFaltasMostradas);
    return texto;
}

void GrabaFicheroDomiciliacion(const QString &nombre, const TOrigenFichero &origen, const TCreaEscritor &crea)
{
    // A run that ends half way leaves no file a bank could take for complete: the bytes go under a
    // temporary name, renamed once flushed to disk.
    QSaveFile salida(nombre);
    if (!salida.open(QIODevice::WriteOnly))
        FalloFichero("No se ha podido crear el fichero ", nombre, salida);
    const std::unique_ptr<TEscritorDomiciliacion> escritor = crea(salida);
    const QList<int> escritos = EscribeDomiciliacion(origen, *escritor);
    if (!escritor->Faltas().isEmpty())
        throw TFicheroIncompleto{escritor->Faltas()};
    const QString mensaje = escritor->IdMensaje();
    if (origen.tipo != TTipoFichero::Reenvio && mensaje.isEmpty()) {
        if (!salida.commit())
            FalloFichero("No se ha podido escribir el fichero ", nombre, salida);
        return;
    }
    // File and database are one step: a re-presentation's collections, or the identifier a bank's
    // rejection of the file names, written under a savepoint, kept once the file is in place and
    // committed with it; a failure before leaves none of them.
    PuntoSalvado punto("FICHERO_DOMICILIADOS");
    if (origen.tipo == TTipoFichero::Reenvio) {
        punto.Writes(QStringLiteral("ALQ_VOLUNTA"));
        const QDate cargo = FechaCargoFichero(origen);
        for (const int recibo : escritos)
            CobraReciboDevuelto(recibo, cargo);
    } else {
        // The file's identifier on the batch or grouped remittance it was written for.
        const QString sql = origen.tipo == TTipoFichero::Remesa
                                ? QStringLiteral("UPDATE ALQ_REMESAS SET MENSAJE_SEPA = :M WHERE CODREMESAS = :C")
                                : QStringLiteral("UPDATE REMESAS_BANCARIAS SET MENSAJE_SEPA = :M WHERE CODIGO = :C");
        db::ExecSql(dm->datos, dm->transacion, sql, {{"M", mensaje}, {"C", origen.codigo}});
    }
    if (!salida.commit())
        FalloFichero("No se ha podido escribir el fichero ", nombre, salida);
    punto.ConfirmaYGraba();
}

bool GeneraFicheroDomiciliacion(const TOrigenFichero &origen, const TFormatoFichero &formato)
{
    QString nombre;
    try {
        if (formato.previa && !formato.previa())
            return false;
        if (formato.vacioRechazado && TotalesFichero(origen).recibos == 0) {
            MostrarMensaje(QStringLiteral("No hay recibos pendientes para incluir en el fichero"), kInformacion, kBotonOk);
            return false;
        }
        if (formato.confirma && !formato.confirma())
            return false;
        if (formato.dialogo && !formato.dialogo())
            return false;
        nombre = formato.pideNombre();
        if (nombre.isEmpty())
            return false;
        GrabaFicheroDomiciliacion(nombre, origen, formato.crea);
    } catch (const TFicheroIncompleto &incompleto) {
        MostrarMensaje(TextoFaltasFichero(incompleto.faltas), kError, kBotonOk);
        return false;
    } catch (const std::exception &error) {
        MostrarMensaje(TextoError(error), kError, kBotonOk);
        return false;
    }
    if (origen.tipo != TTipoFichero::Reenvio) {
        MostrarMensaje(formato.textoGenerado + nombre, kInformacion, kBotonOk);
        return true;
    }
    MostrarMensaje(QStringLiteral("El fichero se ha generado en ") + nombre, kInformacion, kBotonOk);
    MostrarMensaje(QStringLiteral("Se han aplicado los cobros a los recibos incluidos en el disco \r\nde devoluciones"), kInformacion, kBotonOk);
    return true;
}
