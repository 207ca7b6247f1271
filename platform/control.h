#pragma once
// The base of every control: geometry in twips, visibility, focus, a tag, and the events every
// control kind shares. Events are plain function members; a form wires them to its handlers.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

namespace quilm {

constexpr int kTwipsPerPixel = 15;
inline int TwipsToPixels(int twips) {
  return twips / kTwipsPerPixel;
}
inline int PixelsToTwips(int pixels) {
  return pixels * kTwipsPerPixel;
}

// Mouse buttons and the shift mask as the events report them.
enum MouseButton { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
enum ShiftMask { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };

class ControlEventFilter;

class Control {
 public:
  explicit Control(QWidget* widget);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  QWidget* Widget() const { return widget_; }

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void setLeft(int twips);
  void setTop(int twips);
  void setWidth(int twips);
  void setHeight(int twips);
  void Move(int left, int top, int width = -1, int height = -1);

  bool Visible() const;
  void setVisible(bool visible);
  bool Enabled() const;
  void setEnabled(bool enabled);
  const std::string& Tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  std::string ToolTipText() const;
  void setToolTipText(const std::string& text);
  void SetFocus();
  bool HasFocus() const;
  int Index() const { return index_; }  // position in a control array, -1 when not in one
  void setIndex(int index) { index_ = index; }

  std::function<void()> onClick;
  std::function<void()> onDblClick;
  std::function<void()> onGotFocus;
  std::function<void()> onLostFocus;
  // keyCode is a virtual-key number; setting it to 0 consumes the key.
  std::function<void(int& keyCode, int shift)> onKeyDown;
  std::function<void(int& keyCode, int shift)> onKeyUp;
  // keyAscii is the character code; setting it to 0 consumes the character.
  std::function<void(int& keyAscii)> onKeyPress;
  // Coordinates are in twips from the control's top-left corner.
  std::function<void(int button, int shift, float x, float y)> onMouseDown;
  std::function<void(int button, int shift, float x, float y)> onMouseUp;
  std::function<void(int button, int shift, float x, float y)> onMouseMove;

 protected:
  // Controls whose widget forwards input to an inner widget (a combo box's line edit, a
  // scroll area's viewport) listen there as well.
  void ListenTo(QWidget* inner);
  // Kinds that raise Click themselves (buttons, lists) turn off the generic mouse-up Click.
  void setClickOnMouseUp(bool on) { clickOnMouseUp_ = on; }

 private:
  friend class ControlEventFilter;
  QPointer<QWidget> widget_;
  std::unique_ptr<ControlEventFilter> filter_;
  std::string tag_;
  int index_ = -1;
  bool clickOnMouseUp_ = false;
};

}  // namespace quilm
