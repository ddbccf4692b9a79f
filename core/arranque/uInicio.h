#pragma once
// The splash window: the product's picture for five seconds at start-up.

#include <QDialog>
#include <QPixmap>

class QLabel;
class QTimer;

// The splash picture, drawn: the product name on the program's colours.
QPixmap ImagenInicio(const QSize &tamano);
// The splash picture at the size of `padre`, framed by a plain line and scaled with the label; as
// the splash and the login show it.
QLabel *ImagenEnmarcada(QWidget *padre);

class TfrmInicio : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInicio(QWidget *parent = nullptr);

    QLabel *Image1;
    QTimer *Timer1;              // 5000 ms from the show, then the window closes

public slots:
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
};
