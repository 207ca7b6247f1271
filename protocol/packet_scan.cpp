#include "protocol/packet_scan.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "protocol/packet.h"
#include "protocol/wire.h"

namespace quilm {

namespace packet_scan {

namespace {

// Whether the searches may read sixteen bytes at a time (see UseScanWidth).
bool sixteenScan = true;

// The first marker among the candidates `mask` marks, bit i standing for position at + i.
inline size_t FirstMarkerAmong(std::string_view data, size_t at, unsigned mask) {
  for (; mask != 0; mask &= mask - 1) {
    const size_t candidate = at + static_cast<size_t>(__builtin_ctz(mask));
    if (data.substr(candidate, PacketMarker.size()) == PacketMarker) return candidate;
  }
  return std::string_view::npos;
}

// Notes the separator that may begin at `at` (where a separator's first byte is).
inline void SeparatorAt(BodyScan& scan, const char* d, size_t n, size_t at) {
  if (at + 1 < n && d[at + 1] == WireSep[1] && scan.separators < 8)
    scan.separatorAt[static_cast<size_t>(scan.separators++)] = static_cast<uint32_t>(at);
}

inline void ControlAt(BodyScan& scan, char c, size_t at) {
  if (c == '\n') scan.lf = true;
  if (c == '\r') scan.cr = true;
  if (c == '\x1B' && scan.firstEsc == std::string_view::npos) scan.firstEsc = at;
}

// Notes what a block read at `at` holds: `first` marks its separators' first bytes, `control`
// its control bytes.
inline void NoteBlock(BodyScan& scan, const char* d, size_t n, size_t at, unsigned first, unsigned control) {
  for (; first != 0; first &= first - 1)
    SeparatorAt(scan, d, n, at + static_cast<size_t>(__builtin_ctz(first)));
  for (; control != 0; control &= control - 1) {
    const size_t c = at + static_cast<size_t>(__builtin_ctz(control));
    ControlAt(scan, d[c], c);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define QUILM_WIDE_SCAN 1
#define QUILM_WIDE __attribute__((target("avx2")))
// Asked while statics are set up, before the runtime may have looked at the processor itself.
const bool kHasWideScan = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
bool wideScan = kHasWideScan;  // whether the searches read 32 bytes at a time (see UseScanWidth)

QUILM_WIDE inline unsigned WideMask(__m256i v, char byte) {
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(byte))));
}
QUILM_WIDE inline unsigned WideControlMask(__m256i v) {
  return static_cast<unsigned>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(0x1F)), v)));
}
QUILM_WIDE inline __m256i WideLoad(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The header bytes at which a marker may begin: any after the first.
QUILM_WIDE inline unsigned HeaderCandidates(const char* header) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
             _mm_loadu_si128(reinterpret_cast<const __m128i*>(header)), _mm_set1_epi8(PacketMarker[0])))) &
         0xFFFEu;
}

// FindMarker for `data` of at least 32 bytes.
QUILM_WIDE size_t FindMarkerWide(std::string_view data, size_t from) {
  const size_t n = data.size();
  for (; from + 32 <= n; from += 32)
    if (const size_t found =
            FirstMarkerAmong(data, from, WideMask(WideLoad(data.data() + from), PacketMarker[0]));
        found != std::string_view::npos)
      return found;
  // The last positions are read with the ones before them, which were looked at already.
  if (from >= n) return std::string_view::npos;
  const unsigned keep = static_cast<unsigned>(0xFFFFFFFFull << (32 - (n - from)));
  return FirstMarkerAmong(data, n - 32, WideMask(WideLoad(data.data() + n - 32), PacketMarker[0]) & keep);
}

// Notes the separators and the first control byte among the bytes `bits` marks in the block
// `v` read at `at`, positions counted from `from`; a separator needs both bytes before `to`.
QUILM_WIDE inline void MarkWideBlock(const char* d, __m256i v, size_t at, unsigned bits, size_t from,
                                     size_t to, size_t& firstControl, int& separators, uint32_t* sepAt) {
  unsigned first = WideMask(v, WireSep[0]) & bits;
  const unsigned control = WideControlMask(v) & bits;
  if (control != 0 && firstControl == std::string_view::npos)
    firstControl = at + static_cast<size_t>(__builtin_ctz(control));
  for (; first != 0; first &= first - 1) {
    const size_t p = at + static_cast<size_t>(__builtin_ctz(first));
    if (p + 1 < to && d[p + 1] == WireSep[1] && separators < 8)
      sepAt[separators++] = static_cast<uint32_t>(p - from);
  }
}

// The header's bytes are searched first, and the blocks after them begin where the body does,
// so the body is read in as few blocks as it fills.
QUILM_WIDE size_t FindMarkerMarkingWide(std::string_view data, size_t start, size_t bodyTo, Marking& m) {
  const char* d = data.data();
  const size_t n = data.size();
  const size_t bodyFrom = start + HeaderSize;
  if (const size_t found = FirstMarkerAmong(data, start, HeaderCandidates(d + start)); found != std::string_view::npos)
    return found;
  size_t firstControl = std::string_view::npos;
  int separators = 0;
  uint32_t* sepAt = m.at.data();
  size_t found = std::string_view::npos;
  size_t at = bodyFrom;
  for (; at + 32 <= n; at += 32) {
    const __m256i v = WideLoad(d + at);
    if (at < bodyTo) MarkWideBlock(d, v, at, 0xFFFFFFFFu, bodyFrom, bodyTo, firstControl, separators, sepAt);
    found = FirstMarkerAmong(data, at, WideMask(v, PacketMarker[0]));
    if (found != std::string_view::npos) {
      m.seen = at + 32;
      break;
    }
  }
  if (found == std::string_view::npos) {
    m.seen = n;
    if (at < n) {
      // The last positions are read with the ones before them, which were looked at already.
      const size_t last = n - 32;
      const unsigned keep = static_cast<unsigned>(0xFFFFFFFFull << (32 - (n - at)));
      const __m256i v = WideLoad(d + last);
      if (at < bodyTo) MarkWideBlock(d, v, last, keep, bodyFrom, bodyTo, firstControl, separators, sepAt);
      found = FirstMarkerAmong(data, last, WideMask(v, PacketMarker[0]) & keep);
    }
  }
  m.firstControl = firstControl;
  m.separators = separators;
  return found;
}

// A packet qualifies when a marker begins at its declared end and no marker begins in its
// bytes after its own first byte: then the full search would end it at its declared end too,
// since no marker can begin in the five bytes before another (the marker's first byte is none
// of its later ones). A packet is taken only with a block's worth of bytes after it, so that
// its body's last block, which may run past its end, stays inside the data.
QUILM_WIDE size_t CutPlainRunWide(std::string_view data, size_t start, std::vector<std::string_view>& out,
                                  std::vector<BodyMarks>& marks) {
  const char* d = data.data();
  const size_t n = data.size();
  const size_t kHeader = HeaderSize;
  size_t s = start;
  while (n - s >= kHeader) {
    const size_t end = s + kHeader + (static_cast<size_t>(static_cast<unsigned char>(d[s + 14])) << 8 |
                                      static_cast<unsigned char>(d[s + 15]));
    if (end > n || n - end < 32 || std::memcmp(d + end, PacketMarker.data(), PacketMarker.size()) != 0) break;
    if (FirstMarkerAmong(data, s, HeaderCandidates(d + s)) != std::string_view::npos) break;
    BodyMarks& seen = marks.emplace_back();
    const size_t body = s + kHeader;
    uint32_t controls = 0;
    int k = 0;
    bool inner = false;
    for (size_t at = body; at < end; at += 32) {
      const __m256i v = WideLoad(d + at);
      const uint32_t keep = end - at >= 32 ? ~uint32_t{0} : (uint32_t{1} << (end - at)) - 1;
      if (FirstMarkerAmong(data, at, WideMask(v, PacketMarker[0]) & keep) != std::string_view::npos) {
        inner = true;
        break;
      }
      // Noted here rather than through MarkWideBlock: a packet's end known in advance spares
      // the checks against it, which cost about a fifteenth of the whole read.
      controls |= WideControlMask(v) & keep;
      // A separator's second byte lies at most on the next marker's first.
      for (uint32_t first = WideMask(v, WireSep[0]) & keep; first != 0; first &= first - 1) {
        const size_t p = at + static_cast<size_t>(__builtin_ctz(first));
        if (d[p + 1] == WireSep[1] && k < 8) seen.at[static_cast<size_t>(k++)] = static_cast<uint32_t>(p - body);
      }
    }
    if (inner) {
      marks.pop_back();
      break;
    }
    seen.plain = controls == 0;
    seen.separators = k;
    out.push_back(data.substr(s, end - s));
    s = end;
  }
  return s;
}

// The body scan with 32 bytes: bodies of chat lines take half the steps.
QUILM_WIDE void ScanWide(BodyScan& scan, const char* d, size_t n) {
  auto block = [&](size_t at, unsigned keep) QUILM_WIDE {
    const __m256i v = WideLoad(d + at);
    NoteBlock(scan, d, n, at, WideMask(v, WireSep[0]) & keep, WideControlMask(v) & keep);
  };
  size_t i = 0;
  for (; i + 32 <= n; i += 32) block(i, 0xFFFFFFFFu);
  // The last bytes are read with the ones before them, which were looked at already.
  if (i < n) block(n - 32, static_cast<unsigned>(0xFFFFFFFFull << (32 - (n - i))));
}
#endif

#if defined(__SSE2__)
inline unsigned SixteenMask(__m128i v, char byte) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(byte))));
}
inline __m128i SixteenLoad(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

}  // namespace

size_t PartialMarkerStart(std::string_view data, size_t from) {
  const size_t n = data.size();
  const size_t first = n > from + PacketMarker.size() ? n - PacketMarker.size() + 1 : from;
  for (size_t i = std::max(first, from); i < n; ++i)
    if (PacketMarker.starts_with(data.substr(i))) return i;
  return n;
}

// Sixteen positions at a time are tested for the marker's first byte, and only where it is are
// the others compared.
size_t FindMarker(std::string_view data, size_t from) {
  const size_t n = data.size();
#if defined(QUILM_WIDE_SCAN)
  if (n >= 32 && wideScan) return FindMarkerWide(data, from);
#endif
#if defined(__SSE2__)
  if (n >= 16 && from < n && sixteenScan) {
    for (; from + 16 <= n; from += 16)
      if (const size_t found =
              FirstMarkerAmong(data, from, SixteenMask(SixteenLoad(data.data() + from), PacketMarker[0]));
          found != std::string_view::npos)
        return found;
    if (from >= n) return std::string_view::npos;
    const unsigned keep = 0xFFFFu << (16 - (n - from));
    return FirstMarkerAmong(data, n - 16,
                            SixteenMask(SixteenLoad(data.data() + n - 16), PacketMarker[0]) & keep);
  }
#endif
  return data.find(PacketMarker, from);
}

size_t CutPlainRun(std::string_view data, size_t start, std::vector<std::string_view>& out,
                   std::vector<BodyMarks>& marks) {
#if defined(QUILM_WIDE_SCAN)
  if (wideScan) return CutPlainRunWide(data, start, out, marks);
#else
  (void)data, (void)out, (void)marks;
#endif
  return start;
}

bool CanMark(std::string_view data) {
#if defined(QUILM_WIDE_SCAN)
  return wideScan && data.size() >= 32;
#else
  (void)data;
  return false;
#endif
}

size_t FindMarkerMarking(std::string_view data, size_t start, size_t bodyTo, Marking& m) {
#if defined(QUILM_WIDE_SCAN)
  return FindMarkerMarkingWide(data, start, bodyTo, m);
#else
  (void)bodyTo;
  m.seen = 0;  // nothing noted: the body is read again
  return FindMarker(data, start + 1);
#endif
}

// One pass finds the separators and the bytes the rules act on. A block of bytes at a time
// (sixteen, or 32 with the wider vectors) is tested for the first byte of a separator, each
// found one checked by itself, and for any control byte, whose few kinds are told apart only
// where one is, so a plain body pays nothing for them.
BodyScan ScanBody(std::string_view body, std::array<uint32_t, 8>& separatorAt) {
  BodyScan scan{.separatorAt = separatorAt};
  const char* d = body.data();
  const size_t n = body.size();
#if defined(QUILM_WIDE_SCAN)
  if (n >= 32 && wideScan) {
    ScanWide(scan, d, n);
    return scan;
  }
#endif
#if defined(__SSE2__)
  if (n >= 16 && sixteenScan) {
    auto block = [&](size_t at, unsigned keep) {
      const __m128i v = SixteenLoad(d + at);
      const unsigned control =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v)));
      NoteBlock(scan, d, n, at, SixteenMask(v, WireSep[0]) & keep, control & keep);
    };
    size_t i = 0;
    for (; i + 16 <= n; i += 16) block(i, 0xFFFFu);
    // The last bytes are read with the ones before them, which were looked at already.
    if (i < n) block(n - 16, 0xFFFFu << (16 - (n - i)));
    return scan;
  }
#endif
  for (size_t i = 0; i < n; ++i) {
    if (static_cast<unsigned char>(d[i]) < 0x20) ControlAt(scan, d[i], i);
    if (d[i] == WireSep[0]) SeparatorAt(scan, d, n, i);
  }
  return scan;
}

}  // namespace packet_scan

void UseScanWidth(ScanWidth width) {
#if defined(QUILM_WIDE_SCAN)
  packet_scan::wideScan = packet_scan::kHasWideScan && width == ScanWidth::Widest;
#endif
  packet_scan::sixteenScan = width != ScanWidth::Single;
}

}  // namespace quilm
