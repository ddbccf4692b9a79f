#pragma once
// Invoicing's part of start-up: its ribbon actions and the services the registers call it through.

// Run once, before the main window is made.
void RegistraFacturacion();
