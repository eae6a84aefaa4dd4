// The set-metadata operation over the in-memory catalog, a registry of the test's own and small
// JPEGs made by ImageMagick: the field table it builds, the version and the value sets it keeps,
// the main page's services, and runs whose files exiftool reads back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BatchClassic/BatchSetMetadata.h"
#include "BatchClassic/MetadataWriteContext.h"
#include "BatchTestTools.h"
#include "BrowserTrees/CategoryTree.h"
#include "CodecPlugIns.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "PropsFixture.h"
#include "ScratchFolder.h"
#include "SetMetadataPhotos.h"
#include "ToolOutput.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace BatchSetMetadataTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace BatchSetMetadata;

// The operation adds its own subkey to this path: the tests look for the version under
// BatchSetMetadata and for saved values under BatchSetMetadata\LastUsed.
constexpr const wchar_t* kAppKey = L"Software\\LumvueTest\\SetMetadataRun";
// The same numbers as the table's field column: caption is row 1, rating row 5, keywords row 4 and
// the pixel width row 14.
constexpr int32_t kCaption = 19, kRating = 21, kKeywords = 22, kPixelX = 97;

// The field table as the operation's description gives it: row, setting name, class, group,
// field, tab, value control, label and maximum.
struct Row {
    // The number only names the row in a failure's trace. A label of 0 means the item has no label
    // control to look for. A positive maximum stands only on the IPTC String rows; the other rows
    // expect -1.
    int number;
    const wchar_t* name;
    const char* kind;
    int32_t group, field;
    int tab, control, label, max;
};
// The order matters: rows 1 to 18 are the catalog and EXIF fields and rows 19 to 44 the IPTC ones,
// so an operation made without IPTC must end up with just the first 18. The operation itself holds
// its items in the reverse of this order.
constexpr Row kTable[] = {
    {1, L"BatchSetMetadataCaption", "String", 2, 19, 4616, 4350, 0, -1},
    {2, L"BatchSetMetadataDBAuthor", "String", 2, 17, 4616, 4364, 0, -1},
    {3, L"BatchSetMetadataNotes", "String", 2, 20, 4616, 4438, 0, -1},
    {4, L"BatchSetMetadataKeywords", "MultiValue", 2, 22, 4616, 4430, 0, -1},
    {5, L"BatchSetMetadataDBRating", "Combo", 2, 21, 4616, 4369, 4371, -1},
    {6, L"BatchSetMetadataDBDateTime", "Date", 2, 18, 4616, 4366, 4368, -1},
    {7, L"BatchSetMetadataCategories", "Category", 2, 23, 4616, 4432, 0, -1},
    {8, L"BatchSetMetadataImageDescription", "String", 4, 53, 4617, 4372, 0, -1},
    {9, L"BatchSetMetadataArtist", "String", 4, 62, 4617, 4348, 0, -1},
    {10, L"BatchSetMetadataCopyright", "String", 4, 68, 4617, 4353, 0, -1},
    {11, L"BatchSetMetadataUserComment", "String", 4, 91, 4617, 4457, 0, -1},
    {12, L"BatchSetMetadataMake", "String", 4, 54, 4617, 4434, 0, -1},
    {13, L"BatchSetMetadataModel", "String", 4, 55, 4617, 4436, 0, -1},
    {14, L"BatchSetMetadataPixelX", "Numeric", 4, 97, 4617, 4441, 4443, -1},
    {15, L"BatchSetMetadataPixelY", "Numeric", 4, 98, 4617, 4444, 4446, -1},
    {16, L"BatchSetMetadataDateTime", "Date", 4, 61, 4617, 4355, 4360, -1},
    {17, L"BatchSetMetadataDateTimeOriginal", "Date", 4, 76, 4617, 4361, 4363, -1},
    {18, L"BatchSetMetadataDateTimeDigitized", "Date", 4, 77, 4617, 4357, 4359, -1},
    {19, L"BatchSetMetadataIptcCaption", "String", 21, 376, 4619, 4378, 0, 2000},
    {20, L"BatchSetMetadataIptcWriter", "String", 21, 377, 4619, 4428, 0, 32},
    {21, L"BatchSetMetadataIptcHeadline", "String", 21, 372, 4619, 4399, 0, 256},
    {22, L"BatchSetMetadataIptcInstructions", "String", 21, 360, 4619, 4419, 0, 256},
    {23, L"BatchSetMetadataIptcKeywords", "MultiValue", 21, 358, 4634, 4401, 0, -1},
    {24, L"BatchSetMetadataIptcSupplementalCategories", "MultiValue", 21, 356, 4634, 4423, 0, -1},
    {25, L"BatchSetMetadataIptcCategory", "Combo", 21, 355, 4634, 4380, 4421, -1},
    {26, L"BatchSetMetadataIptcUrgency", "Combo", 21, 354, 4634, 4426, 4440, -1},
    {27, L"BatchSetMetadataIptcCopyrightNotice", "String", 21, 375, 4635, 4384, 0, 128},
    {28, L"BatchSetMetadataIptcByline", "String", 21, 364, 4635, 4374, 0, 32},
    {29, L"BatchSetMetadataIptcBylineTitle", "String", 21, 365, 4635, 4376, 0, 32},
    {30, L"BatchSetMetadataIptcCredit", "String", 21, 373, 4635, 4390, 0, 32},
    {31, L"BatchSetMetadataIptcSource", "String", 21, 374, 4635, 4417, 0, 32},
    {32, L"BatchSetMetadataIptcObjectName", "String", 21, 352, 4620, 4405, 0, 64},
    {33, L"BatchSetMetadataIptcCity", "String", 21, 366, 4620, 4382, 0, 32},
    {34, L"BatchSetMetadataIptcSublocation", "String", 21, 367, 4620, 4651, 0, 32},
    {35, L"BatchSetMetadataIptcProvinceState", "String", 21, 368, 4620, 4412, 0, 32},
    {36, L"BatchSetMetadataIptcCountryName", "String", 21, 370, 4620, 4388, 0, 64},
    {37, L"BatchSetMetadataIptcCountryCode", "String", 21, 369, 4620, 4386, 0, 3},
    {38, L"BatchSetMetadataIptcOriginalTransmission", "String", 21, 371, 4620, 4408, 0, 32},
    {39, L"BatchSetMetadataIptcEditStatus", "String", 21, 353, 4620, 4395, 0, 64},
    {40, L"BatchSetMetadataIptcFixtureIdentifier", "String", 21, 357, 4620, 4397, 0, 32},
    {41, L"BatchSetMetadataIptcOriginatingProgram", "String", 21, 362, 4620, 4410, 0, 32},
    {42, L"BatchSetMetadataIptcObjectCycle", "Combo", 21, 363, 4620, 4403, 4407, -1},
    {43, L"BatchSetMetadataIptcDateCreated", "Date", 21, 361, 4620, 4392, 4394, -1},
    {44, L"BatchSetMetadataIptcReleaseDate", "Date", 21, 359, 4620, 4414, 4416, -1},
};

// The most derived item class, by the name the table gives it.
const char* KindOf(const CItem& item) {
    // The first match wins, so a derived class has to be asked for before its base. The keywords
    // and category items also pass as CStringItem, which is how the cases below set their text;
    // with CStringItem first they would be reported as "String".
    if (dynamic_cast<const CCategoryItem*>(&item)) return "Category";
    if (dynamic_cast<const CMultiValueStringItem*>(&item)) return "MultiValue";
    if (dynamic_cast<const CNumericStringItem*>(&item)) return "Numeric";
    if (dynamic_cast<const CStringItem*>(&item)) return "String";
    if (dynamic_cast<const CDateItem*>(&item)) return "Date";
    if (dynamic_cast<const CComboItem*>(&item)) return "Combo";
    // No row uses this name, so an item of an unexpected class fails the table test instead of
    // passing as something else.
    return "?";
}

// Gives the pixel width field an integer kind, which the rating case relies on when it stores the
// number 3 there and names the field as the rating's source.
struct RunCatalog : PropsCatalog {
    RunCatalog() { kinds[kPixelX] = MetadataField::kInteger; }
};

// The main page's field list.
struct FakeList : CBatchSetMetadata::IFieldList {
    // Entries keep the order they are appended in, so an index here is the item's place in the
    // operation's own order. The item pointers are borrowed and are dead once the operation is
    // replaced.
    void Append(const std::wstring& text, CItem* item) override { entries.push_back({text, item}); }
    int GetCount() const override { return int(entries.size()); }
    // The checked at() turns a wrong index into an exception: with nothing selected, -1 becomes a
    // huge size_t and the test fails instead of reading outside the vector.
    CItem* GetItem(int index) const override { return entries.at(size_t(index)).second; }
    int GetSelection() const override { return selected; }
    void Select(int index) override { selected = index; }
    void FitToEntries() override { ++fitted; }
    std::vector<std::pair<std::wstring, CItem*>> entries;
    // Starts at -1 so that a selection of entry 0 made while filling can be told from no selection
    // at all; fitted counts calls, so a second fit would show too.
    int selected = -1, fitted = 0;
};

// Progress that may stop at the n-th call of a step.
struct Progress {
    // Matches the plain callback that Execute takes, so it has to be static; the object comes back
    // through the data pointer given as Execute's last argument.
    static bool Call(void* data, const std::wstring& text, int step) {
        auto& self = *static_cast<Progress*>(data);
        // Recorded before the decision, so the call that stops the run is counted as well.
        self.calls.push_back({text, step});
        // False asks the run to stop. With stopAt 5 the first four calls return true and the fifth
        // false; with stopAt 0 the run goes through to its end.
        return !(self.stopAt && int(self.calls.size()) == self.stopAt);
    }
    std::vector<std::pair<std::wstring, int>> calls;
    int stopAt = 0;
};

// A test first makes its files with Photo, then calls Operation to get a fresh operation over
// them, sets fields through Field and runs it with Execute. Results are read from outside the
// operation: Tool asks exiftool what is in the file, Shown asks the catalog item, and Log gives
// the run's messages. The tables, the catalog and the answers belong to the fixture and live
// through all operations of one test, so a test that loops over cases has to clear what must not
// carry over.
class SetMetadataRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        CodecPlugIns();
        // The expected texts below are built from these strings: "Catalog : Caption" in the field
        // list, "pic.png : not all written" and "long.jpg : <field> cut to 3" in the log. Changing
        // one here means changing the tests that spell it out.
        m_module.SetString(17063, L"Catalog");
        m_module.SetString(17075, L"Caption");
        m_module.SetString(kTextSetMetadataFailed, L"not all written");
        m_module.SetString(kTextSetMetadataCut, L"%s%s cut to %d");
        SetDefaultResourceModule(&m_module);
        OpenJpegCatalog(m_manager);
        // Fetched only after the catalog is open and borrowed from the manager; the cases use it
        // to look up the field a held value belongs to.
        m_handler = m_manager.GetMetadataHandler();
    }
    void TearDown() override {
        // The operation goes first, while the resource module and the tables it points to still
        // exist.
        m_operation.reset();
        // Some tests leave read-only files and one leaves a folder without write permission.
        // Entries cannot be removed from such a folder by an ordinary user, so the owner's rights
        // are given back before the scratch folder goes.
        for (auto& entry : fs::recursive_directory_iterator(m_folder.path()))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        // Hooks and the default module are shared by the whole process. Both are put back here,
        // the module because the pointer set in SetUp leads to a member that dies with this
        // fixture.
        SetDataManagerHooks(DataManagerHooks{});
        SetDefaultResourceModule(nullptr);
    }

    // The name may hold a folder part, as in "0/a.jpg". Each photo is also added to m_items, so
    // the order of the calls is the order of the run and decides which sequence number a file
    // gets.
    DirEntryRefCountPtr Photo(const std::string& name) {
        DirEntryRefCountPtr item = MakeCataloguedPhoto(m_catalog, m_manager, m_folder.path() / name);
        // EXPECT and not ASSERT, since googletest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(item) << name;
        m_items.Add(item);
        return item;
    }
    // Each call replaces the operation before it, so references from an earlier call or from Field
    // are dead afterwards. The tables, answers and category tree are handed over before
    // Initialize, which works on the registry key. Neither the changed table nor the created count
    // is cleared here.
    CBatchSetMetadata& Operation(bool iptc = true) {
        m_operation = std::make_unique<CBatchSetMetadata>(nullptr, &m_changed, &m_added, &m_removed, &m_created,
                                                          L"LumvuePro3.chm", iptc);
        m_operation->DataManager = &m_manager;
        m_operation->SetItems(&m_items);
        m_operation->SetQuestions(&m_answers);
        m_operation->SetCategoryTree(&m_tree);
        m_operation->Initialize(kAppKey);
        return *m_operation;
    }
    // Looks an item up by its setting name in the current operation. T may be a base class, as
    // CItem is when only the display name is wanted. An unknown name throws, and a T the item is
    // not throws std::bad_cast, so either mistake fails the test at once.
    template <class T>
    T& Field(const wchar_t* settingName) {
        for (const auto& item : m_operation->FieldItems)
            if (item->GetSettingName() == settingName) return dynamic_cast<T&>(*item);
        throw std::runtime_error("no such field");
    }
    // The results the tests expect are 0 for a run with nothing to log, 1 when it ends before a
    // file is written, 2 when the progress stops it and 4 when the log has a line for a file.
    // Without a progress object the callback is null too.
    int Execute(Progress* progress = nullptr) {
        return m_operation->Execute(nullptr, progress ? &Progress::Call : nullptr, progress);
    }
    // Gives an empty text both for a field without a value and for one whose value is empty; the
    // two cannot be told apart by this.
    std::wstring Shown(const DirEntryRefCountPtr& item, int32_t field) {
        MetadataValue value;
        std::wstring text;
        if (item->GetMetadataValue(field, value, 0, true)) value.GetText(text);
        return text;
    }
    // -s3 prints bare values without tag names, one line per tag found, and -sep joins the entries
    // of a list with ", ". The tags go in unquoted so that one call can name more than one; a tag
    // the file lacks prints nothing, so an empty answer means that none is there.
    static std::string Tool(const DirEntryRefCountPtr& item, const std::string& tags) {
        return ToolOutput("exiftool -s3 -sep ', ' " + tags + " '" + win::WideToUtf8(item->GetPath()) + "'");
    }
    // Gives an item a value before the run. A failed ASSERT leaves only this function, not the
    // test that called it.
    void Hold(const DirEntryRefCountPtr& item, int32_t field, const MetadataValue& value) {
        ASSERT_TRUE(item->SetMetadataValue(field, value, 2, true));
    }
    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        for (const std::wstring& line : m_operation->GetLog()) lines.push_back(win::WideToUtf8(line));
        return lines;
    }

    // Members are destroyed from last to first, so this order is a rule: the operation goes before
    // the tables, tree and manager it points to, the manager before its catalog, and the test
    // registry after all of them.
    wintest::ScratchRegistry m_registry;
    ResourceModule m_module;
    RunCatalog m_catalog;
    CDataManager m_manager{&m_catalog};
    CMetadataHandler* m_handler = nullptr;
    CCategoryTree m_tree{CCategoryTree::MakeRootNode(), &m_manager};
    ScratchFolder m_folder;
    CDirRefTable m_items, m_changed, m_added, m_removed;
    // The operation gets a pointer to this, and it is not reset between the cases of one test. The
    // category case can expect 1 because it is the one case that makes a category.
    int m_created = 0;
    Answers m_answers;
    std::unique_ptr<CBatchSetMetadata> m_operation;
};

TEST_F(SetMetadataRunTest, TheFieldItemsAreTheTablesRowsLastRowFirst) {
    CBatchSetMetadata& operation = Operation();
    ASSERT_EQ(operation.FieldItems.size(), std::size(kTable));
    for (size_t i = 0; i < std::size(kTable); ++i) {
        // Walks the table backwards while the items go forwards: i = 0 compares the first item
        // with row 44 and i = 43 the last one with row 1.
        const Row& row = kTable[std::size(kTable) - 1 - i];
        const CItem& item = *operation.FieldItems[i];
        SCOPED_TRACE(row.number);
        EXPECT_EQ(item.GetSettingName(), row.name);
        EXPECT_STREQ(KindOf(item), row.kind);
        EXPECT_EQ(item.GetGroup(), row.group);
        EXPECT_EQ(item.GetFieldID(), row.field);
        EXPECT_EQ(item.GetTabID(), row.tab);
        EXPECT_EQ(item.GetControlID(), row.control);
        // A label of 0 is no control, so there is nothing to own.
        if (row.label) {
            EXPECT_TRUE(item.OwnsControl(row.label));
        }
        // Looks by the label where there is one, so the rating is found through 4371 and not
        // through its value control 4369. Comparing addresses proves it is this very item and not
        // an equal one.
        EXPECT_EQ(operation.FindItemByControl(row.label ? row.label : row.control), &item);
        EXPECT_EQ(item.GetMaxLength(), row.max);
    }
    // This destroys the operation that the reference above names, so the checks from here on go
    // through m_operation.
    Operation(false);
    ASSERT_EQ(m_operation->FieldItems.size(), 18u) << "rows 19 to 44 are IPTC's";
    // The list is still last row first, so without the 26 IPTC rows it begins with row 18.
    EXPECT_EQ(m_operation->FieldItems.front()->GetSettingName(), L"BatchSetMetadataDateTimeDigitized");
    // 4378 is the control of row 19, the IPTC caption, so it must have no item now.
    EXPECT_EQ(m_operation->FindItemByControl(4378), nullptr);
}

TEST_F(SetMetadataRunTest, VersionIsWrittenWhenMissingAndAnOtherOneIsKept) {
    const std::wstring key = std::wstring(kAppKey) + L"\\BatchSetMetadata";
    Operation();
    RegistryKey store;
    store.Open(HKEY_CURRENT_USER, key.c_str());
    std::wstring version;
    EXPECT_EQ(store.QueryStringValue(L"Version", version), ERROR_SUCCESS);
    EXPECT_EQ(version, L"1.0");
    // Holds what was found before the missing version was written, so it is empty although the
    // registry already says 1.0.
    EXPECT_EQ(m_operation->StoredVersion, L"");
    // Changed through the key that is still open; the next Operation then finds a version that is
    // neither missing nor its own.
    store.SetString(L"Version", L"0.9");
    Operation();
    EXPECT_EQ(m_operation->StoredVersion, L"0.9");
    store.QueryStringValue(L"Version", version);
    EXPECT_EQ(version, L"0.9");
}

// The main page's list, selection by a field's control, the pop-up of a control no item owns and
// the reset button.
TEST_F(SetMetadataRunTest, MainPageServices) {
    CBatchSetMetadata& operation = Operation();
    FakeList list;
    operation.FillFieldList(list);
    ASSERT_EQ(list.GetCount(), 44);
    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(list.fitted, 1);
    // The list follows the items' order, so entry 0 is row 44 and entry 43 is row 1.
    EXPECT_EQ(list.GetItem(0)->GetSettingName(), L"BatchSetMetadataIptcReleaseDate");
    EXPECT_EQ(list.GetItem(43)->GetSettingName(), L"BatchSetMetadataCaption");
    EXPECT_EQ(list.entries[43].first, L"Catalog : Caption");
    operation.SelectFieldByControl(list, 4368);  // the catalog date's label
    EXPECT_EQ(list.GetItem(list.selected)->GetSettingName(), L"BatchSetMetadataDBDateTime");
    // No item owns control 1, so the selection made through the line before has to stay where it
    // is.
    operation.SelectFieldByControl(list, 1);
    EXPECT_EQ(list.GetItem(list.selected)->GetSettingName(), L"BatchSetMetadataDBDateTime") << "no item's control";

    Field<CStringItem>(L"BatchSetMetadataCaption").SetValue(L"Quay");
    // Everything is moved away from its default first, otherwise a reset that did nothing would
    // pass.
    operation.Store.OnlyEmpty = 1, operation.Store.AutoClose = 1, operation.Store.SaveAsDefault = 1;
    operation.Store.StartAtNumbers = 9;
    operation.ResetAll();
    // "*" is a text item's default. The keywords case below shows its meaning inside a text, where
    // it stands for the values already present.
    EXPECT_EQ(Field<CStringItem>(L"BatchSetMetadataCaption").GetValue(), L"*");
    EXPECT_EQ(operation.Store.OnlyEmpty + operation.Store.AutoClose + operation.Store.SaveAsDefault, 0u);
    EXPECT_EQ(operation.Store.StartAtNumbers, 1u);
}

// Cancel keeps the last values and writes SaveAsDefault; Finish writes the values only with it set.
TEST_F(SetMetadataRunTest, RunSavesByHowTheWizardEnded) {
    const std::wstring lastUsed = std::wstring(kAppKey) + L"\\BatchSetMetadata\\LastUsed";
    // Reads the registry afresh each time and joins caption and flag, as in "Kept/1". A caption
    // that was never stored leaves the text before the slash empty, and a missing flag would show
    // as 7, which no run writes.
    const auto stored = [&] {
        RegistryKey set;
        set.Open(HKEY_CURRENT_USER, lastUsed.c_str());
        std::wstring caption;
        set.QueryStringValue(L"BatchSetMetadataCaption", caption);
        return win::WideToUtf8(caption) + "/" + std::to_string(set.GetDWORD(L"BatchSetMetadataSaveAsDefault", 7));
    };
    // The lambda given to Run plays the wizard: it changes the shown operation's fields and its
    // result says whether the user finished or cancelled. The operation is a local one that Run
    // sets up itself, so the fixture's Field cannot reach it.
    const auto run = [&](const wchar_t* caption, DWORD saveAsDefault, bool finish) {
        CBatchSetMetadata operation(nullptr, &m_changed, &m_added, &m_removed, &m_created, L"x.chm", true);
        operation.DataManager = &m_manager;
        return operation.Run(kAppKey, L"/tmp", &m_items, [&](CBatchSetMetadata& shown) {
            for (const auto& item : shown.FieldItems)
                if (item->GetSettingName() == L"BatchSetMetadataCaption")
                    dynamic_cast<CStringItem&>(*item).SetValue(caption);
            shown.Store.SaveAsDefault = saveAsDefault;
            return finish;
        });
    };
    EXPECT_FALSE(run(L"Cancelled", 1, false));
    EXPECT_EQ(stored(), "/1");
    EXPECT_TRUE(run(L"Finished", 0, true));
    EXPECT_EQ(stored(), "/0") << "Finish without SaveAsDefault keeps the values out";
    EXPECT_TRUE(run(L"Kept", 1, true));
    EXPECT_EQ(stored(), "Kept/1");
    // The cancelled run stores its flag of 0 but leaves the caption of the run before it alone.
    EXPECT_FALSE(run(L"Cancelled again", 0, false));
    EXPECT_EQ(stored(), "Kept/0");
}

// Each case sets some fields, runs over its files and checks what the files and the catalog hold.
TEST_F(SetMetadataRunTest, ExecuteWritesEachFileWithItsOwnNumber) {
    // For each case, set runs on a fresh operation after its files exist, and check runs after the
    // log has been compared. The expected log is a function because a field's display name can
    // only be asked of the live operation.
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::function<void(CBatchSetMetadata&, const std::vector<DirEntryRefCountPtr>&)> set;
        int result;
        std::function<void(const std::vector<DirEntryRefCountPtr>&)> check;
        // The log's lines, each "<file> : " and then this text with the fields' display names.
        std::function<std::vector<std::string>()> log;
    };
    // Looks the field up at the moment of the call, so the one lambda serves each case's new
    // operation. It works for keywords and categories too, as those items are also CStringItems.
    const auto text = [this](const wchar_t* name, const wchar_t* value) {
        Field<CStringItem>(name).SetValue(value);
    };
    const auto none = [] { return std::vector<std::string>(); };
    // Carries the RAW file's bytes from that case's set to its check.
    std::string rawBytes;
    Case cases[] = {
        {"a caption with a sequence number from 5", {"a.jpg", "b.jpg"},
         [&](CBatchSetMetadata& op, auto&) {
             op.Store.StartAtNumbers = 5;
             // Three # make a number padded to three digits. From 5, the first file gets "Trip
             // 005" and the second "Trip 006".
             text(L"BatchSetMetadataIptcCaption", L"Trip ###");
             text(L"BatchSetMetadataCaption", L"Trip ###");
         },
         0,
         [&](const auto& items) {
             EXPECT_EQ(Tool(items[0], "-IPTC:Caption-Abstract"), "Trip 005");
             EXPECT_EQ(Tool(items[1], "-IPTC:Caption-Abstract"), "Trip 006");
             // Read with a second program as well, so the dataset is known to be where another
             // reader looks for it and not only where exiftool finds it.
             EXPECT_EQ(ToolOutput("exiv2 -q -Pv -K Iptc.Application2.Caption '" +
                                  win::WideToUtf8(items[1]->GetPath()) + "'"),
                       "Trip 006");
             // The catalog caption stays in the catalog, and no XMP packet is made beside the IPTC.
             EXPECT_EQ(Tool(items[1], "-XMP:All"), "");
             EXPECT_EQ(Shown(items[1], kCaption), L"Trip 006");
         },
         none},
        {"only-empty leaves a file that has a caption", {"held.jpg", "empty.jpg"},
         [&](CBatchSetMetadata& op, const auto& items) {
             op.Store.OnlyEmpty = 1;
             // Only the first file has a caption beforehand, so one run shows both the skipped and
             // the written file.
             Hold(items[0], kCaption, MetadataValue(m_handler->GetField(kCaption), std::wstring(L"Harbour")));
             text(L"BatchSetMetadataCaption", L"New");
         },
         0,
         [&](const auto& items) {
             EXPECT_EQ(Shown(items[0], kCaption), L"Harbour");
             EXPECT_EQ(Shown(items[1], kCaption), L"New");
         },
         none},
        {"a rating from a source field", {"rated.jpg"},
         [&](CBatchSetMetadata&, const auto& items) {
             Hold(items[0], kPixelX, MetadataValue(m_handler->GetField(kPixelX), 3));
             // The item takes its value from another field of the same file instead of a typed
             // one: the 3 held just above becomes the rating.
             Field<CComboItem>(L"BatchSetMetadataDBRating").SetSourceField(kPixelX);
         },
         0, [&](const auto& items) { EXPECT_EQ(Shown(items[0], kRating), L"3"); }, none},
        {"keywords merged with the present ones", {"kw.jpg"},
         [&](CBatchSetMetadata&, const auto& items) {
             // The keyword is added to the catalog's lookup list first and then held by the file,
             // so the run starts from one present keyword.
             CDBLookupListItemRec harbour;
             harbour.ListID = 7022, harbour.Value = L"harbour";
             m_catalog.AddLookupListItem(harbour);
             MetadataValue present;
             present.SetList(m_handler->GetField(kKeywords), MetadataValueArray{harbour});
             Hold(items[0], kKeywords, present);
             // "*" keeps what is there and the rest is added after it, giving "harbour, beach".
             // Without the star the text would not ask for the present keywords.
             text(L"BatchSetMetadataKeywords", L"*; beach");
         },
         0, [&](const auto& items) { EXPECT_EQ(Shown(items[0], kKeywords), L"harbour, beach"); }, none},
        {"categories are assigned and made", {"cat.jpg"},
         [&](CBatchSetMetadata&, auto&) { text(L"BatchSetMetadataCategories", L"Trips"); }, 0,
         [&](const auto& items) {
             EXPECT_EQ(m_created, 1);
             // Collects each category that holds this photo and compares the whole set, so an
             // assignment to a further category would fail as well.
             std::set<std::wstring> names;
             for (const auto& [id, assets] : m_catalog.categoryAssets)
                 if (assets.contains(items[0]->GetAssetID(true))) names.insert(m_catalog.categories.at(id).Name);
             EXPECT_EQ(names, std::set<std::wstring>{L"Trips"});
         },
         none},
        {"a text cut to its maximum is logged and the file counts as failed", {"long.jpg", "short.jpg"},
         [&](CBatchSetMetadata&, auto&) { text(L"BatchSetMetadataIptcCountryCode", L"DEU#"); }, 4,
         [&](const auto& items) {
             EXPECT_EQ(Tool(items[0], "-IPTC:Country-PrimaryLocationCode"), "DEU");
         },
         [&]() -> std::vector<std::string> {
             const std::string name = win::WideToUtf8(Field<CItem>(L"BatchSetMetadataIptcCountryCode").GetDisplayName());
             return {"long.jpg : " + name + " cut to 3", "short.jpg : " + name + " cut to 3"};
         }},
        {"a PNG takes the EXIF and catalog fields and logs the IPTC one it cannot hold", {"pic.png", "pic.jpg"},
         [&](CBatchSetMetadata& op, auto&) {
             // The PNG comes first and uses number 5 even though its IPTC fields cannot be
             // written; the JPEG still gets 6. Numbers follow a file's place in the run, not its
             // success.
             op.Store.StartAtNumbers = 5;
             text(L"BatchSetMetadataIptcCaption", L"Trip ###");
             text(L"BatchSetMetadataCaption", L"Trip ###");
             text(L"BatchSetMetadataArtist", L"Ann ###");
             text(L"BatchSetMetadataIptcKeywords", L"pier");
         },
         4,
         [&](const auto& items) {
             EXPECT_EQ(Tool(items[1], "-IPTC:Keywords"), "pier");
             // Asks for the artist and for all IPTC at once: a single line in the answer shows
             // that the EXIF field arrived and that no IPTC was added.
             EXPECT_EQ(Tool(items[0], "-EXIF:Artist -IPTC:All"), "Ann 005");
             EXPECT_EQ(Shown(items[0], kCaption), L"Trip 005");
             EXPECT_EQ(Tool(items[1], "-EXIF:Artist -IPTC:Caption-Abstract"), "Ann 006\nTrip 006");
             EXPECT_EQ(Shown(items[1], kCaption), L"Trip 006");
         },
         [] { return std::vector<std::string>{"pic.png : not all written"}; }},
        // IPTC Caption-Abstract becomes XMP dc:description only where the writer merges into XMP: a
        // RAW file's sidecar. In a file that holds IPTC the caption is the IPTC dataset alone.
        {"a file under the RAW rule takes the IPTC caption into its sidecar as the XMP description",
         {"IMG_0001.jpg"},
         [&](CBatchSetMetadata& op, const auto& items) {
             // Makes this one JPEG count as a RAW file by its path; the bytes are kept next to
             // prove that the run leaves it untouched.
             m_manager.SetRawSidecarTest([](const std::wstring& path) { return path.ends_with(L"IMG_0001.jpg"); });
             rawBytes = ReadFileBytes(win::WideToUtf8(items[0]->GetPath()));
             op.Store.StartAtNumbers = 5;
             text(L"BatchSetMetadataIptcCaption", L"Trip ###");
         },
         0,
         [&](const auto& items) {
             // The sidecar's path is taken while the rule still holds for the item. Then the rule
             // is removed, so that the next case works on ordinary files again.
             const std::string sidecar = win::WideToUtf8(items[0]->GetXmpSidecarPath());
             m_manager.SetRawSidecarTest({});
             EXPECT_EQ(ToolOutput("exiftool -s3 -XMP-dc:Description '" + sidecar + "'"), "Trip 005");
             // exiv2 prints a language alternative with its language in front, which is why the
             // same text looks different here.
             EXPECT_EQ(ToolOutput("exiv2 -q -Pv -K Xmp.dc.description '" + sidecar + "'"), "lang=\"x-default\" Trip 005");
             EXPECT_EQ(ReadFileBytes(win::WideToUtf8(items[0]->GetPath())), rawBytes) << "the RAW file is not written";
         },
         none},
        {"every field at its default changes nothing and still reports each file", {"none.jpg"},
         [&](CBatchSetMetadata&, auto&) {}, 0,
         [&](const auto& items) { EXPECT_EQ(Tool(items[0], "-IPTC:All"), ""); }, none},
    };
    // Numbers a folder for each case, so that files of the same name in two cases cannot meet.
    int n = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These tables are the fixture's, so without this a case would also run over the files of
        // the cases before it and count their changes.
        m_items = CDirRefTable(), m_changed = CDirRefTable();
        std::vector<DirEntryRefCountPtr> items;
        for (const std::string& file : c.files) items.push_back(Photo(std::to_string(n) + "/" + file));
        ++n;
        CBatchSetMetadata& operation = Operation();
        // Has to come after Operation, which starts with new items and would throw away fields set
        // earlier.
        c.set(operation, items);
        Progress progress;
        EXPECT_EQ(Execute(&progress), c.result);
        EXPECT_EQ(Log(), c.log());
        EXPECT_EQ(m_changed.GetCount(), int(items.size()));
        EXPECT_EQ(progress.calls.size(), 3 * items.size()) << "one check, the file and its end";
        c.check(items);
    }
}

TEST_F(SetMetadataRunTest, ThePreviewShowsWhatTheRunWrites) {
    std::vector<DirEntryRefCountPtr> items;
    for (int i = 0; i < 5; ++i) items.push_back(Photo("p" + std::to_string(i) + ".jpg"));
    CBatchSetMetadata& operation = Operation();
    // The numbers run from 98 to 102 and so pass from two digits to three within the five files.
    operation.Store.StartAtNumbers = 98;
    CStringItem& headline = Field<CStringItem>(L"BatchSetMetadataIptcHeadline");
    // The # signs give the least width, not a limit: "##" shows 98, 99 and then 100 in full, while
    // "###" below pads the first to 098. The plain 5 is ordinary text.
    headline.SetValue(L"Pier ## of 5");
    CStringItem& caption = Field<CStringItem>(L"BatchSetMetadataCaption");
    caption.SetValue(L"No. ###");
    std::vector<std::wstring> headlines, captions;
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(operation.GetPreviewText(row, 0, &headline), L"p" + std::to_wstring(row) + L".jpg");
        // Column 0 is the file's name and column 1 the new text. The previews are collected before
        // the run, so they cannot be read back from what it wrote.
        headlines.push_back(operation.GetPreviewText(row, 1, &headline));
        captions.push_back(operation.GetPreviewText(row, 1, &caption));
    }
    EXPECT_EQ(headlines[2], L"Pier 100 of 5");
    ASSERT_EQ(Execute(), 0);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(Tool(items[size_t(row)], "-IPTC:Headline"), win::WideToUtf8(headlines[size_t(row)]));
        EXPECT_EQ(Shown(items[size_t(row)], kCaption), captions[size_t(row)]);
    }
}

// Two read-only files ask once; Yes writes both and leaves both read-only, No changes none.
TEST_F(SetMetadataRunTest, ReadOnlyFilesAreAskedAboutOnceAndStayReadOnly) {
    // No comes first, so that m_items still holds the files of the Yes pass when the check after
    // the loop uses them.
    for (const QuestionAnswer answer : {kAnswerNo, kAnswerYes}) {
        SCOPED_TRACE(answer);
        m_items = CDirRefTable(), m_changed = CDirRefTable();
        const std::string folder = answer == kAnswerYes ? "yes/" : "no/";
        std::vector<DirEntryRefCountPtr> items = {Photo(folder + "w.jpg"), Photo(folder + "r1.jpg"),
                                                  Photo(folder + "r2.jpg")};
        // Starts at 1, so the first file stays writable. The permissions are replaced, not
        // reduced, which leaves only the owner's read bit.
        for (size_t i = 1; i < 3; ++i) fs::permissions(win::WideToUtf8(items[i]->GetPath()), fs::perms::owner_read);
        std::vector<std::string> before;
        for (const auto& item : items) before.push_back(ReadFileBytes(win::WideToUtf8(item->GetPath())));
        // A new object empties the list of asked questions, so the count of 1 below is for this
        // pass alone.
        m_answers = Answers();
        m_answers.answer = answer;
        Operation();
        Field<CStringItem>(L"BatchSetMetadataIptcCaption").SetValue(L"Locked");
        Progress progress;
        EXPECT_EQ(Execute(&progress), answer == kAnswerYes ? 0 : 1);
        EXPECT_EQ(m_answers.asked.size(), 1u);
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string path = win::WideToUtf8(items[i]->GetPath());
            if (answer == kAnswerNo) {
                EXPECT_EQ(ReadFileBytes(path), before[i]);
            } else {
                EXPECT_EQ(Tool(items[i], "-IPTC:Caption-Abstract"), "Locked");
            }
            struct stat facts {};
            ASSERT_EQ(::stat(path.c_str(), &facts), 0);
            // Looks at the mode bit itself, because root could write the file whatever the bit
            // says. Only the first file, at index 0, may have it.
            EXPECT_EQ((facts.st_mode & S_IWUSR) == 0, i > 0) << path;
        }
        if (answer == kAnswerNo) {
            // The question comes before any file is written.
            EXPECT_EQ(progress.calls, (std::vector<std::pair<std::wstring, int>>{{L"", 0}}));
        }
    }
    // A user without root cannot write the files it left read-only.
    fs::permissions(m_folder.path(), fs::perms::others_exec, fs::perm_options::add);
    // The other user has to be able to pass through both folders; otherwise access would be
    // refused there and say nothing about the files.
    fs::permissions(m_folder.path() / "yes", fs::perms::others_exec, fs::perm_options::add);
    // Giving up root cannot be undone, so it is done in a child and the test process keeps its
    // rights. Each file adds "w" or "r" to the answer, hence "rr" for the two.
    EXPECT_EQ(InChild([&] {
                  if (::geteuid() == 0 && ::setuid(65534) != 0) return std::string("no user");
                  std::string answer;
                  for (size_t i = 1; i < 3; ++i)
                      answer += ::access(win::WideToUtf8(m_items.GetAt(int(i))->GetPath()).c_str(), W_OK) == 0 ? "w"
                                                                                                              : "r";
                  return answer;
              }),
              "rr");
}

// A stop at a read-only file's end leaves it read-only; a counter past an int is refused.
TEST_F(SetMetadataRunTest, AStopOrAnOverflowingCounterLeavesTheFilesAsTheyWere) {
    std::vector<DirEntryRefCountPtr> items = {Photo("s1.jpg"), Photo("s2.jpg")};
    const std::string locked = win::WideToUtf8(items[1]->GetPath());
    fs::permissions(locked, fs::perms::owner_read);
    m_answers.answer = kAnswerYes;
    CBatchSetMetadata& operation = Operation();
    Field<CStringItem>(L"BatchSetMetadataIptcCaption").SetValue(L"Stop");
    Progress progress;
    progress.stopAt = 5;  // the second file's end
    EXPECT_EQ(Execute(&progress), 2);
    struct stat facts {};
    ASSERT_EQ(::stat(locked.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & S_IWUSR, 0u);
    // Both files were already written when the stop came, so both are reported as changed.
    EXPECT_EQ(m_changed.GetCount(), 2);

    // Two files would need INT_MAX and INT_MAX + 1, and the second does not fit an int. The check
    // already fails here, while the caption is "Stop" and holds no #.
    operation.Store.StartAtNumbers = INT_MAX;
    EXPECT_FALSE(operation.CountersFit());
    Field<CStringItem>(L"BatchSetMetadataIptcCaption").SetValue(L"Wrap ###");
    const std::string before = ReadFileBytes(win::WideToUtf8(items[0]->GetPath()));
    // Refused before the first file is touched: the bytes still hold the caption of the run above.
    EXPECT_EQ(Execute(), 1);
    EXPECT_EQ(ReadFileBytes(win::WideToUtf8(items[0]->GetPath())), before);
    // The largest start that fits two files: they get INT_MAX - 1 and INT_MAX.
    operation.Store.StartAtNumbers = INT_MAX - 1;
    EXPECT_TRUE(operation.CountersFit());
}

// A field whose write throws inside a lower library: the file it was writing is read-only again.
TEST_F(SetMetadataRunTest, AThrowingFieldWriteLeavesTheFileReadOnly) {
    // An item whose only behaviour is to throw when it is applied to a file. It takes the group,
    // field and tab of the IPTC caption in row 19; the other overrides do nothing because this
    // test does not depend on them.
    struct Throwing : CItem {
        Throwing() : CItem(MetadataWriteContext::kIptcGroup, 376, 4619, 1, L"Throwing", nullptr) {}
        bool Apply(MetadataWriteContext&, const CSequenceHandler&, ApplyNotes&) override {
            throw std::runtime_error("the writer gave up");
        }
        void Load(const RegistryKey&) override {}
        void Save(RegistryKey&) override {}
        void Reset() override {}
        bool Exchange(int, IFieldExchange&) override { return false; }
        void FormatNewValue(std::wstring&, MetadataWriteContext&, const CSequenceHandler&) override {}
    };
    const DirEntryRefCountPtr item = Photo("thrown.jpg");
    const std::string path = win::WideToUtf8(item->GetPath());
    fs::permissions(path, fs::perms::owner_read);
    m_answers.answer = kAnswerYes;
    Operation().FieldItems.push_back(std::make_unique<Throwing>());
    // The exception reaches the caller and is not turned into a log line, so the file's
    // permissions have to be put back while it passes through.
    EXPECT_THROW(Execute(), std::runtime_error);
    struct stat facts {};
    ASSERT_EQ(::stat(path.c_str(), &facts), 0);
    // Compares all the mode bits, so the file must have exactly the 0400 it began with, not merely
    // lack the write bit.
    EXPECT_EQ(facts.st_mode & 07777, S_IRUSR);
}

// A file whose folder takes no new file cannot be written: one line for it, the others written.
TEST_F(SetMetadataRunTest, AFailedFileWriteIsOneLineAndTheOtherFilesAreWritten) {
    std::vector<DirEntryRefCountPtr> items = {Photo("locked/x.jpg"), Photo("open/y.jpg")};
    const std::string x = win::WideToUtf8(items[0]->GetPath()), y = win::WideToUtf8(items[1]->GetPath());
    const std::string before = ReadFileBytes(x);
    // The child's user owns the files, and cannot add to the first folder.
    for (const fs::path& path : {m_folder.path(), m_folder.path() / "locked", m_folder.path() / "open", fs::path(x),
                                 fs::path(y)})
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    // Read and search rights only: the child can open x.jpg, but no new file can be made beside
    // it.
    fs::permissions(m_folder.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    CBatchSetMetadata& operation = Operation();
    Field<CStringItem>(L"BatchSetMetadataIptcCaption").SetValue(L"Harbour");
    Field<CStringItem>(L"BatchSetMetadataArtist").SetValue(L"Ann");
    const std::string answer = InChild([&] {
        // The group is dropped before the user, because after setuid the process no longer has the
        // right to change its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return std::string("no user");
        // The result and the log are gathered inside the child and returned as text, since what
        // the child does to the operation does not show in this process.
        std::string out = std::to_string(operation.Execute(nullptr, nullptr, nullptr));
        for (const std::wstring& line : operation.GetLog()) out += "\n" + win::WideToUtf8(line);
        return out;
    });
    // Two fields were set, yet the file that failed has one line, and y.jpg has none.
    EXPECT_EQ(answer, "4\nx.jpg : not all written");
    EXPECT_EQ(ReadFileBytes(x), before);
    // Each tag prints on its own line in the order asked, so this shows that the failure of the
    // first file did not keep either field from the second.
    EXPECT_EQ(ToolOutput("exiftool -s3 -IPTC:Caption-Abstract -EXIF:Artist '" + y + "'"), "Harbour\nAnn");
}

}  // namespace
}  // namespace BatchSetMetadataTest_cpp
