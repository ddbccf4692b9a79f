#include "receipts/ficheroSepa.h"

bool GeneraSepaXml(const TOrigenFichero &)
{
    return false;
}
