#pragma once
// Toolbar items kept by name, the bars that show them, and items that follow a dataset's state.

#include <functional>
#include <map>

#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QToolBar>

namespace db { class Dataset; }

namespace ui {

class BarItem : public QAction
{
    Q_OBJECT
public:
    enum class Visibility { Always, Never };
    BarItem(const QString &name, const QString &caption, const QString &hint, const QIcon &icon, QObject *parent);

    const QString &Name() const { return name_; }
    QString Caption() const { return text(); }
    QString Hint() const { return toolTip(); }
    void SetVisibility(Visibility v);
    Visibility visibility() const { return visibility_; }
    // Runs OnClick when the item is enabled; a database failure inside goes to the error reporter.
    void Click();
    // For a feature the program does not have yet: disabled now and whenever the window's states
    // would enable it.
    void KeepDisabled();
    // The handler the item runs; a window replaces it to bind its own handler of the same name.
    std::function<void()> OnClick;
    // A second item for the same command (on another bar): Enlaza binds both.
    void SetTwin(BarItem *twin) { twin_ = twin; }
    BarItem *Twin() const { return twin_; }

private:
    QString name_;
    QPointer<BarItem> twin_;
    Visibility visibility_ = Visibility::Always;
};

class BarManager : public QObject
{
    Q_OBJECT
public:
    explicit BarManager(QObject *parent = nullptr) : QObject(parent) {}

    BarItem *AddItem(const QString &name, const QString &caption, const QString &hint = {}, const QIcon &icon = {});
    BarItem *Item(const QString &name) const;
    // A top-docked bar of one row, not customisable, that never hides items behind an overflow
    // button: its full length is the least width its window's layout gives it.
    QToolBar *AddBar(const QString &name, QWidget *parent);
    void Link(QToolBar *bar, BarItem *item);
    QList<BarItem *> Items() const { return order_; }

    // Enables `whileEditing` in edit and insert states and `whileBrowsing` otherwise.
    void FollowState(db::Dataset &dataset, QList<BarItem *> whileEditing, QList<BarItem *> whileBrowsing);
    static void SetEnabled(const QList<BarItem *> &items, bool enabled);

private:
    std::map<QString, BarItem *> items_;
    QList<BarItem *> order_;
};

} // namespace ui
