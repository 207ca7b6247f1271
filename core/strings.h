#pragma once
// 1-based string helpers over byte strings of the 8-bit code page. Positions count from 1;
// 0 means "not found". Out-of-range arguments are clamped, never undefined.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// The line end of the chat display, the wire and the files: CR LF.
inline constexpr char kCrLf[] = "\r\n";

int Len(std::string_view s);

// Position of `find` in `s` at or after `start` (1-based), or 0. An empty `find` gives `start`
// when start <= Len(s) + 1. A start below 1 counts as 1.
int InStr(int start, std::string_view s, std::string_view find);
// The value of a hex digit in either case, -1 for any other character.
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline int InStr(std::string_view s, std::string_view find) {
  return InStr(1, s, find);
}
// The same without regard to case (ASCII and Windows-1252 letters).
int InStrCI(int start, std::string_view s, std::string_view find);
inline int InStrCI(std::string_view s, std::string_view find) {
  return InStrCI(1, s, find);
}
// Last position of `find` at or before `start` (-1: from the end), or 0.
int InStrRev(std::string_view s, std::string_view find, int start = -1);

// `length` characters from position `start`; length < 0 means to the end.
std::string Mid(std::string_view s, int start, int length = -1);
// The same as a view into `s`.
std::string_view MidView(std::string_view s, int start, int length = -1);
std::string Left(std::string_view s, int length);
std::string Right(std::string_view s, int length);

unsigned char LowerByte(unsigned char c);
unsigned char UpperByte(unsigned char c);
std::string LCase(std::string_view s);
std::string UCase(std::string_view s);
bool EqualsCI(std::string_view a, std::string_view b);

// Trimming removes spaces only, as the system's own trim does.
std::string Trim(std::string_view s);
// The same as a view into `s`, for a caller that need not keep a copy.
std::string_view TrimView(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

// The parts one after another, allocated once: a line's text often goes into several texts.
std::string Joined(std::initializer_list<std::string_view> parts);

// Split at every occurrence of `sep` (non-empty); an empty text gives one empty field.
std::vector<std::string> Split(std::string_view s, std::string_view sep);
// Replace every occurrence (case-sensitive), scanning left to right, never rescanning output.
std::string Replace(std::string_view s, std::string_view find, std::string_view with);

std::string Chr(int code);    // one byte, code taken modulo 256
int Asc(std::string_view s);  // code of the first byte, 0 for an empty text
std::string Space(int n);
std::string StringOf(int n, char c);

// A value from the server, another user or a web host as the argument of a typed command:
// nothing when it holds a line break or another control byte (below 0x20, or 0x7F), which
// could smuggle in a further command line.
std::optional<std::string> CommandArgument(std::string_view value);

}  // namespace quilm
