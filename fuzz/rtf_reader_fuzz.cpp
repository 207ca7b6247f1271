// The RTF reader takes RTF from files and from other boxes: any bytes must come back without a
// crash, a hang or growth beyond the input, and whatever it read must survive our own writer.
// The picture decoders get the same bytes as a metafile and as a bitmap.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/richtext/picture.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_writer.h"

namespace {

// Whether two run lists hold the same plain text (a picture reading as one space), compared piece
// by piece without building either text.
bool SamePlainText(const quilm::RunList& a, const quilm::RunList& b) {
  auto piece = [](const quilm::Run& r) {
    return r.isPicture ? std::string_view(" ") : std::string_view(r.text);
  };
  std::size_t ia = 0, ib = 0;
  std::string_view pa, pb;
  for (;;) {
    while (pa.empty() && ia < a.size()) pa = piece(a[ia++]);
    while (pb.empty() && ib < b.size()) pb = piece(b[ib++]);
    if (pa.empty() || pb.empty()) return pa.empty() && pb.empty();
    const std::size_t n = std::min(pa.size(), pb.size());
    if (pa.substr(0, n) != pb.substr(0, n)) return false;
    pa.remove_prefix(n);
    pb.remove_prefix(n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  quilm::CharFormat base;
  base.fontName = "Arial";
  const quilm::RunList runs = quilm::ReadRtf(in, base);

  std::size_t total = 0;
  for (const quilm::Run& r : runs) {
    total += r.text.size() + r.picture.data.size() + r.picture.header.size();
  }
  if (total > size * 2 + 2) std::abort();

  const quilm::RunList again = quilm::ReadRtf(quilm::WriteRtf(runs, "Arial"), base);
  if (!SamePlainText(again, runs)) std::abort();
  if (again.size() != runs.size()) std::abort();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (!(again[i].format == runs[i].format) || again[i].picture != runs[i].picture) std::abort();
  }

  (void)quilm::DecodeMetafileBitmap(in);
  (void)quilm::DecodeDib(in);
  return 0;
}
