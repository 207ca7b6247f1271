#pragma once
// Reading the small text files the client keeps beside it ("IggyFilt.txt", "Emotions.dat").
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// The whole file as bytes; false when it cannot be opened.
bool ReadTextFile(const std::string& path, std::string& contents);

// The lines of a text, split at CR LF, a lone CR or a lone LF, as the system's line reader does;
// a line break at the very end does not start one more line.
std::vector<std::string> TextFileLines(std::string_view contents);

}  // namespace quilm
