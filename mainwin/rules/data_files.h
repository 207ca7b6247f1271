#pragma once
// What the main window reads from "Thoughts.dat" beside the program: the number of thoughts.
// (The emotion and macro files have their one reader in editor/rules/data_files.h.) Lines may
// end in CR LF, CR or LF.
#include <string>
#include <string_view>

namespace quilm {

// The thoughts a random thought is drawn from: the lines that are not empty, counting only
// lines that end with a line end (the text after the last one is not a thought). At most
// 32767.
int CountThoughts(std::string_view contents);

}  // namespace quilm
