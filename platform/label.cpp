#include "platform/label.h"

#include <QGroupBox>
#include <QLabel>
#include <algorithm>
#include <functional>

#include "platform/colors.h"
#include "platform/line_breaks.h"
#include "platform/qt_text.h"

namespace quilm {

namespace {

// A label that tells its control when its width changes, so text broken to the width is broken
// again.
class SizedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> onResized;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    if (onResized) onResized();
  }
};

}  // namespace

std::string MnemonicDisplayText(const std::string& caption) {
  std::string out;
  out.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

Label::Label(Control& parent, const std::string& caption)
    : Control(new SizedLabel(parent.ContainerWidget())) {
  setContainer(&parent);
  setClickOnMouseUp(true);
  auto* label = static_cast<SizedLabel*>(Widget());
  label->onResized = [this] {
    if (wrapAnywhere_) Show();
  };
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  caption_ = caption;
  Show();
}

void Label::Show() {
  auto* label = static_cast<QLabel*>(Widget());
  if (!label) return;
  QString text = ToQString(useMnemonic_ ? MnemonicDisplayText(caption_) : caption_);
  // A caption breaks its line at CR LF, at a CR alone and at an LF alone.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace('\r', '\n');
  if (wrapAnywhere_ && !autoSize_) {
    const int width = label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
    text = LinesInWidth(text, label->font(), width).join(QLatin1Char('\n'));
  }
  label->setText(text);
  if (autoSize_) label->adjustSize();
}

void Label::setCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Show();
  if (onChange) onChange();
}

void Label::setAutoSize(bool on) {
  autoSize_ = on;
  Show();
}

void Label::setAlignment(int alignment) {
  if (auto* label = static_cast<QLabel*>(Widget())) {
    const Qt::Alignment a = alignment == 1   ? Qt::AlignRight
                            : alignment == 2 ? Qt::AlignHCenter
                                             : Qt::AlignLeft;
    label->setAlignment(a | Qt::AlignTop);
  }
}

void Label::setBackStyle(int style) {
  backStyle_ = style;
  if (Widget()) Widget()->setAutoFillBackground(style != 0);
}

void Label::setBackColor(long color) {
  Control::setBackColor(color);
  if (Widget()) Widget()->setAutoFillBackground(backStyle_ != 0);
}

void Label::setWordWrap(bool on) {
  if (auto* label = static_cast<QLabel*>(Widget())) label->setWordWrap(on);
}

void Label::setWrapAnywhere(bool on) {
  wrapAnywhere_ = on;
  setWordWrap(on);
  Show();
}

void Label::setBorderStyle(int style) {
  if (auto* label = static_cast<QLabel*>(Widget())) {
    label->setFrameShape(style != 0 ? QFrame::Box : QFrame::NoFrame);
    label->setFrameShadow(QFrame::Sunken);
    // The text starts right inside the border, as it starts at the edge of a label without one:
    // the toolkit's own indent of half an "x" for bordered labels would push a line of a small
    // cell down past its foot (the character map's descenders and cedillas).
    label->setIndent(0);
  }
}

void Label::setUseMnemonic(bool on) {
  useMnemonic_ = on;
  Show();
}

Frame::Frame(Control& parent, const std::string& caption) : Control(new QGroupBox(parent.ContainerWidget())) {
  setContainer(&parent);
  setClickOnMouseUp(true);
  setCaption(caption);
}

std::string Frame::Caption() const {
  return Widget() ? FromQString(static_cast<QGroupBox*>(Widget())->title()) : std::string();
}

void Frame::setCaption(const std::string& caption) {
  if (Widget()) static_cast<QGroupBox*>(Widget())->setTitle(ToQString(caption));
}

void Frame::setBorderStyle(int style) {
  if (Widget()) static_cast<QGroupBox*>(Widget())->setFlat(style == 0);
}

}  // namespace quilm
