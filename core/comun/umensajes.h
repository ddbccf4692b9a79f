#pragma once
// The program's one message box, MostrarMensaje on TfrmMensajes, and the scripted answers that
// tests give it.

#include <cstddef>
#include <vector>

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Shows texto (without its line breaks) with the caption and picture of tipo (0 Atención, 1 Error,
// 2 Información, 3 Se necesita confirmación, any other none) and the buttons of the bit mask botones
// (1 "&Si", 2 or 8 "&No", 4 "&Ok"), modally. Returns 6 for Sí, 7 for No, 1 for OK, 2 when the window
// is closed without a button. Under a GuionMensajes it shows nothing and returns the scripted answer.
int MostrarMensaje(const QString &texto, int tipo, int botones);

// MostrarMensaje's kinds of message and sets of buttons.
enum TipoMensaje : int { kAtencion = 0, kError = 1, kInformacion = 2, kConfirmacion = 3 };
constexpr int kBotonesSiNo = 1 | 2;
constexpr int kBotonOk = 4;

// MostrarMensaje's answers.
constexpr int kOk = 1;
constexpr int kSi = 6;
constexpr int kNo = 7;
constexpr int kCerrada = 2;      // closed without a button

// An error with the OK button only.
inline void MuestraError(const QString &texto) { MostrarMensaje(texto, kError, kBotonOk); }

// Every carriage return and line feed removed, not replaced: "tener \r\ninstalado" -> "tener instalado".
QString QuitaSaltosLinea(const QString &texto);

// The answer of a message that no script answers: one that never says Sí (OK when it is shown,
// else No when it is shown, else 2 as if the window were closed).
int RespuestaSinGuion(int botones);

struct MensajeMostrado
{
    QString texto;               // after the line breaks were removed
    int tipo;
    int botones;
    int respuesta;               // what MostrarMensaje returned
};

// While one is alive, MostrarMensaje records each call and returns the next of the given answers
// without showing a window; past the last answer it returns RespuestaSinGuion. The newest of nested
// scripts answers. Main thread only.
class GuionMensajes
{
public:
    explicit GuionMensajes(std::vector<int> respuestas);
    ~GuionMensajes();
    GuionMensajes(const GuionMensajes &) = delete;
    GuionMensajes &operator=(const GuionMensajes &) = delete;

    const std::vector<MensajeMostrado> &Mostrados() const { return mostrados_; }
    // Scripted answers not used yet.
    std::size_t Pendientes() const { return respuestas_.size() - siguiente_; }

    static GuionMensajes *Activo();
    int Responde(const QString &texto, int tipo, int botones);

private:
    std::vector<int> respuestas_;
    std::size_t siguiente_ = 0;
    std::vector<MensajeMostrado> mostrados_;
    GuionMensajes *anterior_;
};

// The message window. Prepara sets its buttons, text, caption and picture; exec() shows it.
class TfrmMensajes : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMensajes(QWidget *parent = nullptr);

    void Prepara(const QString &texto, int tipo, int botones);

    QLabel *imgInformation;
    QLabel *imgWarning;
    QLabel *imgPregunta;
    QLabel *imgError;
    QLabel *lblProducto;
    QPlainTextEdit *edLibro;
    QPushButton *bYes;
    QPushButton *bNo;
    QPushButton *bOk;

    // Closing without a button, by the window manager's close key, answers 2.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Enter presses Sí when it is shown, else the focused button; Escape does nothing, as no
    // button of this window is a cancel button. True when the key was dealt with.
    bool FormKeyPress(QKeyEvent *event);
};
