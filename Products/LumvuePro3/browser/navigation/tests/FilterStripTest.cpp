// The strip's layout at the widths where its rules change, the tip's length, the quick search
// history's rules, and the stored path history against bytes packed by an independent writer.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "BrowserNavigation/FilterStrip.h"
#include "BrowserNavigation/PathHistory.h"

namespace FilterStripTest_cpp {
namespace {
namespace {

int Left(const RECT& r) { return r.left; }
// The right edge is exclusive, so the difference is the width itself, with nothing to add.
int Width(const RECT& r) { return r.right - r.left; }

TEST(FilterStrip, LayoutAtTheWidthsWhereTheRulesChange) {
    struct Case {
        int width;
        bool quick, button;
        // Expected left edges and widths. A row without a quick search or a button has 0 in those
        // columns, and the loop does not read them.
        int pathX, pathW, quickX, quickW, buttonX;
        // At 522 the rule would leave 516 - 403 = 113, so a need of 140 pulls the path box down to
        // 373. At 500 a need of 300 would leave the path box 191, so it stops at 246 and the
        // prompt gets only 245.
        int quickNeeds = 0;  // what the quick search box needs for its prompt
    };
    // Together with a margin of 6 the button costs the path box 46, which the rows below spell out
    // as subtractions.
    constexpr int kButton = 40;
    // Three pixels stay free on the left and six on the right. At 600 the path box holds its 400
    // and the quick search gets 594 - 403 = 191; at 601 the quick search holds 200 and the path
    // box gets 595 - 203 = 392. At 409 nothing is left for the quick search, so the path box runs
    // on to the margin with 403.
    const Case cases[] = {
        {600, true, false, 3, 400, 403, 191, 0},
        {700, true, false, 3, 491, 494, 200, 0},
        {601, true, false, 3, 392, 395, 200, 0},
        {400, true, false, 3, 394, 397, 0, 0},
        {409, true, false, 3, 403, 406, 0, 0},
        {410, true, false, 3, 400, 403, 1, 0},
        {600, false, false, 3, 594, 0, 0, 0},
        {250, false, false, 3, 244, 0, 0, 0},
        // The button takes its width and a margin from the path box only.
        {700, true, true, 3, 491 - 46, 448, 200, 700 - 46},
        {600, false, true, 3, 600 - 52, 0, 0, 600 - 46},
        // A prompt wider than the rule leaves it takes from the 400 of the path box, down to half
        // the strip; a prompt that fits and a wide strip keep the rule's widths.
        {522, true, false, 3, 373, 376, 140, 0, 140},
        {600, true, false, 3, 400, 403, 191, 0, 140},
        {700, true, false, 3, 491, 494, 200, 0, 300},
        {410, true, false, 3, 261, 264, 140, 0, 140},
        {500, true, false, 3, 246, 249, 245, 0, 300},
        {522, true, true, 3, 373 - 46, 330, 140, 522 - 46, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " quick " << c.quick << " button " << c.button << " needs "
                                        << c.quickNeeds);
        // The 22 is the height of the boxes, so the path box spans 3 to 25 at each width.
        const FilterStripLayout out = LayoutFilterStrip(c.width, 22, c.quick, c.button, kButton, c.quickNeeds);
        EXPECT_EQ(Left(out.pathBox), c.pathX);
        EXPECT_EQ(Width(out.pathBox), c.pathW);
        EXPECT_EQ(out.pathBox.top, 3);
        EXPECT_EQ(out.pathBox.bottom, 25);
        if (c.quick) {
            EXPECT_EQ(Left(out.quickSearch), c.quickX);
            EXPECT_EQ(Width(out.quickSearch), c.quickW);
        } else {
            // A part that is not asked for comes back as an all-zero rectangle. One that is asked
            // for but squeezed out, as at 400, has width 0 and still a real position.
            EXPECT_EQ(out.quickSearch, RECT{});
        }
        if (c.button) {
            EXPECT_EQ(Left(out.button), c.buttonX);
            EXPECT_EQ(Width(out.button), kButton);
        } else {
            EXPECT_EQ(out.button, RECT{});
        }
    }
}

TEST(FilterStrip, TipHoldsTheFirst519Characters) {
    EXPECT_EQ(FilterTipText(L"Rome"), L"Rome");
    const std::wstring exact(519, L'a');
    EXPECT_EQ(FilterTipText(exact), exact);
    // Two characters past the limit: the text is cut at 519 with no ellipsis or other mark added.
    const std::wstring longer = std::wstring(519, L'b') + L"cd";
    EXPECT_EQ(FilterTipText(longer), std::wstring(519, L'b'));
}

TEST(FilterStrip, QuickSearchHistoryKeepsTheNewSpellingOnTopAndTenStored) {
    std::vector<std::wstring> searches;
    AddQuickSearch(searches, L"rome");
    AddQuickSearch(searches, L"paris");
    // The same word in another case replaces the old entry and moves to the front, so the list
    // stays at two. An empty search changes nothing.
    AddQuickSearch(searches, L"Rome");
    EXPECT_EQ(searches, (std::vector<std::wstring>{L"Rome", L"paris"}));
    AddQuickSearch(searches, L"");
    EXPECT_EQ(searches.size(), 2u);
    AddQuickSearch(searches, L"\u00e9t\u00e9");
    // Case is ignored beyond ASCII too: the capital É must match the small one.
    AddQuickSearch(searches, L"\u00c9T\u00c9");
    EXPECT_EQ(searches.front(), L"\u00c9T\u00c9");
    EXPECT_EQ(searches.size(), 3u);

    searches.clear();
    // Eleven searches, w0 to w10, are one more than is stored. The newest is in front, so the
    // oldest, w0, is the one left out.
    for (int i = 0; i < 11; ++i) AddQuickSearch(searches, L"w" + std::to_wstring(i));
    const std::vector<std::wstring> stored = StoredQuickSearches(searches);
    ASSERT_EQ(stored.size(), 10u);
    EXPECT_EQ(stored.front(), L"w10");
    EXPECT_EQ(stored.back(), L"w1");
}

// The bytes of a history, packed by Python's struct module: the path "/tmp/é" (kind 1), an
// item-id list of one item "a" (kind 2), then the end mark.
std::string PythonPackedHistory() {
    // Each record is a kind byte, a 32-bit little-endian length, the data and two zero bytes. The
    // length counts UTF-16 units for a path (6 here, 12 bytes) but bytes for an item-id list (5
    // here). In the list, the item's own size of 3 includes the two bytes that hold it.
    const char* script =
        "import struct,sys\n"
        "p='/tmp/\\u00e9'.encode('utf-16-le')\n"
        "r=struct.pack('<BI',1,len(p)//2)+p+b'\\0\\0'\n"
        "l=struct.pack('<H',3)+b'a'+struct.pack('<H',0)\n"
        "r+=struct.pack('<BI',2,len(l))+l+b'\\0\\0'+b'\\0\\0'\n"
        "sys.stdout.write(r.hex())\n";
    // The script goes to the shell inside double quotes, so the four characters that keep a
    // meaning there get a backslash. The shell takes it off again, and Python sees the script as
    // written above.
    const std::string command = "/usr/bin/python3 -c \"" + [&] {
        std::string escaped;
        for (const char* c = script; *c; ++c) {
            if (*c == '"' || *c == '\\' || *c == '$' || *c == '`') escaped += '\\';
            escaped += *c;
        }
        return escaped;
    }() + "\" 2>/dev/null";
    std::string hex;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) hex.append(buffer, n);
        pclose(pipe);
    }
    std::string bytes;
    // Two hex digits make one byte, and a lone last digit is ignored. No output at all gives an
    // empty string, on which the caller skips its test.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

TEST(PathHistory, MatchesIndependentlyPackedBytes) {
    const std::string packed = PythonPackedHistory();
    if (packed.empty()) GTEST_SKIP() << "python3 is not available";
    const std::vector<PathHistoryRecord> expected = {
        {kPathHistoryText, L"/tmp/\u00e9", {}},
        {kPathHistoryItemIdList, L"", {3, 0, 'a', 0, 0}},
    };
    // A count of 0 does not mean no records: both must be written here.
    const std::vector<uint8_t> written = WritePathHistory(expected, 0);
    // Writer and reader are each checked against the packed bytes, not against each other, since a
    // mistake shared by both would cancel out in a round trip.
    EXPECT_EQ(std::string(written.begin(), written.end()), packed);
    EXPECT_EQ(ReadPathHistory(reinterpret_cast<const uint8_t*>(packed.data()), packed.size()), expected);
}

TEST(PathHistory, WritesAtMostTheCountAsked) {
    std::vector<PathHistoryRecord> records;
    for (int i = 0; i < 30; ++i) records.push_back({kPathHistoryText, L"/f" + std::to_wstring(i), {}});
    // The first records are the ones kept: of /f0 to /f29, twenty come back, ending at /f19.
    const std::vector<uint8_t> bytes = WritePathHistory(records, kPathHistoryLength);
    const std::vector<PathHistoryRecord> read = ReadPathHistory(bytes.data(), bytes.size());
    ASSERT_EQ(read.size(), 20u);
    EXPECT_EQ(read.front().path, L"/f0");
    EXPECT_EQ(read.back().path, L"/f19");
}

// A value written by anything: each damaged form keeps the whole records before the damage.
TEST(PathHistory, DamagedValuesEndTheListWhereTheDamageBegins) {
    const std::vector<uint8_t> good = WritePathHistory({{kPathHistoryText, L"/a", {}}}, 0);
    const std::vector<uint8_t> whole(good.begin(), good.end() - 2);  // one record, no end mark
    struct Case {
        const char* what;
        std::vector<uint8_t> tail;
    };
    // Each tail follows one whole record. The end mark is followed by a well-formed record that
    // must stay unread, and the unknown kind is well formed but for its kind byte. The item
    // counted past its list claims 9 bytes in a list of 3, although the list itself fits the
    // value.
    const Case cases[] = {
        {"end of the value", {}},
        {"end mark", {0, 0, 1, 2, 0, 0, 0, 'x', 0, 'y', 0, 0, 0}},
        {"unknown kind", {3, 1, 0, 0, 0, 'x', 0, 0, 0}},
        {"length past the end", {1, 0xff, 0xff, 0xff, 0xff, 'x', 0, 0, 0}},
        {"item list past the end", {2, 9, 0, 0, 0, 1, 2}},
        {"an item counted past its list", {2, 3, 0, 0, 0, 9, 0, 'a', 0, 0, 0, 0}},
        {"length cut short", {1, 2, 0}},
        {"a lone byte", {1}},
        {"no terminator room", {1, 1, 0, 0, 0, 'x', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> value = whole;
        value.insert(value.end(), c.tail.begin(), c.tail.end());
        const std::vector<PathHistoryRecord> read = ReadPathHistory(value.data(), value.size());
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].path, L"/a");
    }
    EXPECT_TRUE(ReadPathHistory(nullptr, 0).empty());
}

}  // namespace

namespace {

TEST(FilterStrip, PathBoxTextsAndTheFoldersTheyName) {
    struct Case {
        const wchar_t* text;
        bool ok;
        const wchar_t* path;
    };
    // Outer spaces go, backslashes become slashes, and a trailing slash stays. A tilde stands for
    // the home folder only when alone or before a slash, so "~x" is refused like any other
    // relative text.
    const Case cases[] = {
        {L"/t/x/a/ ", true, L"/t/x/a/"},
        {L"  \\t\\x\\a\\", true, L"/t/x/a/"},
        {L"~", true, L"/home/u"},
        {L"~/x", true, L"/home/u/x"},
        {L"~x", false, L""},
        {L"x/a", false, L""},
        {L"   ", false, L""},
        {L"", false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
        std::wstring path;
        EXPECT_EQ(PathBoxTarget(c.text, L"/home/u", path), c.ok);
        // The output path is compared only on success; nothing is asserted about it after a
        // refusal.
        if (c.ok) {
            EXPECT_EQ(path, c.path);
        }
    }
    std::wstring path;
    // With no home folder known, a tilde has nothing to stand for and the text is refused.
    EXPECT_FALSE(PathBoxTarget(L"~/x", L"", path));
}

}  // namespace
}  // namespace
}  // namespace FilterStripTest_cpp
