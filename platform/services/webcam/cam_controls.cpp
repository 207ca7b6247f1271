/*
 * Puts the webcam viewer and upload controls into a cam window. Each control builds a filled box
 * whose stacked layout holds a notice label. It keeps the dispatch puts it accepts, checked
 * against its own table of known ids and value types. On Start it fills the notice with the text
 * Shown() builds from those puts. The upload control also opens the default camera once and makes
 * its video widget the shown page. Its options box reports that camera and the id-2 text.
 */
#include "platform/services/webcam/cam_controls.h"

#include <QCamera>
#include <QCameraDevice>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QStackedLayout>
#include <QVideoWidget>
#include <algorithm>

#include "platform/line_breaks.h"
#include "platform/prompts.h"
#include "platform/qt_text.h"

namespace quilm {

namespace {

// The properties each control takes, with the type of each.
struct Known {
  int id;
  bool text;
};
// Each entry is a dispatch number and whether its value must be text (true) or a number (false).
constexpr Known kViewerProps[] = {{1, false}, {2, true}, {3, false}, {4, true},
                                  {5, true},  {6, true}, {12, true}};
constexpr Known kUploadProps[] = {{1, false}, {2, true}, {4, true}, {17, true}};

template <size_t N>
bool Accept(const Known (&known)[N], int id, const DispatchValue& value, std::vector<DispatchPut>& puts) {
  const auto it =
      std::find_if(std::begin(known), std::end(known), [id](const Known& k) { return k.id == id; });
  // An unknown id, or a value of the other variant type, is refused and not kept. For the viewer,
  // id 4 with a long fails, while id 1 with a long is appended.
  if (it == std::end(known) || it->text != std::holds_alternative<std::string>(value)) return false;
  puts.emplace_back(id, value);
  return true;
}

// The last text put under `id`.
std::string TextOf(const std::vector<DispatchPut>& puts, int id) {
  // Searches from the end, so a later put wins: 5="A" then 5="B" gives "B". With no text put under
  // the id, the result is empty.
  for (auto it = puts.rbegin(); it != puts.rend(); ++it)
    if (it->first == id && std::holds_alternative<std::string>(it->second))
      return std::get<std::string>(it->second);
  return {};
}

// What a control says in place of a cam. Its lines are broken to its width, inside a word
// where they must be: a long chat ID shows whole, where a label would centre it past both edges.
class Notice : public QLabel {
 public:
  explicit Notice(QWidget* box) : QLabel(box) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setMargin(6);
  }
  void Say(const QString& text) {
    said_ = text;
    Break();
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    Break();
  }

 private:
  // The text width is the contents width less the margin on both sides; the broken lines are
  // joined with newlines for the label.
  void Break() { setText(LinesInWidth(said_, font(), contentsRect().width() - 2 * margin()).join('\n')); }
  QString said_;
};

Notice* NoticeIn(QWidget* box) {
  return new Notice(box);
}

void Say(QWidget* box, const std::string& text) {
  if (!box) return;
  // Finds the notice among the box's direct children by type, so a video widget added later is
  // passed over.
  for (QObject* child : box->children())
    if (auto* notice = dynamic_cast<Notice*>(child)) notice->Say(ToQString(text));
}

QWidget* Box(Control& parent) {
  auto* box = new QWidget(parent.ContainerWidget());
  box->setAutoFillBackground(true);
  new QStackedLayout(box);
  return box;
}

}  // namespace

WcViewer::WcViewer(Control& parent) : Control(Box(parent)) {
  setContainer(&parent);
  auto* label = NoticeIn(Widget());
  static_cast<QStackedLayout*>(Widget()->layout())->addWidget(label);
}

bool WcViewer::PutProperty(int dispatchId, const DispatchValue& value) {
  return Accept(kViewerProps, dispatchId, value, puts_);
}

void WcViewer::Start() {
  started_ = true;
  Say(Widget(), Shown());
}

std::string WcViewer::Shown() const {
  // Empty until Start. After that, the user comes from id 4 and the room from id 5 as they stand
  // now, and each is blank if it was never put.
  if (!started_) return {};
  return TextOf(puts_, 4) + "'s cam in " + TextOf(puts_, 5) +
         "\n\nNo webcam server can be reached from here, so the cam cannot be shown.";
}

struct WcUpload::Preview {
  QCamera camera;
  QMediaCaptureSession session;
  explicit Preview(const QCameraDevice& device) : camera(device) {}
};

WcUpload::WcUpload(Control& parent) : Control(Box(parent)) {
  setContainer(&parent);
  auto* label = NoticeIn(Widget());
  static_cast<QStackedLayout*>(Widget()->layout())->addWidget(label);
}

WcUpload::~WcUpload() = default;

bool WcUpload::PutProperty(int dispatchId, const DispatchValue& value) {
  return Accept(kUploadProps, dispatchId, value, puts_);
}

void WcUpload::Start() {
  ++starts_;
  // A later Start only raises the count. It returns before Say, so the notice stays as it was, and
  // without a widget nothing is built.
  if (preview_ || !Widget()) return;
  auto* layout = static_cast<QStackedLayout*>(Widget()->layout());
  const QCameraDevice device = QMediaDevices::defaultVideoInput();
  // With no default camera there is no preview, cameraName_ stays empty and Shown() says there is
  // no camera.
  if (!device.isNull()) {
    cameraName_ = FromQString(device.description());
    preview_ = std::make_unique<Preview>(device);
    auto* video = new QVideoWidget(Widget());
    layout->addWidget(video);
    layout->setCurrentWidget(video);
    preview_->session.setCamera(&preview_->camera);
    preview_->session.setVideoOutput(video);
    preview_->camera.start();
  }
  Say(Widget(), Shown());
}

void WcUpload::ShowOptions() {
  const std::string camera = cameraName_.empty() ? "none on this machine" : cameraName_;
  MsgBox("Camera: " + camera + "\r\nServing as: " + TextOf(puts_, 2) +
             "\r\nNo webcam server can be reached from here, so nothing is sent.",
         vbInformation, "WebCam options");
}

std::string WcUpload::Shown() const {
  if (starts_ == 0) return {};
  if (cameraName_.empty()) return "There is no camera on this machine.";
  return cameraName_ + "\n\nNo webcam server can be reached from here, so nothing is sent.";
}

}  // namespace quilm
