#include <gtest/gtest.h>

#include "support/entorno_prueba.h"
#include "tests/masterdata/prueba_maestros.h"

namespace {

// The rows every installation starts with: those that new records name by default, and the
// identification types, whose code is the tax agency's IDType as the electronic invoices send it.
TEST(Semillas, FilasDeLaInstalacion)
{
    EntornoPrueba entorno;
    const struct { const char *sql; const char *esperado; } casos[] = {
        {"SELECT DESCRIPCION FROM CONCEPTOS_RECIBOS WHERE CODIGO = 1", "RENTA"},
        {"SELECT PORCENTAJE FROM COMUN_IVA WHERE CODIGO = 4", "21"},
        {"SELECT PORCENTAJE FROM COMUN_IVA WHERE CODIGO = 1", "0"},
        {"SELECT PORCENTAJE FROM COMUN_IRPF WHERE CODIGO = 2", "19"},
        {"SELECT PORCENTAJE FROM COMUN_IRPF WHERE CODIGO = 1", "0"},
        {"SELECT DESCRIPCION FROM SERIE_FACTURACION WHERE CODIGO = 1", "SERIE GENERAL"},
        {"SELECT COUNT(*) FROM PREFERENCIA_PAGOS WHERE CODIGO = 1", "1"},
        {"SELECT LIST(ID, ',') FROM (SELECT ID FROM TIPOSIDENTIFICACION ORDER BY ID)", "1,2,3,4,5,6,7"},
        {"SELECT DESCRIPCION FROM TIPOSIDENTIFICACION WHERE ID = 1", "NIF"},
        {"SELECT DESCRIPCION FROM TIPOSIDENTIFICACION WHERE ID = 7", "NO CENSADO"},
        {"SELECT DELEGACION FROM DELEG_HACIENDA WHERE CODIGO = '28'", "MADRID"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TextoDe(QString::fromUtf8(c.sql)), QString::fromUtf8(c.esperado)) << c.sql;
}

} // namespace
