#pragma once
// Invoicing's part of start-up: its ribbon actions and the services the registers call it through.

// Run once, before the main window is made.
void RegistraFacturacion();
// What receipts ask of invoicing about their VeriFactu records (receipts/comun/serviciosFacturacion.h);
// part of RegistraFacturacion.
void RegistraVerifactuRecibos();
