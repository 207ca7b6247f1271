#pragma once
// The faces the windows were designed in, and the installed faces of the same widths that take
// their place on this desktop. A font is made with the installed face's name: the toolkit then
// finds it at once, where a face it does not have sends it through the desktop's list of every
// installed font, at every new font. The face a control was given is kept for reading back.
#include <QString>

class QWidget;

namespace quilm {

// The installed face that stands in for `face` ("Arial" gives "Liberation Sans"); any other
// face as it is.
QString InstalledFace(const QString& face);

// The face `widget`'s font was given by name (by it or by a window it lies in), which its font
// names by the installed face; the dialog face for the dialog font controls start in; else the
// family its font names.
QString GivenFace(const QWidget* widget);

// Sets `widget`'s font to `face` under the installed face's name, keeping `face` for GivenFace.
void GiveFace(QWidget& widget, const QString& face);

// How many times a face was given so far: a change of it may change what GivenFace reads
// while the font stays the same.
int FacesGiven();

// Once, before the first form is made: the table above also answers the toolkit's own lookups
// (rich text formats name faces as the chat does), and controls start in the dialog font.
void UseMetricCompatibleFaces();

// The name a program gives the dialog font that controls start in.
inline constexpr const char* kDialogFace = "MS Sans Serif";

}  // namespace quilm
