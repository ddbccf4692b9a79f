#pragma once
// A window whose show, close and key events run replaceable handlers, as the program's windows
// bind them: a derived window assigns its own handler of the same name and calls the base one.

#include <functional>

#include <QDialog>

namespace ui {

class Form : public QDialog
{
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    // The window sees key presses of its controls before they do.
    bool KeyPreview = true;
    // Setting the key to 0 consumes it.
    std::function<void(int &key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void()> OnShow;
    std::function<void(bool &canClose)> OnCloseQuery;
    std::function<void()> OnClose;
    std::function<void()> OnActivate;
    // Freed once closed (the window frees itself) rather than hidden for its creator to free.
    void SetFreeOnClose(bool free) { setAttribute(Qt::WA_DeleteOnClose, free); }

    // Esc of the dialog machinery closes through the close query like any other close.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ui
