#pragma once
// A window whose show, close and key events run replaceable handlers, as the program's windows
// bind them: a derived window assigns its own handler of the same name and calls the base one.

#include <cstddef>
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
    // Freed once closed (the window frees itself) rather than hidden for its creator to free. Only a
    // window made with new frees itself: one built on the stack or inside another object belongs to
    // its owner, whatever it asks, since freeing it there is a double free that ends the program.
    void SetFreeOnClose(bool free) { setAttribute(Qt::WA_DeleteOnClose, free); }
    bool OnHeap() const { return onHeap_; }

    // Every window derived from this one is made through these, which is how it knows where it lives.
    static void *operator new(std::size_t size);
    static void operator delete(void *memory) noexcept;
    // Made in memory of another's (Qt's meta-types do): not on the heap as far as it knows.
    static void *operator new(std::size_t, void *place) noexcept { return place; }
    static void operator delete(void *, void *) noexcept {}

    // A modal run ends as a close does: it frees only a window made with new that frees itself.
    int exec() override;

    // Esc of the dialog machinery closes through the close query like any other close.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Cleared on a window that may not free itself, before a close or a modal run would free it.
    void keepIfNotOnHeap();
    const bool onHeap_;
    // Moves that brought the title bar back on the screen since the window was last shown.
    int titleMoves_ = 0;
};

} // namespace ui
