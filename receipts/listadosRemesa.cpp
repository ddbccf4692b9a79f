#include "receipts/listadosRemesa.h"

void ImprimePadronRemesa(int, TPadronRemesa, TOrdenPadron) {}

void ExportaRemesa(int, TExportacionRemesa) {}
