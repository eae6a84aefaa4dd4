// The watermark page's rules: placement of the logo, centring, the colour edits, the history of
// pictures and the stored value it is read from, and the "WaterMark" document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Edit/WatermarkModel.h"

namespace WatermarkModelTest_cpp {
namespace {

using namespace std::string_literals;

namespace {

// The registry value's bytes for `units` (UTF-16 code units, NULs written out).
std::vector<uint8_t> Bytes(const std::u16string& units) {
    // Registry text is UTF-16 with the low byte first, so u'/' becomes 0x2F, 0x00. Nothing is
    // added at the end, and the tests can therefore cut a value anywhere.
    std::vector<uint8_t> bytes;
    for (char16_t u : units) bytes.push_back(uint8_t(u & 0xFF)), bytes.push_back(uint8_t(u >> 8));
    return bytes;
}

}  // namespace

// The side is a fifth of the shorter side, truncated, with 128 as the lower limit. For 300 x 200 a
// fifth would be 40, so the result is 128.
TEST(WatermarkModel, TheLogoTakesAFifthOfTheShorterSideButNeverLessThan128) {
    const struct {
        int width, height, side;
    } rows[] = {
        {1500, 1000, 200},  // a fifth of 1000
        {640, 800, 128},    // 0.2 x 640 = 128 is not above 128
        {300, 200, 128},
        {1001, 4000, 200},  // 200.2 truncated
        {0, 0, 128},        // no image
    };
    for (const auto& row : rows)
        EXPECT_EQ(WatermarkLogoSide(row.width, row.height), row.side) << row.width << " x " << row.height;
}

// The left edge is (image - watermark) / 2 + 0.5, cut to an integer, and the top likewise. The old
// position does not matter: {7, 9, 135, 137} counts as 128 x 128. The right and bottom edges are
// the new left and top plus the size, so in the third row -49 + 300 = 251.
TEST(WatermarkModel, CentringRoundsHalfUpAndGoesNegativeForALargerWatermark) {
    const struct {
        RECT rect;
        int width, height;
        RECT centred;
    } rows[] = {
        {{0, 0, 200, 200}, 1500, 1000, {650, 400, 850, 600}},
        {{7, 9, 135, 137}, 401, 300, {137, 86, 265, 214}},     // 136.5 -> 137, 86 exactly
        {{0, 0, 300, 200}, 200, 150, {-49, -24, 251, 176}},     // -50 + 0.5 truncates toward zero
        {{0, 0, 32, 32}, 200, 150, {84, 59, 116, 91}},
    };
    for (const auto& row : rows)
        EXPECT_TRUE(CentreWatermark(row.rect, row.width, row.height) == row.centred) << row.width << " x " << row.height;
}

// A picture that already fits is not enlarged, so 40 x 20 stays as it is. Otherwise the longer
// side becomes the box and the other follows: 100 x 300 in 90 gives 30 x 90. For 1000 x 1 the
// height would be 0.1, and it is held at 1 so that the thumbnail does not vanish.
TEST(WatermarkModel, ThumbnailsFitTheBoxByTheirLongerSide) {
    const struct {
        int width, height, side;
        LONG w, h;
    } rows[] = {{40, 20, 100, 40, 20}, {400, 100, 100, 100, 25}, {100, 300, 90, 30, 90}, {1000, 1, 100, 100, 1}};
    for (const auto& row : rows) {
        const SIZE size = WatermarkThumbnailSize(row.width, row.height, row.side);
        EXPECT_EQ(size.cx, row.w) << row.width << " x " << row.height;
        EXPECT_EQ(size.cy, row.h) << row.width << " x " << row.height;
    }
}

// Correcting the text and reading its value are separate. An empty or non-numeric text is left
// standing and reads as 0, so the field can be cleared while typing. For 300 the text becomes 255,
// and the value read from the uncorrected text is 255 as well.
TEST(WatermarkModel, ColourEditsAreHeldTo0To255) {
    const struct {
        const wchar_t* typed;
        const wchar_t* corrected;  // null: the text stands
        int value;
    } rows[] = {
        {L"300", L"255", 255}, {L"-5", L"0", 0}, {L"", nullptr, 0}, {L"128", nullptr, 128}, {L"255", nullptr, 255},
        {L"abc", nullptr, 0},
    };
    for (const auto& row : rows) {
        const auto corrected = CorrectedColourText(row.typed);
        // Both sides say whether a correction is expected: a null pointer in the row stands for an
        // empty optional.
        EXPECT_EQ(corrected.has_value(), row.corrected != nullptr) << "typed " << testing::PrintToString(row.typed);
        if (corrected && row.corrected) {
            EXPECT_EQ(*corrected, row.corrected);
        }
        EXPECT_EQ(ColourTextValue(row.typed), row.value);
    }
}

TEST(WatermarkModel, AFullHistoryLosesItsOldestPictureButKeepsTheLogoFirst) {
    // Builds a full list of ten. With the logo in front the numbering starts at p1, so p1 is the
    // oldest picture there and p0 in the other list.
    auto ten = [](bool logoFirst) {
        std::vector<std::wstring> entries;
        if (logoFirst) entries.push_back(kBuiltInWatermark);
        for (int i = int(entries.size()); i < 10; ++i) entries.push_back(L"/pictures/p" + std::to_wstring(i) + L".png");
        return entries;
    };
    const struct {
        bool logoFirst;
        std::wstring removed;
    } rows[] = {{true, L"/pictures/p1.png"}, {false, L"/pictures/p0.png"}};
    for (const auto& row : rows) {
        WatermarkHistory history(ten(row.logoFirst));
        // The new picture takes the last index, 9, because one entry leaves as it comes in.
        EXPECT_EQ(history.Add(L"/new/n.png"), 9);
        EXPECT_EQ(history.Count(), 10);
        EXPECT_EQ(history.Find(row.removed), -1);
        EXPECT_EQ(history.Entries().back(), L"/new/n.png");
        // Compared in both directions: the logo is at index 0 exactly when the list began with it,
        // so adding must neither move it nor bring it in.
        EXPECT_EQ(history.Find(kBuiltInWatermark) == 0, row.logoFirst);
    }
}

TEST(WatermarkModel, TheSameNameInAnotherFolderIsAnotherEntryShownWithItsFolder) {
    WatermarkHistory history;
    EXPECT_EQ(history.Add(kBuiltInWatermark), 0);
    EXPECT_EQ(history.Add(L"/home/a/logo.png"), 1);
    EXPECT_EQ(history.ShownName(1), L"logo.png") << "no other picture of that name yet";
    EXPECT_EQ(history.Add(L"/home/b/logo.png"), 2);
    // After this call the order is the logo, /home/b, /home/a. Adding an empty path returns -1 and
    // leaves the three entries.
    EXPECT_EQ(history.Add(L"/home/a/logo.png"), 2) << "a known path becomes the newest, not a second entry";
    EXPECT_EQ(history.Add(L""), -1);
    EXPECT_EQ(history.Count(), 3);
    EXPECT_EQ(history.ShownName(0), L"[Lumvue]");
    EXPECT_EQ(history.ShownName(1), L"logo.png (/home/b)");
    EXPECT_EQ(history.ShownName(2), L"logo.png (/home/a)");
    // The folder is shown while two entries share a file name. Once /home/a is removed the name is
    // unique, and the short form returns.
    history.Remove(2);
    EXPECT_EQ(history.ShownName(1), L"logo.png");
}

TEST(WatermarkModel, TheStoredHistoryIsReadUpToItsLastCompleteEntry) {
    // The s suffix keeps the NULs inside the literal; a string built from the plain pointer would
    // end at the first one. The two NULs written at the end are the end of the last entry and the
    // closing empty string.
    const std::u16string whole = u"[Lumvue]\0/p/a.png\0/p/b.png\0\0"s;
    std::u16string eleven;
    // The names run from a.png to k.png. The eleventh, k.png, is left out on reading.
    for (int i = 0; i < 11; ++i) eleven += u"/p/" + std::u16string(1, char16_t(u'a' + i)) + u".png" + u'\0';
    eleven += u'\0';
    // An entry may have up to 32,767 units, and reading then continues with the next one. One unit
    // more stops the reading, and the entries before it are kept.
    const std::u16string longest = std::u16string(32767, u'x') + u'\0' + u"/p/c.png" + u'\0';
    const std::u16string tooLong = u"/p/a.png"s + u'\0' + std::u16string(32768, u'x') + u'\0';
    std::vector<uint8_t> odd = Bytes(whole);
    // The half NUL belongs to the closing empty string, so b.png still has its own terminator and
    // is read.
    odd.pop_back();  // the last NUL cut in half
    // /p/b has no NUL and is dropped, and the extra byte does not make a whole unit.
    std::vector<uint8_t> cutInEntry = Bytes(u"/p/a.png\0/p/b"s);
    cutInEntry.push_back(0x41);  // and an odd byte
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<std::wstring> entries;
    } rows[] = {
        {"whole", Bytes(whole), {L"[Lumvue]", L"/p/a.png", L"/p/b.png"}},
        {"no final NUL", Bytes(u"[Lumvue]\0/p/a.png\0/p/b.png"s), {L"[Lumvue]", L"/p/a.png"}},
        {"odd byte count", odd, {L"[Lumvue]", L"/p/a.png", L"/p/b.png"}},
        {"cut inside an entry", cutInEntry, {L"/p/a.png"}},
        {"eleven entries", Bytes(eleven),
         {L"/p/a.png", L"/p/b.png", L"/p/c.png", L"/p/d.png", L"/p/e.png", L"/p/f.png", L"/p/g.png", L"/p/h.png",
          L"/p/i.png", L"/p/j.png"}},
        {"an entry of 32,767", Bytes(longest), {std::wstring(32767, L'x'), L"/p/c.png"}},
        {"an entry of 32,768", Bytes(tooLong), {L"/p/a.png"}},
        {"empty", {}, {}},
        {"a lone byte", {0x41}, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ParseWatermarkHistory(row.bytes.data(), row.bytes.size()), row.entries) << row.name;
}

TEST(WatermarkModel, SettingsDocumentsAreReadAsOutsideInput) {
    // The first part is a round trip. The rectangle starts at -10, which must survive because a
    // watermark may stand partly outside the image.
    WatermarkSettings written;
    written.blendMode = 3, written.opacity = 40, written.fileName = L"/home/a/logo.png";
    written.applyTransColour = 1, written.transColour = 0x00112233, written.rect = {-10, 5, 90, 55};
    written.keepAspect = 1;
    const WatermarkSettings read = ReadWatermarkSettings(WriteWatermarkSettings(written));
    EXPECT_EQ(read.blendMode, 3);
    EXPECT_EQ(read.opacity, 40);
    EXPECT_EQ(read.fileName, written.fileName);
    EXPECT_EQ(read.applyTransColour, 1);
    EXPECT_EQ(read.applyAlphaChannel, 0);
    EXPECT_EQ(read.transColour, COLORREF(0x00112233));
    EXPECT_TRUE(read.rect == written.rect);
    EXPECT_EQ(read.keepAspect, 1);

    // The rows supply just the parameters, and these two strings put the same command document
    // around them.
    const std::wstring head = L"<?xml version=\"1.0\"?><command><name>WaterMark</name><parameters>";
    const std::wstring tail = L"</parameters></command>";
    // A missing or unusable parameter takes its default without spoiling the others. Numbers are
    // held to their range: opacity 500 becomes 100, blend mode 99 becomes 15, a flag of 7 becomes
    // 1, and a colour of -1 keeps its lower 24 bits, 0x00FFFFFF. For the built-in logo the two
    // flags are forced, whatever the document says.
    const struct {
        const char* name;
        std::wstring body;
        WatermarkSettings expected;
    } rows[] = {
        {"the logo always by its alpha channel",
         L"<string id=\"Filename\">[Lumvue]</string><int id=\"ApplyAlphaChannel\">0</int><int id=\"ApplyTransColor\">1</int>",
         {0, 100, L"[Lumvue]", 0, 1, 0, kDefaultWatermarkRect, 0}},
        {"no Rect: the default place, not centred", L"<string id=\"Filename\">/a.png</string>",
         {0, 100, L"/a.png", 0, 0, 0, {0, 0, 128, 128}, 0}},
        {"no Filename: no picture", L"<int id=\"Opacity\">70</int>", {0, 70, L"", 0, 0, 0, kDefaultWatermarkRect, 0}},
        {"values held to their ranges",
         L"<int id=\"Opacity\">500</int><int id=\"BlendMode\">99</int><int id=\"ApplyTransColor\">7</int>"
         L"<int id=\"TransColor\">-1</int>",
         {15, 100, L"", 1, 0, 0x00FFFFFF, kDefaultWatermarkRect, 0}},
        {"a rectangle that does not scan", L"<string id=\"Rect\">1,2,x,4</string>",
         {0, 100, L"", 0, 0, 0, kDefaultWatermarkRect, 0}},
        {"a rectangle without size", L"<string id=\"Rect\">10,10,10,40</string>",
         {0, 100, L"", 0, 0, 0, kDefaultWatermarkRect, 0}},
    };
    for (const auto& row : rows) {
        const WatermarkSettings s = ReadWatermarkSettings(head + row.body + tail);
        EXPECT_EQ(s.blendMode, row.expected.blendMode) << row.name;
        EXPECT_EQ(s.opacity, row.expected.opacity) << row.name;
        EXPECT_EQ(s.fileName, row.expected.fileName) << row.name;
        EXPECT_EQ(s.applyTransColour, row.expected.applyTransColour) << row.name;
        EXPECT_EQ(s.applyAlphaChannel, row.expected.applyAlphaChannel) << row.name;
        EXPECT_EQ(s.transColour, row.expected.transColour) << row.name;
        EXPECT_TRUE(s.rect == row.expected.rect) << row.name;
    }
    // Text that cannot be parsed gives the default settings: full opacity and no picture.
    const WatermarkSettings garbage = ReadWatermarkSettings(L"<<not a document");
    EXPECT_EQ(garbage.opacity, 100);
    EXPECT_TRUE(garbage.fileName.empty());
}

}  // namespace
}  // namespace WatermarkModelTest_cpp
