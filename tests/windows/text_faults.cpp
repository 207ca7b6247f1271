#include "tests/windows/text_faults.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTextBlock>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/form.h"

namespace quilm::test {
namespace {

// The text a control shows: "&" marks an access key and "&&" shows one "&".
QString Shown(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove('&');
  text.replace('\x01', '&');
  return text;
}

int WidestLine(const QFontMetrics& fm, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split('\n')) widest = std::max(widest, fm.horizontalAdvance(line));
  return widest;
}

bool Clickable(QWidget* w) {
  return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
         qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
         qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
}

std::string Describe(QWidget* w) {
  QString text;
  if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
  if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->text();
  std::string kind = w->metaObject()->className();
  if (!text.isEmpty()) kind += " \"" + Shown(text).toStdString() + "\"";
  return kind + " at " + std::to_string(w->x()) + "," + std::to_string(w->y()) + " " +
         std::to_string(w->width()) + "x" + std::to_string(w->height());
}

std::string TooWide(int need, int room) {
  return need > room ? "needs " + std::to_string(need) + " px, has " + std::to_string(room) : std::string();
}

// Where a line of text set in `line` (the box the style lays it in) puts its glyphs' ink, from
// the first line's highest to the last line's lowest pixel.
std::optional<std::pair<int, int>> InkRows(const QFontMetrics& fm, const QRect& line, const QString& text) {
  const QStringList lines = text.split('\n');
  const QRect first = fm.tightBoundingRect(lines.front());
  const QRect last = fm.tightBoundingRect(lines.back());
  if (first.isEmpty() || last.isEmpty()) return std::nullopt;  // a blank or a soft hyphen
  const int lastBase = line.top() + fm.ascent() + static_cast<int>(lines.size() - 1) * fm.lineSpacing();
  return std::pair(line.top() + fm.ascent() + first.top(), lastBase + last.bottom() + 1);
}

std::string InkFault(std::optional<std::pair<int, int>> rows, const QRect& room, const char* what) {
  if (!rows) return {};
  const auto ink = *rows;
  if (ink.first >= room.top() && ink.second <= room.bottom() + 1) return {};
  return std::string("its text's ink runs from ") + std::to_string(ink.first) + " to " +
         std::to_string(ink.second) + " px, " + what + " from " + std::to_string(room.top()) + " to " +
         std::to_string(room.bottom() + 1);
}

// Where a control's text is drawn, in its parent's coordinates (empty when it shows none), and
// what the text needs beyond its control's room ("" when it fits).
struct TextPlace {
  QRect rect;
  std::string fault;
  // The rows its glyphs' ink covers, where they are known (in the parent's coordinates).
  std::optional<std::pair<int, int>> inkRows = std::nullopt;
};

std::optional<std::pair<int, int>> Moved(std::optional<std::pair<int, int>> rows, int dy) {
  if (rows) rows = std::pair(rows->first + dy, rows->second + dy);
  return rows;
}

TextPlace LabelText(QLabel* l, const QFontMetrics& fm, QStyle* style) {
  // A blank caption (a grid cell of a control character) shows nothing to cut.
  if (l->text().trimmed().isEmpty() || !l->pixmap().isNull()) return {};
  const QString text = l->text();
  // The label's room: inside its border and margin, and, for a bordered label not told its
  // indent, half an "x" in from the sides its text is aligned to.
  QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
  int indent = l->indent();
  if (indent < 0 && l->frameWidth() > 0) indent = fm.horizontalAdvance(QLatin1Char('x')) / 2 - l->margin();
  if (indent > 0) {
    const Qt::Alignment a = l->alignment();
    if (a & Qt::AlignLeft) room.setLeft(room.left() + indent);
    if (a & Qt::AlignRight) room.setRight(room.right() - indent);
    if (a & Qt::AlignTop) room.setTop(room.top() + indent);
    if (a & Qt::AlignBottom) room.setBottom(room.bottom() - indent);
  }
  if (l->wordWrap()) {
    const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text);
    QRect drawn = style->itemTextRect(fm, room, l->alignment() | Qt::TextWordWrap, true, text);
    drawn.translate(l->pos());
    std::string fault;
    if (need.height() > room.height())
      fault = "wrapped: needs " + std::to_string(need.height()) + " px high, has " +
              std::to_string(room.height());
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
      if (fm.horizontalAdvance(word) > room.width()) fault = "word \"" + word.toStdString() + "\" too wide";
    return {drawn.intersected(l->geometry()), fault};
  }
  const int lines = static_cast<int>(text.count('\n')) + 1;
  const int high = fm.height() + (lines - 1) * fm.lineSpacing();
  const QRect line = style->itemTextRect(fm, room, l->alignment(), true, text);
  std::string fault = TooWide(WidestLine(fm, text), room.width());
  if (fault.empty() && high > room.height())
    fault = "needs " + std::to_string(high) + " px high, has " + std::to_string(room.height());
  // Ink past the room inside the border is drawn over the border's line, or under a neighbour.
  const auto ink = InkRows(fm, line, text);
  if (fault.empty()) fault = InkFault(ink, l->contentsRect(), "inside its border it runs");
  return {line.translated(l->pos()).intersected(l->geometry()), fault, Moved(ink, l->y())};
}

constexpr int kCaptionRoom = 2;

// This desktop's faces drop or smear the accents of letters set below 8 points (the dots of an
// "e" beside a wide sign go).
std::string AccentsTooSmall(const QFont& font, const QString& text) {
  const bool accented = std::any_of(text.begin(), text.end(), [](QChar c) {
    return c.isLetter() && c.decompositionTag() == QChar::Canonical;
  });
  const double points = QFontInfo(font).pointSizeF();
  if (!accented || points >= 7.95) return {};
  return "its accented letters are set at " + std::to_string(points).substr(0, 4) +
         " points, where the face loses their accents";
}

TextPlace ButtonText(QAbstractButton* button, bool check, const QFontMetrics& fm, QStyle* style) {
  if (button->text().isEmpty()) return {};
  QStyleOptionButton opt;
  opt.initFrom(button);
  opt.text = button->text();
  const QRect room = style->subElementRect(
      check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, button);
  const QString text = Shown(button->text());
  const int need = fm.horizontalAdvance(text);
  const QRect drawn(room.left(), room.top(), std::min(need, room.width()), room.height());
  std::string fault = TooWide(need, room.width());
  // The caption is centred on the box's height where the style lays its line out; its glyphs'
  // ink (descenders, accents) must end inside the box, or the box cuts it.
  const QRect line = style->itemTextRect(fm, room, Qt::AlignLeft | Qt::AlignVCenter, true, text);
  const auto ink = InkRows(fm, line, text);
  if (fault.empty()) fault = InkFault(ink, button->rect(), "the box runs");
  const QRect mark = style->subElementRect(
      check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt, button);
  if (fault.empty() && !button->rect().contains(mark))
    fault = "its mark needs " + std::to_string(mark.bottom() + 1) + " px high, has " +
            std::to_string(button->height());
  // The caption's last glyph keeps a little room from the box's end, where the next control or
  // the window's edge begins: a caption that runs up to it reads as cut.
  const int inkRight = line.left() + fm.tightBoundingRect(text).right() + 1;
  if (fault.empty()) fault = AccentsTooSmall(button->font(), text);
  if (fault.empty() && inkRight > button->width() - kCaptionRoom)
    fault =
        "its caption's ink ends " + std::to_string(button->width() - inkRight) + " px before the box's end";
  return {drawn.translated(button->pos()), fault, Moved(ink, button->y())};
}

// A one-line box draws its line centred on its room and clips it there. A box the user cannot
// type into and that shows no border is a status line: all of its text must show.
TextPlace LineEditText(QLineEdit* e, const QFontMetrics& fm, QStyle* style) {
  if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) return {};
  QStyleOptionFrame opt;
  opt.initFrom(e);
  opt.lineWidth = e->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
  const QRect room =
      style->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
  const int high = std::max(fm.boundingRect(e->text()).height(), fm.height());
  const QRect line(room.left() + 2, room.top() + (room.height() - high + 1) / 2, room.width() - 4, high);
  std::string fault = InkFault(InkRows(fm, line, e->text()), room, "the box shows");
  if (fault.empty() && e->isReadOnly() && !e->hasFrame())
    fault = TooWide(fm.horizontalAdvance(e->text()), line.width());
  return {line.intersected(room).translated(e->pos()), fault};
}

// A box of several lines shows its top line whole, and one that scrolls shows two whole lines at
// least beside a scroll bar with room for its arrows; one without a scroll bar shows every line.
template <typename Edit>
std::string ManyLinesFault(Edit* t) {
  if (t->document()->isEmpty()) return {};
  QWidget* view = t->viewport();
  const QRect top = t->cursorRect(t->cursorForPosition(QPoint(view->width() / 2, 0)));
  const QScrollBar* bar = t->verticalScrollBar();
  if (top.top() < 0)
    return "its top line is cut: it starts " + std::to_string(-top.top()) +
           " px above the box, which shows " + std::to_string(view->height()) + " px of its " +
           std::to_string(bar->maximum() + view->height());
  if (bar->maximum() <= bar->minimum()) return {};
  if (t->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
    return "its text is " + std::to_string(bar->maximum() + view->height()) + " px high, the box shows " +
           std::to_string(view->height()) + " and cannot scroll";
  if (view->height() < 2 * top.height())
    return "it scrolls but shows " + std::to_string(view->height()) + " px, less than two lines of " +
           std::to_string(top.height());
  return {};
}

// Every row of a list shows across its whole width: a row wider than the list is cut at the
// right edge (a scroll bar that moves the other rows with it does not make it whole). A short
// list (fewer than four rows in view) that scrolls shows its rows whole: a row cut at its foot is
// a large part of it.
std::string ListFault(QListWidget* list) {
  if (list->count() == 0) return {};
  const QWidget* view = list->viewport();
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    QSize row = item->sizeHint();
    if (!row.isValid()) row = list->visualItemRect(item).size();
    if (row.width() > view->width())
      return "its row \"" + item->text().toStdString() + "\" is cut: it needs " +
             std::to_string(row.width()) + " px, the list shows " + std::to_string(view->width());
  }
  const QModelIndex last = list->indexAt(QPoint(1, view->height() - 1));
  if (!last.isValid()) return {};
  const QRect row = list->visualRect(last);
  const int inView = view->height() / std::max(1, row.height());
  if (row.bottom() < view->height() || inView >= 4) return {};
  return "its row \"" + last.data().toString().toStdString() + "\" is cut at its foot (" +
         std::to_string(view->height() - row.top()) + " of " + std::to_string(row.height()) + " px show)";
}

TextPlace PlaceOfText(QWidget* w) {
  const QFontMetrics fm(w->font());
  QStyle* style = w->style();
  if (auto* l = qobject_cast<QLabel*>(w)) return LabelText(l, fm, style);
  if (auto* b = qobject_cast<QCheckBox*>(w)) return ButtonText(b, true, fm, style);
  if (auto* r = qobject_cast<QRadioButton*>(w)) return ButtonText(r, false, fm, style);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return LineEditText(e, fm, style);
  if (auto* t = qobject_cast<QTextEdit*>(w)) return {{}, ManyLinesFault(t)};
  if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return {{}, ManyLinesFault(t)};
  if (auto* l = qobject_cast<QListWidget*>(w)) return {{}, ListFault(l)};
  if (auto* p = qobject_cast<QPushButton*>(w)) {
    if (p->text().isEmpty() || !p->icon().isNull()) return {};
    QStyleOptionButton opt;
    opt.initFrom(p);
    opt.text = p->text();
    if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    // The label's room: the button less its frame and the style's margin.
    const QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &opt, p);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &opt, p);
    const int need = WidestLine(fm, Shown(p->text())) + margin;
    const QRect drawn = style->itemTextRect(fm, room, Qt::AlignCenter, true, Shown(p->text()));
    return {drawn.intersected(room).translated(p->pos()), TooWide(need, room.width())};
  }
  if (auto* g = qobject_cast<QGroupBox*>(w)) {
    if (g->title().isEmpty()) return {};
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    opt.lineWidth = 1;
    const QRect label = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    const int need = label.left() + fm.horizontalAdvance(Shown(g->title()));
    return {label.intersected(g->rect()).translated(g->pos()), TooWide(need, g->width())};
  }
  return {};
}

// The group box drawn alone, as the style draws it (without its controls).
QImage DrawnAlone(QGroupBox* g) {
  QImage image(g->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  g->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  return image;
}

// The row of a frame's top line as drawn: the first row drawn across the box's width right of its
// title; nothing when the style draws none.
std::optional<int> FrameLineRow(const QImage& image, int titleRight) {
  const int from = std::max(titleRight + 4, 8), to = image.width() - 8;
  if (to - from < 8) return std::nullopt;
  for (int y = 0; y < image.height() / 2; ++y) {
    int drawn = 0;
    for (int x = from; x < to; ++x) drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    if (drawn * 10 >= (to - from) * 9) return y;
  }
  return std::nullopt;
}

// A frame's line may run through its own title only where the title interrupts it.
std::vector<std::string> FrameFaults(QGroupBox* g, QWidget* window) {
  std::vector<std::string> faults;
  const QImage image = DrawnAlone(g);
  QRect title;
  if (!g->title().isEmpty()) {
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    title = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
  }
  const std::optional<int> row = FrameLineRow(image, title.isValid() ? title.right() : 0);
  if (!row) return faults;
  if (title.isValid() && *row >= title.top() && *row <= title.bottom()) {
    int drawn = 0;
    for (int x = title.left(); x <= title.right(); ++x) drawn += qAlpha(image.pixel(x, *row)) > 0 ? 1 : 0;
    if (drawn * 10 >= title.width() * 7)
      faults.push_back(Describe(g) + ": its frame's line crosses its title");
  }
  for (QObject* o : g->children()) {
    auto* c = qobject_cast<QWidget*>(o);
    // A control that fills its background hides the line behind it.
    if (!c || c->isWindow() || !c->isVisibleTo(window) || c->autoFillBackground()) continue;
    const TextPlace place = PlaceOfText(c);
    const QRect& text = place.rect;
    const bool crossed = place.inkRows ? *row >= place.inkRows->first && *row < place.inkRows->second
                                       : *row > text.top() && *row < text.bottom();
    if (!text.isEmpty() && crossed)
      faults.push_back(Describe(c) + ": its text is crossed by the line of its frame at " +
                       std::to_string(*row));
    // A check box's square or an option button's circle the line by the caption runs into (a
    // frame without a caption has its line on its edge, where a bar's controls may sit).
    const bool check = qobject_cast<QCheckBox*>(c) != nullptr;
    if (title.isValid() && (check || qobject_cast<QRadioButton*>(c))) {
      QStyleOptionButton opt;
      opt.initFrom(c);
      const QRect mark =
          c->style()
              ->subElementRect(check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt,
                               c)
              .translated(c->pos());
      if (*row >= mark.top() && *row <= mark.bottom())
        faults.push_back(Describe(c) + ": the line of its frame at " + std::to_string(*row) +
                         " runs into its mark");
    }
  }
  return faults;
}

// A check box's or option button's mark on the window's edge meets the window's frame line,
// which cuts its border.
std::string MarkOnTheEdge(QWidget* w, QWidget* window) {
  QWidget* client = w->parentWidget();
  const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
  if (client->parentWidget() != window || (!check && !qobject_cast<QRadioButton*>(w))) return {};
  QStyleOptionButton opt;
  opt.initFrom(w);
  const QRect mark =
      w->style()
          ->subElementRect(check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt, w)
          .translated(w->pos());
  if (mark.bottom() < client->height() - 1 && mark.right() < client->width() - 1) return {};
  return Describe(w) + ": its mark ends on the window's edge (" + std::to_string(client->width()) + "x" +
         std::to_string(client->height()) + ")";
}

// Controls drawn over others: siblings later in their parent's list lie above.
void OverlapFaults(QWidget* w, const QRect& text, QWidget* window, std::vector<std::string>& faults) {
  QWidget* parent = w->parentWidget();
  const QList<QObject*>& siblings = parent->children();
  for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
    auto* above = qobject_cast<QWidget*>(siblings[i]);
    if (!above || above->isWindow() || !above->isVisibleTo(window)) continue;
    if (!text.isEmpty() && above->geometry().intersects(text))
      faults.push_back(Describe(w) + ": its text lies under " + Describe(above));
    // A caption, a frame, a box with its caption, a text box or a list takes the clicks of
    // whatever part of a control it covers; a button over a box is the box's own (a history
    // button in an input line).
    const bool covers = qobject_cast<QLabel*>(above) || qobject_cast<QGroupBox*>(above) ||
                        qobject_cast<QCheckBox*>(above) || qobject_cast<QRadioButton*>(above) ||
                        qobject_cast<QLineEdit*>(above) || qobject_cast<QAbstractItemView*>(above) ||
                        qobject_cast<QTextEdit*>(above) || qobject_cast<QPlainTextEdit*>(above);
    // Boxes the layout sets side by side may share a border's pixel.
    const QRect both = above->geometry().intersected(w->geometry());
    const bool border = both.width() <= 1 || both.height() <= 1;
    if (covers && Clickable(w) && !above->testAttribute(Qt::WA_TransparentForMouseEvents) &&
        !both.isEmpty() && !(border && !both.intersects(text)))
      faults.push_back(Describe(above) + " lies over " + Describe(w) + " and takes its clicks");
  }
  // A control that lies across a frame's edge, in front of it or behind it, is cut by its line.
  if (text.isEmpty() && !Clickable(w)) return;
  for (QObject* o : siblings) {
    auto* frame = qobject_cast<QGroupBox*>(o);
    if (!frame || frame == w || !frame->isVisibleTo(window)) continue;
    const QRect g = w->geometry();
    if (frame->geometry().intersects(g) && !frame->geometry().contains(g))
      faults.push_back(Describe(w) + " lies across the edge of " + Describe(frame));
  }
}

}  // namespace

std::string TitleFault(QWidget* window) {
  // Openbox's title bar (its theme measured under Xvfb): the title in the window manager's bold
  // 8-point face at the X server's 100 dots an inch, centred on the whole bar, with the icon on
  // the left and minimise, maximise and close on the right, all three whatever the window asks
  // for. The title is shortened unless it fits the bar less twice the buttons' side and the
  // label's padding: 111 px beside the text, which the window manager sets about 3 % wider.
  const QString title = window->windowTitle();
  if (title.isEmpty() || window->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
  QFont face(QStringLiteral("Sans"));
  face.setBold(true);
  face.setPointSizeF(8.0 * 100 / QGuiApplication::primaryScreen()->logicalDotsPerInchY());
  const int text = static_cast<int>(std::ceil(QFontMetrics(face).horizontalAdvance(title) * 1.03));
  const int need = text + 111;
  if (need <= window->width()) return {};
  return "title \"" + title.toStdString() + "\" needs " + std::to_string(need) + " px, the window has " +
         std::to_string(window->width());
}

std::vector<std::string> TextFaults(Form& form) {
  std::vector<std::string> faults;
  QWidget* window = form.Widget();
  if (std::string t = TitleFault(window); !t.empty()) faults.push_back(t);
  // A window opens wholly on its screen.
  const QRect frame = window->frameGeometry();
  if (QScreen* screen = QGuiApplication::screenAt(frame.center());
      !screen || !screen->availableGeometry().contains(frame))
    faults.push_back("the window at " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " +
                     std::to_string(frame.width()) + "x" + std::to_string(frame.height()) +
                     " lies past its screen's edge");
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // A control in a page or panel shown at other times is measured too; controls are checked
    // against each other only where they are shown together.
    if (w->isHidden() || w->isWindow()) continue;
    const TextPlace text = PlaceOfText(w);
    if (!text.fault.empty()) faults.push_back(Describe(w) + ": " + text.fault);
    QWidget* parent = w->parentWidget();
    if (!parent) continue;
    if (!text.rect.isEmpty() && !parent->rect().contains(text.rect))
      faults.push_back(Describe(w) + ": its text runs past the edge of its container (" +
                       std::to_string(parent->width()) + "x" + std::to_string(parent->height()) + ")");
    if (!w->isVisibleTo(window)) continue;
    if (std::string f = MarkOnTheEdge(w, window); !f.empty()) faults.push_back(f);
    OverlapFaults(w, text.rect, window, faults);
    if (auto* g = qobject_cast<QGroupBox*>(w))
      for (std::string& f : FrameFaults(g, window)) faults.push_back(std::move(f));
  }
  return faults;
}

}  // namespace quilm::test
