#pragma once
// The byte searches under the packet reader: the packet marker, and what a body holds (field
// separators and control bytes), with a quick pass for the common run of packets that each end
// where the next marker begins. The searches come in three widths, 32 bytes at a time on
// processors with the wider vectors, sixteen with SSE2, and byte by byte (the quick pass only
// in the widest); UseScanWidth (protocol/packet.h) picks the narrower ones for tests. For
// protocol/packet.cpp only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quilm {
struct BodyMarks;
}

namespace quilm::packet_scan {

// Where a marker could still begin at the end of `data` (from `from` on): the first position
// whose remaining bytes are a proper prefix of the marker, or the end of `data`.
size_t PartialMarkerStart(std::string_view data, size_t from);

// The first marker at or after `from`, or npos.
size_t FindMarker(std::string_view data, size_t from);

// What FindMarkerMarking notes of a body while it searches. A marker inside the body may end
// the packet before the body's declared end, so the reader of these drops what lies after it.
struct Marking {
  size_t seen = 0;  // every position before this one has been looked at
  size_t firstControl = std::string_view::npos;
  int separators = 0;
  std::array<uint32_t, 8>& at;  // separator positions, from the body's start
};

// Whether FindMarkerMarking can be used on `data` (the wider vectors, and 32 bytes to read).
bool CanMark(std::string_view data);

// FindMarker(data, start + 1) for the packet whose header begins at `start`, noting in the same
// reads what its body, [start + 16, bodyTo), holds, as far as it looks: its separators, and the
// first control byte, which may lie past the body (only one before `bodyTo` counts). Only where
// CanMark(data), and `data` holds more than the header.
size_t FindMarkerMarking(std::string_view data, size_t start, size_t bodyTo, Marking& m);

// Cuts, from the marker at `start` on, the run of packets that each end exactly where the next
// marker begins and hold no other marker: the common case, where a packet's declared length
// can be trusted and its bytes are read once. Each packet's body is noted on the way. Returns
// the marker at which the run stopped, `start` itself when it cut nothing, for the full search
// to go on from. Only with the wider vectors; otherwise it cuts nothing.
size_t CutPlainRun(std::string_view data, size_t start, std::vector<std::string_view>& out,
                   std::vector<BodyMarks>& marks);

// What one pass over a body finds of the bytes the rules act on.
struct BodyScan {
  bool lf = false;
  bool cr = false;
  size_t firstEsc = std::string_view::npos;
  int separators = 0;
  // Where the first field separators begin: the packet's field ends, written in place.
  std::array<uint32_t, 8>& separatorAt;
};

BodyScan ScanBody(std::string_view body, std::array<uint32_t, 8>& separatorAt);

}  // namespace quilm::packet_scan
