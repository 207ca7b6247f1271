// The owner-drawn list's model: items, ordering, selection, pictures, scrolling and hit-testing.
#include "render/controls/owner_drawn_list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quilm {
namespace {

// A stand-in font: 7 pixels a character, bold one more, italic 2 more a text.
int FakeWidth(const std::string& text, bool bold, bool italic) {
  // Widths are worked from this throughout: "abc" plain is 21, bold and italic 3 * 8 + 2 = 26, and
  // "abcdef" plain 42.
  return static_cast<int>(text.size()) * (bold ? 8 : 7) + (italic ? 2 : 0);
}

// Every list here measures with FakeWidth and has rows 16 high, so the row, scroll and hit-test
// numbers below all divide by 16.
GListModel MakeList() {
  GListModel list;
  list.setMeasure(FakeWidth);
  list.setRowHeight(16);
  return list;
}

// Reads the item texts in index order through List, up to ListCount, so a test can compare the
// whole order at once.
std::vector<std::string> Texts(const GListModel& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
  return out;
}

// top and bot are handed to setSortTop and setSortBot; the cases show that many items added first
// keep their places at the head or the tail, and only the items between them are sorted.
struct SortCase {
  const char* name;
  bool sorted;
  int top, bot;
  std::vector<std::string> added;
  std::vector<std::string> expected;
};

// Besides the order, the loop checks that each AddItem returns the slot it used, that NewIndex
// agrees, and that the text there is the one just added.
TEST(GListModel, SortedInsertion) {
  const std::vector<SortCase> cases = {
      {"case is ignored", true, 0, 0, {"bob", "Alice", "carol"}, {"Alice", "bob", "carol"}},
      {"equal texts keep arrival order",
       true,
       0,
       0,
       {"bob", "Alice", "carol", "BOB"},
       {"Alice", "bob", "BOB", "carol"}},
      {"head stays", true, 1, 0, {"zed", "carol", "amy"}, {"zed", "amy", "carol"}},
      {"head fills first", true, 2, 0, {"zed", "yan", "bob", "amy"}, {"zed", "yan", "amy", "bob"}},
      {"tail stays", true, 0, 1, {"aaa", "c", "b"}, {"b", "c", "aaa"}},
      {"head and tail", true, 1, 1, {"me", "zz", "c", "a", "b"}, {"me", "a", "b", "c", "zz"}},
      {"accented letters fold too",
       true,
       0,
       0,
       {"\xC9mile", "\xE9mile", "dan"},
       {"dan", "\xC9mile", "\xE9mile"}},
      {"unsorted appends", false, 1, 1, {"c", "a", "b"}, {"c", "a", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GListModel list = MakeList();
    list.setSorted(c.sorted);
    list.setSortTop(c.top);
    list.setSortBot(c.bot);
    for (const auto& t : c.added) {
      const int at = list.AddItem(t);
      EXPECT_EQ(at, list.NewIndex());
      EXPECT_EQ(list.List(at), t);
    }
    EXPECT_EQ(Texts(list), c.expected);
  }
}

// A new item takes its icon from DefIcon, its back color from the list's BackColor, and
// kListWindowText as its text color.
TEST(GListModel, NewItemFieldsAndFullList) {
  GListModel list = MakeList();
  list.setDefIcon(42);
  list.setBackColor(0x00112233);
  list.AddItem("first");
  list.setItemTag(0, 777);
  list.setItemStyle(0, kItemBold);
  EXPECT_EQ(list.ItemColor(0), kListWindowText);
  EXPECT_EQ(list.ItemBColor(0), 0x00112233L);
  EXPECT_EQ(list.ItemIcon(0), 42);
  EXPECT_TRUE(list.StyleBit(0, kItemBold));

  // A new item at a used slot keeps the slot's tag: owners set it right after adding.
  ASSERT_TRUE(list.RemoveItem(0));
  // The item re-added at slot 0 starts with style 0, but its tag is still 777 from the removed
  // item.
  list.AddItem("second");
  EXPECT_EQ(list.ItemStyle(0), 0);
  EXPECT_EQ(list.ItemTag(0), 777);

  list.Clear();
  // Clear, unlike RemoveItem, sets the tags back to 0.
  EXPECT_EQ(list.ItemTag(0), 0);
  // The list holds 256 slots: the 257th AddItem returns -1 and sets NewIndex to -1, and InsertItem
  // is refused too, leaving the list as it was.
  for (int i = 0; i < 256; ++i) list.AddItem("u" + std::to_string(i));
  EXPECT_EQ(list.ListCount(), 256);
  EXPECT_EQ(list.AddItem("one too many"), -1);
  EXPECT_EQ(list.NewIndex(), -1);
  EXPECT_FALSE(list.InsertItem("neither", 3));
  EXPECT_EQ(list.ListCount(), 256);
  EXPECT_EQ(list.List(255), "u255");
}

// InsertItem takes any index from 0 to ListCount; at ListCount (2 here) it appends, and one past
// that is refused.
TEST(GListModel, InsertItemBounds) {
  GListModel list = MakeList();
  list.AddItem("a");
  list.AddItem("b");
  EXPECT_FALSE(list.InsertItem("x", 3));
  EXPECT_TRUE(list.InsertItem("x", 2));
  EXPECT_TRUE(list.InsertItem("y", 0));
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"y", "a", "b", "x"}));
}

// Out-of-range indexes, including the 16-bit extremes, are ignored by every setter and read back
// as "" or 0 by every getter.
TEST(GListModel, IndexesOutsideTheSlotsAreIgnored) {
  GListModel list = MakeList();
  list.AddItem("only");
  for (int bad : {-1, 256, 32767, -32768}) {
    SCOPED_TRACE(bad);
    list.setList(bad, "x");
    list.setItemStyle(bad, 15);
    list.setItemColor(bad, 5);
    list.setItemTag(bad, 5);
    list.setItemIcon(bad, 5);
    EXPECT_EQ(list.AttachCustomIcon(bad), 0);
    EXPECT_EQ(list.List(bad), "");
    EXPECT_EQ(list.ItemStyle(bad), 0);
    EXPECT_EQ(list.ItemColor(bad), 0L);
    EXPECT_EQ(list.ItemTag(bad), 0);
    EXPECT_EQ(list.ItemIcon(bad), 0);
  }
  // Slots past ListCount may be written; they are not checked against the count.
  list.setItemTag(10, 9);
  // Slot 10 is past the one item yet inside the 256 slots, so its tag is stored and read back
  // while ListCount stays 1.
  EXPECT_EQ(list.ItemTag(10), 9);
  EXPECT_EQ(list.ListCount(), 1);
}

TEST(GListModel, SelectionStaysWithItsItem) {
  struct Case {
    const char* name;
    int selected;
    int removed;
    int expectedIndex;
    const char* expectedText;
  };
  const std::vector<Case> cases = {
      {"removing the selection clears it", 2, 2, -1, ""},
      {"removing above keeps the same item", 3, 1, 2, "d"},
      {"removing below keeps the index", 1, 3, 1, "b"},
      {"removing nothing changes nothing", 2, 7, 2, "c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GListModel list = MakeList();
    // The items a to e sit at 0 to 4; for example, with 3 ("d") selected, removing 1 moves "d" to
    // 2, and the selection moves with it.
    for (const char* t : {"a", "b", "c", "d", "e"}) list.AddItem(t);
    list.setListIndex(c.selected);
    list.RemoveItem(c.removed);
    EXPECT_EQ(list.ListIndex(), c.expectedIndex);
    if (c.expectedIndex >= 0) {
      EXPECT_EQ(list.List(list.ListIndex()), c.expectedText);
    }
  }

  // A new item sorted in above the selection does not take it over.
  GListModel list = MakeList();
  list.setSorted(true);
  for (const char* t : {"bob", "dan"}) list.AddItem(t);
  // "dan" is selected at index 1; "amy" sorts in at 0, pushing "dan" to 2, and the selection
  // follows; InsertItem at 0 shifts it again to 3.
  list.setListIndex(1);
  list.AddItem("amy");
  EXPECT_EQ(list.List(list.ListIndex()), "dan");
  list.InsertItem("zed", 0);
  EXPECT_EQ(list.List(list.ListIndex()), "dan");
  // ListCount is one past the last item; the selection must end up at -1 either way, whatever
  // setListIndex returns.
  EXPECT_FALSE(list.setListIndex(list.ListCount()) && list.ListIndex() != -1);
  EXPECT_EQ(list.ListIndex(), -1);
}

TEST(GListModel, CustomPictureElements) {
  GListModel list = MakeList();
  std::vector<int> removed;
  list.onElementRemoved = [&](int e) { removed.push_back(e); };
  for (const char* t : {"a", "b", "c", "d"}) list.AddItem(t);  // DefIcon stays -1

  // Elements are numbered from 1, and an item with an element reports its icon as the negated
  // number: item b gets element 1 (icon -1) and c element 2 (icon -2).
  EXPECT_EQ(list.AttachCustomIcon(1), 1);
  EXPECT_EQ(list.AttachCustomIcon(2), 2);
  EXPECT_EQ(list.AttachCustomIcon(1), 1) << "an item reuses its own element";
  EXPECT_EQ(list.ItemIcon(1), -1);
  EXPECT_EQ(list.ItemIcon(2), -2);

  // Items left at DefIcon -1 show no picture, never element 1 of item b.
  const auto rows = list.PlanRows(200);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].element, 0);
  EXPECT_FALSE(rows[0].libraryIcon);
  EXPECT_EQ(rows[1].element, 1);
  EXPECT_EQ(rows[2].element, 2);
  EXPECT_EQ(rows[3].element, 0);

  // Removing the item frees its element; the lowest free number is taken next.
  list.RemoveItem(1);
  // Removing b reports its element 1 as freed; c shifts from index 2 to 1 and keeps element 2, so
  // d's attach gets 1, the lowest free number.
  EXPECT_EQ(removed, std::vector<int>{1});
  EXPECT_EQ(list.ItemIcon(1), -2) << "c moved up with its element";
  EXPECT_EQ(list.ItemElement(1), 2);
  EXPECT_EQ(list.AttachCustomIcon(2), 1);

  // A library icon drops the element; detaching gives DefIcon.
  list.setDefIcon(7);
  // Giving an item a library icon frees its element (2 here); detaching d then frees 1, and d
  // falls back to DefIcon 7.
  list.setItemIcon(1, 3);
  EXPECT_EQ(removed, (std::vector<int>{1, 2}));
  EXPECT_EQ(list.ItemIcon(1), 3);
  list.DetachCustomIcon(2);
  EXPECT_EQ(removed, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(list.ItemIcon(2), 7);
  EXPECT_TRUE(list.Elements().empty());

  list.AttachCustomIcon(0);
  list.AttachCustomIcon(2);
  list.Clear();
  // Clear frees every element still attached, in the order shown: 1 for item 0, then 2 for item 2.
  EXPECT_EQ(removed, (std::vector<int>{1, 2, 1, 1, 2}));
  EXPECT_TRUE(list.Elements().empty());
}

// WidestText measures each item with its own style: bold adds a pixel a character, italic 2 a
// text, and underline and strike add nothing.
TEST(GListModel, WidestText) {
  GListModel list = MakeList();
  list.AddItem("abc");
  list.AddItem("abcdef");
  EXPECT_EQ(list.WidestText(), 42);
  list.setItemStyle(0, kItemBold | kItemItalic | kItemUnderline | kItemStrike);
  EXPECT_EQ(list.WidestText(), 42);  // 3 * 8 + 2 is narrower
  list.setStyleBit(1, kItemBold, true);
  EXPECT_EQ(list.WidestText(), 48);
  list.setStyleBit(1, kItemUnderline, true);
  EXPECT_EQ(list.WidestText(), 48);
  list.InsertItem("a much longer text", 0);
  EXPECT_EQ(list.WidestText(), 18 * 7);
  list.RemoveItem(0);
  EXPECT_EQ(list.WidestText(), 48);
  list.setList(0, "xxxxxxxxxx");
  // After the long text is removed, index 0 is "abc" again with bold and italic, so ten x's
  // measure 10 * 8 + 2 = 82.
  EXPECT_EQ(list.WidestText(), 10 * 8 + 2);
  list.Clear();
  EXPECT_EQ(list.WidestText(), 0);
}

// setBackColor changes only items still without a color of their own, and only an item with its
// own color gets a fill in the drawing pass.
TEST(GListModel, BackColorFollowsOnlyItemsWithoutTheirOwn) {
  GListModel list = MakeList();
  list.AddItem("plain");
  list.AddItem("own");
  list.setItemBColor(1, 0x000000FF);
  list.setBackColor(0x00FFFFFF);
  EXPECT_EQ(list.ItemBColor(0), 0x00FFFFFFL);
  EXPECT_EQ(list.ItemBColor(1), 0x000000FFL);
  const auto rows = list.PlanRows(100);
  EXPECT_FALSE(rows[0].fill);
  EXPECT_TRUE(rows[1].fill);
  EXPECT_EQ(rows[1].fillColor, 0x000000FFL);
}

// Worked for "vertical brings horizontal": 13 rows need 208 pixels of 200, so the vertical bar
// shows and leaves 133 pixels of width; the text is 18 * 7 + 24 = 150, wider than 133, so the
// horizontal bar shows too; vMax is 208 - 183 = 25, hMax is 150 - 133 = 17.
TEST(GListModel, ScrollBarLayout) {
  struct Case {
    const char* name;
    int items;
    int textLen;  // characters of every item
    int w, h;
    bool v, hbar;
    int vMax, hMax;
  };
  // Bars 17 wide / 17 high, rows of 16, XIndent 24, 7 pixels a character.
  const std::vector<Case> cases = {
      {"empty list", 0, 0, 150, 200, false, false, 0, 0},
      {"40 rows in 200 pixels", 40, 3, 150, 200, true, false, 440, 0},
      {"exactly fits", 12, 3, 150, 192, false, false, 0, 0},
      {"wide text only", 2, 30, 150, 200, false, true, 0, 210 + 24 - 150},
      {"both", 40, 30, 150, 200, true, true, 440 + 17, 210 + 24 - 150 + 17},
      // The vertical bar makes the text too wide, which brings the horizontal bar, which in
      // turn needs no more rows.
      {"vertical brings horizontal", 13, 18, 150, 200, true, true, 208 - 200 + 17, 126 + 24 - 150 + 17},
      // The horizontal bar alone takes the rows' room away.
      {"horizontal brings vertical", 12, 30, 150, 192, true, true, 192 - 192 + 17, 210 + 24 - 150 + 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GListModel list = MakeList();
    list.setXIndent(24);
    for (int i = 0; i < c.items; ++i) list.AddItem(std::string(c.textLen, 'a'));
    // The last two arguments are the width of the vertical bar and the height of the horizontal
    // one.
    const GListGeometry g = list.Layout(c.w, c.h, 17, 17);
    EXPECT_EQ(g.vShown, c.v);
    EXPECT_EQ(g.hShown, c.hbar);
    EXPECT_EQ(g.vMax, c.vMax);
    EXPECT_EQ(g.hMax, c.hMax);
    EXPECT_EQ(g.boxWidth, c.w - (c.v ? 17 : 0));
    EXPECT_EQ(g.boxHeight, c.h - (c.hbar ? 17 : 0));
    EXPECT_EQ(g.vLeft, c.w - 17);
    EXPECT_EQ(g.hTop, c.h - 17);
    // vLarge is the bar's height less one row of 16, and hLarge the bar's width less 15, each at
    // least 1.
    EXPECT_EQ(g.vLarge, std::max(1, g.vHeight - 16));
    EXPECT_EQ(g.hLarge, std::max(1, g.hWidth - 15));
  }
}

// 40 rows of 16 make 640 pixels in a box of 200, so the vertical value is held between 0 and 440.
TEST(GListModel, ScrollValuesStayInRange) {
  GListModel list = MakeList();
  for (int i = 0; i < 40; ++i) list.AddItem("x");
  list.Layout(100, 200, 17, 17);
  list.setVValue(1000);
  EXPECT_EQ(list.VValue(), 440);
  list.setVValue(-5);
  EXPECT_EQ(list.VValue(), 0);
  list.setVValue(300);
  for (int i = 0; i < 30; ++i) list.RemoveItem(0);
  // Ten rows are 160 pixels, which fit in 200, so the next Layout pulls the stored 300 back to 0.
  list.Layout(100, 200, 17, 17);
  EXPECT_EQ(list.VValue(), 0) << "ten rows fit: no range left";
}

TEST(GListModel, RowsOfADrawingPass) {
  GListModel list = MakeList();
  list.setXIndent(24);
  for (int i = 0; i < 40; ++i) list.AddItem("user" + std::to_string(i));
  list.Layout(150, 100, 17, 17);
  // 40 is two rows of 16 and 8 pixels more, so drawing starts at row 2, 8 pixels above the box.
  list.setVValue(40);  // two and a half rows up
  list.setListIndex(3);
  const auto rows = list.PlanRows(100);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().index, 2);
  EXPECT_EQ(rows.front().y, -8);
  // Rows are drawn until one starts below the box.
  EXPECT_EQ(rows.back().y, -8 + 16 * static_cast<int>(rows.size() - 1));
  EXPECT_GT(rows.back().y + 16, 100);
  EXPECT_LE(rows.back().y, 100);
  const GListRowPaint& sel = rows[1];
  EXPECT_EQ(sel.index, 3);
  EXPECT_TRUE(sel.fill);
  EXPECT_EQ(sel.fillColor, kListHighlight);
  EXPECT_EQ(sel.textColor, kListHighlightText);
  EXPECT_EQ(rows[0].textColor, kListWindowText);
  EXPECT_FALSE(rows[0].fill);
  // At a horizontal value of 0 the text starts at XIndent; the icon is drawn in the column before
  // it.
  EXPECT_EQ(rows[0].textX, 24);
  EXPECT_TRUE(rows[0].iconInView);
}

TEST(GListModel, IconPlacement) {
  struct Case {
    int xIndent, hValue, y, rowH, picW, picH;
    IconSpot expected;
  };
  // Each picture is centred in the indent and the row and then moved left by the horizontal value;
  // halves round down, as in (10 - 21) / 2 giving a left of -6.
  const std::vector<Case> cases = {
      {24, 0, 0, 16, 16, 16, {4, 0}},   {25, 0, 32, 16, 20, 16, {2, 32}}, {24, 0, -8, 18, 16, 13, {4, -6}},
      {24, 10, 0, 16, 16, 16, {-6, 0}}, {10, 0, 0, 16, 21, 20, {-6, -2}},
  };
  for (const auto& c : cases) {
    const IconSpot spot = PlaceIcon(c.xIndent, c.hValue, c.y, c.rowH, c.picW, c.picH);
    EXPECT_EQ(spot.left, c.expected.left);
    EXPECT_EQ(spot.top, c.expected.top);
  }
  GListModel list = MakeList();
  list.setXIndent(24);
  list.AddItem(std::string(40, 'w'));
  list.Layout(100, 100, 17, 17);
  // Scrolling right by the whole indent moves the icon column out of view and the text to x 0.
  list.setHValue(24);
  EXPECT_FALSE(list.PlanRows(100)[0].iconInView);
  EXPECT_EQ(list.PlanRows(100)[0].textX, 0);
}

TEST(GListModel, MouseRowsAndClicks) {
  GListModel list = MakeList();
  list.setXIndent(24);
  for (int i = 0; i < 5; ++i) list.AddItem("u" + std::to_string(i));

  // A click before any move is no icon click.
  EXPECT_EQ(list.IconClickRow(), -1);

  bool changed = false;
  // 20 / 16 falls in row 1, which becomes the selection; pressing again in the same row reports no
  // change.
  EXPECT_EQ(list.MouseDown(20, &changed), 1);
  EXPECT_TRUE(changed);
  EXPECT_EQ(list.MouseDown(30, &changed), 1);
  EXPECT_FALSE(changed) << "pressing the selection again needs no redraw";
  EXPECT_EQ(list.MouseDown(500, &changed), 1) << "below the last item the selection stays";
  EXPECT_FALSE(changed);
  EXPECT_EQ(list.MouseUp(), 1);

  // x 5 is left of XIndent 24, so it is in the icon column of row 50 / 16 = 3; x 24 is already on
  // the text.
  EXPECT_EQ(list.MouseMove(5, 50), 3);
  EXPECT_EQ(list.IconClickRow(), 3);
  EXPECT_EQ(list.MouseMove(24, 50), 3);
  EXPECT_EQ(list.IconClickRow(), -1) << "on the text, not the icon column";
  EXPECT_EQ(list.MouseMove(5, 100), 1) << "past the items the selection is reported";
  EXPECT_EQ(list.IconClickRow(), -1);

  list.setListIndex(-1);
  // Row 100 / 16 = 6 is past the five items; with a selection the selection is reported instead,
  // and without one the raw row.
  EXPECT_EQ(list.MouseMove(5, 100), 6) << "without a selection the row itself";

  // Scrolled to the end, a point dragged out below the box is past the 256 slots.
  for (int i = 5; i < 256; ++i) list.AddItem("v");
  list.Layout(100, 100, 17, 17);
  // Asking for more than the range clamps to 256 * 16 - 100 = 3996: RowAt(0) is 3996 / 16 = 249,
  // RowAt(99) is 4095 / 16 = 255, and RowAt(100) would be row 256, outside the slots.
  list.setVValue(list.ListCount() * 16);
  EXPECT_EQ(list.VValue(), 256 * 16 - 100);
  EXPECT_EQ(list.RowAt(0), 249);
  EXPECT_EQ(list.RowAt(99), 255);
  EXPECT_EQ(list.RowAt(100), -1);
  EXPECT_EQ(list.MouseDown(100, &changed), list.ListIndex());
  EXPECT_FALSE(changed);
}

TEST(GListModel, AvatarPicturePaths) {
  struct Case {
    const char* path;
    bool ok;
  };
  // Only a plain name directly inside Avatars under the base is accepted, with either slash before
  // it; an empty name, "..", a subfolder, a colon, a control byte, another letter case of the
  // folder, or another folder are all refused.
  const std::vector<Case> cases = {
      {"/opt/q/Avatars/me.bmp", true},      {"/opt/q/Avatars\\me.gif", true},
      {"/opt/q/Avatars/", false},           {"/opt/q/Avatars/../secret.bmp", false},
      {"/opt/q/Avatars/sub/me.bmp", false}, {"/opt/q/Avatars/a:b.bmp", false},
      {"/opt/q/Avatars/me\x01.bmp", false}, {"/opt/q/Avatars/..", false},
      {"/opt/q/avatars/me.bmp", false},     {"/etc/passwd", false},
      {"/opt/q/AvatarsX/me.bmp", false},    {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAvatarPicturePath(c.path, "/opt/q/"), c.ok) << c.path;
  // The base works with or without its trailing slash.
  EXPECT_TRUE(IsAvatarPicturePath("/opt/q/Avatars/me.bmp", "/opt/q"));
}

}  // namespace
}  // namespace quilm
