/*
 * Wrappers over Qt's application, clipboard, screen, file-info and process services that convert
 * Qt strings to std::string and pixel sizes to twips. Only the program-wide pointer keeps state,
 * in g_pointer, which tracks at most one override cursor pushed on Qt's cursor stack. With no
 * clipboard or no primary screen the functions give empty text or zero sizes.
 */
#include "platform/system.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStringList>

#include "core/strings.h"
#include "platform/control.h"
#include "platform/qt_text.h"

namespace quilm {

void ClipboardClear() {
  if (QClipboard* c = QGuiApplication::clipboard()) c->clear();
}

void ClipboardSetText(const std::string& text) {
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(ToQString(text));
}

std::string ClipboardGetText() {
  QClipboard* c = QGuiApplication::clipboard();
  return c ? FromQString(c->text()) : std::string();
}

bool ClipboardHasText() {
  QClipboard* c = QGuiApplication::clipboard();
  const QMimeData* data = c ? c->mimeData() : nullptr;
  // Text that is present but empty counts as no text, which hasText alone would not tell.
  return data && data->hasText() && !data->text().isEmpty();
}

std::vector<std::string> FontFamilies() {
  std::vector<std::string> out;
  for (const QString& family : QFontDatabase::families()) out.push_back(FromQString(family));
  return out;
}

void Beep() {
  QApplication::beep();
}

namespace {
// vbDefault means no override cursor is pushed; any other value means exactly one is.
int g_pointer = vbDefault;
}

bool MouseButtonsDown() {
  return QGuiApplication::mouseButtons() != Qt::NoButton;
}

int ScreenMousePointer() {
  return g_pointer;
}

void setScreenMousePointer(int shape) {
  if (shape == g_pointer) return;
  // The previous override is popped before a new one is pushed, so Qt's cursor stack never holds
  // more than one entry from here.
  if (g_pointer != vbDefault) QGuiApplication::restoreOverrideCursor();
  g_pointer = shape;
  switch (shape) {
    case vbHourglass:
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      break;
    case vbArrow:
      QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
      break;
    case vbCrosshair:
      QGuiApplication::setOverrideCursor(Qt::CrossCursor);
      break;
    case vbIbeam:
      QGuiApplication::setOverrideCursor(Qt::IBeamCursor);
      break;
    case vbUpArrow:
      QGuiApplication::setOverrideCursor(Qt::UpArrowCursor);
      break;
    default:
      // An unknown shape number falls back to the default pointer with nothing pushed, so
      // ScreenMousePointer then reports 0 rather than the value asked for.
      g_pointer = vbDefault;
      break;
  }
}

int ScreenWidth() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? PixelsToTwips(s->geometry().width()) : 0;
}

int ScreenHeight() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? PixelsToTwips(s->geometry().height()) : 0;
}

std::vector<ScreenArea> ScreenAreas() {
  std::vector<ScreenArea> areas;
  QScreen* primary = QGuiApplication::primaryScreen();
  auto add = [&areas](const QScreen* s) {
    const QRect g = s->geometry();
    areas.push_back(
        {PixelsToTwips(g.x()), PixelsToTwips(g.y()), PixelsToTwips(g.width()), PixelsToTwips(g.height())});
  };
  if (primary) add(primary);
  // Skipping the primary keeps it from being listed twice after it was put first.
  for (const QScreen* s : QGuiApplication::screens())
    if (s != primary) add(s);
  return areas;
}

int TwipsPerPixelX() {
  // Both axes use the same fixed kTwipsPerPixel, not the screen's reported resolution.
  return kTwipsPerPixel;
}

int TwipsPerPixelY() {
  return kTwipsPerPixel;
}

void EndProgram() {
  QCoreApplication::exit(0);
}

std::string AppPath() {
  std::string dir = FromQString(QCoreApplication::applicationDirPath());
  // The slash is added only when missing, so a folder that already ends in one keeps a single
  // slash.
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string DownloadFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  // mkpath also succeeds when the folder already exists, and cleanPath drops any trailing slash.
  if (!folder.isEmpty() && QDir().mkpath(folder)) return FromQString(QDir::cleanPath(folder));
  return FromQString(QDir::homePath());
}

ProgramFileFacts ProgramFile() {
  const QFileInfo info(QCoreApplication::applicationFilePath());
  ProgramFileFacts facts;
  const QDateTime when = info.lastModified();
  facts.year = when.date().year();
  facts.month = when.date().month();
  facts.day = when.date().day();
  facts.hour = when.time().hour();
  facts.minute = when.time().minute();
  facts.size = info.size();
  return facts;
}

std::string AppExeName() {
  return FromQString(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

namespace {
int VersionPart(int which) {
  const QStringList parts = QCoreApplication::applicationVersion().split('.');
  // A missing part reads as 0, and so does a non-numeric one, because toInt gives 0 when it fails:
  // "1.3" gives revision 0.
  return which < parts.size() ? parts[which].toInt() : 0;
}
}  // namespace

int AppMajor() {
  return VersionPart(0);
}
int AppMinor() {
  return VersionPart(1);
}
int AppRevision() {
  return VersionPart(2);
}

FileDate AppFileDate() {
  const QFileInfo info(QCoreApplication::applicationFilePath());
  if (!info.exists()) return {};
  const QDate d = info.lastModified().date();
  return {d.year(), d.month(), d.day()};
}

std::string CommandLine() {
  const QStringList args = QCoreApplication::arguments();
  std::string line;
  // Starts at 1 to skip the program's own name; arguments are joined as they are, without quoting.
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (i > 1) line += ' ';
    line += FromQString(args[i]);
  }
  return line;
}

bool StartProgram(const std::string& path, const std::vector<std::string>& arguments) {
  QStringList args;
  for (const std::string& a : arguments) args << ToQString(a);
  // The started process is not tracked; the result reports only whether it could be started.
  return QProcess::startDetached(ToQString(path), args);
}

}  // namespace quilm
