#pragma once
// What a user of this desktop would find cut or covered in a window: a caption, label, button,
// check box, text box or frame title wider or taller than its control, or its glyphs' ink past
// its control's room; a text box whose top line is cut, or that scrolls while it shows fewer
// than two lines; a control's text under a control above it or crossed by its frame's line; a
// control that lies over part of one the user clicks, or across a frame's edge; a window's title
// that the window manager shortens. Every offender is one line.
#include <string>
#include <vector>

class QWidget;

namespace quilm {
class Form;
}

namespace quilm::test {

// The window manager's shortening of a window's title ("" when it fits).
std::string TitleFault(QWidget* window);

// Every fault of one window as it stands.
std::vector<std::string> TextFaults(Form& form);

}  // namespace quilm::test
