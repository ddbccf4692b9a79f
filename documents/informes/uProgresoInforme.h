#pragma once
// The window shown while a mail-merge run prepares its document: "Generando n de N" and a bar.

#include <QWidget>

class QLabel;
class QProgressBar;

class TfrmProgresoInforme : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmProgresoInforme(QWidget *parent = nullptr);

    QLabel *Label1;
    QProgressBar *ProgressBar1;

    // "Generando hechos de total", the bar at `hechos`, repainted at once.
    void Avanza(int hechos, int total);
};

QString TextoGenerando(int hechos, int total);
