#include "receipts/domiciliados/ficheroCsb58.h"

#include <QHash>

#include "core/base/moduloDatos.h"
#include "db/dataset.h"
#include "db/field.h"
#include "receipts/domiciliados/csb58.h"
#include "receipts/domiciliados/ficheroDomiciliacion.h"
#include "receipts/domiciliados/uModcsb58.h"
#include "ui/filedialog.h"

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
    return ui::AskFileName(
        {.kind = ui::FileQuestion::Kind::Save, .caption = QStringLiteral("Guardar como"), .filter = QStringLiteral("Fichero TXT (*.txt)")});
}

// The CSB 58 writer fed by the walk; an amount or a total wider than its field is noted, never cut.
class TFicheroCsb58 : public TEscritorDomiciliacion
{
public:
    TFicheroCsb58(QIODevice &salida, TTipoFichero tipo, const TEmpresaCsb58 &empresa, const QDate &fechacargo)
        : empresa_(empresa), escritor_(salida, tipo, empresa.presentador, QDate::currentDate(), fechacargo)
    {
        escritor_.Cabecera();
    }

    void Bloque(const TBloqueFichero &bloque) override
    {
        CompruebaBloque();
        const TDatosPropietario propietario = bloque.empresa ? TDatosPropietario{} : propietarios_.Dame(bloque.codpropietario);
        ordenante_ = OrdenanteCsb58(bloque, empresa_, propietario.poblacion, propietario.codpostal);
        // Once the file is refused the rest is only checked, so that every fault is told at once.
        if (faltas_.isEmpty())
            escritor_.Bloque(ordenante_);
    }

    void Adeudo(const TAdeudo &adeudo) override
    {
        const qint64 importe = adeudo.PendienteDiezmilesimas();
        if (!CabeImporteCsb58(importe)) {
            faltas_ << QStringLiteral("El importe del recibo ") + adeudo.refrecibo.trimmed() + QStringLiteral(" de ")
                    + adeudo.apeynom.trimmed() + QStringLiteral(" no cabe en el fichero");
            return;
        }
        bloque_ += importe;
        total_ += importe;
        if (faltas_.isEmpty())
            escritor_.Adeudo(adeudo, propietarios_.Dame(adeudo.codpropietario).nif);
    }

    void Termina() override
    {
        CompruebaBloque();
        if (!CabeImporteCsb58(total_))
            faltas_ << QStringLiteral("El total del fichero no cabe en su campo");
        if (escritor_.Bloques() > 9999)
            faltas_ << QStringLiteral("El fichero tiene más ordenantes de los que admite");
        if (faltas_.isEmpty())
            escritor_.Cierra();
    }

private:
    void CompruebaBloque()
    {
        if (!CabeImporteCsb58(bloque_))
            faltas_ << QStringLiteral("El total del ordenante ") + ordenante_.nombre.trimmed()
                    + QStringLiteral(" no cabe en su campo");
        bloque_ = 0;
    }

    TEmpresaCsb58 empresa_;
    TEscritorCsb58 escritor_;
    TPropietariosCsb58 propietarios_;
    TOrdenanteCsb58 ordenante_;
    qint64 bloque_ = 0, total_ = 0;
};

} // namespace

bool generaDomiciliados58(const TOrigenFichero &origen)
{
    TFormatoFichero formato;
    formato.dialogo = DatosPresentadorCsb58;
    formato.pideNombre = PideFicheroCsb58;
    formato.crea = [&](QIODevice &salida) -> std::unique_ptr<TEscritorDomiciliacion> {
        return std::make_unique<TFicheroCsb58>(salida, origen.tipo, LeeEmpresaCsb58(), FechaCargoFichero(origen));
    };
    formato.textoGenerado = QStringLiteral("El fichero con formato CSB58 se ha generado en ");
    return GeneraFicheroDomiciliacion(origen, formato);
}
