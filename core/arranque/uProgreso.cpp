#include "core/arranque/uProgreso.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TfrmProgreso::TfrmProgreso(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(320, 70);
    auto *marco = new QFrame(this);
    marco->setFrameShape(QFrame::Box);
    marco->setFrameShadow(QFrame::Plain);
    Label1 = new QLabel(marco);
    Label1->setAlignment(Qt::AlignCenter);
    QFont fuente = Label1->font();
    fuente.setBold(true);
    Label1->setFont(fuente);
    auto *dentro = new QVBoxLayout(marco);
    dentro->addWidget(Label1);
    auto *todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->addWidget(marco);
}

void TfrmProgreso::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const QScreen *pantalla = screen())
        move(pantalla->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}
