#pragma once
// "Recordatorios de la agenda": the due reminders, each shown once until it is dismissed or put off.

#include <vector>

#include <QSet>
#include <QWidget>

#include "documents/agenda/recordatorios.h"

class QComboBox;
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

private:
    QSet<QString> mostrados_;
};
