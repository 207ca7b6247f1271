// The RTF writer and reader on their own: round trips, foreign RTF, and hostile input.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "platform/richtext/picture.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_writer.h"
#include "tests/platform/richtext/metafile_builder.h"

namespace quilm {
namespace {

CharFormat Fmt(std::string font = "Arial", double size = 10, bool b = false, bool i = false, bool u = false,
               long color = 0) {
  return CharFormat{std::move(font), size, b, i, u, color};
}

Run TextRun(const CharFormat& f, std::string text) {
  Run r;
  r.format = f;
  r.text = std::move(text);
  return r;
}

Run PictureRun(const CharFormat& f, std::string header, std::string data) {
  Run r;
  r.format = f;
  r.isPicture = true;
  r.picture = RtfPicture{std::move(header), std::move(data)};
  return r;
}

void ExpectSameRuns(const RunList& want, const RunList& got) {
  ASSERT_EQ(want.size(), got.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(want[i].format, got[i].format);
    EXPECT_EQ(want[i].text, got[i].text);
    EXPECT_EQ(want[i].isPicture, got[i].isPicture);
    EXPECT_EQ(want[i].picture, got[i].picture);
  }
}

std::string AllHighBytes() {
  std::string s;
  for (int c = 128; c < 256; ++c) s += static_cast<char>(c);
  return s;
}

TEST(RtfRoundTrip, WhatTheWriterWritesTheReaderReadsBack) {
  const CharFormat plain = Fmt();
  const struct {
    const char* name;
    RunList runs;
  } cases[] = {
      {"empty", {}},
      {"plain text", {TextRun(plain, "Hello world")}},
      {"lines", {TextRun(plain, "one\r\ntwo\r\n\r\nfour")}},
      {"trailing line break", {TextRun(plain, "line\r\n")}},
      {"only line breaks", {TextRun(plain, "\r\n\r\n")}},
      {"bold italic underline",
       {TextRun(Fmt("Arial", 10, true), "b"), TextRun(Fmt("Arial", 10, false, true), "i"),
        TextRun(Fmt("Arial", 10, false, false, true), "u"),
        TextRun(Fmt("Arial", 10, true, true, true), "all")}},
      {"colours",
       {TextRun(Fmt("Arial", 10, false, false, false, 0x0000FF), "red"),
        TextRun(Fmt("Arial", 10, false, false, false, 0xFF0000), "blue"),
        TextRun(Fmt("Arial", 10, false, false, false, 0x05AB12), "odd"),
        TextRun(Fmt("Arial", 10, false, false, false, 0xFFFFFF), "white")}},
      {"fonts and sizes",
       {TextRun(Fmt("Times New Roman", 12), "a"), TextRun(Fmt("Courier New", 8.5), "b"),
        TextRun(Fmt("Comic Sans MS", 72), "c"), TextRun(Fmt("Odd;Name{}\\", 9), "d"),
        TextRun(Fmt("Caf\xE9", 9), "e")}},
      {"special characters", {TextRun(plain, "{\\par }\\{ a\\b} \\'41 \t tab")}},
      {"bytes 128 to 255", {TextRun(plain, AllHighBytes())}},
      {"control bytes", {TextRun(plain, std::string("\x01\x1B[1m\x7F", 5))}},
      {"pictures",
       {TextRun(plain, "x"),
        PictureRun(plain, "\\wmetafile8\\picw312\\pich312", std::string("\x00\x01\xFF\x7F", 4)),
        PictureRun(Fmt("Arial", 10, true), "\\pngblip\\picw-5", ""), TextRun(plain, "y")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string rtf = WriteRtf(c.runs);
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
    // A caller that strips "\par }" (to drop a closing paragraph mark) must change nothing.
    EXPECT_EQ(rtf.find("\\par }"), std::string::npos);
    ExpectSameRuns(c.runs, ReadRtf(rtf, plain));
  }
}

TEST(RtfReader, RendererPictureGroupIsOnePictureWithoutLineBreak) {
  const std::string metafile = test::SmileyMetafile();
  const RunList runs = ReadRtf(test::SmileyRtf(metafile), Fmt());
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_TRUE(runs[0].isPicture);
  EXPECT_EQ(runs[0].picture.header, "\\wmetafile8\\picw312\\pich312");
  EXPECT_EQ(runs[0].picture.data, metafile);
  // And it is written back with the same header and bytes.
  ExpectSameRuns(runs, ReadRtf(WriteRtf(runs), Fmt()));
}

TEST(RtfReader, ForeignRtf) {
  const CharFormat base = Fmt("Base", 10);
  const struct {
    const char* name;
    std::string rtf;
    std::string text;
  } cases[] = {
      {"no header at all", "plain words", "plain words"},
      {"unknown words and starred destinations", "{\\rtf1\\foo\\bar12 a{\\*\\unknown hidden}b\\zzz c}",
       "abc"},
      {"skipped destinations", "{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}x}", "x"},
      {"header and footer", "{\\rtf1{\\header H}{\\footer F}body}", "body"},
      {"unicode with fallback", "{\\rtf1\\uc1 caf\\u233?\\u8364? \\uc0\\u169 x}", "caf\xE9\x80 \xA9x"},
      {"unicode without a cp1252 byte", "{\\rtf1 \\u1046?}", "?"},
      {"unicode fallback of two bytes", "{\\rtf1\\uc2 \\u233ab c}", "\xE9 c"},
      {"hex escapes", "{\\rtf1 \\'e9\\'80\\'zz}", "\xE9\x80zz"},
      {"symbols", "{\\rtf1 a\\~b\\_c\\-d\\emdash\\lquote}",
       "a\xA0"
       "b-cd\x97\x91"},
      {"the other symbols and breaks",
       "{\\rtf1 \\tab\\cell\\endash\\rquote\\ldblquote\\rdblquote\\bullet a\\row b\\sect c\\page d}",
       "\t\t\x96\x92\x93\x94\x95"
       "a\r\nb\r\nc\r\nd"},
      {"words that only begin like known ones", "{\\rtf1\\tabs\\pa\\bulletx\\parx\\emdashes\\u a}", "a"},
      {"line and par", "{\\rtf1 a\\line b\\par c\\par}", "a\r\nb\r\nc"},
      {"closing par with space", "{\\rtf1 a\\par }", "a"},
      {"two closing pars", "{\\rtf1 a\\par\\par}", "a\r\n"},
      {"escaped CR LF is one break, a lone CR or LF is text", "{\\rtf1 a\\'0d\\'0ab\\'0dc\\'0ad\\u13?e}",
       "a\r\nb\rc\nd\re"},
      {"field keeps its result", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}", "link"},
      {"text after the document is ignored", "{\\rtf1 in}out", "in"},
      {"backslash newline is a par", "{\\rtf1 a\\\r\nb}", "a\r\nb"},
      {"NUL bytes are dropped", std::string("{\\rtf1 a\0b\\'00c}", 16), "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlainText(ReadRtf(c.rtf, base)), c.text);
  }
  // An escaped CR and LF with a format change between them are two characters of two runs.
  const RunList apart = ReadRtf("{\\rtf1 a\\'0d\\b\\'0a}", base);
  ASSERT_EQ(apart.size(), 2u);
  EXPECT_EQ(apart[0].text, "a\r");
  EXPECT_EQ(apart[1].text, "\n");
}

TEST(RtfReader, FormatsFromTablesPlainAndGroups) {
  const CharFormat base = Fmt("Base", 11);
  const std::string rtf =
      "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fswiss{\\*\\panose 0200}Helvetica;}{\\f1\\froman Times;}}"
      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "\\f0\\fs30\\cf1\\b A{\\i\\cf2 B}C\\plain D\\ul E\\ulnone F\\cf0 G\\cf99 H\\f77 I\\uldb J\\ulc K\\ulw0 "
      "L}";
  const RunList runs = ReadRtf(rtf, base, Fmt("Plain", 9));
  std::map<char, CharFormat> at;
  for (const quilm::Run& r : runs)
    for (char ch : r.text) at[ch] = r.format;
  EXPECT_EQ(at['A'], Fmt("Helvetica", 15, true, false, false, 0x0000FF));
  EXPECT_EQ(at['B'], Fmt("Helvetica", 15, true, true, false, 0xFF0000));
  EXPECT_EQ(at['C'], at['A']);          // the group's format ended with the group
  EXPECT_EQ(at['D'], Fmt("Times", 9));  // plain: the default font of the text, plain size
  EXPECT_TRUE(at['E'].underline);
  EXPECT_FALSE(at['F'].underline);
  EXPECT_EQ(at['G'].color, 0);
  EXPECT_EQ(at['H'].color, 0);  // an unknown colour index changes nothing
  EXPECT_EQ(at['I'].fontName, "Times");
  // The kinds of underline underline; its colour does not.
  EXPECT_TRUE(at['J'].underline);
  EXPECT_TRUE(at['K'].underline);
  EXPECT_FALSE(at['L'].underline);
  // Text before any format word takes the format it is inserted with.
  EXPECT_EQ(ReadRtf("{\\rtf1 x}", base)[0].format, base);
}

// A format word that sets what the text already has changes nothing and the text goes on in
// the same run; one that sets it to something else starts a run, even when it is the same word
// as before and only the font table or the default font changed in between.
TEST(RtfReader, FormatWordsChangeRunsOnlyWhenTheFormatChanges) {
  const std::string tables =
      "{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}{\\colortbl;\\red255\\green0\\blue0;}";
  const CharFormat arial = Fmt("Arial", 10);
  const CharFormat courier = Fmt("Courier", 10);
  const CharFormat arialBold = Fmt("Arial", 10, true);
  const struct {
    const char* name;
    std::string body;
    RunList want;
  } cases[] = {
      {"the same reset on every line",
       "\\plain\\f0\\fs20 a\\par\\plain\\f0\\fs20 b\\b0\\i0\\ulnone\\cf0 c",
       {TextRun(arial, "a\r\nbc")}},
      {"plain after a change", "\\plain\\b a\\plain b\\plain c", {TextRun(arialBold, "a"), TextRun(arial, "bc")}},
      {"a font after plain", "\\plain\\f1 a\\plain b\\f0 c", {TextRun(courier, "a"), TextRun(arial, "bc")}},
      {"plain once the table names font 0 anew",
       "\\plain a{\\fonttbl{\\f0 Courier;}}\\plain b",
       {TextRun(arial, "a"), TextRun(courier, "b")}},
      {"a font once the table names it anew",
       "\\f0 a{\\fonttbl{\\f0 Courier;}}\\f0 b",
       {TextRun(arial, "a"), TextRun(courier, "b")}},
      {"plain once the default font changed", "\\plain a\\deff1\\plain b", {TextRun(arial, "a"), TextRun(courier, "b")}},
      {"sizes", "\\plain\\fs20 a\\fs20 b\\fs24 c\\fs24 d", {TextRun(arial, "ab"), TextRun(Fmt("Arial", 12), "cd")}},
      {"colours, an unknown one changing nothing",
       "\\plain\\cf1 a\\cf1 b\\cf9 c\\cf0 d",
       {TextRun(Fmt("Arial", 10, false, false, false, 0xFF), "abc"), TextRun(arial, "d")}},
      {"bold and underline twice",
       "\\plain\\b\\b a\\b1 b\\b0\\b0 c\\ul\\uld d\\ulnone e",
       {TextRun(arialBold, "ab"), TextRun(arial, "c"), TextRun(Fmt("Arial", 10, false, false, true), "d"),
        TextRun(arial, "e")}},
      {"a group in the same format", "\\plain a{\\plain b}\\plain c", {TextRun(arial, "abc")}},
      {"a group in another", "\\plain a{\\b b}\\plain c", {TextRun(arial, "a"), TextRun(arialBold, "b"), TextRun(arial, "c")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameRuns(c.want, ReadRtf("{\\rtf1\\ansi\\deff0" + tables + c.body + "}", Fmt("Base", 10), Fmt("Plain", 10)));
  }
}

// A transcript writes every line's runs in the same few formats: their control words are made
// once each while the tables stay, and made anew (with the new indices) once the tables start
// over.
TEST(RtfWriter, AFormatsWordsAreMadeOnceWhileTheTablesStay) {
  const CharFormat formats[] = {Fmt("Arial", 10), Fmt("Courier", 12, true, false, true, 0xFF),
                                Fmt("Arial", 10, false, true, false, 0x00FF00)};
  RtfTables tables("Arial");
  std::string out;
  for (int line = 0; line < 300; ++line) AppendRtfTextRun(out, formats[line % 3], "x", tables);
  EXPECT_EQ(tables.FormatWordsMadeForTests(), 3);
  const std::string line =
      "\\plain\\f0\\fs20\\cf1 x\\plain\\f1\\fs24\\b\\ul\\cf2 x\\plain\\f0\\fs20\\i\\cf3 x";
  std::string want;
  for (int i = 0; i < 100; ++i) want += line;
  EXPECT_EQ(out, want);

  // Tables that start over number their fonts and colours afresh: the words kept from before
  // would name entries the new tables do not have.
  tables.Reset("Courier");
  out.clear();
  AppendRtfTextRun(out, formats[1], "x", tables);
  AppendRtfTextRun(out, formats[0], "x", tables);
  EXPECT_EQ(out, "\\plain\\f0\\fs24\\b\\ul\\cf1 x\\plain\\f1\\fs20\\cf2 x");
  EXPECT_EQ(
      tables.Header(),
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
      "Courier;}{\\f1\\fnil\\fcharset0 "
      "Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard");
}

// A control word reads the same whether the input goes on for many bytes after it or ends
// within a few: each case is read with 0 to 9 closing braces after the document's own, which
// change nothing but how much input follows the word.
TEST(RtfReader, ControlWordsReadTheSameWhereverTheInputEnds) {
  const CharFormat base = Fmt("Base", 10);
  const struct {
    const char* rtf;
    std::string text;
    CharFormat last;  // the format of the last run
  } cases[] = {
      {"\\fs24 a", "a", Fmt("Base", 12)},
      {"\\fs24a", "a", Fmt("Base", 12)},  // the number ends the word
      {"\\fs-24 a", "a", Fmt("Base", 10)},
      {"\\fs1234567 a", "a", Fmt("Base", 1638)},
      {"\\fs12345678 a", "a", Fmt("Base", 1638)},
      {"\\fs-1234567 a", "a", Fmt("Base", 10)},
      {"\\fs99999999999999999999 a", "a", Fmt("Base", 1638)},
      {"\\fs7\\b a", "a", Fmt("Base", 3.5, true)},
      {"\\b- a", "- a", Fmt("Base", 10, true)},
      {"\\b-0 a", "a", Fmt("Base", 10, false)},
      {"\\b0  a", " a", Fmt("Base", 10, false)},  // one space ends the word, the next is text
      {"\\b\r\na", "a", Fmt("Base", 10, true)},
      {"\\ulw a", "a", Fmt("Base", 10, false, false, true)},
      {"\\ul\\ulnone a", "a", Fmt("Base", 10)},
      {"\\u8364? a", "\x80 a", Fmt("Base", 10)},
      {"\\u-3913?a", "?a", Fmt("Base", 10)},
      {"\\uc2\\u8364\\'e9\\'e8a",
       "\x80"
       "a",
       Fmt("Base", 10)},
      {"\\abcdefghijklmnopqrstuvwxyzabcdefghij5 a", "a", Fmt("Base", 10)},
      {"\\ldblquote\\rdblquote a",
       "\x93\x94"
       "a",
       Fmt("Base", 10)},
      {"a\\par\\par", "a\r\n", Fmt("Base", 10)},
      {"a\\\r\nb", "a\r\nb", Fmt("Base", 10)},
      {"\\'e9\\'0d\\'0a\\'4", "\xE9\r\n4", Fmt("Base", 10)},  // an escape without two digits shows nothing
      {"{\\*\\colorschememapping x}a\\tab", "a\t", Fmt("Base", 10)},
  };
  for (const auto& c : cases) {
    for (int tail = 0; tail < 10; ++tail) {
      SCOPED_TRACE(std::string(c.rtf) + " + " + std::to_string(tail));
      const RunList runs = ReadRtf("{\\rtf1 " + std::string(c.rtf) + "}" + std::string(tail, '}'), base);
      std::string text;
      for (const quilm::Run& r : runs) text += r.text;
      EXPECT_EQ(text, c.text);
      if (!runs.empty()) {
        EXPECT_EQ(runs.back().format, c.last);
      }
    }
  }
}

// The writer's escapes wherever they fall among the eight or sixteen bytes it takes at once, a CR
// LF pair across two eights among them, near the end of the text and far from it, read back to
// the same text.
TEST(RtfRoundTrip, EscapesAtEveryPlace) {
  const std::string escapes[] = {"\r\n", "\r", "\n", "\t", "\\", "{", "}", "\xE9", "\r\r\n"};
  for (const std::string& e : escapes) {
    for (std::size_t at = 0; at < 42; ++at) {
      SCOPED_TRACE(std::to_string(at));
      std::string text = std::string(at, 'x') + e + std::string(41 - at, 'y') + e + "z";
      std::string out;
      AppendRtfText(out, text);
      EXPECT_EQ(ReadRtf("{\\rtf1 " + out + "}")[0].text, text);
      // Each escape once, the rest as it is.
      const std::string one = [&] {
        std::string o;
        AppendRtfText(o, e);
        return o;
      }();
      EXPECT_EQ(out, std::string(at, 'x') + one + std::string(41 - at, 'y') + one + "z");
    }
  }
}

// Bad bytes must never crash the reader, hang it, or make it grow beyond its input.
TEST(RtfReader, GarbageAndTruncatedInput) {
  RunList sample = {TextRun(Fmt("A", 10, true), "head{}\\\xE9\r\ntail"),
                    PictureRun(Fmt(), "\\wmetafile8\\picw1", test::SmileyMetafile())};
  const std::string good = WriteRtf(sample);
  std::vector<std::string> inputs;
  for (std::size_t n = 0; n <= good.size(); ++n) inputs.push_back(good.substr(0, n));
  inputs.push_back(std::string(100000, '{') + "x" + std::string(100000, '}'));
  inputs.push_back(std::string(100000, '}') + "x");
  inputs.push_back("{\\rtf1\\bin999999999 abc}");
  inputs.push_back("{\\rtf1\\bin-5 abc}");
  inputs.push_back("{\\rtf1\\fs99999999999999999999\\cf-9999999999 \\u-99999999999 x}");
  inputs.push_back("{\\rtf1\\" + std::string(100000, 'a') + " x}");
  inputs.push_back("{\\rtf1{\\fonttbl{\\f0 " + std::string(100000, 'n') + ";}}\\f0 x\\f0 y}");
  inputs.push_back("{\\rtf1{\\pict{\\pict{\\pict 0a0b}}}\\pict\\*\\pict 12}");
  inputs.push_back("\\");
  inputs.push_back("\\'");
  inputs.push_back("\\'4");
  std::mt19937 random(7);
  const std::string alphabet = "{}\\'0123456789abcdefpictbinuc -;\r\n\xE9";
  for (int i = 0; i < 300; ++i) {
    std::string s;
    const int len = static_cast<int>(random() % 400);
    for (int j = 0; j < len; ++j) s += alphabet[random() % alphabet.size()];
    inputs.push_back(s);
  }
  for (const std::string& in : inputs) {
    const RunList runs = ReadRtf(in, Fmt());
    std::size_t total = 0;
    for (const quilm::Run& r : runs) total += r.text.size() + r.picture.data.size() + r.picture.header.size();
    EXPECT_LE(total, in.size() * 2 + 2);
    for (const quilm::Run& r : runs) EXPECT_LE(r.format.fontName.size(), 64u);
  }
}

TEST(RtfPicture, DecodesTheMetafileBitmap) {
  const std::string wmf = test::SmileyMetafile();
  const Bitmap b = DecodeMetafileBitmap(wmf);
  ASSERT_EQ(b.width, 12);
  ASSERT_EQ(b.height, 12);
  EXPECT_EQ(b.pixels[0], 0xFFFFFFFFu);           // top-left: white background
  EXPECT_EQ(b.pixels[2 * 12 + 2], 0xFF000000u);  // outline
  EXPECT_EQ(b.pixels[5 * 12 + 5], 0xFFFFFF00u);  // yellow face
  // The same with the placeable header in front.
  const std::string placeable = test::Le32(0x9AC6CDD7) + std::string(18, '\0') + wmf;
  EXPECT_EQ(DecodeMetafileBitmap(placeable).pixels, b.pixels);
  // Every cut of the metafile decodes to nothing rather than reading past its end.
  for (std::size_t n = 0; n < wmf.size(); ++n) {
    const Bitmap cut = DecodeMetafileBitmap(wmf.substr(0, n));
    if (!cut.empty()) {
      EXPECT_EQ(cut.pixels.size(), 144u);
    }
  }
}

TEST(RtfPicture, DisplaySize) {
  const Bitmap twelve = DecodeMetafileBitmap(test::SmileyMetafile());
  const struct {
    std::string header;
    int w, h;
  } cases[] = {
      {"\\wmetafile8\\picw312\\pich312", 12, 12},                            // hundredths of a millimetre
      {"\\wmetafile8\\picw312\\pich312\\picwgoal300\\pichgoal150", 20, 10},  // twips
      {"\\pngblip\\picw30\\pich40", 30, 40},
      {"\\wmetafile8", 12, 12},                     // no size: the bitmap's
      {"\\pngblip\\picw99999999\\pich5", 4096, 5},  // never huge
      {"\\pngblip\\picw30\\pich-4", 12, 12},        // never 0 or less
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    int w = 0;
    int h = 0;
    PictureDisplaySize(RtfPicture{c.header, ""}, twelve, w, h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

}  // namespace
}  // namespace quilm
