#include "receipts/ficheroCsb58.h"

#include <exception>
#include <stdexcept>

#include <QFile>
#include <QFileDialog>
#include <QHash>

#include "core/arranque/moduloDatos.h"
#include "core/comun/formularios.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "db/field.h"
#include "receipts/csb58.h"
#include "receipts/devueltos.h"
#include "receipts/uModcsb58.h"
#include "ui/errors.h"

namespace {

struct TDatosPropietario
{
    QString nif, poblacion, codpostal;
};

// What the file needs of an owner beyond the selection (its NIF for the 5671 of a company block
// mixing owners, its town for the domicile records), read once per owner.
class TPropietariosCsb58
{
public:
    const TDatosPropietario &Dame(int codigo)
    {
        auto it = leidos_.find(codigo);
        if (it != leidos_.end())
            return *it;
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("SELECT NIF, POB, CP FROM ALQ_PROPIETARIOS WHERE CODIGO = :CODIGO"));
        q.ParamByName(QStringLiteral("CODIGO")) = codigo;
        q.Open();
        TDatosPropietario d;
        if (!q.Eof())
            d = {q.FieldByName(QStringLiteral("NIF")).AsString().trimmed(),
                 q.FieldByName(QStringLiteral("POB")).AsString().trimmed(),
                 q.FieldByName(QStringLiteral("CP")).AsString().trimmed()};
        return *leidos_.insert(codigo, d);
    }

private:
    QHash<int, TDatosPropietario> leidos_;
};

// The file's name exactly as chosen: no extension is added.
QString PideFicheroCsb58()
{
    QFileDialog dialogo(nullptr, QStringLiteral("Guardar como"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setNameFilter(QStringLiteral("Fichero TXT (*.txt)"));
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().first();
}

// `cobrados` counts the re-presented receipts whose collection was booked, also when a write fails.
void EscribeCsb58(QIODevice &salida, const TOrigenFichero &origen, const TEmpresaCsb58 &empresa, int &cobrados)
{
    const QDate fechacargo = FechaCargoFichero(origen);
    TPropietariosCsb58 propietarios;
    TEscritorCsb58 escritor(salida, origen.tipo, empresa.presentador, QDate::currentDate(), fechacargo);
    escritor.Cabecera();
    RecorreFichero(
        origen,
        [&](const TBloqueFichero &bloque) {
            const TDatosPropietario propietario = bloque.empresa ? TDatosPropietario{} : propietarios.Dame(bloque.codpropietario);
            escritor.Bloque(OrdenanteCsb58(bloque, empresa, propietario.poblacion, propietario.codpostal));
        },
        [&](const TAdeudo &adeudo) {
            escritor.Adeudo(adeudo, propietarios.Dame(adeudo.codpropietario).nif);
            if (origen.tipo == TTipoFichero::Reenvio) {
                CobraReciboDevuelto(adeudo.codrecaudacion, fechacargo);
                ++cobrados;
            }
        });
    escritor.Cierra();
}

} // namespace

bool generaDomiciliados58(const TOrigenFichero &origen)
{
    if (!DatosPresentadorCsb58())
        return false;
    const QString nombre = PideFicheroCsb58();
    if (nombre.isEmpty())
        return false;
    std::exception_ptr fallo;
    int cobrados = 0;
    {
        QFile fichero(nombre);
        try {
            if (!fichero.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw std::runtime_error(("No se ha podido crear el fichero " + nombre + ": " + fichero.errorString())
                                             .toStdString());
            EscribeCsb58(fichero, origen, LeeEmpresaCsb58(), cobrados);
        } catch (...) {
            fallo = std::current_exception();
        }
    }                                   // closed here in every case; what was written stays
    if (origen.tipo == TTipoFichero::Reenvio) {
        // Collections already booked stay booked, so the user hears of them even after a failure;
        // a file that failed is never announced as written.
        if (!fallo)
            MostrarMensaje(QStringLiteral("El fichero se ha generado en ") + nombre, 2, 4);
        if (!fallo || cobrados > 0)
            MostrarMensaje(
                QStringLiteral("Se han aplicado los cobros a los recibos incluidos en el disco \r\nde devoluciones"), 2, 4);
        ui::Guarded([] { RefrescaFormulariosAbiertos(); });
    }
    if (fallo) {
        ui::Guarded([&] { std::rethrow_exception(fallo); });
        return false;
    }
    if (origen.tipo != TTipoFichero::Reenvio)
        MostrarMensaje(QStringLiteral("El fichero con formato CSB58 se ha generado en ") + nombre, 2, 4);
    return true;
}
