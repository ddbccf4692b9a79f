#pragma once
// The savepoint of the program's one transaction that makes a write of several rows all or nothing.

#include "db/savepoint.h"

// A savepoint of the program's transaction (db::Savepoint): everything written while it lives is
// undone when it goes without Confirma(); the tables declared on it (Writes) are announced to the
// open windows once it is kept.
class PuntoSalvado : public db::Savepoint
{
public:
    explicit PuntoSalvado(const char *nombre);
    void Confirma() { Release(); }
    // Keeps the work and commits retaining: the change becomes durable as a whole, then announced.
    void ConfirmaYGraba();
};
