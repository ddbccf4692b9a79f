// The receipts' tests run as the program does, with invoicing's VeriFactu services registered; a
// test that needs one missing removes it for its own length (ServicioDePrueba).
#include <gtest/gtest.h>

#include "invoicing/registro.h"

namespace {

class TFacturacionRegistrada : public ::testing::Environment
{
public:
    void SetUp() override { RegistraVerifactuRecibos(); }
};

[[maybe_unused]] ::testing::Environment *const facturacionRegistrada = ::testing::AddGlobalTestEnvironment(new TFacturacionRegistrada);

} // namespace
