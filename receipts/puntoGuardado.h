#pragma once
// A savepoint of the program's transaction around a change made of several writes: unless
// Confirma is reached, the transaction goes back to it, so a failed change leaves no part of
// itself behind to be committed by the next commit of any window.

#include <QString>

class TPuntoGuardado
{
public:
    explicit TPuntoGuardado(const QString &nombre);
    ~TPuntoGuardado();           // rolls back to the savepoint when not confirmed; never throws
    TPuntoGuardado(const TPuntoGuardado &) = delete;
    TPuntoGuardado &operator=(const TPuntoGuardado &) = delete;

    // Releases the savepoint and commits retaining: the change becomes durable as a whole.
    void Confirma();

private:
    QString nombre_;
    bool confirmado_ = false;
};
