#pragma once
// The base of every control: geometry in twips, visibility, focus, a tag, and the events every
// control kind shares. Events are plain function members; a form wires them to its handlers.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <initializer_list>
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

// Colours are the platform's 32-bit values: 0x00BBGGRR for a fixed colour, 0x80000000 plus an
// index for a system colour (see colors.h).
constexpr long kSysWindowBackground = 0x80000005L;
constexpr long kSysWindowText = 0x80000008L;
constexpr long kSysButtonFace = 0x8000000FL;
constexpr long kSysButtonText = 0x80000012L;

class Control {
 public:
  explicit Control(QWidget* widget);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  QWidget* Widget() const { return widget_; }
  // The widget that holds child controls (a form's client area; the control's own widget for
  // frames and picture boxes).
  virtual QWidget* ContainerWidget() const { return widget_; }
  // The units a container measures its children and its own drawing in: 15 for twips, 1 for
  // pixels.
  virtual float ScaleUnitsPerPixel() const { return static_cast<float>(kTwipsPerPixel); }
  // The container this control sits in; its scale sets the units of Left, Top, Width, Height.
  const Control* Container() const { return container_; }
  void setContainer(const Control* container) { container_ = container; }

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

  std::string FontName() const;
  void setFontName(const std::string& name);
  double FontSize() const;  // points
  void setFontSize(double points);
  bool FontBold() const;
  void setFontBold(bool on);
  bool FontItalic() const;
  void setFontItalic(bool on);
  bool FontUnderline() const;
  void setFontUnderline(bool on);
  bool FontStrikethru() const;
  void setFontStrikethru(bool on);
  long BackColor() const { return backColor_; }
  virtual void setBackColor(long color);
  long ForeColor() const { return foreColor_; }
  virtual void setForeColor(long color);
  // The pointer shape over this control (0 default, 1 arrow, 2 cross, 3 I-beam, 7 up-down and
  // 9 left-right arrows, 10 up arrow, 11 hourglass, 99 custom is taken as default).
  int MousePointer() const { return mousePointer_; }
  void setMousePointer(int shape);
  // 0 brings the control to the front of its siblings, 1 sends it to the back.
  void ZOrder(int position = 0);
  void Refresh();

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
  // Units of the coordinates that mouse events report: the control's own scale for containers
  // that draw (forms, picture boxes), the container's scale for the others.
  virtual float MouseUnitsPerPixel() const;
  // Units per pixel of this control's geometry (its container's scale).
  float GeometryUnitsPerPixel() const;
  // Sets the initial colours without touching the widget's palette (the platform default look).
  void initColors(long back, long fore) {
    backColor_ = back;
    foreColor_ = fore;
  }

 private:
  friend class ControlEventFilter;
  QPointer<QWidget> widget_;
  std::unique_ptr<ControlEventFilter> filter_;
  std::string tag_;
  int index_ = -1;
  bool clickOnMouseUp_ = false;
  const Control* container_ = nullptr;
  long backColor_ = kSysButtonFace;
  long foreColor_ = kSysButtonText;
  int mousePointer_ = 0;
};

// While the LostFocus and GotFocus handlers of one move of the focus run: whether a mouse press
// moved it. The press is still being handled then, and its release comes after: a modal box shown
// now would take that release, and the control pressed would never see its click.
bool FocusMovedByMouse();

// Tab moves the focus through these controls in this order, whatever order the window made them
// in: from the field the user fills first to the one they fill next, with the buttons that act
// at once after them.
void SetTabOrder(std::initializer_list<Control*> controls);

}  // namespace quilm
