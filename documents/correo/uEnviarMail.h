#pragma once
// TfrmEnviarMail: the log of a send run, one line per message, shown without blocking; its close
// button appears once the run has ended.

#include <QDialog>
#include <QPointer>

class QLabel;
class QListWidget;
class QPushButton;

class TfrmEnviarMail : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEnviarMail(QWidget *parent = nullptr);

    QLabel *lblEstado;
    QListWidget *lbLog;
    QPushButton *btnCerrar;

    void Anade(const QString &linea);
    QStringList Lineas() const;
    // The run is over: the close button shows.
    void Termina();

    // The log of the latest run (tests read it).
    static TfrmEnviarMail *Ultima();

private:
    static QPointer<TfrmEnviarMail> &ultima();
};
