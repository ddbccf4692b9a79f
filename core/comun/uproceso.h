#pragma once
// The wait window of long batch work: always on top, not modal, repainting while it is shown.

#include <QWidget>

class QLabel;
class QTimer;

class TfrmProceso : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmProceso(QWidget *parent = nullptr);

    QLabel *Label1;              // "Espere un momento" until the caller sets its own text
    QTimer *Timer1;              // 1500 ms while shown

public slots:
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
