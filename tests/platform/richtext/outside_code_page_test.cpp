// What a box shows that the 8-bit text cannot hold: the characters a user typed or pasted that
// the code page does not have, which Text gives as "?", so that a window can say so before they
// are lost.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/qt_text.h"
#include "platform/richtext/rich_text_box.h"

namespace quilm {
namespace {

// Typed as a keyboard that has the characters types them: one key event each, with its text.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, c, Qt::NoModifier);
}

TEST(OutsideCodePage, EachCharacterOnceInTheOrderMet) {
  const QString text = QString::fromUtf8("a\xE2\x98\xBA?\xC3\xA9\xF0\x9F\x98\x80\xE2\x98\xBA\xE2\x82\xAC");
  EXPECT_EQ(CharsOutsideCodePage(text), (std::vector<char32_t>{0x263A, 0x1F600}));
  EXPECT_TRUE(CharsOutsideCodePage(QString("plain ?")).empty());
  // Pictures and line separators are no text.
  EXPECT_TRUE(CharsOutsideCodePage(QString(QChar::ObjectReplacementCharacter) + QChar::ParagraphSeparator +
                                   QChar::LineSeparator)
                  .empty());
  QString many;
  for (char16_t c = 0x4E00; c < 0x4E40; ++c) many += QChar(c);
  EXPECT_EQ(CharsOutsideCodePage(many, 3), (std::vector<char32_t>{0x4E00, 0x4E01, 0x4E02}));
}

TEST(OutsideCodePage, TheRichTextBoxTellsWhatItShows) {
  RichTextBox rich;
  Type(rich.Widget(), QString::fromUtf8("Hi \xE2\x98\xBA there"));
  EXPECT_EQ(rich.Text(), "Hi ? there");
  EXPECT_EQ(rich.CharsOutsideCodePage(), std::vector<char32_t>{0x263A});
  // Set again from the 8-bit text, it holds what that holds.
  rich.setText(rich.Text());
  EXPECT_TRUE(rich.CharsOutsideCodePage().empty());
}

}  // namespace
}  // namespace quilm
