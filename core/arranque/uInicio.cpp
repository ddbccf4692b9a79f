#include "core/arranque/uInicio.h"

#include <iterator>

#include <QCoreApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

QPixmap ImagenInicio(const QSize &tamano)
{
    QPixmap imagen(tamano);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(tamano));

    QLinearGradient fondo(r.topLeft(), r.bottomRight());
    fondo.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
    fondo.setColorAt(1, QColor(0x3d, 0x7e, 0xa6));
    p.fillRect(r, fondo);

    // A row of buildings along the bottom, the program's trade.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    const double base = r.height() * 0.82;
    const double alturas[] = {0.18, 0.27, 0.14, 0.31, 0.21, 0.25, 0.12, 0.29};
    const double ancho = r.width() / std::size(alturas);
    for (std::size_t i = 0; i < std::size(alturas); ++i)
        p.drawRect(QRectF(i * ancho + ancho * 0.1, base - r.height() * alturas[i], ancho * 0.8, r.height() * alturas[i]));
    p.fillRect(QRectF(0, base, r.width(), r.height() - base), QColor(255, 255, 255, 60));

    QFont titulo(QStringLiteral("Sans Serif"));
    titulo.setPixelSize(int(r.height() * 0.11));
    titulo.setBold(true);
    p.setFont(titulo);
    p.setPen(Qt::white);
    const QRectF zonaTitulo(0, r.height() * 0.18, r.width(), r.height() * 0.18);
    p.drawText(zonaTitulo, Qt::AlignCenter, QStringLiteral("Quorvante Pendaril"));

    QFont subtitulo(QStringLiteral("Sans Serif"));
    subtitulo.setPixelSize(int(r.height() * 0.04));
    p.setFont(subtitulo);
    p.drawText(QRectF(0, zonaTitulo.bottom(), r.width(), r.height() * 0.08), Qt::AlignCenter,
               QStringLiteral("Administración de fincas en alquiler"));
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty())
        p.drawText(QRectF(0, zonaTitulo.bottom() + r.height() * 0.08, r.width(), r.height() * 0.08), Qt::AlignCenter,
                   QStringLiteral("Versión ") + version);
    return imagen;
}

QLabel *ImagenEnmarcada(QWidget *padre)
{
    auto *imagen = new QLabel(padre);
    imagen->setFrameShape(QFrame::Box);
    imagen->setFrameShadow(QFrame::Plain);
    imagen->setLineWidth(1);
    imagen->setScaledContents(true);
    imagen->setPixmap(ImagenInicio(padre->size()));
    return imagen;
}

TfrmInicio::TfrmInicio(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setFixedSize(800, 600);

    Image1 = ImagenEnmarcada(this);
    auto *todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->addWidget(Image1);

    Timer1 = new QTimer(this);
    Timer1->setInterval(5000);
    Timer1->setSingleShot(true);
    // A coarse timer may fire up to 5 % early, a quarter of a second short of the five seconds.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TfrmInicio::Timer1Timer);
}

void TfrmInicio::Timer1Timer()
{
    close();
}

void TfrmInicio::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *pantalla = screen())
        move(pantalla->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    Timer1->start();
}
