/*
 * Wraps either a QLineEdit or a QPlainTextEdit, chosen once in the constructor, and each member
 * asks qobject_cast which of the two it holds. Callers count a line break as CR LF, two positions,
 * while Qt counts it as one character, so ToQtPos and FromQtPos translate every selection offset
 * in the multi-line case. Every edit goes through Changed, which compares the text with last_, so
 * onChange runs only when the text really differs. The settingText_ flag lets the line editor's
 * handler put the caret at the start before onChange runs.
 */
#include "platform/text_box.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextOption>
#include <climits>

#include "platform/colors.h"
#include "platform/qt_text.h"

namespace quilm {

namespace {

QWidget* MakeEdit(Control& parent, bool multiLine) {
  if (multiLine) {
    auto* edit = new QPlainTextEdit(parent.ContainerWidget());
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves the focus rather than inserting a tab character.
    edit->setTabChangesFocus(true);
    return edit;
  }
  auto* edit = new QLineEdit(parent.ContainerWidget());
  // Lifts the line editor's default limit of 32767 characters, so that only setMaxLength caps it.
  edit->setMaxLength(INT_MAX);
  return edit;
}

// CR LF and lone CR or LF become the editor's one line break.
QString ToEditorText(const std::string& text) {
  QString s = ToQString(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace('\r', '\n');
  return s;
}

std::string FromEditorText(const QString& text) {
  QString s = text;
  // Qt's document may use Unicode paragraph and line separators for breaks; they become '\n'
  // first, so that every break ends up as CR LF: "a\nb" gives "a\r\nb".
  s.replace(QChar::ParagraphSeparator, '\n');
  s.replace(QChar::LineSeparator, '\n');
  s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return FromQString(s);
}

// The editors keep some keys for themselves (Ctrl+U erases the line, say) and would take them
// from the window's menus. A key that a menu item of the window shows as its shortcut is the
// menu's, wherever the caret stands.
class MenuKeysFirst : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // ShortcutOverride arrives before the key reaches the editor; ignoring it while returning true
    // keeps the editor from claiming the key, so the window's action fires instead.
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    // Only enabled, visible actions of the top-level window count, so a greyed-out menu item
    // leaves its key to the editor.
    for (const QAction* action : widget->window()->actions()) {
      if (action->isEnabled() && action->isVisible() && action->shortcut() == pressed) {
        event->ignore();
        return true;
      }
    }
    return false;
  }
};

}  // namespace

TextBox::TextBox(Control& parent, bool multiLine)
    : Control(MakeEdit(parent, multiLine)), multiLine_(multiLine) {
  setContainer(&parent);
  initColors(vbWindowBackground, vbWindowText);
  // The filter is parented to the editor and is destroyed with it.
  Widget()->installEventFilter(new MenuKeysFirst(Widget()));
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) {
    QObject::connect(line, &QLineEdit::textChanged, line, [this, line] {
      if (settingText_) line->setCursorPosition(0);
      Changed();
    });
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(Widget())) {
    ListenTo(edit->viewport());
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] { Changed(); });
  }
}

void TextBox::Changed() {
  // Multi-line editors report formatting changes too; only a different text is a Change.
  std::string now = Text();
  // last_ starts empty, so setting an empty text on a new box raises no Change.
  if (now == last_) return;
  last_ = std::move(now);
  if (onChange) onChange();
}

void TextBox::setScrollBars(int bars) {
  auto* edit = qobject_cast<QPlainTextEdit*>(Widget());
  if (!edit) return;
  // Bit 1 is horizontal and bit 2 vertical, so 3 shows both as needed; with bit 1 set, lines stop
  // wrapping, which gives the horizontal bar something to scroll.
  edit->setHorizontalScrollBarPolicy((bars & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy((bars & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  edit->setLineWrapMode((bars & 1) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

std::string TextBox::Text() const {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) return FromQString(line->text());
  if (auto* edit = qobject_cast<QPlainTextEdit*>(Widget())) return FromEditorText(edit->toPlainText());
  return std::string();
}

std::vector<char32_t> TextBox::CharsOutsideCodePage() const {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) return quilm::CharsOutsideCodePage(line->text());
  if (auto* edit = qobject_cast<QPlainTextEdit*>(Widget()))
    return quilm::CharsOutsideCodePage(edit->toPlainText());
  return {};
}

void TextBox::setText(const std::string& text) {
  // The cut counts bytes of the 8-bit text, before conversion: with a limit of 3, "abcdef" becomes
  // "abc".
  const std::string cut =
      maxLength_ > 0 && static_cast<int>(text.size()) > maxLength_ ? text.substr(0, maxLength_) : text;
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) {
    // Text the program sets is shown from its start, the caret before its first character, as
    // an edit box does; the toolkit's line box would leave the caret at the end and show only the
    // end of a text wider than the box (a long address without its "http:").
    // Change sees the caret there already, so a handler may still move it.
    if (line->text() != ToQString(cut)) {
      settingText_ = true;
      line->setText(ToQString(cut));  // raises Change through the editor
      settingText_ = false;
    }
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(Widget())) {
    // The comparison is made in the editor's form, so an equal text does not reset the document,
    // its caret or, through setPlainText, its undo history.
    if (edit->toPlainText() != ToEditorText(cut)) edit->setPlainText(ToEditorText(cut));
  }
}

int TextBox::ToQtPos(int pos) const {
  if (!multiLine_) return pos;
  // multiLine_ being true means the constructor made a QPlainTextEdit, so the unchecked cast
  // holds.
  const QString s = static_cast<QPlainTextEdit*>(Widget())->toPlainText();
  int counted = 0;
  for (int i = 0; i < s.size(); ++i) {
    // With "a\nb", caller position 3 maps to 2 (before "b"), and position 2, which falls between
    // CR and LF, maps to 1, before the break.
    const int width = s[i] == '\n' ? 2 : 1;
    if (counted + width > pos) return i;
    counted += width;
  }
  return static_cast<int>(s.size());
}

int TextBox::FromQtPos(int pos) const {
  if (!multiLine_) return pos;
  const QString s = static_cast<QPlainTextEdit*>(Widget())->toPlainText();
  int counted = 0;
  // With "a\nb", Qt position 2 counts 1 for "a" plus 2 for the break, giving 3.
  for (int i = 0; i < pos && i < s.size(); ++i) counted += s[i] == '\n' ? 2 : 1;
  return counted;
}

int TextBox::SelStart() const {
  if (auto* line = qobject_cast<QLineEdit*>(Widget()))
    return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(Widget()))
    return FromQtPos(edit->textCursor().selectionStart());
  return 0;
}

int TextBox::SelLength() const {
  if (auto* line = qobject_cast<QLineEdit*>(Widget()))
    return line->hasSelectedText() ? line->selectionLength() : 0;
  if (auto* edit = qobject_cast<QPlainTextEdit*>(Widget())) {
    const QTextCursor c = edit->textCursor();
    // Both ends are converted, so a selected line break counts 2.
    return FromQtPos(c.selectionEnd()) - FromQtPos(c.selectionStart());
  }
  return 0;
}

void TextBox::setSelStart(int start) {
  const int len = static_cast<int>(Text().size());
  // The range is 0 to the length of Text(), which already counts CR LF as two.
  start = std::clamp(start, 0, len);
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) {
    // Deselecting first makes setting SelStart collapse any selection to a caret.
    line->deselect();
    line->setCursorPosition(start);
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(Widget())) {
    QTextCursor c = edit->textCursor();
    c.setPosition(ToQtPos(start));
    edit->setTextCursor(c);
  }
}

void TextBox::setSelLength(int length) {
  const int start = SelStart();
  const int len = static_cast<int>(Text().size());
  // start + length is kept within the text: a start of 4 in a 6-byte text allows at most 2.
  length = std::clamp(length, 0, len - start);
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) {
    if (length == 0) {
      line->deselect();
      line->setCursorPosition(start);
    } else {
      line->setSelection(start, length);
    }
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(Widget())) {
    QTextCursor c = edit->textCursor();
    c.setPosition(ToQtPos(start));
    // KeepAnchor extends the selection from the start, which leaves the caret at its end.
    c.setPosition(ToQtPos(start + length), QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
  }
}

std::string TextBox::SelText() const {
  const int start = SelStart(), length = SelLength();
  const std::string text = Text();
  if (start >= static_cast<int>(text.size())) return std::string();
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

void TextBox::setSelText(const std::string& text) {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) {
    line->insert(ToQString(text));
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(Widget())) {
    // textCursor returns a copy, but inserting through it edits the shared document; the text is
    // converted first, so CR LF becomes one break.
    edit->textCursor().insertText(ToEditorText(text));
  }
}

void TextBox::setMaxLength(int length) {
  // A negative value becomes 0, no limit. Only the line editor enforces the limit while typing; a
  // multi-line box is cut only by setText.
  maxLength_ = std::max(0, length);
  if (auto* line = qobject_cast<QLineEdit*>(Widget()))
    line->setMaxLength(maxLength_ > 0 ? maxLength_ : INT_MAX);
}

void TextBox::setPasswordChar(const std::string& mask) {
  // Only the first byte is kept, and it only switches masking on; the editor shows its own mask
  // character, not the one given.
  passwordChar_ = mask.substr(0, 1);
  if (auto* line = qobject_cast<QLineEdit*>(Widget()))
    line->setEchoMode(passwordChar_.empty() ? QLineEdit::Normal : QLineEdit::Password);
}

bool TextBox::Locked() const {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) return line->isReadOnly();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(Widget())) return edit->isReadOnly();
  return false;
}

void TextBox::setLocked(bool on) {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->setReadOnly(on);
  if (auto* edit = qobject_cast<QPlainTextEdit*>(Widget())) edit->setReadOnly(on);
}

void TextBox::setAlignment(int alignment) {
  const Qt::Alignment a = alignment == vbRightJustify ? Qt::AlignRight
                          : alignment == vbCenter     ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
  // AlignVCenter keeps one-line text centred vertically in a taller box.
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->setAlignment(a | Qt::AlignVCenter);
  if (auto* edit = qobject_cast<QPlainTextEdit*>(Widget())) {
    // Setting the document's default option makes every paragraph without its own alignment follow
    // it, including those typed later.
    QTextOption option = edit->document()->defaultTextOption();
    option.setAlignment(a);
    edit->document()->setDefaultTextOption(option);
  }
}

void TextBox::setBorderStyle(int style) {
  // Any non-zero style draws the frame.
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->setFrame(style != 0);
  if (auto* edit = qobject_cast<QPlainTextEdit*>(Widget()))
    edit->setFrameShape(style != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
}

}  // namespace quilm
