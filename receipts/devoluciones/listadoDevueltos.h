#pragma once
// The printed list of returned receipts ticked for re-presentation (report alq_discodevoluciones).

#include <QObject>
#include <QString>

#include "db/dataset.h"
#include "report/reportdataset.h"

inline constexpr char PlantillaDevueltos[] = "alq_discodevoluciones";

// The datasets the template reads, under the names it uses.
class TDatosDevueltos : public QObject
{
    Q_OBJECT
public:
    explicit TDatosDevueltos(QObject *parent = nullptr);
    ~TDatosDevueltos() override;
    void Abre(int codremesas);
    void Cierra();

    db::Dataset qryRemesa;
    db::Dataset qryListado;
    db::Table tbEmpresa;
    report::ReportDataset fsDatos, fsListado, fsEmpresa;
};

// Previews the batch's receipts stored as ticked; false when the template failed (the user was told).
bool ImprimeDevueltos(int codremesas);
// The same list written to a PDF file.
bool GuardaDevueltos(int codremesas, const QString &fichero);
