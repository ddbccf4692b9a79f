#pragma once
// The bottom row of the receipt dialogs: the action on the left, the button that closes on the right.

class QHBoxLayout;
class QPushButton;

QHBoxLayout *FilaBotones(QPushButton *accion, QPushButton *cierre);
