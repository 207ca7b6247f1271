// The test main: a fresh home folder for every run, Qt offscreen, then GoogleTest.
#include <gtest/gtest.h>

#include "platform/form.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>

#include "tests/support/fake_browser.h"
#include "tests/support/scripted_prompts.h"

namespace {

// A test that lets the program end itself (QCoreApplication::exit) while no main loop runs leaves
// Qt's "quit now" mark set: every later event loop (a modal box, a link call's wait) then returns
// at once, and tests far from the one at fault fail. Each test is checked for it as it ends.
class EndedApplicationCheck : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& test) override {
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(1); });
    if (probe.exec() == 1) return;
    ADD_FAILURE() << test.test_suite_name() << "." << test.name()
                  << " ended the application's event loop (QCoreApplication::exit) while no main "
                     "loop ran; give the window an EndProgram of the test's own";
    // Clear the mark: the application's own loop starts by clearing it and ends at once.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    QCoreApplication::exec();
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Nothing a test writes may land in the real user's folders.
  QTemporaryDir home(QDir::tempPath() + "/quilm-test-XXXXXX");
  const QByteArray root = home.path().toLocal8Bit();
  setenv("HOME", root.constData(), 1);
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    const QByteArray dir = root + "/" + QByteArray(var).toLower();
    QDir().mkpath(QString::fromLocal8Bit(dir));
    QFile::setPermissions(QString::fromLocal8Bit(dir),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv(var, dir.constData(), 1);
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Nor may the user's desktop reach into a test: no session bus (a screen reader it reports
  // would switch the toolkit's accessibility on), no theme, style or scaling of the user's own
  // (the window tests measure text in the toolkit's own fonts), and one locale for every run
  // (the toolkit takes the C library's from the environment).
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root + "/no-session-bus").constData(), 1);
  for (const char* var : {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR",
                          "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_ENABLE_HIGHDPI_SCALING",
                          "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "LANGUAGE"})
    unsetenv(var);
  setenv("LC_ALL", "C.UTF-8", 1);

  quilm::PrepareWebBrowsers();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // Every test answers its own prompts; an unscripted one fails it instead of opening a dialog.
  quilm::test::InstallPromptChecker();
  // Browsers have no engine unless a test gives them one (the real engine has its own tests).
  quilm::SetBrowserEngineMaker(quilm::test::NoBrowserEngines());
  ::testing::UnitTest::GetInstance()->listeners().Append(new EndedApplicationCheck);
  const int result = RUN_ALL_TESTS();
  // Windows the tests left loaded go while the application object still exists.
  quilm::UnloadAllForms();
  return result;
}
