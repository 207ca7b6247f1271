// Every window of the four programs, opened as the programs open them, with the faces this
// desktop maps: no caption, label, button, check box or frame title is wider (or, wrapped,
// taller) than its control, a check box holds its mark and its text's ink, no text lies under a
// control above it, no label or frame lies over a control the user clicks, and a window's title
// fits its title bar, the real message and input boxes' too. Every offender is listed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextEdit>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "activities/browse_together_window.h"
#include "activities/file_exists_dialog.h"
#include "activities/voice_users_window.h"
#include "activities/whiteboard_window.h"
#include "contacts/buddy_list_window.h"
#include "contacts/ignore_list_window.h"
#include "contacts/member_search_window.h"
#include "contacts/private_message_window.h"
#include "contacts/profile_viewer_window.h"
#include "contacts/recent_users_window.h"
#include "core/shared_state.h"
#include "editor/colour_blender.h"
#include "editor/emotion_macro_editor.h"
#include "editorapp/emblor.h"
#include "launcher/launcher_window.h"
#include "mainwin/full_screen_window.h"
#include "mainwin/quilm.h"
#include "mainwin/splash_window.h"
#include "platform/qt_text.h"
#include "prefs/about_box.h"
#include "prefs/avatar_picker.h"
#include "prefs/character_map_window.h"
#include "prefs/display_styles_window.h"
#include "prefs/font_changer_window.h"
#include "prefs/preferences_dialog.h"
#include "prefs/raw_data_window.h"
#include "prefs/sound_picker.h"
#include "prefs/sound_settings_window.h"
#include "render/controls/file_picker.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"
#include "tests/webcam/fake_link.h"
#include "web/account_window.h"
#include "web/club_search_window.h"
#include "web/favourite_rooms_window.h"
#include "web/live_events_window.h"
#include "web/logon_dialog.h"
#include "web/private_room_dialog.h"
#include "web/proxy_settings_window.h"
#include "web/room_selector_window.h"
#include "web/version_window.h"
#include "webcam/cam_server_window.h"
#include "webcam/cam_viewer_window.h"
#include "webcam/plugin_window.h"
#include "webcam/program_link_api.h"
#include "webcam/session_picker_window.h"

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
         qobject_cast<QTextEdit*>(w);
}

std::string Describe(QWidget* w) {
  QString text;
  if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
  std::string kind = w->metaObject()->className();
  if (!text.isEmpty()) kind += " \"" + Shown(text).toStdString() + "\"";
  return kind + " at " + std::to_string(w->x()) + "," + std::to_string(w->y()) + " " +
         std::to_string(w->width()) + "x" + std::to_string(w->height());
}

// Where a control's text is drawn, in its parent's coordinates (empty when it shows none), and
// what the text needs beyond its control's room ("" when it fits).
struct TextPlace {
  QRect rect;
  std::string fault;
};

TextPlace PlaceOfText(QWidget* w) {
  const QFontMetrics fm(w->font());
  QStyle* style = w->style();
  auto tooWide = [](int need, int room) {
    return need > room ? "needs " + std::to_string(need) + " px, has " + std::to_string(room) : std::string();
  };
  if (auto* l = qobject_cast<QLabel*>(w)) {
    // A blank caption (a grid cell of a control character) shows nothing to cut.
    if (l->text().trimmed().isEmpty() || !l->pixmap().isNull()) return {};
    const QString text = l->text();
    const QRect room = l->contentsRect();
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
    QRect drawn = style->itemTextRect(fm, room, l->alignment(), true, text);
    drawn.translate(l->pos());
    std::string fault = tooWide(WidestLine(fm, text), room.width());
    if (fault.empty() && high > room.height())
      fault = "needs " + std::to_string(high) + " px high, has " + std::to_string(room.height());
    return {drawn.intersected(l->geometry()), fault};
  }
  if (auto* b = qobject_cast<QCheckBox*>(w); b || qobject_cast<QRadioButton*>(w)) {
    auto* button = static_cast<QAbstractButton*>(w);
    if (button->text().isEmpty()) return {};
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    const bool check = b != nullptr;
    const QRect room = style->subElementRect(
        check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, button);
    const QString text = Shown(button->text());
    const int need = fm.horizontalAdvance(text);
    QRect drawn(room.left(), room.top(), std::min(need, room.width()), room.height());
    std::string fault = tooWide(need, room.width());
    // The caption is centred on the box's height where the style lays its line out; its
    // glyphs' ink (descenders, accents) must end inside the box, or the box cuts it.
    const QRect line = style->itemTextRect(fm, room, Qt::AlignLeft | Qt::AlignVCenter, true, text);
    const QRect ink = fm.tightBoundingRect(text);
    const int top = line.top() + fm.ascent() + ink.top();
    const int bottom = line.top() + fm.ascent() + ink.bottom() + 1;
    if (fault.empty() && (top < 0 || bottom > button->height()))
      fault = "its text's ink runs from " + std::to_string(top) + " to " + std::to_string(bottom) +
              " px, the box is " + std::to_string(button->height()) + " high";
    const QRect mark = style->subElementRect(
        check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt, button);
    if (fault.empty() && !button->rect().contains(mark))
      fault = "its mark needs " + std::to_string(mark.bottom() + 1) + " px high, has " +
              std::to_string(button->height());
    return {drawn.translated(button->pos()), fault};
  }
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
    return {drawn.intersected(room).translated(p->pos()), tooWide(need, room.width())};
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
    return {label.intersected(g->rect()).translated(g->pos()), tooWide(need, g->width())};
  }
  return {};
}

// Openbox's title bar (measured on a screenshot): the icon and each button take this much, and
// the edges this much.
constexpr int kTitleButton = 16;
constexpr int kTitleEdges = 8;

// The room a window's title has on this desktop's title bars: the window manager's bold face,
// beside the window's icon and its buttons. A dialog whose flags name fewer buttons may get them
// all from the window manager (a message box shows its icon, minimise, maximise and close):
// `allButtons` counts them so.
std::string TitleFault(QWidget* window, bool allButtons = false) {
  const QString title = window->windowTitle();
  if (title.isEmpty() || window->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
  QFont face(QStringLiteral("Sans"));
  face.setPointSize(8);
  face.setBold(true);
  const QFontMetrics fm(face);
  const Qt::WindowFlags f = window->windowFlags();
  int buttons = 1;  // the icon
  if (f.testFlag(Qt::WindowCloseButtonHint)) ++buttons;
  if (f.testFlag(Qt::WindowMinimizeButtonHint)) ++buttons;
  if (f.testFlag(Qt::WindowMaximizeButtonHint)) ++buttons;
  if (allButtons) buttons = 4;
  const int need = fm.horizontalAdvance(title) + buttons * kTitleButton + kTitleEdges;
  if (need <= window->width()) return {};
  return "title \"" + title.toStdString() + "\" needs " + std::to_string(need) + " px, the window has " +
         std::to_string(window->width());
}

// Every fault of one window, one line each.
std::vector<std::string> TextFaults(Form& form) {
  std::vector<std::string> faults;
  QWidget* window = form.Widget();
  if (std::string t = TitleFault(window); !t.empty()) faults.push_back(t);
  const QList<QWidget*> all = window->findChildren<QWidget*>();
  for (QWidget* w : all) {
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
    // Siblings later in the parent's list lie above this one.
    const QList<QObject*>& siblings = parent->children();
    const qsizetype at = siblings.indexOf(w);
    for (qsizetype i = at + 1; i < siblings.size(); ++i) {
      auto* above = qobject_cast<QWidget*>(siblings[i]);
      if (!above || above->isWindow() || !above->isVisibleTo(window)) continue;
      if (!text.rect.isEmpty() && above->geometry().intersects(text.rect))
        faults.push_back(Describe(w) + ": its text lies under " + Describe(above));
      const bool covers = qobject_cast<QLabel*>(above) || qobject_cast<QGroupBox*>(above);
      if (covers && Clickable(w) && !above->testAttribute(Qt::WA_TransparentForMouseEvents) &&
          above->geometry().intersects(w->geometry()))
        faults.push_back(Describe(above) + " lies over " + Describe(w) + " and takes its clicks");
    }
  }
  return faults;
}

// One window to open: how, how many states (pages) it shows, and how to close it again.
struct Opened {
  std::string name;
  std::function<Form*(int state)> open;
  std::function<void()> close;
  int states = 1;
};

template <typename T>
Opened Open(std::string name, FormHolder<T>& holder, std::function<void(T&, int)> prepare = nullptr,
            int states = 1) {
  return {std::move(name),
          [&holder, prepare](int state) {
            T& w = *holder;
            w.Show();
            if (prepare) prepare(w, state);
            PumpPosted();
            return static_cast<Form*>(&w);
          },
          [&holder] {
            if (!holder.Unload()) holder.ForceRelease();
            PumpPosted();
          },
          states};
}

// While it lives, every message and input box shows as the program's real box, whose title is
// measured, and is answered with OK (an input box is cancelled); a window shown modally (the
// start-up's log-on dialogs) closes at once.
class OkToEveryBox : public ScriptedPrompts {
 public:
  explicit OkToEveryBox(std::vector<std::string>& faults) {
    SetPrompts(this);
    ShowRealBoxes(true);
    InspectRealBoxes([&faults](QDialog& box) {
      ++shown;
      if (std::string t = TitleFault(&box, true); !t.empty()) faults.push_back("box: " + t);
    });
  }
  ~OkToEveryBox() override { SetPrompts(&Script()); }
  OkToEveryBox(const OkToEveryBox&) = delete;
  OkToEveryBox& operator=(const OkToEveryBox&) = delete;
  int MessageBox(const std::string& prompt, int style, const std::string& title) override {
    AnswerMsgBox(vbOK);
    return ScriptedPrompts::MessageBox(prompt, style, title);
  }
  std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText, bool masked) override {
    AnswerInput(std::nullopt);
    return ScriptedPrompts::Input(prompt, title, defaultText, masked);
  }
  void RunModal(Form& form, Form*) override { form.Hide(); }
  static inline int shown = 0;
};

// The client's main window as the program starts it: the preferences read (none yet, so it
// opens maximised, as at a first start), the lists filled, the log-on dialog opened and closed.
Opened StartedClient() {
  return {"Quilm",
          [](int) {
            const std::filesystem::path dir = std::filesystem::path(std::getenv("HOME")) / "started-client";
            std::filesystem::create_directories(dir);
            TheSession().AppDir = dir.string() + "/";
            Quilm& q = *MainForm();
            q.EndProgram = nullptr;
            q.Form_Load("");
            PumpPosted();
            return static_cast<Form*>(&q);
          },
          [] {
            MainForm().Unload();
            PumpPosted();
          }};
}

class WindowsText : public ::testing::Test {
 protected:
  void SetUp() override { UseLinkApi(&link_); }
  void TearDown() override {
    if (MainWindow* m = Main().IfLoaded()) m->EndProgram = nullptr;
    // A window that reached the client's main window made it again, as the program does.
    if (MainForm().Loaded()) MainForm()->EndProgram = nullptr;
    UnloadAllForms();
    PumpPosted();
    UseLinkApi(nullptr);
  }
  FakeLink link_;
};

TEST_F(WindowsText, EveryTextOfEveryWindowIsWhole) {
  std::vector<Opened> windows = {
      // The client (a transfer window first: the main window holds it).
      Open("FileT", MainForm()->FTWin[0]),
      StartedClient(),
      Open("Lod", Lod()),
      Open("QMFull", QMFull()),
      Open("GetAcct", GetAcct()),
      Open("Logon", Logon()),
      Open("ProxyC", ProxyC()),
      Open("Update", Update()),
      Open("Rooms", Rooms()),
      Open("ClubL", ClubL()),
      Open("EveL", EveL()),
      Open("FavR", FavR()),
      Open("CRoom", CRoom()),
      Open("PMEn", PMEn(),
           std::function<void(PMEnWindow&, int)>([](PMEnWindow& w, int) { w.Users.setText("friend"); })),
      Open("PagerB", PagerB()),
      Open("Ignore", Ignore()),
      Open("UserL", UserL()),
      Open("Profile", Profile()),
      Open("RecentU", RecentU()),
      Open("FileTR", FileTR()),
      Open("VCWnd", VCWnd()),
      Open("WebSurf", WebSurf()),
      Open("Graf", Graf()),
      Open("Opts", Opts(),
           std::function<void(OptsWindow&, int)>([](OptsWindow& w, int page) { Click(w.SHF[page]); }), 3),
      Open("Colors", Colors()),
      Open("FontC", FontC()),
      Open("Sounds", Sounds()),
      Open("SoundSet", SoundSet()),
      Open("AboutBox", AboutBox()),
      Open("Avatars", Avatars()),
      Open("CharMap", CharMap()),
      Open("DispRaw", DispRaw()),
      Open("DirF", DirF()),
      // The picker as first drawn, before the window manager activates it.
      {"DirF unactivated", [](int) { return static_cast<Form*>(&*DirF()); },
       [] {
         DirF().Unload();
         PumpPosted();
       }},
      Open("DATEd", DATEd()),
      Open("CB", CB()),
      // The stand-alone editor.
      Open("emblor DATEd", emblor::DATEd()),
      Open("emblor CB", emblor::CB()),
      // The plug-in, its picker, a cam of "friend" and the upload window.
      // The plug-in's and the launcher's windows end their program when they close; here they
      // close only themselves.
      Open("camrill Main", Main(),
           std::function<void(MainWindow&, int)>([](MainWindow& w, int) { w.EndProgram = nullptr; })),
      Open("QMCONN", QMCONN()),
      Open("Viewr", Views(0),
           std::function<void(ViewrWindow&, int)>([](ViewrWindow& w, int) { w.CMD.setCaption("Ufriend"); })),
      Open("Serv", Serv()),
      // The launcher.
      Open("QMMU", QMMU(),
           std::function<void(QMMUWindow&, int)>([](QMMUWindow& w, int) { w.EndProgram = nullptr; })),
  };
  // The editors say when the program folder has no data files, and the launcher when it has no
  // client or account: whatever they say is answered.
  std::vector<std::string> faults;
  OkToEveryBox boxes(faults);
  for (Opened& o : windows) {
    SCOPED_TRACE(o.name);
    std::set<std::string> seen;
    for (int state = 0; state < o.states; ++state) {
      Form* form = o.open(state);
      ASSERT_NE(form, nullptr);
      for (const std::string& f : TextFaults(*form))
        if (seen.insert(f).second) faults.push_back(o.name + ": " + f);
    }
    o.close();
  }
  // The editors' and the launcher's own boxes were measured; a short prompt under a long title
  // is measured too.
  const int raised = OkToEveryBox::shown;
  MsgBox("Saved.", vbOKOnly, "File transfer completed, and the file is waiting");
  InputBox("Name:", "Account name to create for the launcher");
  EXPECT_GE(raised, 2);
  EXPECT_EQ(OkToEveryBox::shown, raised + 2);
  std::string list;
  for (const std::string& f : faults) list += f + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " texts do not fit:\n" << list;
}

}  // namespace
}  // namespace quilm::test
