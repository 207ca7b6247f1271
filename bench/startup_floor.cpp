// The client's start-up order at its least, for the start-up benchmark: the hourglass pointer
// first; a round splash of three labels in the client's faces, shown and drawn, and drawn again
// at each of the client's progress texts (each is shown at once); then a main window with only a
// transcript and an input line, shown; then a modal dialog with two boxes to type into. None of
// the client's own work lies between (no settings, font list, data files or other windows), so
// its ratio to the bare program is the least any program that starts in this order can reach on
// this machine.
// With QUILM_EXIT_WHEN_TYPABLE set it ends at once when the dialog is drawn, as the client does.
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QRegion>
#include <QTextEdit>
#include <QWidget>

#include "platform/exit_when_exposed.h"

namespace {

QFont Face(const char* family, double points) {
  QFont f(QString::fromLatin1(family));
  f.setPointSizeF(points);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (qEnvironmentVariableIsSet("QUILM_EXIT_WHEN_TYPABLE"))
    quilm::InstallExitWhenExposed([](QWindow& window) { return window.modality() != Qt::NonModal; });
  // The client's faces by the names of the installed faces that stand in for them, as the
  // client makes its fonts: no lookup through the substitution table.
  QApplication::setFont(Face("Liberation Sans", 8.25));

  // The pointer shows the hourglass from the first step until the main window is shown.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  auto* splash = new QWidget(nullptr, Qt::FramelessWindowHint);
  splash->resize(250, 75);
  QPainterPath ellipse;
  ellipse.addRoundedRect(QRectF(0, 0, 250, 75), 125, 37.5);
  splash->setMask(QRegion(ellipse.toFillPolygon().toPolygon()));
  const struct {
    const char* text;
    double points;
  } lines[] = {
      {"Quilm v1.0.0 - Please wait.", 8.25}, {"Loading Chat Client...", 15}, {"Initializing...", 6.75}};
  QLabel* status = nullptr;
  int top = 4;
  for (const auto& line : lines) {
    status = new QLabel(QString::fromLatin1(line.text), splash);
    status->setFont(Face("Liberation Sans", line.points));
    status->adjustSize();
    status->move((splash->width() - status->width()) / 2, top);
    top += status->height() + 2;
  }
  QApplication::processEvents();
  splash->show();
  splash->repaint();
  QApplication::processEvents();
  // Each progress text is shown centred at once: the splash is drawn again at each.
  for (const char* text : {"Fonting...", "Loading preferences...", "Loading emotions...", "Loading macros...",
                           "Counting random thoughts...", "WELCOME!"}) {
    status->setText(QString::fromLatin1(text));
    status->adjustSize();
    status->move((splash->width() - status->width()) / 2, status->y());
    splash->repaint();
  }
  QWidget main;
  main.resize(800, 600);
  auto* transcript = new QTextEdit(&main);
  transcript->setGeometry(0, 0, 800, 560);
  transcript->setFont(Face("Liberation Sans", 10));
  transcript->setPlainText(
      QStringLiteral("Quilm, a chat client\n-========================================-"));
  auto* input = new QLineEdit(&main);
  input->setGeometry(0, 566, 800, 28);
  delete splash;
  QGuiApplication::restoreOverrideCursor();
  main.show();

  QDialog dialog(&main);
  dialog.resize(300, 110);
  const char* captions[] = {"Chat ID:", "Password:"};
  for (int i = 0; i < 2; ++i) {
    auto* label = new QLabel(QString::fromLatin1(captions[i]), &dialog);
    label->move(10, 14 + 32 * i);
    auto* box = new QLineEdit(&dialog);
    box->setGeometry(90, 10 + 32 * i, 200, 24);
  }
  return dialog.exec();
}
