// The RTF reader takes RTF from files and from other boxes: any bytes must come back without a
// crash, a hang or growth beyond the input, and whatever it read must survive our own writer.
// The picture decoders get the same bytes as a metafile and as a bitmap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/richtext/picture.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_writer.h"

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
  if (quilm::PlainText(again) != quilm::PlainText(runs)) std::abort();
  if (again.size() != runs.size()) std::abort();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (!(again[i].format == runs[i].format) || again[i].picture != runs[i].picture) std::abort();
  }

  (void)quilm::DecodeMetafileBitmap(in);
  (void)quilm::DecodeDib(in);
  return 0;
}
