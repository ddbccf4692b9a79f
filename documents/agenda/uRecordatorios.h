#pragma once
// "Recordatorios de la agenda": every half minute the logged-in user's due reminders show in a window
// that stays beside the work (never modal), each once until "Descartar" switches it off or
// "Posponer" shows it again later.

#include <vector>

#include <QSet>
#include <QWidget>

#include "documents/agenda/recordatorios.h"

class QComboBox;
class QKeyEvent;
class QListWidget;
class QPushButton;

class TfrmRecordatorios : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmRecordatorios(QWidget *parent = nullptr);
    // Adds the reminders not shown yet; true when some were added.
    bool Muestra(const std::vector<TAvisoCita> &avisos);
    QListWidget *lista;
    QPushButton *bDescartar, *bPosponer;
    QComboBox *cbPosponer;
    void bDescartarClick();
    void bPosponerClick();

protected:
    // Esc closes the window as its title bar does: what is still due shows again at the next check.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QSet<QString> mostrados_;
};

// Looks for due reminders now: the window is shown when some are. No user logged in, nothing.
void CompruebaRecordatorios(const QDateTime &ahora);
// Starts the half-minute check for the life of the program.
void ArrancaRecordatorios();
