#include "platform/buttons.h"

#include <QCheckBox>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "platform/form.h"
#include "platform/qt_text.h"

namespace quilm {

namespace {

// A box whose user click toggles between checked and unchecked; grey is set only by code.
class TwoWayCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

// A radio button that a click never clears; the group is kept by OptionButton itself, so that a
// group can also have no selection at all.
class GroupedRadioButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  void nextCheckState() override { setChecked(true); }
};

}  // namespace

CommandButton::CommandButton(Control& parent, const std::string& caption)
    : Control(new QPushButton(ToQString(caption), parent.ContainerWidget())) {
  setContainer(&parent);
  auto* button = static_cast<QPushButton*>(Widget());
  // Enter on a focused button presses that button, as on the platform the system expects.
  button->setAutoDefault(true);
  QObject::connect(button, &QPushButton::clicked, button, [this] {
    if (onClick) onClick();
  });
}

void CommandButton::setPicture(const Picture& picture) {
  auto* button = static_cast<QPushButton*>(Widget());
  if (picture.Empty()) {
    button->setIcon(QIcon());
    return;
  }
  button->setIcon(QIcon(QPixmap::fromImage(picture.Image())));
  button->setIconSize(picture.Image().size());
  button->setText(QString());
}

CommandButton::~CommandButton() {
  if (Form* form = Form::Of(Widget())) {
    if (form->DefaultButton() == this) form->setDefaultButton(nullptr);
    if (form->CancelButton() == this) form->setCancelButton(nullptr);
  }
}

std::string CommandButton::Caption() const {
  return Widget() ? FromQString(static_cast<QPushButton*>(Widget())->text()) : std::string();
}

void CommandButton::setCaption(const std::string& caption) {
  if (Widget()) static_cast<QPushButton*>(Widget())->setText(ToQString(caption));
}

void CommandButton::setDefault(bool on) {
  default_ = on;
  Form* form = Form::Of(Widget());
  if (!form) return;
  if (on) {
    if (form->DefaultButton() && form->DefaultButton() != this) form->DefaultButton()->default_ = false;
    form->setDefaultButton(this);
  } else if (form->DefaultButton() == this) {
    form->setDefaultButton(nullptr);
  }
  static_cast<QPushButton*>(Widget())->setDefault(on);
}

void CommandButton::setCancel(bool on) {
  cancel_ = on;
  Form* form = Form::Of(Widget());
  if (!form) return;
  if (on) {
    if (form->CancelButton() && form->CancelButton() != this) form->CancelButton()->cancel_ = false;
    form->setCancelButton(this);
  } else if (form->CancelButton() == this) {
    form->setCancelButton(nullptr);
  }
}

void CommandButton::setValue(bool on) {
  if (on) Click();
}

void CommandButton::Click() {
  if (Widget() && Widget()->isEnabled() && onClick) onClick();
}

CheckBox::CheckBox(Control& parent, const std::string& caption)
    : Control(new TwoWayCheckBox(ToQString(caption), parent.ContainerWidget())) {
  setContainer(&parent);
  auto* box = static_cast<QCheckBox*>(Widget());
  box->setTristate(true);
  QObject::connect(box, &QCheckBox::stateChanged, box, [this, box](int state) {
    if (state != box->checkState()) {
      // A handler changed the box back while it was being set: Qt reports the outer state once
      // more and keeps it as the one last reported, so that setting it again would raise
      // nothing. Skip the stale report and bring Qt's record in line with the box.
      const QSignalBlocker quiet(box);
      box->setCheckState(box->checkState());
      return;
    }
    if (onClick) onClick();
  });
}

std::string CheckBox::Caption() const {
  return Widget() ? FromQString(static_cast<QCheckBox*>(Widget())->text()) : std::string();
}

void CheckBox::setCaption(const std::string& caption) {
  if (Widget()) static_cast<QCheckBox*>(Widget())->setText(ToQString(caption));
}

namespace {
long captionsMeasured = 0;
}  // namespace

long CheckBox::CaptionsMeasuredForTests() {
  return captionsMeasured;
}

int CheckBox::CaptionWidth() const {
  if (!Widget()) return 0;
  ++captionsMeasured;
  return static_cast<int>(static_cast<float>(Widget()->sizeHint().width()) * GeometryUnitsPerPixel());
}

int CheckBox::Value() const {
  if (!Widget()) return vbUnchecked;
  switch (static_cast<QCheckBox*>(Widget())->checkState()) {
    case Qt::Checked:
      return vbChecked;
    case Qt::PartiallyChecked:
      return vbGrayed;
    default:
      return vbUnchecked;
  }
}

void CheckBox::setValue(int value) {
  if (!Widget()) return;
  const Qt::CheckState s = value == vbChecked  ? Qt::Checked
                           : value == vbGrayed ? Qt::PartiallyChecked
                                               : Qt::Unchecked;
  static_cast<QCheckBox*>(Widget())->setCheckState(s);  // raises Click when the state changes
}

OptionButton::OptionButton(Control& parent, const std::string& caption)
    : Control(new GroupedRadioButton(ToQString(caption), parent.ContainerWidget())) {
  setContainer(&parent);
  auto* radio = static_cast<QRadioButton*>(Widget());
  radio->setAutoExclusive(false);
  QObject::connect(radio, &QRadioButton::toggled, radio, [this, radio](bool on) {
    if (!on) return;
    if (QWidget* group = radio->parentWidget()) {
      for (QRadioButton* other : group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (other != radio) other->setChecked(false);
    }
    if (onClick) onClick();
  });
}

std::string OptionButton::Caption() const {
  return Widget() ? FromQString(static_cast<QRadioButton*>(Widget())->text()) : std::string();
}

void OptionButton::setCaption(const std::string& caption) {
  if (Widget()) static_cast<QRadioButton*>(Widget())->setText(ToQString(caption));
}

bool OptionButton::Value() const {
  return Widget() && static_cast<QRadioButton*>(Widget())->isChecked();
}

void OptionButton::setValue(bool on) {
  if (Widget()) static_cast<QRadioButton*>(Widget())->setChecked(on);
}

}  // namespace quilm
