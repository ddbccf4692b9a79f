#pragma once
// TfrmEstadoVerifactu: why the tax agency did not accept a record: the state of the submission,
// its error code and the description.

#include <QStringList>

#include "ui/form.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
struct TResultadoRegistro;

// The memo's lines: the explanation of a refused certificate first when the answer file holds it
// and the service gave no description, then the description.
QStringList LineasDescripcionEstado(const QString &descripcion, const QString &ficheroRespuesta);

// The bold heading the VeriFactu windows open with.
QLabel *CabeceraVerifactu(const QString &texto, QWidget *padre);

// Shows the result window modally.
void MostrarEstadoVerifactu(const QString &estado, const QString &codigo, const QString &descripcion,
                            const QString &ficheroRespuesta);
// What became of a submission: nothing when accepted, a failure before any answer by the message
// box (Error, OK), an answer not accepted by the result window.
void MuestraResultadoRegistro(const TResultadoRegistro &resultado);

class TfrmEstadoVerifactu : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmEstadoVerifactu(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QLineEdit *edEstado;
    QLineEdit *edCodigo;
    QPlainTextEdit *mDescripcion;
    QPushButton *bCerrar;
};
