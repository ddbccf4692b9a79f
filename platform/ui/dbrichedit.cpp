/*
 * Edits a formatted note held in a field and keeps bar, editor and field in step. The bar and
 * menus format the editor's text; its textChanged leads to edited(), which writes HTML through the
 * link. The link's notifications lead to refresh(), which loads the editor again when the note
 * differs from shown_. Two guards break the loops: loading_ keeps a load from being written back
 * as an edit, and blocked signals keep showFormat() from applying the format it displays. The
 * colour menus are empty until SetColors() is called.
 */
#include "ui/dbrichedit.h"

#include <QActionGroup>
#include <QFontComboBox>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/errors.h"
#include "ui/icons.h"
#include "ui/notetext.h"

namespace ui {

namespace {

// The swatch of a menu entry: outlined in the menu's text colour, filled one pixel inside.
QIcon Swatch(const QColor &color, const QColor &outline)
{
    QPixmap pixmap(20, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(outline);
    // A one-pixel pen draws one pixel beyond the given size, so 19 by 13 outlines the whole 20 by
    // 14 pixmap. The fill covers 2 to 17 across and 2 to 11 down, which leaves a clear ring
    // between them.
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    painter.fillRect(2, 2, pixmap.width() - 4, pixmap.height() - 4, color);
    return QIcon(pixmap);
}

// The colour a format gives its text or background; invalid when it takes the palette's.
QColor ColorOf(const QTextCharFormat &format, bool background)
{
    const auto property = background ? QTextFormat::BackgroundBrush : QTextFormat::ForegroundBrush;
    // An unset brush still has a colour, black; without this test uncoloured text would pass for
    // black text.
    if (!format.hasProperty(property))
        return {};
    return background ? format.background().color() : format.foreground().color();
}

} // namespace

DBRichEdit::DBRichEdit(QWidget *parent) : QWidget(parent)
{
    Bar = new QToolBar(this);
    Bar->setIconSize(QSize(16, 16));
    FontName = new QFontComboBox(Bar);
    FontName->setObjectName(QStringLiteral("FontName"));
    FontSize = new QSpinBox(Bar);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setRange(1, 1638);
    FontSize->setValue(8);
    Bar->addWidget(FontName);
    Bar->addWidget(FontSize);
    // Each call appends to the bar, so the order of the calls is the order of the buttons.
    const auto button = [this](const char *name, const char *icon, const char *hint) {
        auto *b = new QToolButton(Bar);
        b->setObjectName(QLatin1String(name));
        b->setIcon(ThemeIcon(QLatin1String(icon)));
        b->setToolTip(QString::fromUtf8(hint));
        b->setAutoRaise(true);
        Bar->addWidget(b);
        return b;
    };
    BoldBtn = button("BoldBtn", "format-text-bold", "Negrita");
    ItalicBtn = button("ItalicBtn", "format-text-italic", "Cursiva");
    UnderlineBtn = button("UnderlineBtn", "format-text-underline", "Subrrayado");
    for (QToolButton *b : {BoldBtn, ItalicBtn, UnderlineBtn})
        b->setCheckable(true);
    ColorBtn = button("ColorBtn", "format-text-color", "Color del texto marcado");
    BackgroundBtn = button("BackgroundBtn", "format-fill-color", "Color del fondo");
    ColorMenu = new QMenu(this);
    ColorMenu->setObjectName(QStringLiteral("ColorMenu"));
    BackgroundMenu = new QMenu(this);
    BackgroundMenu->setObjectName(QStringLiteral("BackgroundMenu"));
    ColorBtn->setMenu(ColorMenu);
    BackgroundBtn->setMenu(BackgroundMenu);
    for (QToolButton *b : {ColorBtn, BackgroundBtn})
        b->setPopupMode(QToolButton::InstantPopup);
    colorGroup_ = new QActionGroup(this);
    backgroundGroup_ = new QActionGroup(this);
    // None checked is a valid state: the text may have a colour that is not among the entries.
    for (QActionGroup *g : {colorGroup_, backgroundGroup_})
        g->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    LeftBtn = button("LeftBtn", "format-justify-left", "Alineamiento a la izquierda");
    CenterBtn = button("CenterBtn", "format-justify-center", "Alineamiento centrado");
    RightBtn = button("RightBtn", "format-justify-right", "Alineamiento a la derecha");

    Editor = new QTextEdit(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setAcceptRichText(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Bar);
    layout->addWidget(Editor, 1);

    // Each of these controls sends a format holding its own property alone, which apply() merges:
    // a selection of mixed sizes keeps them when it is made bold.
    connect(FontName, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        QTextCharFormat f;
        f.setFontFamilies({font.family()});
        apply(f);
    });
    connect(FontSize, &QSpinBox::valueChanged, this, [this](int size) {
        if (size <= 0)
            return;
        QTextCharFormat f;
        f.setFontPointSize(size);
        apply(f);
    });
    connect(BoldBtn, &QToolButton::toggled, this, [this](bool down) {
        QTextCharFormat f;
        f.setFontWeight(down ? QFont::Bold : QFont::Normal);
        apply(f);
    });
    connect(ItalicBtn, &QToolButton::toggled, this, [this](bool down) {
        QTextCharFormat f;
        f.setFontItalic(down);
        apply(f);
    });
    connect(UnderlineBtn, &QToolButton::toggled, this, [this](bool down) {
        QTextCharFormat f;
        f.setFontUnderline(down);
        apply(f);
    });
    const std::pair<QToolButton *, Qt::Alignment> alignments[] = {
        {LeftBtn, Qt::AlignLeft}, {CenterBtn, Qt::AlignHCenter}, {RightBtn, Qt::AlignRight}};
    for (const auto &[b, alignment] : alignments)
        connect(b, &QToolButton::clicked, this, [this, alignment] {
            // Alignment belongs to the paragraph, not to characters, so it does not pass through
            // apply() and needs its own read-only test.
            if (!Editor->isReadOnly())
                Editor->setAlignment(alignment);
        });
    // The check marks are worked out as a menu opens, so nothing has to follow the cursor for
    // them.
    connect(ColorMenu, &QMenu::aboutToShow, this, [this] { checkCurrent(ColorMenu, false); });
    connect(BackgroundMenu, &QMenu::aboutToShow, this, [this] { checkCurrent(BackgroundMenu, true); });
    connect(Editor, &QTextEdit::currentCharFormatChanged, this, &DBRichEdit::showFormat);
    // Formatting applied to text changes the document as typing does.
    connect(Editor, &QTextEdit::textChanged, this, &DBRichEdit::edited);
    link_.OnDataChange = [this] { refresh(false); };
    // With no dataset yet the link cannot be modified, so the editor starts read-only and the bar
    // disabled.
    refresh(true);
    // The bar shows what is typed next from the start, the editor's own font and size.
    showFormat(Editor->currentCharFormat());
}

void DBRichEdit::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    // Unforced is enough: refresh() sets the editability before it compares the notes.
    refresh(false);
}

void DBRichEdit::SetColors(const std::vector<ColorEntry> &entries)
{
    const QPalette palette = Editor->palette();
    fillMenu(ColorMenu, colorGroup_, entries, palette.color(QPalette::Text), false);
    fillMenu(BackgroundMenu, backgroundGroup_, entries, palette.color(QPalette::Base), true);
}

void DBRichEdit::fillMenu(QMenu *menu, QActionGroup *group, const std::vector<ColorEntry> &entries,
                          const QColor &automatic, bool background)
{
    menu->clear();
    for (QAction *a : group->actions())
        group->removeAction(a);
    const QColor outline = menu->palette().color(QPalette::WindowText);
    for (const ColorEntry &entry : entries) {
        QAction *action = menu->addAction(Swatch(entry.color.isValid() ? entry.color : automatic, outline), entry.caption);
        action->setCheckable(true);
        // checkCurrent() compares this colour with the text's; for the automatic entry it is
        // invalid.
        action->setData(entry.color);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, action, color = entry.color, background] {
            // In an optional group a click on the checked entry unchecks it, though its colour is
            // applied all the same.
            action->setChecked(true);
            QTextCharFormat f;
            if (color.isValid()) {
                background ? f.setBackground(color) : f.setForeground(color);
                apply(f);
                return;
            }
            // The automatic entry takes the colour away, which a merge cannot do.
            QTextCursor cursor = Editor->textCursor();
            const auto clear = [background](QTextCharFormat &format) {
                background ? format.clearBackground() : format.clearForeground();
            };
            if (cursor.hasSelection()) {
                // Character by character, so that each keeps its other attributes; one step to undo.
                const int start = cursor.selectionStart(), end = cursor.selectionEnd();
                // The block belongs to the document, so the changes made through each run cursor
                // join it. The editor then reports textChanged once, at the end, and the note is
                // written once rather than once a character.
                cursor.beginEditBlock();
                // For a selection from 3 to 6 this takes characters 3, 4 and 5 in turn.
                // charFormat() tells of the character before the cursor's position, hence the
                // position at + 1 with the anchor at the character's start.
                for (int at = start; at < end; ++at) {
                    QTextCursor run(Editor->document());
                    run.setPosition(at);
                    run.setPosition(at + 1, QTextCursor::KeepAnchor);
                    QTextCharFormat format = run.charFormat();
                    clear(format);
                    run.setCharFormat(format);
                }
                cursor.endEditBlock();
            } else {
                QTextCharFormat format = Editor->currentCharFormat();
                clear(format);
                Editor->setCurrentCharFormat(format);
            }
        });
    }
}

void DBRichEdit::checkCurrent(QMenu *menu, bool background)
{
    const QColor current = ColorOf(Editor->currentCharFormat(), background);
    for (QAction *a : menu->actions()) {
        const QColor color = a->data().value<QColor>();
        // Two invalid colours match, so text without a colour of its own checks the automatic
        // entry. Validity has to be compared as well because an invalid colour's rgb() is black.
        // rgb() leaves transparency out of the comparison.
        a->setChecked(color.isValid() == current.isValid() && (!color.isValid() || color.rgb() == current.rgb()));
    }
}

void DBRichEdit::apply(const QTextCharFormat &format)
{
    // Read-only stops the user's typing but not formatting done from code, so it is tested here.
    if (!Editor->isReadOnly())
        Editor->mergeCurrentCharFormat(format);
}

void DBRichEdit::showFormat(const QTextCharFormat &format)
{
    // The bar shows what it would change; setting it must not apply it back.
    const QSignalBlocker b1(FontName), b2(FontSize), b3(BoldBtn), b4(ItalicBtn), b5(UnderlineBtn);
    const QFont font = format.font();
    FontName->setCurrentFont(font);
    // A font sized in pixels has a point size of -1; the box then keeps its last number.
    if (font.pointSize() > 0)
        FontSize->setValue(font.pointSize());
    BoldBtn->setChecked(font.bold());
    ItalicBtn->setChecked(font.italic());
    UnderlineBtn->setChecked(font.underline());
}

void DBRichEdit::refresh(bool force)
{
    const QVariant value = link_.Value();
    const bool readOnly = readOnly_ || !link_.CanModify();
    // Done on each call, even when the note is the same: a change of the dataset or the field can
    // alter what may be edited.
    Editor->setReadOnly(readOnly);
    Bar->setEnabled(!readOnly);
    // A note read again after its save, as text or as bytes, is the note already shown: the cursor
    // stays where it is.
    const QString note = NoteOfValue(value);
    if (!force && note == shown_)
        return;
    // Filling the editor raises textChanged. Without this flag edited() would take it for typing,
    // and merely showing a plain or RTF note would write it back as HTML.
    loading_ = true;
    switch (FormatOfNote(note)) {
    case NoteFormat::Empty: Editor->clear(); break;
    case NoteFormat::Html: Editor->setHtml(note); break;
    case NoteFormat::Rtf: Editor->setPlainText(RtfToPlainText(note)); break;
    case NoteFormat::Plain: Editor->setPlainText(note); break;
    }
    // Kept as the field gave it, not as the editor's own HTML, because the next value read is
    // compared with it.
    shown_ = note;
    loading_ = false;
}

void DBRichEdit::edited()
{
    if (loading_)
        return;
    // An emptied note is no note: null, rather than the markup of an empty document.
    const QString html = Editor->document()->isEmpty() ? QString() : Editor->toHtml();
    if (!link_.Write(html.isEmpty() ? QVariant() : QVariant(html))) {
        // Forced, because shown_ still equals the field's note while the editor holds the refused
        // text; an unforced refresh would return early and leave that text in place.
        refresh(true);
        return;
    }
    // The link is silent during its own write, so no refresh() has brought this up to date.
    shown_ = html;
}

} // namespace ui
