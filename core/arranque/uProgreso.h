#pragma once
// The small window shown while the program closes its databases.

#include <QWidget>

class QLabel;

class TfrmProgreso : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmProgreso(QWidget *parent = nullptr);

    QLabel *Label1;

protected:
    void showEvent(QShowEvent *event) override;
};
