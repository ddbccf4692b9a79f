#pragma once
// Scripted answers for the program's file dialogs (ui::AskFileName), as GuionMensajes is for its
// message box: while one is alive no file dialog is shown; each question is recorded and answered
// with the next given path (an empty one cancels), and past the last with a cancel. The newest of
// nested scripts answers.

#include <cstddef>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "ui/filedialog.h"

class GuionFicheros
{
public:
    explicit GuionFicheros(QStringList respuestas)
        : respuestas_(std::move(respuestas)),
          anterior_(ui::SetFileDialogHook([this](const ui::FileQuestion &p) { return Responde(p); }))
    {
    }
    ~GuionFicheros() { ui::SetFileDialogHook(std::move(anterior_)); }
    GuionFicheros(const GuionFicheros &) = delete;
    GuionFicheros &operator=(const GuionFicheros &) = delete;

    const std::vector<ui::FileQuestion> &Preguntas() const { return preguntas_; }
    // Answers not used yet.
    std::size_t Pendientes() const { return std::size_t(respuestas_.size()) - siguiente_; }

private:
    QString Responde(const ui::FileQuestion &pregunta)
    {
        preguntas_.push_back(pregunta);
        return siguiente_ < std::size_t(respuestas_.size()) ? respuestas_[qsizetype(siguiente_++)] : QString();
    }

    QStringList respuestas_;
    std::size_t siguiente_ = 0;
    std::vector<ui::FileQuestion> preguntas_;
    ui::FileDialogHook anterior_;
};
