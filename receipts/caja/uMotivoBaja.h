#pragma once
// TfrmMotivoBaja: "Dar de Baja un Recibo", the date and reason of a receipt's cancellation, to ask
// or to show.

#include <QDateTime>

#include "core/ventanas/uHijo2A.h"

namespace ui { class DateEdit; }
class QPlainTextEdit;

// Asks; true when accepted, with the date and the reason (at most 60 characters).
bool PideMotivoBaja(QDateTime &fecha, QString &motivo);
// Shows the stored values, read-only.
void VerMotivoBaja(const QString &motivo, const QDateTime &fecha);

class TfrmMotivoBaja : public TfrmHijo2A
{
    Q_OBJECT
public:
    explicit TfrmMotivoBaja(QWidget *parent = nullptr);

    ui::DateEdit *edFecha;
    QPlainTextEdit *edMotivo;

    QString Motivo() const;
    // Read-only on sky blue, with only "&Cerrar".
    void SoloVer(const QString &motivo, const QDateTime &fecha);
};
