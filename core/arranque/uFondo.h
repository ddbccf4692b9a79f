#pragma once
// The backdrop behind the main window's child windows: the product's picture, stretched.

#include <QPixmap>
#include <QWidget>

// The picture of the backdrop, from the program's resources.
QPixmap ImagenFondo();

// A borderless child of the main window's work area, maximised behind the others and never closed.
class Tfrmfondo : public QWidget
{
    Q_OBJECT
public:
    explicit Tfrmfondo(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPixmap imagen_;
};
