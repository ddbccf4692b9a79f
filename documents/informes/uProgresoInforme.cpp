#include "documents/informes/uProgresoInforme.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

QString TextoGenerando(int hechos, int total)
{
    return QStringLiteral("Generando %1 de %2").arg(hechos).arg(total);
}

TfrmProgresoInforme::TfrmProgresoInforme(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmProgreso"));
    setWindowTitle(QStringLiteral("Espere ....."));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Generando documento, espere un momento ..."), this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    setFixedSize(380, 80);
    if (const QScreen *pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
}

void TfrmProgresoInforme::Avanza(int hechos, int total)
{
    ProgressBar1->setMaximum(std::max(total, 1));
    ProgressBar1->setValue(std::min(hechos, std::max(total, 1)));
    Label1->setText(TextoGenerando(hechos, total));
    if (isVisible())
        repaint();
}
