#pragma once
// What the main window reads from the data files beside the program: the names of the macros
// of "Macros.dat" and the number of thoughts in "Thoughts.dat" (the custom emotions of
// "Emotions.dat" are read by EmotionRecords). Lines may end in CR LF, CR or LF; the files are
// written with CR LF.
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// One macro of "Macros.dat": after the "%START%" header, a line name + "]" + first line starts
// it, further lines follow, and a line "%ENDMACRO%" (any letter case) ends it. A further
// "%START%" line is skipped wherever it stands.
struct MacroRecord {
  std::string name;                // the text before the first "]" of the name line
  std::vector<std::string> lines;  // the text after that "]", then the lines up to the end line
};
// Every macro in file order, including those whose name is blank (the list leaves them out).
std::vector<MacroRecord> MacroRecords(std::string_view contents);
// The names the macro list shows: the macros whose name is not blank, in file order.
std::vector<std::string> MacroNames(std::string_view contents);

// The thoughts a random thought is drawn from: the lines that are not empty, counting only
// lines that end with a line end (the text after the last one is not a thought). At most
// 32767.
int CountThoughts(std::string_view contents);

}  // namespace quilm
