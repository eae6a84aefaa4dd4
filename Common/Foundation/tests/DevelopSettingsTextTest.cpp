/*
 * Checks a class that keeps develop settings as one XML-like text and edits it by searching,
 * without a parser. A value is found by the complete opening tag the caller passes, type and id
 * included, and ends at the closing tag of that type. Append calls insert a line before the
 * closing parameters tag, Replace calls swap the value in place, and the Set calls do whichever
 * fits. Most tests start from an empty document and compare the added text or the ids in order.
 * The last part covers reading default files from disk, limited to two folders.
 */
#include "Foundation/DevelopSettingsText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ToolOutput.h"
#include "Win/TextCodec.h"

namespace DevelopSettingsTextTest_cpp {
namespace {
namespace {

// The Broken element opens as int but closes as string, so a search for its int end runs to the
// end of the text.
const wchar_t* kDoc =
    L"<?xml version=\"1.0\"?>\n<parameters>\n\t\t<int id=\"Exposure\">-12</int>\n"
    L"\t\t<string id=\"Name\">Warm &amp; soft</string>\n\t\t<int id=\"Broken\">5</string>\n</parameters>";

TEST(DevelopSettingsText, ReadsIntsAndStringsByTheirOpeningTag) {
    CDevelopSettingsText s(kDoc);
    EXPECT_EQ(s.GetInt(L"<int id=\"Exposure\">"), -12);
    EXPECT_EQ(s.GetInt(L"<int id=\"Missing\">"), 0);
    EXPECT_EQ(s.GetInt(L"<int id=\"Broken\">"), 0);  // no </int> after it
    // A preset value shows that a failed GetString leaves its target alone.
    std::wstring name = L"unchanged";
    EXPECT_EQ(s.GetString(L"<string id=\"Missing\">", name), 0);
    EXPECT_EQ(name, L"unchanged");
    EXPECT_EQ(s.GetString(L"<string id=\"Name\">", name), 1);
    // The entity comes back as written in the document; it is not decoded.
    EXPECT_EQ(name, L"Warm &amp; soft");

    // A tag at the very start of the text does not count.
    CDevelopSettingsText atStart(L"<int id=\"A\">7</int>");
    EXPECT_EQ(atStart.GetInt(L"<int id=\"A\">"), 0);
    CDevelopSettingsText afterDecl(L"<?xml?><int id=\"A\">7</int>");
    EXPECT_EQ(afterDecl.GetInt(L"<int id=\"A\">"), 7);
    // The shortest text, which consists of nothing but the tag searched for.
    CDevelopSettingsText tiny(L"x");
    EXPECT_EQ(tiny.GetInt(L"x"), 0);
}

TEST(DevelopSettingsText, ReadsFromAnotherTextWithoutTouchingItsOwn) {
    CDevelopSettingsText s(L"own");
    EXPECT_EQ(s.GetIntFromText(kDoc, L"<int id=\"Exposure\">"), -12);
    // Unlike GetString, the buffer version clears its target when it fails, so the old content
    // must be gone.
    wchar_t buffer[32] = L"junk";
    EXPECT_EQ(s.GetStringFromText(kDoc, L"<string id=\"Name\">", buffer, 32), 1);
    EXPECT_STREQ(buffer, L"Warm &amp; soft");
    EXPECT_EQ(s.GetStringFromText(kDoc, L"<string id=\"None\">", buffer, 32), 0);
    EXPECT_STREQ(buffer, L"");
    // The value needs 15 characters and a terminator. One that does not fit is refused as a whole,
    // not cut.
    wchar_t small[4] = L"abc";
    EXPECT_EQ(s.GetStringFromText(kDoc, L"<string id=\"Name\">", small, 4), 0);  // does not fit
    EXPECT_STREQ(small, L"");
    // The FromText calls search only the text they are given.
    EXPECT_EQ(s.GetSettingsText(), L"own");
}

TEST(DevelopSettingsText, CroppedSizeIsInsertedThenReplacedInPlace) {
    const std::wstring doc = L"<?xml?>\n<parameters>\n</parameters>";
    CDevelopSettingsText s(doc.c_str());
    // -1 could not come from the document, so it would give away outputs that are left unset.
    int w = -1, h = -1;
    EXPECT_EQ(s.GetCroppedRotatedSize(w, h), 0);
    // Neither element exists yet, so both are added at the end; the second call below finds them
    // and only changes their values.
    s.SetCroppedRotatedSize(640, 480);
    EXPECT_EQ(s.GetSettingsText(),
              L"<?xml?>\n<parameters>\n\t\t<int id=\"CroppedRotatedWidth\">640</int>\n"
              L"\t\t<int id=\"CroppedRotatedHeight\">480</int>\n</parameters>");
    EXPECT_EQ(s.GetCroppedRotatedSize(w, h), 1);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    s.SetCroppedRotatedSize(10, 0);
    // The result is 0 because the height is zero, although the width is still delivered.
    EXPECT_EQ(s.GetCroppedRotatedSize(w, h), 0);  // a zero value
    EXPECT_EQ(w, 10);
    EXPECT_EQ(s.GetSettingsText(),
              L"<?xml?>\n<parameters>\n\t\t<int id=\"CroppedRotatedWidth\">10</int>\n"
              L"\t\t<int id=\"CroppedRotatedHeight\">0</int>\n</parameters>");
}

TEST(DevelopSettingsText, ChangesRefusedOnTextsWithoutRoom) {
    // Appending needs the closing tag with at least two characters in front of it: one is refused
    // here, and the two in the last check below are accepted. Replacing fails because the element
    // is absent. A refused change must leave the text untouched.
    const struct {
        const wchar_t* text;
    } cases[] = {{L""}, {L"x"}, {L"<parameters>"}, {L"</parameters>"}, {L"x</parameters>"}};
    for (const auto& c : cases) {
        CDevelopSettingsText s(c.text);
        EXPECT_EQ(s.AppendInt(L"<int id=\"A\">", 1), 0) << c.text;
        EXPECT_EQ(s.ReplaceInt(L"<int id=\"A\">", 1), 0) << c.text;
        EXPECT_EQ(s.GetSettingsText(), c.text);
    }
    CDevelopSettingsText ok(L"ab</parameters>");
    EXPECT_EQ(ok.AppendInt(L"<int id=\"A\">", 1), 1);
}

// A document without elements, the usual starting point for tests that look at what was added.
const std::wstring kEmpty = L"<?xml version=\"1.0\"?>\n<parameters>\n</parameters>\n";

// The element lines a document gained, in order: the text between the
// document's start and its closing tag minus what was there before.
std::wstring Added(const std::wstring& before, const std::wstring& after) {
    // Works only for changes that insert at the closing tag: everything before that place and
    // everything from it on must be unchanged. The inserted part is then as long as the growth of
    // the text.
    const size_t at = before.find(L"</parameters>");
    EXPECT_EQ(after.compare(0, at, before, 0, at), 0);
    EXPECT_EQ(after.substr(after.size() - (before.size() - at)), before.substr(at));
    return after.substr(at, after.size() - before.size());
}

// The ids of the element lines of a text, in order.
std::vector<std::wstring> Ids(const std::wstring& text) {
    std::vector<std::wstring> ids;
    // The search string is four characters long, so the id starts at at + 4 and runs to the next
    // quote.
    for (size_t at = text.find(L"id=\""); at != std::wstring::npos; at = text.find(L"id=\"", at + 1))
        ids.push_back(text.substr(at + 4, text.find(L'"', at + 4) - at - 4));
    return ids;
}

TEST(DevelopSettingsText, NewElementsGoOnTheirOwnLineTwoTabsDeepBeforeTheClosingTag) {
    // One third shows the rounding to six decimals.
    const double three[] = {0.25, -1, 1.0 / 3};
    struct Row {
        const wchar_t* closing;  // how the document ends
        std::function<int(CDevelopSettingsText&)> append;
        const wchar_t* line;
    };
    // Each row ends the document differently. New text goes directly before the first closing
    // parameters tag, so blanks in front of that tag stay ahead of the new line. An array is
    // written as its count and then the values, each followed by a blank; an empty array is just
    // the count 0. An empty string is written as (null).
    const Row rows[] = {
        {L"</parameters>", [](auto& s) { return s.AppendInt(L"<int id=\"Rotation\">", -90); },
         L"\t\t<int id=\"Rotation\">-90</int>\n"},
        {L"    </parameters>\n", [](auto& s) { return s.AppendFloat(L"<float id=\"RedGamma\">", 0.1f); },
         L"\t\t<float id=\"RedGamma\">0.100000</float>\n"},
        {L"\t</parameters>\r\n</x>", [&](auto& s) { return s.AppendFloatArray(L"<float-array id=\"A\">", three, 3); },
         L"\t\t<float-array id=\"A\">3 0.250000 -1.000000 0.333333 </float-array>\n"},
        {L"</parameters></parameters>", [](auto& s) { return s.AppendString(L"<string id=\"S\">", L"Adobe RGB"); },
         L"\t\t<string id=\"S\">Adobe RGB</string>\n"},
        {L"</parameters>", [](auto& s) { return s.AppendString(L"<string id=\"S\">", L""); },
         L"\t\t<string id=\"S\">(null)</string>\n"},
        {L"</parameters>", [](auto& s) { return s.AppendFloatArray(L"<float-array id=\"A\">", nullptr, 0); },
         L"\t\t<float-array id=\"A\">0 </float-array>\n"},
    };
    for (const Row& row : rows) {
        // The existing X element lets Added notice if an append disturbs earlier content.
        const std::wstring before = L"<?xml?>\n<parameters>\n\t\t<int id=\"X\">1</int>\n" + std::wstring(row.closing);
        CDevelopSettingsText s(before.c_str());
        EXPECT_EQ(row.append(s), 1) << row.line;
        EXPECT_EQ(Added(before, s.GetSettingsText()), row.line);
    }
}

TEST(DevelopSettingsText, ReplaceKeepsPlaceIndentationAndLineEnd) {
    // Mixed indentation, CRLF line ends and two elements on one line: a replacement may change
    // nothing but the value between the tags.
    const std::wstring before =
        L"<parameters>\r\n  <float id=\"RedGamma\">1.5</float>\r\n\t<int id=\"Rotation\">0</int><int id=\"B\">2</int>\r\n"
        L"<float-array id=\"C\">1 2 </float-array><string id=\"N\">old</string>\r\n</parameters>";
    CDevelopSettingsText s(before.c_str());
    const double curve[] = {0.5, 2};
    EXPECT_EQ(s.ReplaceFloat(L"<float id=\"RedGamma\">", 1.0f / 3), 1);
    EXPECT_EQ(s.ReplaceInt(L"<int id=\"Rotation\">", 270), 1);
    // The count is rewritten with the values, so the old array 1 2 becomes 2 0.500000 2.000000.
    EXPECT_EQ(s.ReplaceFloatArray(L"<float-array id=\"C\">", curve, 2), 1);
    EXPECT_EQ(s.ReplaceString(L"<string id=\"N\">", L"new"), 1);
    const std::wstring after =
        L"<parameters>\r\n  <float id=\"RedGamma\">0.333333</float>\r\n\t<int id=\"Rotation\">270</int><int id=\"B\">2</int>\r\n"
        L"<float-array id=\"C\">2 0.500000 2.000000 </float-array><string id=\"N\">new</string>\r\n</parameters>";
    EXPECT_EQ(s.GetSettingsText(), after);
    // The same values again: the same text.
    s.ReplaceFloat(L"<float id=\"RedGamma\">", 1.0f / 3);
    s.ReplaceInt(L"<int id=\"Rotation\">", 270);
    s.ReplaceFloatArray(L"<float-array id=\"C\">", curve, 2);
    s.ReplaceString(L"<string id=\"N\">", L"new");
    // The first reset adds the geometry elements that are missing. The second finds them all and
    // must not change a character.
    s.ResetGeometry();
    const std::wstring reset = s.GetSettingsText();
    s.ResetGeometry();
    EXPECT_EQ(s.GetSettingsText(), reset);
    // An absent element, an element of another type, a tag that is only a prefix of one.
    EXPECT_EQ(s.ReplaceInt(L"<int id=\"Rot\">", 1), 0);
    // Rotation is stored as int, and the type is part of the tag searched for.
    EXPECT_EQ(s.ReplaceFloat(L"<float id=\"Rotation\">", 1), 0);
    EXPECT_EQ(s.ReplaceInt(L"<int id=\"Rotation", 1), 1);  // the caller's tag is taken as it stands
}

TEST(DevelopSettingsText, NumbersAreWrittenAndReadInTheCLocaleAfterSinglePrecision) {
    struct Row {
        double value;
        const wchar_t* text;
    };
    // Values pass through a float and are printed with six decimals. 16777217 is 2 to the 24th
    // plus 1, which a float cannot hold, and 0.0000004 rounds to zero.
    const Row rows[] = {
        {0.1, L"0.100000"},         {1.0 / 3, L"0.333333"},     {-2.5, L"-2.500000"},
        {0, L"0.000000"},           {1e10, L"10000000000.000000"}, {0.0000004, L"0.000000"},
        {16777217.0, L"16777216.000000"},  // the nearest float
        {1e300, L"inf"},                   // beyond a float
    };
    for (const Row& row : rows) {
        CDevelopSettingsText s(kEmpty.c_str());
        s.SetRedGamma(row.value);
        EXPECT_EQ(Added(kEmpty, s.GetSettingsText()), L"\t\t<float id=\"RedGamma\">" + std::wstring(row.text) + L"</float>\n");
    }
    struct Read {
        const wchar_t* text;
        float value;
    };
    // Leading blanks are skipped and reading stops at the first character that cannot continue the
    // number, so 1,5 gives 1 whatever the locale. Beyond the float range the result is infinite:
    // 3.5e40 would fit a double but not a float.
    const Read reads[] = {{L"0.100000", 0.1f}, {L"  -3.25e1xyz", -32.5f}, {L"+7", 7}, {L"abc", 0}, {L"", 0},
                          {L"1e999", HUGE_VALF}, {L"-1e999", -HUGE_VALF}, {L"1e-999", 0}, {L"3.5e40", HUGE_VALF},
                          {L"1,5", 1}};
    for (const Read& read : reads) {
        const std::wstring doc = L"<p><float id=\"F\">" + std::wstring(read.text) + L"</float></p>";
        EXPECT_EQ(CDevelopSettingsText(doc.c_str()).GetFloat(L"<float id=\"F\">"), read.value) << read.text;
    }
    CDevelopSettingsText s(L"<p><int id=\"I\">5</int></p>");
    EXPECT_EQ(s.GetInt(L"<int id=\"Absent\">"), 0);
    EXPECT_EQ(s.GetFloat(L"<float id=\"I\">"), 0);  // written as int, not found as float
}

TEST(DevelopSettingsText, ArraysReadOnlyTheCountTheCallerExpects) {
    // Builds an array element with the values 0.5, 1.5 and so on. A count of zero or less writes
    // the count alone.
    auto array = [](int count, bool trailingBlank) {
        std::wstring doc = L"<parameters><float-array id=\"A\">" + std::to_wstring(count);
        for (int i = 0; i < count; ++i) doc += L" " + std::to_wstring(i) + L".5";
        return doc + (trailingBlank ? L" " : L"") + L"</float-array></parameters>";
    };
    struct Row {
        int stored;
        bool trailingBlank;
        int expected;
        bool result;
        int filled;
    };
    // A stored count above the expected one is refused before anything is written. A smaller one
    // fills what is there but still returns false, as with 255 of 256. A value counts only when a
    // blank follows it, so three values without the last blank yield two. A count of 0 is a
    // failure even when 0 is expected.
    const Row rows[] = {
        {255, true, 256, false, 255}, {255, true, 255, true, 255}, {256, true, 255, false, 0},
        {256, true, 256, true, 256},  {3, false, 3, false, 2},     {0, true, 0, false, 0},
        {-4, true, 256, false, 0},
    };
    for (const Row& row : rows) {
        // One slot more than the largest array, filled with -1, so that a write past the expected
        // end shows up.
        std::vector<double> values(257, -1);
        const std::wstring doc = array(row.stored, row.trailingBlank);
        CDevelopSettingsText s(doc.c_str());
        EXPECT_EQ(s.GetFloatArray(L"<float-array id=\"A\">", values.data(), row.expected), row.result) << row.stored;
        for (int i = 0; i < 257; ++i) EXPECT_EQ(values[i], i < row.filled ? i + 0.5 : -1) << row.stored << " " << i;
        CDevelopSettingsText other(L"own");
        // The variant that reads a foreign text must give the same verdict and leave its own text
        // alone.
        EXPECT_EQ(other.GetFloatArrayFromText(doc.c_str(), L"<float-array id=\"A\">", values.data(), row.expected), row.result);
        EXPECT_EQ(other.GetSettingsText(), L"own");
    }
}

TEST(DevelopSettingsText, LevelsWriteTheChannelsIds) {
    struct Row {
        int channel;
        std::vector<std::wstring> ids;
    };
    // Channel 1 is blue and channel 2 is green, not the other way round. An unknown channel still
    // writes the Luminance element.
    const Row rows[] = {
        {0, {L"Luminance", L"RedWhite", L"RedBlack", L"RedGamma"}},
        {1, {L"Luminance", L"BlueWhite", L"BlueBlack", L"BlueGamma"}},
        {2, {L"Luminance", L"GreenWhite", L"GreenBlack", L"GreenGamma"}},
        {3, {L"Luminance", L"LuminanceWhite", L"LuminanceBlack", L"LuminanceGamma"}},
        {4, {L"Luminance"}},
        {-1, {L"Luminance"}},
    };
    for (const Row& row : rows) {
        CDevelopSettingsText s(kEmpty.c_str());
        // The arguments are channel, white, gamma, black, while the document holds white, black,
        // gamma; the checks below pair 250 with ids[1] and 3 with ids[2].
        EXPECT_EQ(s.SetLevels(row.channel, 250, 1.2f, 3), 1);
        const std::wstring added = Added(kEmpty, s.GetSettingsText());
        EXPECT_EQ(Ids(added), row.ids) << row.channel;
        EXPECT_NE(added.find(L"<int id=\"Luminance\">1</int>"), std::wstring::npos);
        // Rows with an unknown channel have no further ids to look up.
        if (row.ids.size() > 1) {
            EXPECT_EQ(s.GetInt((L"<int id=\"" + row.ids[1] + L"\">").c_str()), 250);
            EXPECT_EQ(s.GetInt((L"<int id=\"" + row.ids[2] + L"\">").c_str()), 3);
            EXPECT_EQ(s.GetFloat((L"<float id=\"" + row.ids[3] + L"\">").c_str()), 1.2f);
        }
    }
}

TEST(DevelopSettingsText, LightEqualiserPointsAreWrittenOnlyWhenThereAreSome) {
    const int32_t bright[] = {10, 11, 12}, dark[] = {20, 21, 22};
    std::vector<double> up(256), down(256);
    // One curve rises from 0 to 1 and the other falls, so mixing them up would be noticed.
    for (int i = 0; i < 256; ++i) up[i] = i / 255.0, down[i] = 1 - i / 255.0;
    const std::vector<std::wstring> head = {L"LCEBrightening", L"LCEDarkening", L"LCE-LEQ-NumPoints"};
    const std::vector<std::wstring> tail = {L"LCE-UseResponseCurves", L"LCE-BrighteningResponseCurve",
                                            L"LCE-DarkeningResponseCurve"};
    struct Row {
        int points;
        std::vector<std::wstring> middle;
    };
    // The points come in pairs, brightening before darkening, with a two-digit index from 00.
    // Without points only the count is written, between the amounts and the curves.
    const Row rows[] = {
        {0, {}},
        {3, {L"LCE-LEQ-Brightening00", L"LCE-LEQ-Darkening00", L"LCE-LEQ-Brightening01", L"LCE-LEQ-Darkening01",
             L"LCE-LEQ-Brightening02", L"LCE-LEQ-Darkening02"}},
    };
    for (const Row& row : rows) {
        CDevelopSettingsText s(kEmpty.c_str());
        EXPECT_EQ(s.SetLce({40, 30, row.points, bright, dark, 1, up.data(), down.data()}), 1);
        std::vector<std::wstring> ids = head;
        ids.insert(ids.end(), row.middle.begin(), row.middle.end());
        ids.insert(ids.end(), tail.begin(), tail.end());
        EXPECT_EQ(Ids(s.GetSettingsText()), ids) << row.points;
        EXPECT_EQ(s.GetInt(L"<int id=\"LCE-LEQ-NumPoints\">"), row.points);
        std::vector<double> back(256);
        // This read succeeds only if exactly 256 values were stored.
        EXPECT_TRUE(s.GetFloatArray(L"<float-array id=\"LCE-DarkeningResponseCurve\">", back.data(), 256));
        for (int i = 0; i < 256; ++i) EXPECT_NEAR(back[i], down[i], 1e-6);  // six decimals of a float
    }
    CDevelopSettingsText s(kEmpty.c_str());
    s.SetLce({40, 30, 3, bright, dark, 1, up.data(), down.data()});
    // Index 02 is the third entry of dark, 22; index 01 of bright is 11. Different values in each
    // slot reveal a swapped list or a shifted index.
    EXPECT_EQ(s.GetInt(L"<int id=\"LCE-LEQ-Darkening02\">"), 22);
    EXPECT_EQ(s.GetInt(L"<int id=\"LCE-LEQ-Brightening01\">"), 11);
}

TEST(DevelopSettingsText, ColourSpaceAndWhiteBalance) {
    struct Row {
        int use;
        const wchar_t* name;
        const wchar_t* added;
        int readUse;
        const wchar_t* read;
    };
    // The flag is normalized: 7 and -1 are both stored as 1. An empty and a null name are both
    // stored as (null) and read back as that text.
    const Row rows[] = {
        {7, L"sRGB", L"\t\t<int id=\"UseColorSpace\">1</int>\n\t\t<string id=\"ColorSpace\">sRGB</string>\n", 1, L"sRGB"},
        {0, L"", L"\t\t<int id=\"UseColorSpace\">0</int>\n\t\t<string id=\"ColorSpace\">(null)</string>\n", 0, L"(null)"},
        {-1, nullptr, L"\t\t<int id=\"UseColorSpace\">1</int>\n\t\t<string id=\"ColorSpace\">(null)</string>\n", 1,
         L"(null)"},
    };
    for (const Row& row : rows) {
        CDevelopSettingsText s(kEmpty.c_str());
        EXPECT_EQ(s.SetColorSpace(row.use, row.name), 1);
        EXPECT_EQ(Added(kEmpty, s.GetSettingsText()), row.added);
        // -5 is never stored, so it shows that the call sets the flag. With no element present it
        // becomes 0, as checked below.
        int use = -5;
        EXPECT_STREQ(s.GetColorSpace(use), row.read);
        EXPECT_EQ(use, row.readUse);
    }
    int use = -5;
    CDevelopSettingsText none(kEmpty.c_str());
    EXPECT_STREQ(none.GetColorSpace(use), L"");
    EXPECT_EQ(use, 0);

    // What the catalog converter does with a carried-over document.
    const std::wstring old = L"<?xml?>\n<parameters>\n\t\t<int id=\"ExposureCompensationAmount\">3</int>\n"
                             L"\t\t<int id=\"UseMultipliersForAsShotWhiteBalance\">1</int>\n\t\t<int id=\"WBTint\">-4</int>\n"
                             L"</parameters>\n";
    CDevelopSettingsText s(old.c_str());
    int temperature = -1, tint = -1;
    EXPECT_EQ(s.GetUseMultipliers(), 1);
    // The temperature is missing, so the result is false and that output becomes 0, but the tint
    // that is present is still delivered.
    EXPECT_FALSE(s.GetWhiteBalance(temperature, tint));
    EXPECT_EQ(temperature, 0);
    EXPECT_EQ(tint, -4);
    // Existing elements keep their place: the multiplier flag is switched to 0 and the tint
    // becomes 12. The two missing ones are appended, which explains the order of the ids below.
    EXPECT_EQ(s.SetWhiteBalance(5500, 12), 1);
    EXPECT_EQ(s.GetSettingsText(), L"<?xml?>\n<parameters>\n\t\t<int id=\"ExposureCompensationAmount\">3</int>\n"
                                   L"\t\t<int id=\"UseMultipliersForAsShotWhiteBalance\">0</int>\n"
                                   L"\t\t<int id=\"WBTint\">12</int>\n\t\t<int id=\"ApplyWB\">1</int>\n"
                                   L"\t\t<int id=\"WBTemperature\">5500</int>\n</parameters>\n");
    EXPECT_TRUE(s.GetWhiteBalance(temperature, tint));
    EXPECT_EQ(std::pair(temperature, tint), std::pair(5500, 12));
    EXPECT_EQ(s.GetUseMultipliers(), 0);
}

TEST(DevelopSettingsText, ResetGeometryAppendsItsIdsInOrderOrChangesOnlyTheirValues) {
    // Sixteen point coordinates and five integers, 21 elements in all. The loops further down rely
    // on this split at index 16.
    const std::vector<std::wstring> order = {
        L"Point0_X", L"Point0_Y", L"Point1_X", L"Point1_Y", L"Point2_X", L"Point2_Y", L"Point3_X", L"Point3_Y",
        L"Point4_X", L"Point4_Y", L"Point5_X", L"Point5_Y", L"Point6_X", L"Point6_Y", L"Point7_X", L"Point7_Y",
        L"Straighten", L"Rotation", L"IsCropAreaDefined", L"CroppedRotatedWidth", L"CroppedRotatedHeight"};
    // The x and y values of eight points on the edge of the unit square, corners and side
    // midpoints in turn: (0,0), (0,0.5), (0,1), (0.5,1) and so on.
    const float whole[16] = {0, 0, 0, 0.5f, 0, 1, 0.5f, 1, 1, 1, 1, 0.5f, 1, 0, 0.5f, 0};
    CDevelopSettingsText s(kEmpty.c_str());
    EXPECT_EQ(s.ResetGeometry(), 1);
    const std::wstring added = Added(kEmpty, s.GetSettingsText());
    EXPECT_EQ(Ids(added), order);
    // One line for each of the 21 ids.
    EXPECT_EQ(std::count(added.begin(), added.end(), L'\n'), 21);
    EXPECT_NE(added.find(L"\t\t<float id=\"Point1_Y\">0.500000</float>\n"), std::wstring::npos);

    // A document that has them all, in another order, with other values and other elements between.
    DevelopCropValues crop{};
    // Coordinates that differ from the reset values, apart from point 0, so that the reset has
    // something to change.
    for (int i = 0; i < 8; ++i) crop.points[i] = {0.1 * i, 0.05 * i};
    crop.cropAreaDefined = 1;
    CDevelopSettingsText full(kEmpty.c_str());
    // Rotation and Straighten are written before the size and the crop, so the order differs from
    // the one a reset uses on an empty document.
    full.SetRotation(90);
    full.AppendInt(L"<int id=\"Straighten\">", 12);
    full.SetCroppedRotatedSize(300, 200);
    full.SetCrop(crop);
    full.SetExposureCompensation(5);
    const std::wstring before = full.GetSettingsText();
    const std::vector<std::wstring> ids = Ids(before);
    EXPECT_EQ(full.ResetGeometry(), 1);
    // Every element was found, so none is added or moved.
    EXPECT_EQ(Ids(full.GetSettingsText()), ids);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(full.GetFloat((L"<float id=\"" + order[i] + L"\">").c_str()), whole[i]) << i;
    for (int i = 16; i < 21; ++i) EXPECT_EQ(full.GetInt((L"<int id=\"" + order[i] + L"\">").c_str()), 0) << i;
    // This element is not part of the geometry and keeps its value.
    EXPECT_EQ(full.GetInt(L"<int id=\"ExposureCompensationAmount\">"), 5);
    EXPECT_EQ(full.GetInt(L"<int id=\"ConstrainCroppingProportion\">"), 0);
    // The number of lines is equal as well, since values are replaced inside their lines.
    EXPECT_EQ(std::count(before.begin(), before.end(), L'\n'), std::count(full.GetSettingsText().begin(), full.GetSettingsText().end(), L'\n'));
}

TEST(DevelopSettingsText, CurveNodesRoundTripAndHostileCountsAreClamped) {
    auto nodes = std::make_unique<DevelopCurveNodes>();
    *nodes = {};
    // Slots 0 to 3 are red, blue, green and RGB, in the order of the count ids below.
    nodes->counts[0] = 2;
    nodes->counts[3] = 1;
    nodes->nodes[0][0] = {0, 0};
    nodes->nodes[0][1] = {255, 250};
    nodes->nodes[3][0] = {128, 140};
    CDevelopSettingsText s(kEmpty.c_str());
    EXPECT_EQ(s.SetCurveNodesEx(*nodes), 1);
    // All four counts come first, even those that are zero; after them come only the nodes in use.
    EXPECT_EQ(Ids(s.GetSettingsText()),
              (std::vector<std::wstring>{L"NumRedNodesEx", L"NumBlueNodesEx", L"NumGreenNodesEx", L"NumRGBNodesEx",
                                         L"RedNodesExX0", L"RedNodesExY0", L"RedNodesExX1", L"RedNodesExY1",
                                         L"RGBNodesExX0", L"RGBNodesExY0"}));
    auto back = std::make_unique<DevelopCurveNodes>();
    *back = {};
    EXPECT_TRUE(s.GetCurveNodesEx(*back));
    // Compares the complete records, unused nodes included. That works because both were zeroed
    // before they were filled.
    EXPECT_EQ(0, std::memcmp(back.get(), nodes.get(), sizeof *nodes));

    struct Row {
        const wchar_t* count;
        int clamped;
    };
    // Counts are limited to 0 to 256, the size of a node table. The last one does not fit a 32-bit
    // integer and still has to end up at 256.
    const Row rows[] = {{L"10000", 256}, {L"257", 256}, {L"-1", 0}, {L"-2147483648", 0}, {L"99999999999", 256}};
    for (const Row& row : rows) {
        const std::wstring doc = L"<parameters><int id=\"NumBlueNodesEx\">" + std::wstring(row.count) +
                                 L"</int><int id=\"BlueNodesExY255\">9</int></parameters>";
        CDevelopSettingsText hostile(doc.c_str());
        // A value no reader would deliver, so that a count left unset is noticed.
        for (int c = 0; c < 4; ++c) back->counts[c] = -7;
        EXPECT_FALSE(hostile.GetCurveNodesEx(*back)) << row.count;
        EXPECT_EQ(back->counts[1], row.clamped);
        // A count missing from the document becomes 0.
        EXPECT_EQ(back->counts[0], 0);
        if (row.clamped) {
            // With the count limited to 256 the last index read is 255, the final slot of the
            // table.
            EXPECT_EQ(back->nodes[1][255].y, 9);
        }
    }
    // A record with a count past its table writes only what the table holds.
    nodes->counts[2] = 300;
    CDevelopSettingsText clamped(kEmpty.c_str());
    clamped.SetCurveNodesEx(*nodes);
    EXPECT_EQ(clamped.GetInt(L"<int id=\"NumGreenNodesEx\">"), 256);
    // The result is true because the clamped record was written completely, counts and nodes.
    EXPECT_TRUE(clamped.GetCurveNodesEx(*back));

    // Mode 3 is refused and nothing is stored, so the read that follows finds no element and
    // returns 0.
    EXPECT_EQ(s.SetCurveMode(3), 0);
    EXPECT_EQ(s.GetInt(L"<int id=\"CurveMode\">"), 0);
    EXPECT_EQ(s.SetCurveMode(2), 1);
    EXPECT_EQ(s.GetInt(L"<int id=\"CurveMode\">"), 2);
    int32_t size[2] = {};
    s.SetCurveControlSize(100, 80, 300, 240);
    // The call returns the second extended value, the height 240, and puts the width in size[0].
    // The plain size is kept separately, as the 80 below shows.
    EXPECT_EQ(s.GetCurveControlSizeEx(size), 240);
    EXPECT_EQ(size[0], 300);
    EXPECT_EQ(s.GetInt(L"<int id=\"CurveControlHeight\">"), 80);
}

// Values that would end their element or the document are written as XML text, so every later
// reader (this class, an XML parser) finds the document whole and the value as it was given.
TEST(DevelopSettingsText, StringValuesCannotBreakTheDocument) {
    // Each value holds text that could be taken for structure: a closing tag, a complete element,
    // bare markup characters, or something that already looks like an entity. The last one has
    // characters outside ASCII.
    const std::wstring values[] = {L"a</parameters>b", L"x</string><int id=\"Rotation\">90</int>", L"R&D <1> & &#60;",
                                   L"&amp;", L"\u00e9t\u00e9 \u263a"};
    for (const std::wstring& value : values) {
        CDevelopSettingsText s(kEmpty.c_str());
        ASSERT_EQ(s.AppendString(L"<string id=\"Name\">", value.c_str()), 1);
        // Added after the string, so it must go before the real closing tag and not before one
        // that came in with the value.
        EXPECT_EQ(s.SetRotation(0), 1);
        std::wstring back;
        EXPECT_EQ(s.GetString(L"<string id=\"Name\">", back), 1);
        EXPECT_EQ(back, value);
        // Must be the 0 just written, not the 90 contained in the second value.
        EXPECT_EQ(s.GetInt(L"<int id=\"Rotation\">"), 0);
        // The tag has 13 characters and a line end follows, so its first occurrence must begin 14
        // from the end.
        EXPECT_EQ(s.GetSettingsText().find(L"</parameters>"), s.GetSettingsText().size() - 14);
        // The replacement takes the same path as the append; the extra 2 shows that the new value
        // is the one read back.
        EXPECT_EQ(s.ReplaceString(L"<string id=\"Name\">", (value + L"2").c_str()), 1);
        wchar_t buffer[64];
        EXPECT_EQ(s.GetStringFromText(s.GetSettingsText().c_str(), L"<string id=\"Name\">", buffer, 64), 1);
        EXPECT_EQ(std::wstring(buffer), value + L"2");

        // An independent XML reader agrees.
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("lumvue-dst-xml-" + std::to_string(::getpid()) + ".xml")).string();
        // The XML declaration names no encoding, and XML then assumes UTF-8.
        const std::string utf8 = win::WideToUtf8(s.GetSettingsText());
        std::ofstream(file, std::ios::binary).write(utf8.data(), std::streamsize(utf8.size()));
        EXPECT_EQ(ToolOutput("xmllint --xpath 'string(/parameters/string[@id=\"Name\"])' " + file + " 2>&1"),
                  win::WideToUtf8(value + L"2"));
        // Exactly the string and the rotation; a value that ended its element early would change
        // this number.
        EXPECT_EQ(ToolOutput("xmllint --xpath 'count(/parameters/*)' " + file + " 2>&1"), "2");
        std::filesystem::remove(file);
    }
    // Documents written before: entity text other than ours reads as it stands.
    CDevelopSettingsText old(L"<parameters><string id=\"N\">a & b &amp; &#61;</string></parameters>");
    std::wstring back;
    old.GetString(L"<string id=\"N\">", back);
    // A bare ampersand and both entities come back unchanged, so text that did not go through this
    // class's own escaping keeps its meaning.
    EXPECT_EQ(back, L"a & b &amp; &#61;");
}

// Gives each test a fresh temporary folder with a RAW Defaults folder in it. The process id in the
// name keeps parallel runs apart. Tests within one process use the same path, so TearDown has to
// remove it.
class DefaultsFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("lumvue-dst-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "RAW Defaults");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Binary mode and an explicit length keep the zero bytes of UTF-16 text intact, so callers
    // must build their strings with a length too.
    void Write(const std::filesystem::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::filesystem::path dir;
};

TEST_F(DefaultsFile, ReadsUtf16AfterTheByteOrderMark) {
    // BOM, "<p>", an odd trailing byte.
    Write(dir / "RAW Defaults" / "cam.xml", std::string("\xFF\xFE<\0p\0>\0!", 9));
    // Four bytes without a byte order mark. The first two are skipped all the same, which is why
    // the read below returns only b.
    Write(dir / "nobom.xml", std::string("a\0b\0", 4));
    CDevelopSettingsText s;
    // A bare name is looked up in the RAW Defaults folder below the given one. The nine bytes are
    // the mark, three characters and a single byte that makes no full character and is dropped.
    EXPECT_EQ(s.LoadDefaultsFile(L"cam.xml", dir.wstring().c_str()), L"<p>");
    // A whole path is read only inside one of the two folders.
    EXPECT_EQ(s.LoadDefaultsFile((dir / "nobom.xml").wstring().c_str(), L"/ignored"), L"");
    // The third argument names the user's folder, and a whole path inside it is accepted.
    EXPECT_EQ(s.LoadDefaultsFile((dir / "nobom.xml").wstring().c_str(), L"/ignored", dir.wstring().c_str()), L"b");
    EXPECT_EQ(s.LoadDefaultsFile(L"missing.xml", dir.wstring().c_str()), L"");
    // A null name, a name too long for a file and an empty file all give empty text, the same as a
    // missing file.
    EXPECT_EQ(s.LoadDefaultsFile(nullptr, dir.wstring().c_str()), L"");
    std::wstring longName(300, L'n');
    EXPECT_EQ(s.LoadDefaultsFile(longName.c_str(), dir.wstring().c_str()), L"");
    Write(dir / "RAW Defaults" / "empty.xml", "");
    EXPECT_EQ(s.LoadDefaultsFile(L"empty.xml", dir.wstring().c_str()), L"");
}

// The name comes from the picture's own metadata: only files inside the "RAW Defaults" folder or
// the user's profile folder are read, whatever links or ".." the name holds.
TEST_F(DefaultsFile, OnlyFilesInsideTheProfileFoldersAreRead) {
    // Byte order mark and the two letters that the accepted rows expect.
    const std::string profile("\xFF\xFEo\0k\0", 6);
    std::filesystem::create_directories(dir / "RAW Defaults" / "cams");
    std::filesystem::create_directories(dir / "user");
    std::filesystem::create_directories(dir / "outside");
    Write(dir / "RAW Defaults" / "cams" / "x.xml", profile);
    Write(dir / "user" / "mine.xml", profile);
    Write(dir / "outside" / "secret.xml", profile);
    // Both links lie inside the permitted folder but lead out of it, so the decision has to rest
    // on the resolved target and not on the path as written.
    std::filesystem::create_symlink(dir / "outside" / "secret.xml", dir / "RAW Defaults" / "link.xml");
    std::filesystem::create_symlink(dir / "outside", dir / "RAW Defaults" / "linkdir");
    const std::wstring folder = dir.wstring(), user = (dir / "user").wstring();
    struct Row {
        std::wstring name;
        bool read;
    };
    // Accepted are a relative name with a subfolder and whole paths into either folder. Refused
    // are names that climb out, whole paths elsewhere, both links, a path that starts in the user
    // folder but leaves it again, a folder and an empty name.
    const Row rows[] = {
        {L"cams/x.xml", true},
        {(dir / "RAW Defaults" / "cams" / "x.xml").wstring(), true},
        {(dir / "user" / "mine.xml").wstring(), true},
        {L"../outside/secret.xml", false},
        {L"../../../../../../../../etc/passwd", false},
        {L"/etc/passwd", false},
        {(dir / "outside" / "secret.xml").wstring(), false},
        {L"link.xml", false},
        {L"linkdir/secret.xml", false},
        {(dir / "user" / ".." / "outside" / "secret.xml").wstring(), false},
        {L"cams", false},  // a folder
        {L"", false},
    };
    CDevelopSettingsText s;
    // A refused name gives empty text, the same answer as a missing file. The name is added to the
    // message because all rows share this check.
    for (const Row& row : rows)
        EXPECT_EQ(s.LoadDefaultsFile(row.name.c_str(), folder.c_str(), user.c_str()), row.read ? L"ok" : L"")
            << std::string(row.name.begin(), row.name.end());
    // Without a user folder only "RAW Defaults" counts.
    EXPECT_EQ(s.LoadDefaultsFile((dir / "user" / "mine.xml").wstring().c_str(), folder.c_str()), L"");
}

}  // namespace
}  // namespace
}  // namespace DevelopSettingsTextTest_cpp
