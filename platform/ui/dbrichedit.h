#pragma once
// A formatted-notes editor bound to a blob field, with its formatting bar: font, size, bold, italic,
// underline, text and background colour, paragraph alignment. What it writes is HTML; a note in
// another form (ui/notetext.h) is shown as its text and written as HTML once it is changed.

#include <vector>

#include <QColor>
#include <QString>
#include <QWidget>

#include "ui/fieldlink.h"

class QActionGroup;
class QFontComboBox;
class QMenu;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace ui {

// An entry of the colour menus: its caption and colour; an invalid colour is the automatic entry,
// which takes the formatting's colour away (the palette's text colour, or its base colour for the
// background, whatever the theme makes them).
struct ColorEntry
{
    QString caption;
    QColor color;
};

class DBRichEdit : public QWidget
{
    Q_OBJECT
public:
    explicit DBRichEdit(QWidget *parent = nullptr);
    void SetDataSource(db::Dataset *dataset) { link_.SetDataset(dataset); }
    void SetDataField(const QString &name) { link_.SetFieldName(name); }
    FieldLink &Link() { return link_; }
    // Shows the field and never writes it.
    void SetReadOnly(bool readOnly);
    // Both colour menus, emptied and filled with these entries in their order.
    void SetColors(const std::vector<ColorEntry> &entries);

    QToolBar *Bar;
    QFontComboBox *FontName;
    QSpinBox *FontSize;
    QToolButton *BoldBtn, *ItalicBtn, *UnderlineBtn;
    QToolButton *ColorBtn, *BackgroundBtn;
    QMenu *ColorMenu, *BackgroundMenu;
    QToolButton *LeftBtn, *CenterBtn, *RightBtn;
    QTextEdit *Editor;

private:
    // Applies to the selection when there is one, else to what is typed next.
    void apply(const QTextCharFormat &format);
    void fillMenu(QMenu *menu, QActionGroup *group, const std::vector<ColorEntry> &entries, const QColor &automatic,
                  bool background);
    void checkCurrent(QMenu *menu, bool background);
    void showFormat(const QTextCharFormat &format);
    // Reloads the editor when the field holds another note than the one shown, or when forced.
    void refresh(bool force);
    void edited();

    FieldLink link_;
    QActionGroup *colorGroup_, *backgroundGroup_;
    QString shown_;           // the note last loaded or written
    bool loading_ = false;
    bool readOnly_ = false;
};

} // namespace ui
