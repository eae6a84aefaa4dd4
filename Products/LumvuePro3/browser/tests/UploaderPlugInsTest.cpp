/*
 * Checks how the XML list of uploader plug-ins becomes records, and how these are sorted into
 * lists, preselected and checked by name. Record writes the XML of one plug-in and Parse turns a
 * whole list into records. Parsing leaves the installed version at zero, so a test that needs an
 * installed plug-in sets it by hand before it calls SortUploaderPlugIns. The sorted lists hold
 * indexes into the record vector, so InitialUploaderRow has to get the records in the order that
 * was sorted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Browser/UploaderPlugIns.h"

namespace UploaderPlugInsTest_cpp {
namespace {
namespace {

// One record of the service's list.
std::wstring Record(const std::wstring& name, const std::wstring& version, const std::wstring& infoOnly = L"FALSE") {
    // The texts go into the XML unescaped, so a name with an ampersand or an angle bracket would
    // break the document. Several fields derive from the name: "B.apl" gives the display name
    // "Show B.apl" and the help file "B.apl.chm".
    return L"<PlugIn><Name>" + name + L"</Name><DisplayName>Show " + name + L"</DisplayName>"
           L"<ServiceTypes><Type>photos</Type><Type>albums</Type></ServiceTypes><Regions><Region>EU</Region></Regions>"
           L"<DownloadLocation>http://h/" + name + L"</DownloadLocation><HelpFileLocation>http://h/help</HelpFileLocation>"
           L"<HelpFileName>" + name + L".chm</HelpFileName><InfoLocation>http://h/info</InfoLocation>"
           L"<IsInfoOnly>" + infoOnly + L"</IsInfoOnly><Version>" + version + L"</Version></PlugIn>";
}

// A refused list is reported as a failure and gives an empty vector. EXPECT is used because the
// ASSERT macros return without a value and do not compile in a function that returns one.
std::vector<UploaderPlugInInfo> Parse(const std::wstring& xml) {
    auto records = ParseUploaderPlugInList(xml);
    EXPECT_TRUE(records.has_value());
    return records.value_or(std::vector<UploaderPlugInInfo>{});
}

}  // namespace

TEST(UploaderPlugInList, OnlyAPlugInsRootIsAList) {
    // The root's name is compared with its letter case, so "plugins" is refused, and text that is
    // no XML or is empty gives no value either.
    for (const wchar_t* text : {L"<Other><PlugIn/></Other>", L"<plugins></plugins>", L"not xml <", L""})
        EXPECT_FALSE(ParseUploaderPlugInList(text).has_value()) << text;
    // A root without children is a valid list of no records, which the optional keeps apart from a
    // refused text.
    EXPECT_TRUE(ParseUploaderPlugInList(L"<PlugIns></PlugIns>").has_value());
}

TEST(UploaderPlugInList, EveryPlugInChildIsOneRecordInOrder) {
    // The Note element between the two is skipped without ending the list. B comes before A in the
    // text and must stay first, so the records are not sorted by name.
    const auto records = Parse(L"<PlugIns>" + Record(L"B.apl", L"1.0.0") + L"<Note>x</Note>" +
                               Record(L"A.apl", L"2.3.4", L"true") + L"</PlugIns>");
    // The size is asserted, not just expected, because the lines below index both records.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fileName, L"B.apl");
    EXPECT_EQ(records[0].displayName, L"Show B.apl");
    // Types and regions are sets, so their order in the XML does not matter.
    EXPECT_EQ(records[0].serviceTypes, (std::set<std::wstring>{L"photos", L"albums"}));
    EXPECT_EQ(records[0].regions, (std::set<std::wstring>{L"EU"}));
    EXPECT_EQ(records[0].downloadLocation, L"http://h/B.apl");
    EXPECT_EQ(records[0].helpFileName, L"B.apl.chm");
    EXPECT_FALSE(records[0].infoOnly);
    EXPECT_TRUE(records[1].infoOnly);  // "TRUE" in any case
    EXPECT_EQ(records[1].available, (PlugInVersion{2, 3, 4}));
    EXPECT_TRUE(records[1].installed.IsZero());
}

TEST(UploaderPlugInList, VersionTexts) {
    struct Case {
        const wchar_t* text;
        PlugInVersion available;
        bool anyVersion;
    };
    // A version needs three parts: "2.1" gives zero and not 2.1.0. The bare text "100" stands for
    // any version and leaves the available version zero, while "100.0.0" is an ordinary version.
    for (const Case& c : {Case{L"1.2.3", {1, 2, 3}, false}, Case{L"100", {}, true}, Case{L"2.1", {}, false},
                          Case{L"x", {}, false}, Case{L"", {}, false}, Case{L"100.0.0", {100, 0, 0}, false}}) {
        const auto records = Parse(L"<PlugIns>" + Record(L"a.apl", c.text) + L"</PlugIns>");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].available, c.available) << c.text;
        EXPECT_EQ(records[0].anyVersion, c.anyVersion) << c.text;
    }
}

// Which list a record lands in, by its list version, its installed version and its kind.
TEST(UploaderPlugInList, ListsAreFilledByInstalledAndAvailableVersions) {
    struct Case {
        const wchar_t* version;
        PlugInVersion installed;
        const wchar_t* infoOnly;
        int list;  // 0 neither, 1 installable, 2 installed
        bool upToDate;
    };
    // The kind is looked at before the versions: the last row is installed at the list's version
    // and still lands among the installable ones. For the other records a zero available version
    // without the any-version mark keeps them out of both lists, even when 1.0.0 is installed.
    // Being up to date is judged apart from the list, as that last row is up to date and
    // installable at once.
    const Case cases[] = {
        {L"1.2.3", {}, L"FALSE", 1, false},          // not installed: can be installed
        {L"1.2.3", {1, 2, 3}, L"FALSE", 2, true},    // installed at the list's version
        {L"1.2.4", {1, 2, 3}, L"FALSE", 2, false},   // installed, an update waits
        {L"100", {0, 0, 1}, L"FALSE", 2, true},      // any version is up to date
        {L"100", {}, L"FALSE", 1, false},
        {L"2.1", {1, 0, 0}, L"FALSE", 0, false},     // no available version: in neither list
        {L"2.1", {}, L"FALSE", 0, false},
        {L"2.1", {}, L"TRUE", 1, false},             // information only: always installable
        {L"1.0.0", {1, 0, 0}, L"TRUE", 1, true},
    };
    for (const Case& c : cases) {
        auto records = Parse(L"<PlugIns>" + Record(L"a.apl", c.version, c.infoOnly) + L"</PlugIns>");
        // Set after parsing, because the list knows nothing of what is installed here.
        records[0].installed = c.installed;
        const UploaderLists lists = SortUploaderPlugIns(records);
        // There is one record, so a filled list tells where it went. The installable list is
        // looked at first; a record put in both would read as 1.
        const int list = !lists.installable.empty() ? 1 : !lists.installed.empty() ? 2 : 0;
        EXPECT_EQ(list, c.list) << c.version << " " << c.infoOnly;
        EXPECT_EQ(records[0].IsUpToDate(), c.upToDate) << c.version;
    }
}

TEST(UploaderPlugInList, FirstSelectionPrefersTheDefaultUploader) {
    auto records = Parse(L"<PlugIns>" + Record(L"new.apl", L"1.0.0") + Record(L"one.apl", L"1.0.0") +
                         Record(L"two.apl", L"1.0.0") + L"</PlugIns>");
    // The chained assignment gives both records version 1.0.0 and leaves the first one not
    // installed.
    records[1].installed = records[2].installed = {1, 0, 0};
    const UploaderLists lists = SortUploaderPlugIns(records);
    // The rows expected below count within these lists, so a wrong split ends the test here.
    ASSERT_EQ(lists.installed, (std::vector<int>{1, 2}));
    ASSERT_EQ(lists.installable, (std::vector<int>{0}));
    // The row is a position in the list and not a record index: "two.apl" is record 2 but row 1 of
    // the installed list. The flag tells that the installed list is meant.
    EXPECT_EQ(InitialUploaderRow(records, lists, L"two.apl"), (UploaderRow{true, 1}));
    EXPECT_EQ(InitialUploaderRow(records, lists, L"TWO.apl"), (UploaderRow{true, 0}));  // exact comparison
    EXPECT_EQ(InitialUploaderRow(records, lists, L"gone.apl"), (UploaderRow{true, 0}));
    // With nothing installed the first row of the installable list is taken.
    EXPECT_EQ(InitialUploaderRow(records, SortUploaderPlugIns({records[0]}), L""), (UploaderRow{false, 0}));
    // Two empty lists have no row to select, which differs from row 0.
    EXPECT_FALSE(InitialUploaderRow({}, {}, L"").has_value());
}

TEST(UploaderPlugInList, NamesFromTheServerStayInOurFolders) {
    struct Case {
        const wchar_t* name;
        bool plugIn, safe;
    };
    // The flag says which kind of file is expected: a plug-in has to end in .apl in any letter
    // case, and another file must not. Both kinds of slash are refused, whatever the platform, and
    // so are a leading dot, two dots in a row even inside a name, a line break and an empty name.
    for (const Case& c : {Case{L"Uploader.apl", true, true}, Case{L"Uploader.APL", true, true},
                          Case{L"Uploader.chm", false, true}, Case{L"Uploader.chm", true, false},
                          Case{L"Uploader.apl", false, false}, Case{L"Uploader.APL", false, false},
                          Case{L"../x.apl", true, false}, Case{L"a/b.apl", true, false}, Case{L"a\\b.apl", true, false},
                          Case{L".hidden.apl", true, false}, Case{L"a..b.apl", true, false},
                          Case{L"a\nb.apl", true, false}, Case{L"", false, false}, Case{L".apl", true, false}})
        EXPECT_EQ(IsSafeDownloadName(c.name, c.plugIn), c.safe) << c.name;
}

// A help file is fetched unchecked: a record whose help file name could be taken for a plug-in
// (its extension or a plug-in name of the list) or leads out of the help folder is refused.
TEST(UploaderPlugInList, AHelpFileNameThatCouldBeAPlugInRefusesItsRecord) {
    struct Case {
        const wchar_t* helpName;
        bool refused;
    };
    // "info" is refused without any extension, because the second record is called "Info" and the
    // comparison ignores case. An empty name means that there is no help file and refuses nothing.
    for (const Case& c : {Case{L"A.chm", false}, Case{L"", false}, Case{L"A.apl", true}, Case{L"B.APL", true},
                          Case{L"info", true}, Case{L"a/b.chm", true}, Case{L"..chm", true}, Case{L".chm", true}}) {
        // The clashing name stands in the later record, so the first one can be judged only when
        // the whole list has been read.
        const auto records = Parse(L"<PlugIns><PlugIn><Name>A.apl</Name><HelpFileName>" + std::wstring(c.helpName) +
                                   L"</HelpFileName></PlugIn><PlugIn><Name>Info</Name></PlugIn></PlugIns>");
        ASSERT_EQ(records.size(), 2u) << c.helpName;
        // A refused name stays in the record unchanged; the flag alone carries the refusal, so
        // code that fetches help files has to look at it.
        EXPECT_EQ(records[0].helpFileName, c.helpName);
        EXPECT_EQ(records[0].helpFileRefused, c.refused) << c.helpName;
        EXPECT_FALSE(records[1].helpFileRefused);
    }
}

}  // namespace
}  // namespace UploaderPlugInsTest_cpp
