// The whiteboard's colour choice: the colour palette (a custom row over the classic 16-colour
// console palette), the preset-colour menu and the custom-colour frame "Pick a color:", with
// the handlers that set the window's current colour from them.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "activities/whiteboard_window.h"
#include "core/numbers.h"
#include "platform/colors.h"
#include "platform/prompts.h"

namespace quilm {

namespace {

// The classic 16-colour console palette, in palette order.
constexpr std::array<long, 16> kConsoleColors = {
    RGB(0, 0, 0),       RGB(0, 0, 128),   RGB(0, 128, 0),   RGB(0, 128, 128),
    RGB(128, 0, 0),     RGB(128, 0, 128), RGB(128, 128, 0), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(0, 0, 255),   RGB(0, 255, 0),   RGB(0, 255, 255),
    RGB(255, 0, 0),     RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255)};

// Floors, so a point left of or above the palette gives -1 rather than 0.
int Whole(float v) {
  return static_cast<int>(std::floor(v));
}

}  // namespace

// Builds one bar, box and label for each of red, green and blue, in that index order; each bar's
// Min is set above its Max, which reverses its direction.
void GrafWindow::SetUpColorFrame() {
  CLF.setVisible(false);
  // The frame is placed in the window's pixels; its controls are placed in twips inside it.
  CLF.Move(0, 0, 1620 / kTwipsPerPixel, 4155 / kTwipsPerPixel);
  constexpr std::array<int, 3> barLeft = {150, 675, 1200};
  for (int i = 0; i < 3; ++i) {
    const size_t k = static_cast<size_t>(i);
    VScrollBar& bar = SC.Add(i);
    bar.setMin(255);
    bar.setMax(0);
    bar.setLargeChange(30);
    bar.setValue(0);
    bar.Move(barLeft[k], 810, 270, 2625);
    TextBox& box = CS.Add(i);
    box.setMaxLength(3);
    box.setAlignment(vbCenter);
    box.setText("0");
    box.Move(std::array{15, 540, 1065}[k], 3480, i == 2 ? 525 : 540, 200);
    SCL.Add(i).Move(barLeft[k] + 60, 585, 200, 200);
  }
  for (int i = 0; i < 3; ++i) {
    // Both change and scroll call SC_Change, so the box and the sample follow the bar while it is
    // dragged.
    SC[i].onChange = SC[i].onScroll = [this, i] { SC_Change(i); };
    CS[i].onChange = [this, i] { CS_Change(i); };
  }
  ST.Move(165, 270, 1305, 255);
  ST.setBackColor(vbBlack);
  GO.Move(120, 3735, 1365, 330);
}

void GrafWindow::SetUpColorMenu() {
  for (int i = 0; i <= kOther; ++i) {
    Clr.Add(i).onClick = [this, i] { Clr_Click(i); };
  }
  Clr[0].setChecked(true);
}

// Nine rows: the custom row and eight rows of two console colours; at least 1 pixel, so
// CL_MouseDown never divides by zero.
int GrafWindow::RowHeight() const {
  return std::max(1, CL.Height() / 9);
}

int GrafWindow::ColumnWidth() const {
  return std::max(1, static_cast<int>(std::lround(CL.Width() / 2.0)));
}

// Row r from 1 to 8 shows console colours 2(r - 1) on the left and 2(r - 1) + 1 on the right: row
// 8 holds colours 14 and 15.
void GrafWindow::PaintPalettes() {
  const int h = RowHeight(), w = ColumnWidth(), all = CL.Width();
  // The custom row: bands of colour that say "any colour".
  constexpr std::array<long, 6> bands = {RGB(255, 0, 0),   RGB(255, 255, 0), RGB(0, 255, 0),
                                         RGB(0, 255, 255), RGB(0, 0, 255),   RGB(255, 0, 255)};
  for (size_t i = 0; i < bands.size(); ++i) {
    // The division is done in whole numbers: a width of 100 gives band edges 0, 16, 33, 50, 66, 83
    // and 100.
    const float left = static_cast<float>(all * static_cast<int>(i) / 6);
    const float right = static_cast<float>(all * static_cast<int>(i + 1) / 6);
    CL.Line(left, 0, right, static_cast<float>(h - 1), bands[i], kFilledBox);
  }
  for (int row = 1; row <= 8; ++row) {
    const float top = static_cast<float>(row * h), bottom = static_cast<float>(row * h + h);
    CL.Line(0, top, static_cast<float>(w), bottom, kConsoleColors[static_cast<size_t>(2 * (row - 1))],
            kFilledBox);
    CL.Line(static_cast<float>(w + 1), top, static_cast<float>(all), bottom,
            kConsoleColors[static_cast<size_t>(2 * (row - 1) + 1)], kFilledBox);
  }
}

void GrafWindow::MarkCell(int left, int top, int width, int height) {
  CSel.Move(left, top, width, height);
}

void GrafWindow::CheckColorItem(int index) {
  for (int i = 0; i <= kOther; ++i) Clr[i].setChecked(i == index);
}

void GrafWindow::ShowColor(long drawColor) {
  GrafDrawColor = drawColor;
  CLB.setBackColor(drawColor);
}

void GrafWindow::CL_MouseDown(int, int, float x, float y) {
  const int w = ColumnWidth(), h = RowHeight();
  const int col = Whole(x / static_cast<float>(w)), row = Whole(y / static_cast<float>(h));
  // The top row gives col + 2 * row of 0 or 1 and opens the custom frame; row 1, column 0 gives 2
  // and picks a colour.
  if (col + 2 * row <= 1) {
    MarkCell(w / 4, h / 4, CL.Width() - w / 2, h / 2);
    CLF.setVisible(true);
    CLF.ZOrder(0);
    return;
  }
  MarkCell(col * w + w / 4, row * h + h / 4, w / 2, h / 2);
  // The colour is read back from the painted pixel; a negative result falls back to black, and the
  // menu check moves to kOther because the colour need not match a preset.
  const long picked = CL.Point(x, y);
  ShowColor(picked < 0 ? vbBlack : picked);
  GrafColor = WireColor(GrafDrawColor);
  CheckColorItem(kOther);
}

// Marks the custom row for every choice; kOther only opens the frame, while a preset sets the wire
// colour and takes the draw colour back from it.
void GrafWindow::Clr_Click(int index) {
  CheckColorItem(index);
  const int w = ColumnWidth(), h = RowHeight();
  MarkCell(w / 4, h / 4, CL.Width() - w / 2, h / 2);
  if (index == kOther) {
    CLF.setVisible(true);
    CLF.ZOrder(0);
    return;
  }
  GrafColor = kGrafPresets[static_cast<size_t>(index)].wire;
  CLF.setVisible(false);
  ShowColor(ARGB2Clr(GrafColor));
}

void GrafWindow::SC_Change(int index) {
  CS[index].setText(std::to_string(SC[index].Value()));
  ST.setBackColor(RGB(SC[0].Value(), SC[1].Value(), SC[2].Value()));
}

// Text that is not a number reads as 0 through Val.
void GrafWindow::CS_Change(int index) {
  // The bars hold 0 to 255; a typed number beyond them takes the nearest end.
  const int value = std::clamp(static_cast<int>(CLng(Val(CS[index].Text()))), 0, 255);
  SC[index].setValue(value);
}

void GrafWindow::ST_Click() {
  const std::optional<long> chosen = ChooseColor(ResolveColor(ST.BackColor()), this);
  if (!chosen) return;
  const long c = *chosen;
  ST.setBackColor(c);
  // The chosen colour is split as red in the low byte, then green, then blue, the same order as
  // the RGB call in SC_Change.
  SC[0].setValue(static_cast<int>(c % 256));
  SC[1].setValue(static_cast<int>(c / 256 % 256));
  SC[2].setValue(static_cast<int>(c / 65536 % 256));
}

// The sample colour is shown on CLB as it stands, while the draw colour is taken back from its
// wire form.
void GrafWindow::GO_Click() {
  const long sample = ResolveColor(ST.BackColor());
  CLB.setBackColor(sample);
  GrafColor = WireColor(sample);
  CLF.setVisible(false);
  GrafDrawColor = ARGB2Clr(GrafColor);
}

}  // namespace quilm
