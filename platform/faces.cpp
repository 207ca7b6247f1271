#include "platform/faces.h"

#include <QApplication>
#include <QFont>
#include <QVariant>
#include <QWidget>

#include "platform/work_ahead.h"

namespace quilm {

namespace {

// The windows' design sizes, in twips, were measured with these faces.
const struct {
  const char* face;
  const char* same;
} kFaces[] = {{"MS Sans Serif", "Liberation Sans"},
              {"Microsoft Sans Serif", "Liberation Sans"},
              {"Arial", "Liberation Sans"},
              {"Times New Roman", "Liberation Serif"},
              {"Courier New", "Liberation Mono"}};

// The face a widget was given by name, which may differ from the installed face its font uses.
constexpr char kGivenFace[] = "quilmGivenFace";
int given = 0;

}  // namespace

QString InstalledFace(const QString& face) {
  for (const auto& f : kFaces)
    if (face.compare(QLatin1String(f.face), Qt::CaseInsensitive) == 0) return QString::fromLatin1(f.same);
  return face;
}

QString GivenFace(const QWidget* widget) {
  if (!widget) return {};
  const QString family = widget->font().family();
  // A widget that was never given a face shows its window's, or the dialog font's.
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant given = w->property(kGivenFace);
    if (given.isValid() && InstalledFace(given.toString()) == family) return given.toString();
  }
  const QString dialog = QString::fromLatin1(kDialogFace);
  return family == InstalledFace(dialog) ? dialog : family;
}

void GiveFace(QWidget& widget, const QString& face) {
  QFont f = widget.font();
  f.setFamily(InstalledFace(face));
  widget.setProperty(kGivenFace, face);
  widget.setFont(f);
  ++given;
}

int FacesGiven() {
  return given;
}

void UseMetricCompatibleFaces() {
  static bool done = false;
  if (done) return;
  done = true;
  // The first form is where fonts are first looked up: the configuration must be read by then.
  WaitForFontConfiguration();
  for (const auto& f : kFaces)
    QFont::insertSubstitution(QString::fromLatin1(f.face), QString::fromLatin1(f.same));
  QFont dialog(InstalledFace(QString::fromLatin1(kDialogFace)));
  dialog.setPointSizeF(8.25);
  QApplication::setFont(dialog);
}

}  // namespace quilm
