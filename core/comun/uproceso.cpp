#include "core/comun/uproceso.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TfrmProceso::TfrmProceso(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Proceso"));
    setFixedSize(340, 90);

    auto *Shape1 = new QFrame(this);
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setFrameShadow(QFrame::Plain);
    Shape1->setLineWidth(1);

    Label1 = new QLabel(QStringLiteral("Espere un momento"), Shape1);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont fuente = Label1->font();
    fuente.setBold(true);
    Label1->setFont(fuente);

    auto *dentro = new QVBoxLayout(Shape1);
    dentro->addWidget(Label1);
    auto *todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->addWidget(Shape1);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1500);
    connect(Timer1, &QTimer::timeout, this, &TfrmProceso::Timer1Timer);
}

void TfrmProceso::Timer1Timer()
{
    // The work runs on the main thread; whenever it lets the loop turn, the windows repaint.
    QCoreApplication::processEvents();
}

void TfrmProceso::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const QScreen *pantalla = screen())
        move(pantalla->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    Timer1->start();
}

void TfrmProceso::hideEvent(QHideEvent *event)
{
    Timer1->stop();
    QWidget::hideEvent(event);
}
