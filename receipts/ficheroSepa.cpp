#include "receipts/ficheroSepa.h"

#include <QFile>
#include <QFileDialog>

#include "core/comun/datosComunes.h"
#include "core/comun/errores.h"
#include "core/comun/formularios.h"
#include "core/comun/umensajes.h"
#include "receipts/devueltos.h"
#include "receipts/empresaSepa.h"
#include "receipts/sepa.h"
#include "receipts/uModSepa.h"

namespace {

struct EscrituraRechazada
{
};

// The chosen name; empty when the dialog was cancelled.
QString PideFicheroSepa()
{
    QFileDialog dialogo(nullptr, QStringLiteral("Guardar fichero"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setNameFilter(QStringLiteral("Fichero XML (*.xml)"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().constFirst();
}

} // namespace

bool EscribeFicheroSepa(QIODevice &salida, const TOrigenFichero &origen, const QString &concepto,
                        const TEmpresaSepa &empresa, const QDateTime &momento, int &adeudos)
{
    adeudos = 0;
    const QDate cargo = FechaCargoFichero(origen);
    const bool reenvio = origen.tipo == TTipoFichero::Reenvio;
    TEscritorSepa escritor(salida, CabeceraSepa(empresa, TotalesFichero(origen), momento));
    try {
        RecorreFichero(
            origen,
            [&](const TBloqueFichero &bloque) {
                const TAcreedorSepa acreedor = AcreedorSepa(bloque, empresa);
                escritor.Bloque(BloqueSepa(acreedor, bloque.totales, cargo, DameSwift(acreedor.banco)));
            },
            [&](const TAdeudo &adeudo) {
                escritor.Adeudo(AdeudoSepa(adeudo, origen.tipo, concepto));
                if (reenvio) {
                    // A collection is booked only for a debit the device has taken.
                    if (!escritor.Entrega())
                        throw EscrituraRechazada{};
                    CobraReciboDevuelto(adeudo.codrecaudacion, cargo);
                }
                ++adeudos;
            });
    } catch (const EscrituraRechazada &) {
        escritor.Termina();
        return false;
    }
    return escritor.Termina();
}

bool generaSepa_xml(const TOrigenFichero &origen)
{
    const bool reenvio = origen.tipo == TTipoFichero::Reenvio;
    QString fichero;
    QString fallo;
    int adeudos = 0;
    try {
        if (!valida_swift(origen))
            return false;
        // The schema wants at least one payment block: an empty selection has no file to give.
        if (TotalesFichero(origen).recibos == 0) {
            MostrarMensaje(QStringLiteral("No hay recibos pendientes para incluir en el fichero"), 2, 4);
            return false;
        }
        QString concepto;
        bool aceptado = false;
        DatosPresentadorSepa(concepto, aceptado);
        if (!aceptado)
            return false;
        const QString elegido = PideFicheroSepa();
        if (elegido.isEmpty())
            return false;
        fichero = elegido + QStringLiteral(".xml");
        QFile salida(fichero);
        if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            MostrarMensaje(QStringLiteral("No se ha podido crear el fichero ") + fichero, 1, 4);
            return false;
        }
        try {
            if (!EscribeFicheroSepa(salida, origen, concepto, LeeEmpresaSepa(), QDateTime::currentDateTime(), adeudos))
                fallo = QStringLiteral("No se ha podido escribir el fichero ") + fichero;
        } catch (const std::exception &error) {
            fallo = TextoError(error);
        }
        salida.close();
    } catch (const std::exception &error) {
        MostrarMensaje(TextoError(error), 1, 4);
        return false;
    }
    if (fallo.isEmpty())
        MostrarMensaje(QStringLiteral("El fichero se ha generado en ") + fichero, 2, 4);
    // Collections booked before a failure stay booked: the user is told of them first.
    if (reenvio && (fallo.isEmpty() || adeudos > 0)) {
        MostrarMensaje(QStringLiteral("Se han aplicado los cobros a los recibos incluidos en el disco \r\n"
                                      "de devoluciones"),
                       2, 4);
        RefrescaFormulariosAbiertos();
    }
    if (!fallo.isEmpty()) {
        MostrarMensaje(fallo, 1, 4);
        return false;
    }
    return true;
}
