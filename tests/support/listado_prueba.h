#pragma once
// A listing printed to a PDF, as the listing tests read it back (for tests linked with documents).

#include <gtest/gtest.h>

#include <QString>

#include "core/comun/umensajes.h"
#include "documents/listados/listado.h"
#include "platform/report/herramientas_pdf.h"

namespace pruebas {

// The listing printed to `fichero`: its text, or empty with the failure recorded under `nombre`.
inline QString PdfDeListado(TfrmListado &frm, const QString &fichero, const QString &nombre)
{
    frm.Salida = TSalidaListado::Pdf;
    frm.FicheroPdf = fichero;
    GuionMensajes guion({});
    if (!frm.bImprimirClick()) {
        ADD_FAILURE() << nombre.toStdString() << ": "
                      << (guion.Mostrados().empty() ? "nothing printed" : guion.Mostrados()[0].texto.toStdString());
        return {};
    }
    return TextoPdf(frm.FicheroPdf);
}

} // namespace pruebas
