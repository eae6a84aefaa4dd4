/*
 * Checks EXIF items and tables in memory, without files or tools. Entries go from a raw chain into
 * a sorted table and back, and items are formatted for display, parsed from text and read as
 * numbers or dates. The larger groups are lists of cases run by one loop, so a further case is
 * usually just another row. Values and Chars build the raw bytes for a row, and S fetches expected
 * texts by resource id from a string module that the tests share.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/ResourceModule.h"
#include "Metadata/ExifBlock.h"
#include "Metadata/ExifMetadata.h"
#include "Metadata/MetadataStrings.h"

namespace ExifMetadataTests_cpp {
namespace {
namespace {

// The module is filled on the first call and never deleted, so the pointer remains valid for every
// later test.
const ResourceModule* Strings() {
    static ResourceModule* module = [] {
        auto* m = new ResourceModule;
        AddMetadataStrings(*m);
        return m;
    }();
    return module;
}

// Expected texts looked up by id check that the formatter chose the right string, and they do not
// break when its wording changes.
std::wstring S(UINT id) { return LoadResourceString(Strings(), id); }

// Copies the numbers in the machine's own byte order, which is how items hold their values. Two
// uint32_t make one rational, numerator first.
template <class T>
std::vector<uint8_t> Values(std::initializer_list<T> values) {
    std::vector<uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

// A plain literal ends at its first NUL here, so rows with NULs inside pass a std::string with an
// explicit length. A length one above the letters, as in ("A", 2), takes in the terminator.
std::vector<uint8_t> Chars(std::string_view s) { return {s.begin(), s.end()}; }

TEST(ExifTable, KeepsTagOrderAndBuildsTheChainBackwards) {
    ExifRawEntry* chain = nullptr;
    for (const uint16_t tag : {uint16_t(34850), uint16_t(271), uint16_t(306)}) {
        ExifRawEntry* e = md::NewExifEntry(tag, md::kAscii, "x", 2);
        // Each new entry goes in front, so the chain runs 306, 271, 34850 and is in neither tag
        // order nor the order of the list.
        e->next = chain;
        chain = e;
    }
    ExifMetadata table(chain);
    // The chain is freed before the table is looked at, so the table must hold copies of its own.
    md::FreeExifChain(chain);
    ASSERT_EQ(table.GetCount(), 3u);
    EXPECT_EQ(table.GetAt(0)->tag, 271);
    EXPECT_EQ(table.GetAt(1)->tag, 306);
    EXPECT_EQ(table.GetAt(2)->tag, 34850);
    // The new chain belongs to the caller and runs from the highest tag to the lowest, the reverse
    // of the table.
    ExifRawEntry* back = table.BuildRawChain();
    std::vector<uint16_t> order;
    for (const ExifRawEntry* e = back; e; e = e->next) order.push_back(e->tag);
    md::FreeExifChain(back);
    EXPECT_EQ(order, (std::vector<uint16_t>{34850, 306, 271}));
}

TEST(ExifTable, TagNamesGroupsAndFlags) {
    EXPECT_EQ(GetExifTagNameID(1), 35001u);
    EXPECT_EQ(GetExifTagNameID(45082), 35090u);
    EXPECT_EQ(GetExifTagNameID(41986), 35115u);
    EXPECT_EQ(GetExifTagNameID(42016), 35123u);
    // An unknown tag has the name id 0, and GetExifTagName then falls back to the tag's four hex
    // digits.
    EXPECT_EQ(GetExifTagNameID(0x1234), 0u);
    EXPECT_EQ(GetExifTagName(Strings(), 271), L"Camera maker");
    EXPECT_EQ(GetExifTagName(Strings(), 0x1234), L"1234");
    int group = -1;
    EXPECT_TRUE(GetExifTagGroup(45056, group));
    EXPECT_EQ(group, 7);
    // Tags near each other may be in different groups: 45056 is in 7 and 45060 in 3, so a group
    // cannot be told from a range of numbers.
    EXPECT_TRUE(GetExifTagGroup(45060, group));
    EXPECT_EQ(group, 3);
    EXPECT_TRUE(GetExifTagGroup(33434, group));
    EXPECT_EQ(group, 2);
    EXPECT_FALSE(GetExifTagGroup(0x1234, group));
    EXPECT_EQ(ExifMetadataItem(40962, md::kLong).GetFlags(), 4u);
    EXPECT_EQ(ExifMetadataItem(306, md::kAscii).GetFlags(), 2u);
    EXPECT_TRUE(ExifMetadataItem(45069, md::kRational).IsBasicTag());
    EXPECT_FALSE(ExifMetadataItem(45070, md::kAscii).IsBasicTag());
    wchar_t name[32];
    EXPECT_TRUE(GetExifTypeName(Strings(), 5, name, 32));
    EXPECT_EQ(std::wstring(name), L"Rational");
    // True with an empty name: the call succeeds for type 11 although there is no text to show, so
    // a caller must not take true for a non-empty name.
    EXPECT_TRUE(GetExifTypeName(Strings(), 11, name, 32));
    EXPECT_EQ(std::wstring(name), L"");
}

// One row of the display test: an item made of the tag, type and raw bytes must format as the
// expected text.
struct FormatCase {
    uint16_t tag;
    uint16_t type;
    // The item gets no separate count, so the length of these bytes decides it: 8 bytes of a
    // rational are one value and 24 are three.
    std::vector<uint8_t> bytes;
    std::wstring expected;
};

// Covers the usual text of many tags and also the ways out: a zero denominator gives a fixed text
// or an empty one, bytes without a known meaning are shown as a hex list, and a number without a
// name is shown as it is.
TEST(ExifFormat, DisplayTexts) {
    // Tags 37378 and 37377 hold powers of two: an aperture of 3 is 2^(3/2), shown as f/2.8, a
    // shutter value of 8 is 1/256 s and one of -1 is 2 s. Coordinates carry fractions downwards,
    // so 5123/100 minutes become 51' and 0.23 * 60 = 13.8". The flash value is a bit field whose
    // parts each add a text.
    const std::vector<FormatCase> cases = {
        {33434, md::kRational, Values<uint32_t>({1, 250}), L"1/250 s"},
        {33434, md::kRational, Values<uint32_t>({10, 1}), L"10 s"},
        {33437, md::kRational, Values<uint32_t>({28, 10}), L"f/2.8"},
        {37378, md::kRational, Values<uint32_t>({2, 1}), L"f/2"},
        {37378, md::kRational, Values<uint32_t>({3, 1}), L"f/2.8"},
        {37378, md::kRational, Values<uint32_t>({3, 0}), S(35407)},
        {37377, md::kSRational, Values<int32_t>({8, 1}), L"1/256 s"},
        {37377, md::kSRational, Values<int32_t>({-1, 1}), L"2.000000 s"},
        {37377, md::kSRational, Values<int32_t>({INT_MIN, 0}), S(35407)},
        {37379, md::kSRational, Values<int32_t>({-1, 1}), S(35174)},
        {37382, md::kRational, Values<uint32_t>({0xFFFFFFFF, 1}), S(35407)},
        {37382, md::kRational, Values<uint32_t>({5, 2}), L"2.5 m"},
        {258, md::kShort, Values<uint16_t>({1, 2, 3}), L"(1,2,3)"},
        {258, md::kShort, Values<uint16_t>({1, 2}), L"(1,2)"},
        {282, md::kRational, Values<uint32_t>({72, 0}), S(35407)},
        {282, md::kSRational, Values<int32_t>({-1, 3}), L"-1/3"},
        {36864, md::kUndefined, Chars("0220"), L"2.2"},
        {36864, md::kUndefined, Chars("0230"), L"2.3"},
        {36864, md::kUndefined, {0, 2, 'A', 0}, L"(00,02,41,00)"},
        {40960, md::kUndefined, Chars("0221"), L"2.21"},
        {37121, md::kUndefined, {1, 2, 3, 0}, L"YCbCr"},
        {37121, md::kUndefined, {1, 2, 3, 9}, L"(01,02,03,09)"},
        {40961, md::kShort, Values<uint16_t>({0xFFFF}), S(35203)},
        {40961, md::kShort, Values<uint16_t>({2}), S(37812)},
        {37383, md::kShort, Values<uint16_t>({255}), S(35181)},
        {274, md::kShort, Values<uint16_t>({9}), L"9"},
        {274, md::kLong, Values<uint32_t>({6}), L"6"},
        {37510, md::kUndefined, Chars(std::string("ASCII\0\0\0abc", 11)), L"abc"},
        {37510, md::kUndefined, Chars(std::string("UNICODE\0h\0\xE9\0", 12)), L"h\u00E9"},
        {37510, md::kUndefined, Chars(std::string("\0\0\0\0\0\0\0\0caf\xE9", 12)), L"caf\u00E9"},
        {37510, md::kUndefined, Chars(std::string("JIS\0\0\0\0\0\x93\xfa", 10)), L"\u65E5"},
        {37510, md::kUndefined, Chars(std::string("OTHER\0\0\0abc", 11)), L""},
        {37385, md::kShort, Values<uint16_t>({0x19}), S(35214) + L" " + S(35220)},
        {37385, md::kShort, Values<uint16_t>({0x45}), S(35214) + L", " + S(35217) + L" " + S(35221)},
        {41989, md::kShort, Values<uint16_t>({0}), S(35174)},
        {41989, md::kShort, Values<uint16_t>({35}), L"35 mm"},
        {40962, md::kLong, Values<uint32_t>({640}), L"640 pixels"},
        {37396, md::kShort, Values<uint16_t>({10, 20}), S(35241) + L" x= 10, y= 20"},
        {37396, md::kShort, Values<uint16_t>({10, 20, 0xFFFF}), S(35242) + L" x= 10, y= 20, d= -1"},
        {45058, md::kRational, Values<uint32_t>({48, 1, 51, 1, 30, 1}), L"48, 51' 30\""},
        {45058, md::kRational, Values<uint32_t>({48, 1, 5123, 100, 0, 1}), L"48, 51' 13.8\""},
        {45058, md::kRational, Values<uint32_t>({48, 1, 51, 0, 30, 1}), L""},
        {45063, md::kRational, Values<uint32_t>({14, 1, 5, 1, 30, 1}), L"14: 5:30"},
        {45061, md::kByte, {1}, S(35245)},
        {45065, md::kAscii, Chars(std::string("A", 2)), S(35246)},
        {45068, md::kAscii, Chars(std::string("X", 2)), L"X"},
        {41728, md::kUndefined, {3}, S(35257)},
        {271, md::kAscii, Chars(std::string("Caf\xE9", 5)), L"Caf\u00E9"},
        {0x9209, md::kDouble, Values<double>({0.5}), L"0.5"},
        {0x9209, md::kSByte, {0xFF}, L"-1"},
    };
    for (const FormatCase& c : cases) {
        // The byte length is given explicitly, so texts without a terminator and values with zeros
        // inside reach the item complete.
        ExifMetadataItem e(c.tag, c.type, c.bytes.data(), int64_t(c.bytes.size()));
        EXPECT_EQ(e.FormatValue(Strings()), c.expected) << c.tag << " " << c.type;
    }
}

TEST(ExifFormat, GpsCoordinateWithItsLetterOwnsAllItsBytes) {
    ExifMetadataItem e(45058, md::kRational);
    e.SetGpsCoordinate(48, 1, 51, 1, 30, 1, 'n');
    // The letter takes a fourth rational's place after the three of the coordinate: 4 * 8 = 32
    // bytes, with the letter at 3 * 8 = 24. It is stored as given and shown in upper case.
    EXPECT_EQ(e.count, 4u);
    EXPECT_EQ(md::ExifValueSize(e), 32u);
    EXPECT_EQ(e.Bytes()[24], 'n');
    EXPECT_EQ(e.FormatValue(Strings()), L"48, 51' 30\"N");
    // Every consumer copies type size x count bytes; under ASan an over-read shows here.
    ExifRawEntry* copy = md::CopyExifEntry(e);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(md::ExifValueBytes(*copy), e.Bytes(), 32), 0);
    md::FreeExifEntry(copy);
    // Without a letter the count goes back to the three rationals.
    e.SetGpsCoordinate(48, 1, 51, 1, 30, 1, 0);
    EXPECT_EQ(e.count, 3u);
}

TEST(ExifFormat, TextThatDoesNotFitIsCutAndReported) {
    const std::vector<uint8_t> v = Values<uint16_t>({100, 200, 300});
    ExifMetadataItem e(258, md::kShort, v.data(), int64_t(v.size()));
    // Eight places hold seven characters and the terminator. After "(100," two are left, too few
    // for "200", so the text ends before that number instead of splitting it.
    wchar_t buffer[8];
    EXPECT_FALSE(e.FormatValue(buffer, 8, Strings()));
    EXPECT_EQ(std::wstring(buffer), L"(100,");
    wchar_t whole[16];
    EXPECT_TRUE(e.FormatValue(whole, 16, Strings()));
    EXPECT_EQ(std::wstring(whole), L"(100,200,300)");
    // Five bytes are shorter than the eight-byte character code at the start of a comment, so
    // formatting fails.
    ExifMetadataItem comment(37510, md::kUndefined, "ASCII", 5);
    EXPECT_FALSE(comment.FormatValue(whole, 16, Strings()));
}

// One row of the parsing test. The ok flag applies to both ParseNarrowValue and SetFromNarrowText,
// which must agree on every text.
struct ParseCase {
    uint16_t type;
    uint16_t tag;
    const char* text;
    bool ok;
    const char* back;  // FormatValueAt of the parsed value
};

TEST(ExifParse, EachTypeTakesOnlyItsOwnRange) {
    // The rows sit on both sides of each type's limits. Rationals need a slash and two numbers,
    // and 1/0 is accepted because a zero denominator matters only when the value is read.
    // Exponents are refused for floats. An undefined item takes a single digit if its tag is one
    // that allows it: 37121 does, 258 does not.
    const std::vector<ParseCase> cases = {
        {md::kShort, 258, "70000", false, ""},      {md::kShort, 258, "65535", true, "65535"},
        {md::kShort, 258, "-1", false, ""},         {md::kShort, 258, "12a", false, ""},
        {md::kShort, 258, "", false, ""},           {md::kByte, 258, "256", false, ""},
        {md::kByte, 258, "255", true, "255"},       {md::kLong, 258, "4294967295", true, "4294967295"},
        {md::kLong, 258, "4294967296", false, ""},  {md::kSShort, 258, "-32768", true, "-32768"},
        {md::kSShort, 258, "32768", false, ""},     {md::kSShort, 258, "+5", true, "5"},
        {md::kSLong, 258, "-2147483648", true, "-2147483648"},
        {md::kSLong, 258, "2147483648", false, ""}, {md::kSLong, 258, "0000", true, "0"},
        {md::kSByte, 258, "-129", false, ""},       {md::kSByte, 258, "-128", true, "-128"},
        {md::kRational, 258, "1/0", true, "1/0"},   {md::kRational, 258, "3/x", false, ""},
        {md::kRational, 258, "-1/2", false, ""},    {md::kRational, 258, "12", false, ""},
        {md::kSRational, 258, "-1/2", true, "-1/2"}, {md::kUndefined, 37121, "5", true, "5"},
        {md::kUndefined, 37121, "12", false, ""},   {md::kUndefined, 258, "5", false, ""},
        {md::kFloat, 258, "1.5", true, "1.5"},      {md::kFloat, 258, "1e5", false, ""},
        {md::kFloat, 258, "1.2.3", false, ""},      {md::kDouble, 258, "-0.25", true, "-0.25"},
        {md::kDouble, 258, ".", false, ""},
    };
    for (const ParseCase& c : cases) {
        ExifMetadataItem e(c.tag, c.type);
        // Eight bytes are enough for one value of the largest types here, a rational or a double.
        uint8_t out[8] = {};
        EXPECT_EQ(e.ParseNarrowValue(out, c.text), c.ok) << c.type << " " << c.text;
        ExifMetadataItem set(c.tag, c.type);
        EXPECT_EQ(set.SetFromNarrowText(c.text), c.ok) << c.type << " " << c.text;
        char back[64] = "";
        if (c.ok) {
            EXPECT_EQ(set.count, 1u);
            EXPECT_TRUE(set.FormatValueAt(back, sizeof back, 0));
            EXPECT_STREQ(back, c.back) << c.type << " " << c.text;
        } else {
            // A refused text must leave the new item without a value.
            EXPECT_EQ(set.count, 0u) << c.type << " " << c.text;
        }
    }
}

TEST(ExifParse, SettersFromText) {
    ExifMetadataItem comment(37510, md::kUndefined);
    EXPECT_TRUE(comment.SetFromWideText(L"h\u00E9!", 3));
    EXPECT_EQ(comment.type, md::kUndefined);
    // Eight bytes of character code and two per character, without a terminator: 8 + 2 * 3 = 14,
    // even where wchar_t is four bytes wide.
    EXPECT_EQ(comment.count, 8u + 2 * 3);
    EXPECT_EQ(comment.FormatValue(Strings()), L"h\u00E9!");

    ExifMetadataItem narrow(37510, md::kUndefined);
    // Narrow text is taken as UTF-8, so the four bytes after "gr" come back as two letters.
    EXPECT_TRUE(narrow.SetFromNarrowText("gr\xC3\xBC\xC3\x9F"));
    EXPECT_EQ(narrow.FormatValue(Strings()), L"gr\u00FC\u00DF");

    ExifMetadataItem iso(34855, md::kShort);
    // 70000 does not fit the 16 bits of a short, so the text is refused rather than cut.
    EXPECT_FALSE(iso.SetFromWideText(L"70000", 5));
    EXPECT_TRUE(iso.SetFromWideText(L"400", 3));
    int32_t v = 0;
    EXPECT_TRUE(iso.GetInt(v));
    EXPECT_EQ(v, 400);
    EXPECT_FALSE(iso.SetFromWideText(L"x", 1));
    EXPECT_TRUE(iso.GetInt(v));  // a refused text leaves the value
    EXPECT_EQ(v, 400);

    ExifMetadataItem source(0xA300, md::kUndefined);
    // The digit is stored as the number 3, not as its character, since the item shows the same
    // text as a single byte 3. The unknown tag below has no such rule and refuses it.
    EXPECT_TRUE(source.SetFromNarrowText("3"));
    EXPECT_EQ(source.FormatValue(Strings()), S(35257));
    ExifMetadataItem other(0x9999, md::kUndefined);
    EXPECT_FALSE(other.SetFromNarrowText("3"));

    ExifMetadataItem bits(258, md::kShort);
    // Entries that are empty or not numbers are skipped, leaving two values. An empty list clears
    // the item and succeeds, while a list without one usable entry fails.
    EXPECT_TRUE(bits.SetFromTextList({"8", "", "x", "16"}));
    EXPECT_EQ(bits.FormatValue(Strings()), L"(8,16)");
    EXPECT_TRUE(bits.SetFromTextList({}));
    EXPECT_EQ(bits.count, 0u);
    EXPECT_FALSE(bits.SetFromTextList({"x"}));

    ExifMetadataItem text(271, md::kAscii);
    text.SetAsciiFromWide(L"Gr\u00FC\u00DFe");
    // The literal is split because a hex escape would otherwise take the following e as another
    // digit.
    EXPECT_STREQ(text.GetAsciiText(), "Gr\xC3\xBC\xC3\x9F" "e");
}

TEST(ExifRead, NumbersAndDates) {
    int32_t i = 0;
    double d = 0;
    {
        ExifMetadataItem e(0x9204, md::kSRational);
        // This quotient is 2147483648, one above INT_MAX, and a plain 32-bit division would
        // overflow. GetInt gives the nearest value that fits, and GetDouble the exact one.
        e.SetSRational(INT_MIN, -1);
        EXPECT_TRUE(e.GetInt(i));  // no trap
        EXPECT_EQ(i, INT_MAX);
        EXPECT_TRUE(e.GetDouble(d));
        EXPECT_DOUBLE_EQ(d, 2147483648.0);
        e.SetSRational(-7, 2);
        EXPECT_TRUE(e.GetInt(i));
        // The result is cut towards zero: -7/2 is -3.5 and gives -3, not -4.
        EXPECT_EQ(i, -3);
        e.SetSRational(1, 0);
        EXPECT_FALSE(e.GetInt(i));
        EXPECT_FALSE(e.GetDouble(d));
    }
    {
        ExifMetadataItem e(282, md::kRational);
        e.SetRational(7, 2);
        EXPECT_TRUE(e.GetInt(i));
        EXPECT_EQ(i, 3);
        // A float far outside the range of an int is refused, unlike the rational above, which was
        // limited to INT_MAX.
        e.SetFloat(1e20f);
        EXPECT_FALSE(e.GetInt(i));
        ExifMetadataItem text(0x9999, md::kAscii, "-42", -1);
        EXPECT_TRUE(text.GetInt(i));
        EXPECT_EQ(i, -42);
        EXPECT_EQ(text.count, 4u);
    }
    // The expected day of the week is 0 in the rows because the reader does not work it out from
    // the date.
    struct DateCase {
        uint16_t tag;
        const char* text;
        bool ok;
        SYSTEMTIME expected;
    };
    // Tag 306 needs both date and time, while 0xB01D takes a date alone and leaves the time at
    // zero. A field of blanks between the colons counts as no date.
    const DateCase dates[] = {
        {306, "2004:05:06 12:34:56", true, {2004, 5, 0, 6, 12, 34, 56, 0}},
        {306, "2004:05:06", false, {}},
        {0xB01D, "2004:05:06", true, {2004, 5, 0, 6, 0, 0, 0, 0}},
        {306, "2004:05:06 12:34:xx", false, {}},
        {306, "    :  :     :  :  ", false, {}},
    };
    for (const DateCase& c : dates) {
        ExifMetadataItem e(c.tag, md::kAscii, c.text, -1);
        // Cleared for each row, so a member that the reader leaves alone compares as zero.
        SYSTEMTIME st{};
        EXPECT_EQ(e.GetDateTime(st), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(st, c.expected) << c.text;
        }
    }
    wchar_t text[16];
    ExifMetadataItem status(45065, md::kAscii, "A", -1);
    EXPECT_TRUE(status.GetValueText(text, 16));
    EXPECT_EQ(std::wstring(text), L"A");
    ExifMetadataItem orientation(274, md::kLong);
    EXPECT_TRUE(orientation.GetValueText(text, 16));  // a tag of the set, though the type does not fit
    EXPECT_EQ(std::wstring(text), L"");
    // The camera maker is not in the set of tags this call handles, so it fails, whereas the
    // orientation above succeeds with an empty text.
    EXPECT_FALSE(ExifMetadataItem(271, md::kAscii).GetValueText(text, 16));
}

}  // namespace
}  // namespace
}  // namespace ExifMetadataTests_cpp
