#pragma once
// The check every receipt print and PDF export asks first: may this receipt be printed, given its
// owner's VeriFactu obligations.

// True when the receipt may be printed or exported; when not, the user has been told why.
bool ComprobarEnvioVerifactu(int codrecaudacion);
