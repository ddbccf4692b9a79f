/*
 * Shows the picture that a linked field holds as bytes, and replaces it from a file or with null.
 * The link keeps quiet during its own write, so both writers call refresh() themselves. Dataset
 * events and resizes end in the same refresh(), which decodes the field's bytes anew.
 */
#include "ui/dbimage.h"

#include <QFile>
#include <QPixmap>

namespace ui {

DBImage::DBImage(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(120, 90);
    link_.OnDataChange = [this] { refresh(); };
}

bool DBImage::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || QImage::fromData(bytes).isNull())
        return false;
    const bool written = link_.Write(bytes);
    refresh();
    return written;
}

bool DBImage::Clear()
{
    const bool written = link_.Write(QVariant());
    refresh();
    return written;
}

QImage DBImage::Picture() const { return QImage::fromData(link_.Value().toByteArray()); }

void DBImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refresh();
}

void DBImage::refresh()
{
    const QImage picture = Picture();
    if (picture.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    // Never enlarged: a small logo is shown as it prints.
    const QSize room = contentsRect().size();
    const QPixmap pixmap = QPixmap::fromImage(picture);
    // A 400 by 100 picture in a 200 by 90 room comes out 200 by 50: the tighter side decides.
    setPixmap(pixmap.width() <= room.width() && pixmap.height() <= room.height()
                  ? pixmap
                  : pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace ui
