// The baseline of the start-up benchmark: a bare Qt Widgets program that shows one window and
// ends as soon as it is shown.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(640, 480);
  window.show();
  QCoreApplication::processEvents();
  return 0;
}
