// Key paths, the key table and the typed reads, through the walker over small profiles.
#include "BatchProfiles/BatchReader.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>

#include "ProfileFixture.h"

namespace BatchReaderTest_cpp {
namespace {
namespace {

// Debug lines name a setting by its full key path, so the expected messages below are built from
// this prefix.
const wchar_t kMixer[] = L"VykSystems.Lumvue.BatchProcess.ChannelMixer";

// Checks the paths of single elements first, then the rows that CollectKeys writes for each choice
// of flags. Elements are joined with "." and an attribute is set off with "@".
TEST(BatchKeys, KeyPathsAndRowsFollowTheElements) {
    const auto document = ParseProfileBytes(
        Profile("<TextOverlay Activated=\"TRUE\"><Text value=\"Hi\"><Font name=\"Sans\" size=\"9\"/></Text></TextOverlay>"),
        L"keys.xml");
    ASSERT_TRUE(document);
    // The nodes belong to the document, which must outlive their use here.
    const xercesc::DOMNode* overlay = document->getElementsByTagName(u"TextOverlay")->item(0);
    const xercesc::DOMNode* font = document->getElementsByTagName(u"Font")->item(0);
    EXPECT_EQ(GetKeyPath(overlay), L"VykSystems.Lumvue.BatchProcess.TextOverlay");
    EXPECT_EQ(GetKeyPath(font), L"VykSystems.Lumvue.BatchProcess.TextOverlay.Text.Font");
    // The root's path is its name alone, and a null node gives an empty path.
    EXPECT_EQ(GetKeyPath(document->getDocumentElement()), L"VykSystems");
    EXPECT_EQ(GetKeyPath(nullptr), L"");

    const std::wstring prefix = L"VykSystems.Lumvue.BatchProcess.TextOverlay";
    // Rows come in document order: an element, its attributes, then its children. Leaving out one
    // kind does not change the order of the other, and flags of 0 collect nothing.
    const struct {
        int32_t flags;
        std::vector<std::pair<std::wstring, std::wstring>> rows;  // key, value ("<CXTNull>" for elements)
    } cases[] = {
        {COLLECT_ALL,
         {{prefix, L"<CXTNull>"}, {prefix + L"@Activated", L"TRUE"}, {prefix + L".Text", L"<CXTNull>"},
          {prefix + L".Text@value", L"Hi"}, {prefix + L".Text.Font", L"<CXTNull>"},
          {prefix + L".Text.Font@name", L"Sans"}, {prefix + L".Text.Font@size", L"9"}}},
        {COLLECT_ELEMENTS, {{prefix, L"<CXTNull>"}, {prefix + L".Text", L"<CXTNull>"}, {prefix + L".Text.Font", L"<CXTNull>"}}},
        {COLLECT_ATTRIBUTES,
         {{prefix + L"@Activated", L"TRUE"}, {prefix + L".Text@value", L"Hi"}, {prefix + L".Text.Font@name", L"Sans"},
          {prefix + L".Text.Font@size", L"9"}}},
        {0, {}},
    };
    for (const auto& c : cases) {
        // A fresh table for each case, as the rows are expected to start at 0.
        CXTable table;
        CollectKeys(overlay, table, c.flags);
        // Stops the test on a wrong count, since GetCell returns null for a missing row and the
        // loop reads through the pointer.
        ASSERT_EQ(table.GetRowCount(), int32_t(c.rows.size())) << c.flags;
        for (size_t row = 0; row < c.rows.size(); ++row) {
            EXPECT_EQ(table.GetCell(0, int32_t(row))->ToString(), c.rows[row].first) << c.flags;
            EXPECT_EQ(table.GetCell(1, int32_t(row))->ToString(), c.rows[row].second) << c.flags;
        }
    }
}

// What the mixer holds after a load; unnamed fields keep their defaults.
struct Expected {
    // The defaults are those of an untouched mixer, so a case lists values only up to the last one
    // that differs: {1, 40} means enabled with red at 40.
    Expected(int32_t enabled = 0, int32_t red = 100, int32_t green = 0, int32_t mode = 0, double strength = 0.5,
             std::wstring label = L"none", std::wstring debug = L"")
        : enabled(enabled), red(red), green(green), mode(mode), strength(strength), label(std::move(label)),
          debug(std::move(debug)) {}
    int32_t enabled, red, green, mode;
    double strength;
    std::wstring label, debug;
};

// Loads each small profile into a new set and compares the whole mixer, so a value that lands in
// the wrong field shows up too. A refused value leaves the field at its default and adds one line
// to the debug text, while the other settings are still read. Profiles with broken XML, another
// root or a missing level leave the mixer untouched and add no message.
TEST(BatchReader, ProfilesReadAsTheirOperationsSay) {
    const std::wstring k = kMixer;
    // Some inputs are chosen for one trap. 4294967336 is 2^32 + 40, so a read that wrapped to 32
    // bits would give 40 instead of an error. A lone "-" reads as 0, and "1.2.3" as 1.2. Two
    // Strength children give the same key twice; neither value is taken and no message is added,
    // in line with CXTable::FindValue answering null for a repeated key. When the operation itself
    // appears twice, Green keeps the 2 of the first element because the second does not mention
    // it.
    const struct {
        const char* name;
        std::string text;
        Expected expected;
    } cases[] = {
        {"enabled with red", Profile("<ChannelMixer Activated=\"TRUE\" Red=\"40\"/>"), {1, 40}},
        {"activated yes", Profile("<ChannelMixer Activated=\"yes\" Red=\"40\"/>"),
         {0, 40, 0, 0, 0.5, L"none", L"invalid value : " + k + L"@Activated = yes\n"}},
        {"integer forms", Profile("<ChannelMixer Red=\"+7\" Green=\"-\" Blue=\"7.5\"/>"),
         {0, 7, 0, 0, 0.5, L"none", L"invalid value : " + k + L"@Blue = 7.5\n"}},
        {"integer past 32 bits", Profile("<ChannelMixer Red=\"4294967336\"/>"),
         {0, 100, 0, 0, 0.5, L"none", L"invalid value : " + k + L"@Red = 4294967336\n"}},
        {"real with two full stops", Profile("<ChannelMixer><Strength value=\"1.2.3\"/></ChannelMixer>"),
         {0, 100, 0, 0, 1.2}},
        {"real with exponent", Profile("<ChannelMixer><Strength value=\"1e5\"/></ChannelMixer>"),
         {0, 100, 0, 0, 0.5, L"none", L"invalid value : " + k + L".Strength@value = 1e5\n"}},
        {"names", Profile("<ChannelMixer Mode=\"MONOCHROME\"><Label text=\"a=b\"/></ChannelMixer>"),
         {0, 100, 0, 1, 0.5, L"a=b"}},
        {"unknown name", Profile("<ChannelMixer Mode=\"Sepia\"/>"),
         {0, 100, 0, 0, 0.5, L"none", L"unknown name : " + k + L"@Mode = Sepia\n"}},
        {"duplicate child keys", Profile("<ChannelMixer Activated=\"TRUE\"><Strength value=\"2\"/><Strength value=\"3\"/></ChannelMixer>"),
         {1}},
        {"lower case throughout",
         "<vyksystems><lumvue><batchprocess><channelmixer activated=\"true\" red=\"40\" MODE=\"monochrome\">"
         "<strength VALUE=\"0.75\"/></channelmixer></batchprocess></lumvue></vyksystems>",
         {1, 40, 0, 1, 0.75}},
        {"directly under the root", "<VykSystems><ChannelMixer Activated=\"TRUE\" Red=\"40\"/></VykSystems>", {}},
        {"another root",
         "<Other><Lumvue><BatchProcess><ChannelMixer Activated=\"TRUE\" Red=\"40\"/></BatchProcess></Lumvue></Other>", {}},
        {"unknown extra child",
         Profile("<Unknown Activated=\"TRUE\" Red=\"1\"/><ChannelMixer Activated=\"TRUE\" Green=\"5\"/>"), {1, 100, 5}},
        // Read twice in document order: the later values win.
        {"operation twice", Profile("<ChannelMixer Red=\"1\" Green=\"2\"/><ChannelMixer Red=\"3\"/>"), {0, 3, 2}},
        // The registered reader of an operation missing from the set, and one nobody reads.
        {"operations without settings", Profile("<Crop Activated=\"TRUE\"/><Sepia Activated=\"TRUE\"/>"), {}},
        {"not XML", "<VykSystems><Lumvue", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        // A new set for each case, so nothing carries over from the previous profile.
        MixerSet set;
        LoadProfile(c.text, set);
        const MixerSettings& m = set.mixer;
        EXPECT_EQ(m.IsEnabled(), c.expected.enabled) << c.name;
        EXPECT_EQ(m.m_nRed, c.expected.red) << c.name;
        EXPECT_EQ(m.m_nGreen, c.expected.green) << c.name;
        // Expected has no blue: the only profile that sets Blue gives it "7.5", which is refused
        // as an integer.
        EXPECT_EQ(m.m_nBlue, 0) << c.name;
        EXPECT_EQ(m.m_nMode, c.expected.mode) << c.name;
        // Exact comparison works because the text and the literal round to the same double, even
        // for 1.2.
        EXPECT_EQ(m.m_dStrength, c.expected.strength) << c.name;
        EXPECT_EQ(m.m_strLabel, c.expected.label) << c.name;
        EXPECT_EQ(m.GetDebugInfo(), c.expected.debug) << c.name;
    }
}

// A registration needs both an operation name in its exact spelling and a reader: "Crop" is
// refused here only for its null reader.
TEST(BatchReader, OnlyOperationNamesCanBeRegistered) {
    EXPECT_FALSE(RegisterBatchReader(L"Mixer", &MixerReader::Make));
    EXPECT_FALSE(RegisterBatchReader(L"channelmixer", &MixerReader::Make));  // the canonical spelling only
    EXPECT_FALSE(RegisterBatchReader(L"Crop", nullptr));
    EXPECT_TRUE(RegisterBatchReader(L"ChannelMixer", &MixerReader::Make));
    EXPECT_EQ(FindBatchReader(L"ChannelMixer"), &MixerReader::Make);
    // The refused registration above must have left no entry behind.
    EXPECT_EQ(FindBatchReader(L"Mixer"), nullptr);
}

// Covers each way a bind or a parse can lack its target or its element.
TEST(BatchReader, ABindWithoutTargetOrElementDoesNothing) {
    MixerReader reader;
    MixerSettings settings;
    reader.Bind(nullptr, nullptr);
    // A real target with no element: the settings must keep their defaults and gain no message.
    reader.Bind(&settings, nullptr);
    EXPECT_EQ(settings.m_nRed, 100);
    EXPECT_TRUE(settings.GetDebugInfo().empty());
    BatchParser unbound;
    const auto document = ParseProfileBytes(Profile("<ChannelMixer Red=\"1\"/>"), L"x.xml");
    ASSERT_TRUE(document);
    // These last two calls have no expectation after them; they pass by returning normally.
    unbound.Parse(document->getDocumentElement(), 0);  // no set: nothing to fill
    unbound.Parse(nullptr, 1);
}

}  // namespace
}  // namespace
}  // namespace BatchReaderTest_cpp
