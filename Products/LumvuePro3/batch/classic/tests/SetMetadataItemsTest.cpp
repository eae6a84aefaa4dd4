// The set-metadata field items over the in-memory catalog and small JPEGs made by ImageMagick:
// what each kind writes for a file (catalog fields read back from the item's record, file fields
// with exiftool once the file is written), the choice rules, the preview's texts, the registry
// forms in a registry of the test's own, and the pop-up menus through a scripted menu host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BatchClassic/MetadataWriteContext.h"
#include "BatchClassic/SetMetadataFields.h"
#include "BatchClassic/SetMetadataItems.h"
#include "BrowserTrees/CategoryTree.h"
#include "CodecPlugIns.h"
#include "Data/Asset.h"
#include "Data/MetadataUtility.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Metadata/MetadataKinds.h"
#include "PropsFixture.h"
#include "SchemeCatalog.h"
#include "SetMetadataPhotos.h"
#include "ScratchFolder.h"
#include "ToolOutput.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"
#include "WinTesting/ScratchRegistry.h"

namespace SetMetadataItemsTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace BatchSetMetadata;

// The group also decides how a test checks a result: catalog fields are read back from the item,
// while file groups first show in m_changed and can be read by exiftool after WriteMetadataToFile.
constexpr int32_t kCatalog = MetadataWriteContext::kCatalogGroup, kExif = MetadataWriteContext::kExifGroup,
                  kIptc = MetadataWriteContext::kIptcGroup;
constexpr int32_t kCaption = 19, kCatalogDate = 18, kRating = 21, kKeywords = 22, kCategories = 23;
constexpr int32_t kPixelX = 97, kDateOriginal = 76, kIptcCaption = 376, kIptcKeywords = 358, kIptcRelease = 359,
                  kUrgency = 354, kCountryCode = 369, kObjectCycle = 363;
// The tab the items are made for. Exchange compares it with the tab it is asked for, so kTab + 1
// serves as a tab that is not theirs.
constexpr int kTab = 4616;
constexpr const wchar_t* kAppKey = L"Software\\LumvueTest\\SetMetadataItems";

// 2026-03-29 02:30:15, a wall-clock time the spring change of Central Europe skips.
constexpr uint64_t kSkippedHour = 134192250150000000ull;
// 2024-10-27 02:30:00, an hour the autumn change of Central Europe repeats.
constexpr uint64_t kRepeatedHour = 133744698000000000ull;

// Gives fields the kinds that decide which sources a menu offers and how a value converts. The
// list IDs follow 7000 plus the field, 7354 for urgency, and have to match the lists that SetUp
// fills.
struct ItemsCatalog : PropsCatalog {
    ItemsCatalog() {
        kinds[kPixelX] = MetadataField::kInteger;
        kinds[kDateOriginal] = MetadataField::kDateTime;
        kinds[kIptcRelease] = MetadataField::kDateTime;
        kinds[kUrgency] = MetadataField::kClosedList;
        kinds[kObjectCycle] = MetadataField::kClosedList;
        listIDs[kUrgency] = 7354;
        listIDs[kObjectCycle] = 7363;
        listIDs[kRating] = 7021;
    }
};

// The scratch registry is declared before the two keys opened in it, and the catalog before the
// manager that uses it, so each outlives what depends on it. Items are made by the tests, with
// these keys and this manager.
class ItemsTest : public ::testing::Test {
protected:
    // The list items are added before the catalog is opened. Texts for the "unchanged" and "clear"
    // entries are needed because the choice items append them to the list they show.
    void SetUp() override {
        CodecPlugIns();
        m_module.SetString(17063, L"Catalog");
        m_module.SetString(17075, L"Caption");
        m_module.SetString(kTextComboUnchanged, L"(unchanged)");
        m_module.SetString(kTextComboClear, L"(clear)");
        SetDefaultResourceModule(&m_module);
        // The choice lists: six ratings, eight urgencies, three object cycles.
        for (int i = 0; i < 6; ++i) m_ratings.push_back(AddName(7021, std::to_wstring(i) + L" stars"));
        // Urgencies are named from 1 but indexed from 0, so m_urgencies[2] is "urgency 3". The
        // ratings start at "0 stars", so there index and number agree.
        for (int i = 1; i <= 8; ++i) m_urgencies.push_back(AddName(7354, L"urgency " + std::to_wstring(i)));
        for (const wchar_t* cycle : {L"morning", L"evening", L"both"}) AddName(7363, cycle);
        OpenJpegCatalog(m_manager);
        m_handler = m_manager.GetMetadataHandler();
        // Recent and stored texts get separate keys below the test's own key. Both are shared by
        // all text items of a test.
        m_recent.Open(HKEY_CURRENT_USER, (std::wstring(kAppKey) + L"\\RecentlyUsed").c_str());
        m_stored.Open(HKEY_CURRENT_USER, (std::wstring(kAppKey) + L"\\StoredText").c_str());
    }
    void TearDown() override {
        SetDataManagerHooks(DataManagerHooks{});
        SetDefaultResourceModule(nullptr);
    }

    // Takes the list's ID and not the field's, and returns the ID that the catalog filled into the
    // record.
    int64_t AddName(int64_t list, const std::wstring& name) {
        CDBLookupListItemRec item;
        item.ListID = list, item.Value = name;
        m_catalog.AddLookupListItem(item);
        return item.ID;
    }
    DirEntryRefCountPtr Photo(const std::string& name) {
        return MakeCataloguedPhoto(m_catalog, m_manager, m_folder.path() / name);
    }
    // Only-empty is off and no browser options are attached, so what an item does here depends on
    // its own settings and the file's values alone.
    MetadataWriteContext Context(const DirEntryRefCountPtr& item) {
        return MetadataWriteContext(item, 0, OptionsPtr<CBrowserOptions>(), &m_changed, &m_created);
    }
    // Sets a present value on the item without going through a context, so m_changed does not list
    // it. A failed ASSERT leaves this helper only; the calling test goes on.
    void Hold(const DirEntryRefCountPtr& item, const MetadataValue& value) {
        ASSERT_TRUE(item->SetMetadataValue(value.GetField()->GetID(), value, 2, true));
    }
    MetadataValue Number(int32_t field, int32_t n) { return MetadataValue(m_handler->GetField(field), n); }
    MetadataValue Date(int32_t field, uint64_t ticks) {
        MetadataValue value;
        value.SetInt64(m_handler->GetField(field), uint32_t(ticks), uint32_t(ticks >> 32));
        return value;
    }
    // Copies the full record out of the catalog, name included, because previews are compared with
    // that name. The check of the list ID catches an ID that belongs to another list.
    MetadataValue Lookup(int32_t field, int64_t list, int64_t id) {
        CDBLookupListItemRec record;
        for (const CDBLookupListItemRec& item : m_catalog.lookupItems)
            if (item.ID == id) record = item;
        EXPECT_EQ(record.ListID, list);
        MetadataValue value;
        value.SetList(m_handler->GetField(field), MetadataValueArray{record});
        return value;
    }
    std::wstring Shown(const DirEntryRefCountPtr& item, int32_t field) {
        MetadataValue value;
        std::wstring text;
        if (item->GetMetadataValue(field, value, 0, true)) value.GetText(text);
        return text;
    }
    // The dash is put before the first tag only. To read two at once a caller passes
    // "IPTC:ReleaseDate -IPTC:ReleaseTime", and the answer then has one line for each.
    std::string Exif(const DirEntryRefCountPtr& item, const std::string& tag) {
        return ToolOutput("exiftool -s3 -sep ', ' -" + tag + " '" + win::WideToUtf8(item->GetPath()) + "'");
    }

    // Dates are wall-clock times: a zone that changes its clock must not move them.
    ZoneScope m_zone{"Europe/Berlin"};
    wintest::ScratchRegistry m_registry;
    ResourceModule m_module;
    ItemsCatalog m_catalog;
    CDataManager m_manager{&m_catalog};
    CMetadataHandler* m_handler = nullptr;
    ScratchFolder m_folder;
    // Declared after the scratch registry, so the keys close before it goes away.
    RegistryKey m_recent, m_stored;
    std::vector<int32_t> m_changed;
    int m_created = 0;
    std::vector<int64_t> m_ratings, m_urgencies;
};

// Each kind of item over each kind of value and source: what the file or the catalog then holds.
TEST_F(ItemsTest, ApplyWritesEachKindOfValueOrNothing) {
    // The tree starts without categories, so the names in the categories case have to be created
    // by the item.
    CCategoryTree::CCategoryTreeNode* root = CCategoryTree::MakeRootNode();
    CCategoryTree tree(root, &m_manager);
    // The item is made by a function, not held in the table, so it comes into being after the
    // file's present values are set. The written flag is compared for file groups alone; catalog
    // cases rely on their check.
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CItem>()> make;
        std::function<void(const DirEntryRefCountPtr&)> before;  // the file's present values
        bool written;
        std::function<void(const DirEntryRefCountPtr&)> check;
    };
    // This and the next helpers return a function that makes the item later. The inner lambda
    // copies the arguments, since by then the outer call has returned and its parameters are gone.
    const auto text = [&](int32_t group, int32_t field, std::wstring value) {
        return [=, this] {
            auto item = std::make_unique<CStringItem>(m_recent, m_stored, group, field, kTab, 1, L"Text", L"*",
                                                      &m_manager);
            item->SetValue(value);
            return std::unique_ptr<CItem>(std::move(item));
        };
    };
    // A source of -1 means that the number comes from the item's own text. Any other value names
    // the field to take it from.
    const auto number = [&](std::wstring value, int32_t source) {
        return [=, this] {
            auto item = std::make_unique<CNumericStringItem>(m_recent, m_stored, kExif, kPixelX, kTab, 1, 2, L"Pixels",
                                                             L"*", &m_manager);
            item->SetValue(value);
            item->SetSourceField(source);
            return std::unique_ptr<CItem>(std::move(item));
        };
    };
    // The default time and the set time are different on purpose: an item that fell back to its
    // default would write 2024 instead of 2026 and fail.
    const auto date = [&](bool enabled, int32_t source) {
        return [=, this] {
            auto item = std::make_unique<CDateItem>(kIptc, kIptcRelease, kTab, 1, 2, L"Release", kRepeatedHour, &m_manager);
            item->SetValue(kSkippedHour, enabled);
            item->SetSourceField(source);
            return std::unique_ptr<CItem>(std::move(item));
        };
    };
    const auto list = [&](int32_t group, int32_t field, std::wstring value) {
        return [=, this] {
            auto item = std::make_unique<CMultiValueStringItem>(m_recent, m_stored, group, field, kTab, 1, L"List",
                                                                L"*", &m_manager);
            item->SetValue(value);
            return std::unique_ptr<CItem>(std::move(item));
        };
    };
    const auto categories = [&](std::wstring value) {
        // The tree is captured by reference and so has to outlive the cases; it is declared above
        // them.
        return [=, this, &tree] {
            auto item = std::make_unique<CCategoryItem>(m_recent, m_stored, kCatalog, kCategories, kTab, 1, L"Cat",
                                                        L"*", &m_manager);
            item->SetValue(value);
            item->SetCategoryTree(&tree);
            return std::unique_ptr<CItem>(std::move(item));
        };
    };
    const auto caption = [&](const char* expected) {
        return [=, this](const DirEntryRefCountPtr& item) {
            EXPECT_EQ(win::WideToUtf8(Shown(item, kCaption)), expected);
        };
    };
    const auto file = [&](std::string tag, std::string expected) {
        return [=, this](const DirEntryRefCountPtr& item) { EXPECT_EQ(Exif(item, tag), expected); };
    };
    // The two captions have different texts, so the result tells which field a star or a token
    // read. The "#2" in the IPTC one checks that a mark inside a present text is not counted up.
    const auto holdCaption = [&](const DirEntryRefCountPtr& item) {
        Hold(item, MetadataValue(m_handler->GetField(kCaption), std::wstring(L"Harbour")));
        Hold(item, MetadataValue(m_handler->GetField(kIptcCaption), std::wstring(L"Quay #2")));
    };
    std::wstring token;
    CMetadataUtility::FormatFieldToken(token, *m_handler, kCatalog, kCaption);
    const auto none = [](const DirEntryRefCountPtr&) {};
    // The sequence number is 7 for all rows, so ### gives 007 and ## gives 07. In the keyword list
    // "harbour" and "harbour ##" are therefore different values and both are kept.
    Case cases[] = {
        {"a text of \"*\" in any case is no change", text(kCatalog, kCaption, L"*"), holdCaption, false,
         caption("Harbour")},
        {"a plain text", text(kCatalog, kCaption, L"Pier"), none, true, caption("Pier")},
        {"a text with a sequence number", text(kCatalog, kCaption, L"Pier ###"), none, true, caption("Pier 007")},
        {"\"*\" inside takes the present text", text(kCatalog, kCaption, L"* (old)"), holdCaption, true,
         caption("Harbour (old)")},
        {"a \"#\" of the present text is no sequence mark", text(kIptc, kIptcCaption, L"*!"), holdCaption, true,
         file("IPTC:Caption-Abstract", "Quay #2!")},
        {"a token takes another field", text(kIptc, kIptcCaption, L"from " + token), holdCaption, true,
         file("IPTC:Caption-Abstract", "from Harbour")},
        {"a number of \"*\" without a source is no change", number(L"*", -1), none, false, none},
        {"a number from an integer field", number(L"*", kRating),
         [&](const DirEntryRefCountPtr& item) { Hold(item, Number(kRating, 4)); }, true,
         [&](const DirEntryRefCountPtr& item) { EXPECT_EQ(Shown(item, kPixelX), L"4"); }},
        {"a list of values, each once", list(kIptc, kIptcKeywords, L"harbour; pier, harbour ##"), none, true,
         file("IPTC:Keywords", "harbour, pier, harbour 07")},
        {"a list of \"*\" is no change", list(kIptc, kIptcKeywords, L"*"), none, false, none},
        {"a date without a value is no change", date(false, -1), none, false, none},
        {"a date's own time, as the wall clock has it", date(true, -1), none, true,
         file("IPTC:ReleaseDate -IPTC:ReleaseTime", "2026:03:29\n02:30:15+02:00")},
        {"a date from another date field", date(false, kDateOriginal),
         [&](const DirEntryRefCountPtr& item) { Hold(item, Date(kDateOriginal, kRepeatedHour)); }, true, file("IPTC:ReleaseDate -IPTC:ReleaseTime", "2024:10:27\n02:30:00+01:00")},
        {"categories split and trimmed", categories(L" Trips ;Harbours,Trips"), none, true,
         [&](const DirEntryRefCountPtr& item) {
             // " Trips ;Harbours,Trips" has to end as two categories: blanks are cut off, both
             // separators split, and the repeated name does not make a second one. The catalog is
             // searched by the photo's asset ID.
             std::set<std::wstring> names;
             for (const auto& [id, assets] : m_catalog.categoryAssets)
                 if (assets.contains(item->GetAssetID(true))) names.insert(m_catalog.categories.at(id).Name);
             EXPECT_EQ(names, (std::set<std::wstring>{L"Trips", L"Harbours"}));
         }},
    };
    int n = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new photo per case, so neither present values nor written fields carry over.
        const DirEntryRefCountPtr item = Photo("apply" + std::to_string(n++) + ".jpg");
        ASSERT_TRUE(item);
        c.before(item);
        const std::unique_ptr<CItem> field = c.make();
        // Cleared after the present values are set and before Apply, so what it holds afterwards
        // is what this item wrote.
        m_changed.clear();
        MetadataWriteContext context = Context(item);
        ApplyNotes notes;
        // A case that changes nothing succeeds too. False is kept for an item that fails for the
        // file, as the tests below show.
        EXPECT_TRUE(field->Apply(context, CNumberSequenceHandler(7), notes));
        EXPECT_EQ(notes.truncated, 0);
        if (MetadataWriteContext::IsFileGroup(field->GetGroup())) {
            EXPECT_EQ(m_changed.size(), c.written ? 1u : 0u);
        }
        if (!m_changed.empty()) {
            // The file has to be written before the check, since exiftool reads the file and not
            // the item. Catalog cases and unchanged ones leave the list empty and skip this.
            ASSERT_TRUE(item->GetAsset()->WriteMetadataToFile(m_changed));
        }
        c.check(item);
    }
}

// A source field the file holds no value of: a date fails for the file, a number writes 0, a
// choice clears its field.
TEST_F(ItemsTest, ASourceWithoutAValue) {
    const DirEntryRefCountPtr item = Photo("nosource.jpg");
    ASSERT_TRUE(item);
    // Both targets start with a value, 640 and "urgency 4". Otherwise a written 0 or a cleared
    // list would look the same as a field that was never touched.
    Hold(item, Number(kPixelX, 640));
    Hold(item, Lookup(kUrgency, 7354, m_urgencies[3]));
    CDateItem date(kIptc, kIptcRelease, kTab, 1, 2, L"Release", kRepeatedHour, &m_manager);
    // The photo has no original date, no rating and no object cycle, so all three items point at a
    // source that yields nothing.
    date.SetSourceField(kDateOriginal);
    CNumericStringItem number(m_recent, m_stored, kExif, kPixelX, kTab, 1, 2, L"Pixels", L"*", &m_manager);
    number.SetSourceField(kRating);
    CComboItem urgency(kIptc, kUrgency, kTab, 1, 2, L"Urgency", 8, &m_manager);
    urgency.SetSourceField(kObjectCycle);
    MetadataWriteContext context = Context(item);
    ApplyNotes notes;
    EXPECT_FALSE(date.Apply(context, CNumberSequenceHandler(1), notes));
    EXPECT_TRUE(number.Apply(context, CNumberSequenceHandler(1), notes));
    EXPECT_TRUE(urgency.Apply(context, CNumberSequenceHandler(1), notes));
    // The date's field is missing from the list: the failed item left it alone. The other two
    // appear in the order they were applied.
    EXPECT_EQ(m_changed, (std::vector<int32_t>{kPixelX, kUrgency}));
    MetadataValue pixels;
    // Starts at -1, so the 0 compared below can only come from the stored value.
    int32_t held = -1;
    ASSERT_TRUE(item->GetMetadataValue(kPixelX, pixels, 0, true));
    EXPECT_TRUE(pixels.GetInt(&held));
    EXPECT_EQ(held, 0);
    EXPECT_EQ(Shown(item, kUrgency), L"");
}

// The limits are tested on both sides: 2147483647 is the largest 32-bit value and is written,
// 2147483648 is one more and fails. "abc" has no leading digits and counts as 0, which is written
// and not an error.
TEST_F(ItemsTest, NumbersAreTheLeadingDigitsAndAValuePast32BitsIsNotWritten) {
    const struct {
        const wchar_t* text;
        bool written;
        int32_t value;
    } cases[] = {
        {L"12abc", true, 12},          {L"abc", true, 0},
        {L" 42", true, 42},            {L"-17", true, -17},
        {L"2147483647", true, INT32_MAX}, {L"-2147483648", true, INT32_MIN},
        {L"2147483648", false, 0},     {L"99999999999", false, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.text));
        const DirEntryRefCountPtr item = Photo("number" + std::to_string(n++) + ".jpg");
        ASSERT_TRUE(item);
        CNumericStringItem field(m_recent, m_stored, kExif, kPixelX, kTab, 1, 2, L"Pixels", L"*", &m_manager);
        field.SetValue(c.text);
        // A present value that each new one differs from.
        Hold(item, Number(kPixelX, 640));
        m_changed.clear();
        MetadataWriteContext context = Context(item);
        ApplyNotes notes;
        // Apply returns false for a value out of range, and nothing may be listed for the file
        // then.
        EXPECT_EQ(field.Apply(context, CNumberSequenceHandler(1), notes), c.written);
        EXPECT_EQ(m_changed.size(), c.written ? 1u : 0u);
        if (c.written) {
            MetadataValue value;
            int32_t held = 0;
            ASSERT_TRUE(item->GetMetadataValue(kPixelX, value, 0, true));
            ASSERT_TRUE(value.GetInt(&held));
            EXPECT_EQ(held, c.value);
            EXPECT_EQ(notes.invalidLine, L"");
        } else {
            // The note names the field and repeats the text as typed, "2147483648" for instance,
            // so that the user can find the entry.
            EXPECT_EQ(notes.invalidLine, L"invalid value : " + field.GetDisplayName() + L" = " + c.text);
        }
    }
}

TEST_F(ItemsTest, ATextLongerThanTheFieldIsCutAndFlaggedWhileThePreviewShowsItAll) {
    const DirEntryRefCountPtr item = Photo("country.jpg");
    ASSERT_TRUE(item);
    // The last argument is the maximum length, 3 characters. The cut happens in Apply; the preview
    // further down still has all 40.
    CStringItem code(m_recent, m_stored, kIptc, kCountryCode, kTab, 1, L"Code", L"*", &m_manager, 3);
    const std::wstring forty(40, L'D');
    code.SetValue(forty);
    MetadataWriteContext context = Context(item);
    std::wstring preview;
    code.FormatNewValue(preview, context, CNumberSequenceHandler(1));
    EXPECT_EQ(preview, forty);
    ApplyNotes notes;
    EXPECT_TRUE(code.Apply(context, CNumberSequenceHandler(1), notes));
    // The cut is reported through the notes while Apply still returns true, so a caller has to
    // look at both.
    EXPECT_EQ(notes.truncated, 1);
    ASSERT_TRUE(item->GetAsset()->WriteMetadataToFile(m_changed));
    EXPECT_EQ(Exif(item, "IPTC:Country-PrimaryLocationCode"), "DDD");
    EXPECT_EQ(code.GetMaxLength(), 3);

    code.SetValue(L"DEU");
    // Fresh notes, or the 1 from the first text would still stand there and hide whether this one
    // was flagged.
    notes = ApplyNotes();
    EXPECT_TRUE(code.Apply(context, CNumberSequenceHandler(1), notes));
    EXPECT_EQ(notes.truncated, 0) << "a text of the maximum length is whole";
}

TEST_F(ItemsTest, PreviewTexts) {
    const DirEntryRefCountPtr item = Photo("preview.jpg");
    ASSERT_TRUE(item);
    Hold(item, MetadataValue(m_handler->GetField(kCaption), std::wstring(L"Harbour")));
    Hold(item, Date(kDateOriginal, kSkippedHour));
    // The third member of SYSTEMTIME is the day of the week, so the 0 is not part of the date:
    // this is 29 March 2026, 02:30:15.
    SYSTEMTIME skipped{2026, 3, 0, 29, 2, 30, 15, 0};
    const std::wstring skippedText = FormatDateTime(skipped, TRUE, TRUE);
    CStringItem text(m_recent, m_stored, kCatalog, kCaption, kTab, 1, L"Caption", L"*", &m_manager);
    CMultiValueStringItem list(m_recent, m_stored, kIptc, kIptcKeywords, kTab, 1, L"Keywords", L"*", &m_manager);
    CNumericStringItem number(m_recent, m_stored, kExif, kPixelX, kTab, 1, 2, L"Pixels", L"*", &m_manager);
    CDateItem date(kIptc, kIptcRelease, kTab, 1, 2, L"Release", kRepeatedHour, &m_manager);
    // The rows change the same four items and return the one to preview. Rows that set a source
    // stand after those that show the item's own value, since no row takes a source away again;
    // keep that order when adding one.
    const struct {
        const char* what;
        std::function<CItem&()> set;
        std::wstring shown;
    } cases[] = {
        {"\"*\" shows the present text", [&]() -> CItem& { text.SetValue(L"*"); return text; }, L"Harbour"},
        {"CR/LF pairs become spaces", [&]() -> CItem& { text.SetValue(L"a\r\nb\nc\r\n\r\nd"); return text; },
         L"a b\nc  d"},
        {"sequence numbers", [&]() -> CItem& { text.SetValue(L"No. ##"); return text; }, L"No. 05"},
        {"a list normalised", [&]() -> CItem& { list.SetValue(L"a;b, a,,c"); return list; }, L"a, b, c"},
        {"a number's own text", [&]() -> CItem& { number.SetValue(L"12abc"); return number; }, L"12abc"},
        {"a number's source without a value", [&]() -> CItem& { number.SetSourceField(kRating); return number; }, L""},
        {"a date without a value", [&]() -> CItem& { date.SetValue(kSkippedHour, false); return date; }, L""},
        {"a date's own wall-clock time", [&]() -> CItem& { date.SetValue(kSkippedHour, true); return date; },
         skippedText},
        {"a date's source", [&]() -> CItem& { date.SetSourceField(kDateOriginal); return date; }, skippedText},
        {"a date's source without a value", [&]() -> CItem& { date.SetSourceField(kCatalogDate); return date; }, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled beforehand, so a row that expects an empty text fails if the call merely leaves
        // the output alone.
        std::wstring shown = L"left over";
        MetadataWriteContext context = Context(item);
        c.set().FormatNewValue(shown, context, CNumberSequenceHandler(5));
        EXPECT_EQ(shown, c.shown);
    }
    // The skip reason comes first.
    const fs::path notes = m_folder.Write("notes.txt", "plain text");
    const DirEntryRefCountPtr plain = m_manager.GetDirEntry(win::Utf8ToWide(notes.string()));
    // The text may be set this late because the reason is looked up when the preview is made. The
    // list item still holds "a;b, a,,c", yet the reason is shown in its place.
    m_module.SetString(kTextNoIptc, L"no IPTC");
    std::wstring shown;
    MetadataWriteContext context = Context(plain);
    list.FormatNewValue(shown, context, CNumberSequenceHandler(1));
    EXPECT_EQ(shown, L"no IPTC");
}

// The rating and IPTC urgency as targets, with no source, an integer source and a lookup-list
// source; the preview shows what is written.
TEST_F(ItemsTest, ChoiceRules) {
    // Both markers lie outside the values a row can expect, ratings 0 to 5 and urgency indexes 0
    // to 7, so they cannot be mistaken for one.
    constexpr int kNone = -100;  // nothing written
    constexpr int kCleared = -1;
    const auto rated = [&](int r) { return [=, this](const DirEntryRefCountPtr& item) { Hold(item, Number(kRating, r)); }; };
    // Sets a rating of 2 as well, for the rows where the rating is the target. Those expect 1 or
    // 5, so a rating left as it was cannot pass.
    const auto urgent = [&](int index) {
        return [=, this](const DirEntryRefCountPtr& item) {
            Hold(item, Number(kRating, 2));
            Hold(item, Lookup(kUrgency, 7354, m_urgencies[size_t(index)]));
        };
    };
    const auto pixels = [&](int n) {
        return [=, this](const DirEntryRefCountPtr& item) {
            Hold(item, Number(kRating, 2));
            Hold(item, Number(kPixelX, n));
        };
    };
    // The object cycles were added without keeping their IDs, so the record is found by its name.
    const auto cycle = [&](const wchar_t* name) {
        return [=, this](const DirEntryRefCountPtr& item) {
            for (const CDBLookupListItemRec& record : m_catalog.lookupItems)
                if (record.Value == name) Hold(item, Lookup(kObjectCycle, 7363, record.ID));
        };
    };
    const struct {
        const char* what;
        int32_t group, field, source;
        // 6 and 7 are the rating's "unchanged" and "clear" entries, 8 and 9 the urgency's. Rows
        // with a source select "unchanged", and the source still decides the value.
        int selected;
        std::function<void(const DirEntryRefCountPtr&)> before;
        // A list index and a rating are one apart: index 4 gives rating 5, and index 7 would give
        // 8 and is clamped to 5. The other way round, rating 3 gives index 2, and rating 0 has no
        // index and clears.
        int written;  // the rating, or the urgency item's index; kCleared, kNone
        const wchar_t* preview;
    } cases[] = {
        {"the rating's unchanged entry", kCatalog, kRating, -1, 6, rated(2), kNone, L"2"},
        {"the rating's clear entry", kCatalog, kRating, -1, 7, rated(2), kCleared, L""},
        {"a rating chosen", kCatalog, kRating, -1, 3, rated(2), 3, L"3 stars"},
        {"a rating past the list is clamped", kCatalog, kRating, -1, 40, rated(2), 5, L"5 stars"},
        {"list index 0 is rating 1", kCatalog, kRating, kUrgency, 6, urgent(0), 1, L"1 stars"},
        {"list index 4 is rating 5", kCatalog, kRating, kUrgency, 6, urgent(4), 5, L"5 stars"},
        {"list index 7 is clamped to 5", kCatalog, kRating, kUrgency, 6, urgent(7), 5, L"5 stars"},
        {"an integer source is the rating", kCatalog, kRating, kPixelX, 6, pixels(4), 4, L"4 stars"},
        {"an integer source past 5 is clamped", kCatalog, kRating, kPixelX, 6, pixels(12), 5, L"5 stars"},
        {"a source without a value clears", kCatalog, kRating, kObjectCycle, 6, rated(2), kCleared, L""},
        {"urgency unchanged", kIptc, kUrgency, -1, 8, urgent(1), kNone, L"urgency 2"},
        {"urgency cleared", kIptc, kUrgency, -1, 9, urgent(1), kCleared, L""},
        {"an urgency chosen", kIptc, kUrgency, -1, 2, rated(0), 2, L"urgency 3"},
        {"rated 3 takes the third urgency", kIptc, kUrgency, kRating, 8, rated(3), 2, L"urgency 3"},
        {"rated 0 clears the urgency", kIptc, kUrgency, kRating, 8, [&](const DirEntryRefCountPtr& item) {
             // urgent(5) also sets a rating of 2, so the rating of 0 has to follow it. In the
             // other order the row would test rating 2.
             urgent(5)(item);
             Hold(item, Number(kRating, 0));
         }, kCleared, L""},
        {"rated 5 takes the fifth urgency", kIptc, kUrgency, kRating, 8, rated(5), 4, L"urgency 5"},
        {"a list source's index", kIptc, kUrgency, kObjectCycle, 8, cycle(L"evening"), 1, L"urgency 2"},
        {"an integer source past the list is clamped", kIptc, kUrgency, kPixelX, 8, pixels(30), 7, L"urgency 8"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DirEntryRefCountPtr item = Photo("choice" + std::to_string(n++) + ".jpg");
        ASSERT_TRUE(item);
        c.before(item);
        CComboItem combo(c.group, c.field, kTab, 1, 2, L"Choice", ComboSpecialIndex(c.field), &m_manager);
        combo.SetSelectedIndex(c.selected);
        combo.SetSourceField(c.source);
        std::wstring preview;
        MetadataWriteContext context = Context(item);
        // Asked for before Apply, because Apply changes the present value that the "unchanged"
        // rows show.
        combo.FormatNewValue(preview, context, CNumberSequenceHandler(1));
        EXPECT_EQ(preview, c.preview);
        MetadataValue before;
        // The result is not checked, as some rows start with no value in the target field.
        item->GetMetadataValue(c.field, before, 0, true);
        m_changed.clear();
        ApplyNotes notes;
        EXPECT_TRUE(combo.Apply(context, CNumberSequenceHandler(1), notes));
        MetadataValue after;
        ASSERT_TRUE(item->GetMetadataValue(c.field, after, 0, true));
        if (c.written == kNone) {
            EXPECT_TRUE(after.Equals(before));
            EXPECT_TRUE(m_changed.empty());
        } else if (c.field == kRating) {
            int32_t rating = -1;
            ASSERT_TRUE(after.GetInt(&rating));
            // A cleared rating reads as 0, not as a missing value, so the kCleared marker is
            // translated before the comparison.
            EXPECT_EQ(rating, c.written == kCleared ? 0 : c.written);
        } else {
            EXPECT_EQ(m_changed, std::vector<int32_t>{kUrgency});
            MetadataValueArray held;
            after.GetList(held);
            if (c.written == kCleared) {
                EXPECT_TRUE(held.empty());
            } else {
                // Fatal, because front() on an empty list is undefined.
                ASSERT_EQ(held.size(), 1u);
                EXPECT_EQ(held.front().ID, m_urgencies[size_t(c.written)]);
                EXPECT_EQ(held.front().Value, c.preview) << "the preview shows what is written";
            }
        }
    }
    // A list the catalog will not give makes the item fail for the file.
    const DirEntryRefCountPtr item = Photo("refused.jpg");
    CComboItem urgency(kIptc, kUrgency, kTab, 1, 2, L"Urgency", 8, &m_manager);
    urgency.SetSelectedIndex(2);
    // The item needs the list to turn index 2 into a record. With the scripted failure it must not
    // guess, and Apply returns false.
    m_catalog.Script("GetLookupListItemList", 1025);
    MetadataWriteContext context = Context(item);
    ApplyNotes notes;
    EXPECT_FALSE(urgency.Apply(context, CNumberSequenceHandler(1), notes));
    m_catalog.Script("GetLookupListItemList", 0);
}

// Each kind saved into a value set and loaded by a new item; the forms as the registry holds them;
// what a set lacks or holds broken takes the defaults.
TEST_F(ItemsTest, RegistryForms) {
    RegistryKey set;
    ASSERT_EQ(set.Open(HKEY_CURRENT_USER, (std::wstring(kAppKey) + L"\\LastUsed").c_str()), ERROR_SUCCESS);
    // Each call makes a new item under the same setting name. One item can then save and another
    // load, so a value that was merely kept in memory would not pass.
    const auto text = [&] {
        return CStringItem(m_recent, m_stored, kCatalog, kCaption, kTab, 1, L"BatchSetMetadataCaption", L"*",
                           &m_manager);
    };
    const auto number = [&] {
        return CNumericStringItem(m_recent, m_stored, kExif, kPixelX, kTab, 1, 2, L"BatchSetMetadataPixelX", L"*",
                                  &m_manager);
    };
    const auto date = [&] {
        return CDateItem(kIptc, kIptcRelease, kTab, 1, 2, L"BatchSetMetadataIptcReleaseDate", kRepeatedHour,
                         &m_manager);
    };
    const auto combo = [&] { return CComboItem(kCatalog, kRating, kTab, 1, 2, L"BatchSetMetadataDBRating", 6, &m_manager); };

    // Missing values: the defaults.
    auto t0 = text();
    auto n0 = number();
    auto d0 = date();
    auto c0 = combo();
    // Everything is moved off its default first. Load has to put the defaults back by itself when
    // the key has none of the values.
    t0.SetValue(L"x"), n0.SetValue(L"x"), n0.SetSourceField(5), d0.SetValue(1, true), d0.SetSourceField(5);
    c0.SetSelectedIndex(1), c0.SetSourceField(5);
    // The four types differ, so they are handled through pointers to their common base.
    for (CItem* item : std::initializer_list<CItem*>{&t0, &n0, &d0, &c0}) item->Load(set);
    EXPECT_EQ(t0.GetValue(), L"*");
    EXPECT_EQ(n0.GetValue(), L"*");
    EXPECT_EQ(n0.GetSourceField(), -1);
    EXPECT_EQ(d0.GetValue(), kRepeatedHour);
    EXPECT_FALSE(d0.IsEnabled());
    EXPECT_EQ(d0.GetSourceField(), -1);
    EXPECT_EQ(c0.GetSelectedIndex(), 6);
    EXPECT_EQ(c0.GetSourceField(), -1);

    auto t1 = text();
    auto n1 = number();
    auto d1 = date();
    auto c1 = combo();
    t1.SetValue(L"Quay \u00e9"), n1.SetValue(L"640"), n1.SetSourceField(kRating);
    d1.SetValue(kSkippedHour, true), d1.SetSourceField(kDateOriginal);
    c1.SetSelectedIndex(4), c1.SetSourceField(kUrgency);
    for (CItem* item : std::initializer_list<CItem*>{&t1, &n1, &d1, &c1}) item->Save(set);

    auto t2 = text();
    auto n2 = number();
    auto d2 = date();
    auto c2 = combo();
    // Loaded into items that have never been given a value, so whatever matches below has come
    // through the registry.
    for (CItem* item : std::initializer_list<CItem*>{&t2, &n2, &d2, &c2}) item->Load(set);
    EXPECT_EQ(t2.GetValue(), t1.GetValue());
    EXPECT_EQ(n2.GetValue(), L"640");
    EXPECT_EQ(n2.GetSourceField(), kRating);
    EXPECT_EQ(d2.GetValue(), kSkippedHour);
    EXPECT_TRUE(d2.IsEnabled());
    EXPECT_EQ(d2.GetSourceField(), kDateOriginal);
    EXPECT_EQ(c2.GetSelectedIndex(), 4);
    EXPECT_EQ(c2.GetSourceField(), kUrgency);

    // The forms themselves.
    std::wstring stored;
    // A plain text is one value directly in the set, under the item's setting name.
    EXPECT_EQ(set.QueryStringValue(L"BatchSetMetadataCaption", stored), ERROR_SUCCESS);
    EXPECT_EQ(stored, t1.GetValue());
    RegistryKey pixels, release, rating;
    // A number has a subkey with its setting name. Inside, its text is stored under that same name
    // again and its source under "FieldValue". Settings already saved depend on this layout.
    pixels.OpenSubKey(set, L"BatchSetMetadataPixelX");
    EXPECT_EQ(pixels.QueryStringValue(L"BatchSetMetadataPixelX", stored), ERROR_SUCCESS);
    EXPECT_EQ(stored, L"640");
    EXPECT_EQ(pixels.GetDWORD(L"FieldValue", 0), DWORD(kRating));
    release.OpenSubKey(set, L"BatchSetMetadataIptcReleaseDate");
    // The fallback is 7, so a missing value cannot pass for either 0 or 1.
    EXPECT_EQ(release.GetDWORD(L"Enabled", 7), 1u);
    // Twice the expected size, so that a longer value would be read and reported as longer instead
    // of failing for lack of room.
    uint8_t bytes[16] = {};
    DWORD size = sizeof bytes, type = 0;
    ASSERT_EQ(release.QueryValue(L"Value", &type, bytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    ASSERT_EQ(size, 8u);
    uint64_t little = 0;
    // Starts at the last byte, the highest one, and shifts down to the first. This checks that the
    // 8 bytes are stored lowest first, whatever the order of the machine that runs the test.
    for (int i = 7; i >= 0; --i) little = (little << 8) | bytes[i];
    EXPECT_EQ(little, kSkippedHour);
    // A choice keeps its index in the set itself, while its source lies in a subkey of the same
    // name. Values and subkeys have separate names in the registry, so the two do not collide.
    EXPECT_EQ(set.GetDWORD(L"BatchSetMetadataDBRating", 0), 4u);
    rating.OpenSubKey(set, L"BatchSetMetadataDBRating");
    EXPECT_EQ(rating.GetDWORD(L"FieldValue", 0), DWORD(kUrgency));

    // Broken values: a time of another size, a choice past "clear".
    const uint8_t shortTime[4] = {1, 2, 3, 4};
    release.SetBinary(L"Value", shortTime, sizeof shortTime);
    // The rating has 6 for "unchanged" and 7 for "clear", so 8 is the first index that does not
    // exist.
    set.SetDWORD(L"BatchSetMetadataDBRating", 8);
    // Both items still hold good values from the load before, 2026 and index 4. The checks below
    // show that broken data brings the default and does not leave the earlier value standing.
    d2.Load(set);
    c2.Load(set);
    EXPECT_EQ(d2.GetValue(), kRepeatedHour);
    EXPECT_EQ(c2.GetSelectedIndex(), 6);

    // Reset gives the defaults.
    for (CItem* item : std::initializer_list<CItem*>{&t1, &n1, &d1, &c1}) item->Reset();
    EXPECT_EQ(t1.GetValue(), L"*");
    EXPECT_EQ(n1.GetSourceField(), -1);
    EXPECT_FALSE(d1.IsEnabled());
    EXPECT_EQ(d1.GetValue(), kRepeatedHour);
    EXPECT_EQ(c1.GetSelectedIndex(), 6);
    EXPECT_EQ(c1.GetSourceField(), -1);
}

// The controls and menus as a tab would give them, the chosen command scripted.
struct FakeControl {
    // Empty while the control shows a value of its own. Exchange relies on this when saving: a
    // text here means that the control shows a source and must not be read.
    std::wstring reference;
    bool focused = false;
    void ShowReference(const std::wstring& name, bool focus) { reference = L"from : " + name, focused = focus; }
};
// An edit box reduced to its text, its reference and a selection. The item reaches it through
// IFieldEdit, and the test reads the members.
struct FakeEdit : IFieldEdit, FakeControl {
    void ShowFieldReference(const std::wstring& name, bool focus) override { ShowReference(name, focus); }
    std::wstring GetReferenceText() const override { return reference; }
    // Showing a value ends the display of a reference, as one control shows one or the other.
    void ShowValue(const std::wstring& value, bool focus) override { text = value, reference.clear(), focused = focus; }
    std::wstring GetText() const override { return text; }
    void SetText(const std::wstring& value) override { text = value; }
    // Replaces the characters from "from" up to but not including "to"; equal offsets insert. With
    // "one two" and 4 to 7, "stored two" gives "one stored two". The offsets are not moved
    // afterwards, so a test sets them again for each text.
    void ReplaceSelection(const std::wstring& value) override { text.replace(from, to - from, value); }
    std::wstring text;
    size_t from = 0, to = 0;
};
struct FakeDate : IFieldDate, FakeControl {
    void ShowFieldReference(const std::wstring& name, bool focus) override { ShowReference(name, focus); }
    std::wstring GetReferenceText() const override { return reference; }
    void ShowValue(uint64_t value, bool has, bool focus) override { time = value, hasValue = has, reference.clear(), focused = focus; }
    // Leaves the caller's variable untouched when there is no value, so the result has to be
    // looked at first.
    bool GetValue(uint64_t& value) const override {
        if (hasValue) value = time;
        return hasValue;
    }
    uint64_t time = 0;
    bool hasValue = false;
};
// Keeps the entries it is given and the selected index. IsEmpty lets an item see whether the list
// still has to be filled.
struct FakeCombo : IFieldCombo, FakeControl {
    void ShowFieldReference(const std::wstring& name, bool focus) override { ShowReference(name, focus); }
    std::wstring GetReferenceText() const override { return reference; }
    void ShowValue(int index, bool focus) override { selected = index, reference.clear(), focused = focus; }
    int GetSelectedIndex() const override { return selected; }
    bool IsEmpty() const override { return entries.empty(); }
    void SetEntries(const std::vector<std::wstring>& texts) override { entries = texts; }
    std::vector<std::wstring> entries;
    int selected = -1;
};
// Plays both roles an item needs: the menu host for pop-ups and the exchange for loading and
// saving. It knows control 1 only, the control ID the items in these tests are made with, and
// returns null for any other.
struct FakeHost : IMenuHost, IFieldExchange {
    IFieldEdit* FindEdit(int id) override { return id == 1 ? &edit : nullptr; }
    IFieldCombo* FindCombo(int id) override { return id == 1 ? &combo : nullptr; }
    IFieldDate* FindDate(int id) override { return id == 1 ? &date : nullptr; }
    bool IsSaving() const override { return saving; }
    // Keeps a copy of the menu for the test to look at, then runs beforeCommand as if something
    // happened while the menu was open, and last asks choose for the command.
    int TrackTextMenu(const TextMenu& menu) override {
        textMenu = menu;
        if (beforeCommand) beforeCommand();
        return choose(menu.recent, menu.stored, menu.lookup, {});
    }
    int TrackFieldMenu(const FieldMenu& menu) override {
        fieldMenu = menu;
        return choose({}, {}, {}, menu.fields);
    }
    // Returns false when no fields were picked, which is how a cancelled picker looks to the item.
    bool PickFields(std::vector<int32_t>& groups, std::vector<int32_t>& fields) override {
        groups = pickedGroups, fields = pickedFields;
        return !pickedFields.empty();
    }
    void EditStoredTexts(ITextList& texts) override { edited = &texts; }

    using Lists = std::vector<MenuEntry>;
    // Gets the recent, stored, lookup and field entries, in that order, and returns the chosen
    // command. A menu fills only its own lists, and choose has to be set before one is opened.
    std::function<int(const Lists&, const Lists&, const Lists&, const Lists&)> choose;
    std::function<void()> beforeCommand;
    TextMenu textMenu;
    FieldMenu fieldMenu;
    FakeEdit edit;
    FakeDate date;
    FakeCombo combo;
    bool saving = false;
    std::vector<int32_t> pickedGroups, pickedFields;
    // Points to the list the editor was opened on; the item keeps owning it.
    ITextList* edited = nullptr;
};
// The IMenuHost and IFieldExchange sides of one host both find the controls.
IFieldEdit* FakeHostEdit(FakeHost& host) { return static_cast<IMenuHost&>(host).FindEdit(1); }

TEST_F(ItemsTest, TextMenus) {
    CStringItem caption(m_recent, m_stored, kCatalog, kCaption, kTab, 1, L"Caption", L"*", &m_manager);
    caption.Lists().AddToTextList(L"old caption", CTextLists::Which::Recent);
    caption.AddText(L"stored one");
    caption.AddText(L"stored two");
    CMultiValueStringItem keywords(m_recent, m_stored, kCatalog, kKeywords, kTab, 1, L"Keywords", L"*", &m_manager);
    AddName(7022, L"a");
    const int64_t b = AddName(7022, L"b");
    FakeHost host;
    ASSERT_EQ(FakeHostEdit(host), &host.edit);

    // A stored text replaces the selection.
    host.edit.text = L"one two", host.edit.from = 4, host.edit.to = 7;
    // Takes the second stored text, "stored two": the entries come in the order in which the texts
    // were added.
    host.choose = [](auto&, const FakeHost::Lists& stored, auto&, auto&) { return stored.at(1).command; };
    EXPECT_TRUE(caption.ShowPopupMenu(host));
    EXPECT_EQ(host.edit.text, L"one stored two");
    EXPECT_FALSE(host.textMenu.hasLookup);
    ASSERT_EQ(host.textMenu.recent.size(), 1u);
    EXPECT_EQ(host.textMenu.recent[0].command, 4000);
    EXPECT_EQ(host.textMenu.stored.size(), 2u);

    // A recent text the same way; a command no entry has does nothing.
    host.edit.text = L"", host.edit.from = host.edit.to = 0;
    host.choose = [](const FakeHost::Lists& recent, auto&, auto&, auto&) { return recent.at(0).command; };
    EXPECT_TRUE(caption.ShowPopupMenu(host));
    EXPECT_EQ(host.edit.text, L"old caption");
    // The one recent entry has command 4000, so 4001 is just past it, and 0 is what a menu closed
    // without a choice returns. In each case the text has to stay and the result is false.
    for (int stale : {4001, 4012, 4430, 0}) {
        host.choose = [=](auto&, auto&, auto&, auto&) { return stale; };
        EXPECT_FALSE(caption.ShowPopupMenu(host)) << stale;
        EXPECT_EQ(host.edit.text, L"old caption") << stale;
    }

    // Insert fields: the picked fields' tokens replace the selection; a cancelled picker nothing.
    host.edit.text = L"by ", host.edit.from = host.edit.to = 3;
    host.choose = [](auto&, auto&, auto&, auto&) { return kCommandInsertFields; };
    // Nothing is picked yet, so the picker counts as cancelled and the text stays "by ".
    EXPECT_FALSE(caption.ShowPopupMenu(host));
    host.pickedGroups = {kCatalog}, host.pickedFields = {kCaption};
    EXPECT_TRUE(caption.ShowPopupMenu(host));
    std::wstring token;
    CMetadataUtility::FormatFieldToken(token, *m_handler, kCatalog, kCaption);
    EXPECT_EQ(host.edit.text, L"by " + token);

    // Edit stored texts opens the editor over the item's stored texts.
    host.choose = [](auto&, auto&, auto&, auto&) { return kCommandEditStoredTexts; };
    // False although the editor was opened: the result tells whether the control's text changed,
    // and it did not.
    EXPECT_FALSE(caption.ShowPopupMenu(host));
    // The cast goes to the interface first, since the address of a base inside an object may
    // differ from the object's own.
    EXPECT_EQ(host.edited, static_cast<ITextList*>(&caption));

    // A multi-value item lists the lookup values; a value adds to the text.
    host.edit.text = L"a";
    host.choose = [](auto&, auto&, const FakeHost::Lists& lookup, auto&) { return lookup.at(1).command; };
    EXPECT_TRUE(keywords.ShowPopupMenu(host));
    EXPECT_TRUE(host.textMenu.hasLookup);
    ASSERT_EQ(host.textMenu.lookup.size(), 2u);
    EXPECT_EQ(host.textMenu.lookup[0].command, kFirstLookupCommand);
    EXPECT_EQ(host.edit.text, L"a, b");
    host.edit.text = L"";
    EXPECT_TRUE(keywords.ShowPopupMenu(host));
    // An empty text takes the value alone, without a leading separator.
    EXPECT_EQ(host.edit.text, L"b");
    // A value deleted while the menu was open is not put in.
    host.beforeCommand = [&] { std::erase_if(m_catalog.lookupItems, [&](const auto& item) { return item.ID == b; }); };
    host.edit.text = L"a";
    EXPECT_FALSE(keywords.ShowPopupMenu(host));
    EXPECT_EQ(host.edit.text, L"a");
}

TEST_F(ItemsTest, FieldMenus) {
    m_module.SetString(17075, L"Caption");
    CDateItem date(kIptc, kIptcRelease, kTab, 1, 2, L"Release", kRepeatedHour, &m_manager);
    date.SetValue(kSkippedHour, true);
    FakeHost host;
    const MenuEntry* chosen = nullptr;
    // Chooses by field ID and not by position, since the position depends on which fields the
    // catalog has. It returns 0, no choice, if the field is not offered.
    host.choose = [&](auto&, auto&, auto&, const FakeHost::Lists& fields) {
        for (const MenuEntry& entry : fields)
            if (entry.id == kDateOriginal) chosen = &entry;
        return chosen ? chosen->command : 0;
    };
    EXPECT_TRUE(date.ShowPopupMenu(host));
    // Only date fields, never its own; commands from 4030 in list order.
    std::set<int32_t> offered;
    for (size_t i = 0; i < host.fieldMenu.fields.size(); ++i) {
        const MenuEntry& entry = host.fieldMenu.fields[i];
        // The commands run without gaps, so the item can get the field back as command minus
        // kFirstFieldCommand.
        EXPECT_EQ(entry.command, kFirstFieldCommand + int(i));
        EXPECT_EQ(m_handler->GetFieldKind(int32_t(entry.id)), MetadataField::kDateTime) << entry.id;
        offered.insert(int32_t(entry.id));
    }
    EXPECT_FALSE(offered.contains(kIptcRelease));
    EXPECT_TRUE(offered.contains(kCatalogDate));
    // Without a source the date already uses its own value, so there is nothing to go back to.
    EXPECT_FALSE(host.fieldMenu.ownValueEnabled);
    EXPECT_EQ(date.GetSourceField(), kDateOriginal);
    EXPECT_EQ(host.date.reference, L"from : " + m_handler->GetFieldName(kDateOriginal));
    EXPECT_TRUE(host.date.focused);

    // With a source, the source is no choice either, and the own value comes back.
    host.choose = [](auto&, auto&, auto&, auto&) { return kCommandOwnValue; };
    EXPECT_TRUE(date.ShowPopupMenu(host));
    EXPECT_TRUE(host.fieldMenu.ownValueEnabled);
    for (const MenuEntry& entry : host.fieldMenu.fields) EXPECT_NE(entry.id, kDateOriginal);
    EXPECT_EQ(date.GetSourceField(), -1);
    EXPECT_EQ(host.date.reference, L"");
    // The date set at the start is still there: choosing a source does not overwrite the item's
    // own value.
    EXPECT_EQ(host.date.time, kSkippedHour);
    EXPECT_TRUE(host.date.hasValue);
    // One below the first field command of 4030, so it belongs to no entry. Subtracting without a
    // check would give index -1.
    host.choose = [](auto&, auto&, auto&, auto&) { return 4029; };
    EXPECT_FALSE(date.ShowPopupMenu(host));

    // A choice item offers integers and lookup lists, none of the fixed exclusions.
    CComboItem rating(kCatalog, kRating, kTab, 1, 2, L"Rating", 6, &m_manager);
    // Chooses nothing; the call serves to have the host keep the menu for the checks below.
    host.choose = [](auto&, auto&, auto&, auto&) { return 0; };
    EXPECT_FALSE(rating.ShowPopupMenu(host));
    ASSERT_FALSE(host.fieldMenu.fields.empty());
    for (const MenuEntry& entry : host.fieldMenu.fields) {
        const int32_t kind = m_handler->GetFieldKind(int32_t(entry.id));
        EXPECT_TRUE(kind == MetadataField::kInteger || kind == MetadataField::kClosedList) << entry.id;
        EXPECT_EQ(std::count(ComboMenuExclusions().begin(), ComboMenuExclusions().end(), entry.id), 0) << entry.id;
        // The rating itself is in the list too, because a field must not be its own source.
        for (int32_t never : {16, 25, 29, 30, 32, 35, 38, kRating}) EXPECT_NE(entry.id, never);
    }
    EXPECT_EQ(ComboMenuExclusions().size(), 55u);
}

// Exchange: saving reads the controls unless they show a reference; loading shows the value or
// the source.
TEST_F(ItemsTest, ExchangeWithTheTabsControls) {
    FakeHost host;
    CNumericStringItem number(m_recent, m_stored, kExif, kPixelX, kTab, 1, 2, L"Pixels", L"*", &m_manager);
    CComboItem rating(kCatalog, kRating, kTab, 1, 2, L"Rating", 6, &m_manager);
    CDateItem date(kIptc, kIptcRelease, kTab, 1, 2, L"Release", kRepeatedHour, &m_manager);
    IFieldExchange& exchange = host;
    // The false result lets a tab offer every item the exchange and have the ones of other tabs
    // stay out of it.
    EXPECT_FALSE(number.Exchange(kTab + 1, exchange)) << "another tab's";

    number.SetValue(L"640");
    EXPECT_TRUE(number.Exchange(kTab, exchange));
    EXPECT_EQ(host.edit.text, L"640");
    EXPECT_TRUE(rating.Exchange(kTab, exchange));
    // Loading also fills the empty combo box. The two special entries follow the list, so
    // "unchanged" has index 6 and "clear" 7, the values saved in the registry.
    EXPECT_EQ(host.combo.entries.size(), 8u) << "six ratings, unchanged and clear";
    EXPECT_EQ(host.combo.entries[6], L"(unchanged)");
    EXPECT_EQ(host.combo.entries[7], L"(clear)");
    EXPECT_EQ(host.combo.selected, 6);
    date.SetValue(kSkippedHour, false);
    EXPECT_TRUE(date.Exchange(kTab, exchange));
    EXPECT_FALSE(host.date.hasValue);

    // From here the direction turns: the same Exchange call now reads the controls into the items.
    host.saving = true;
    host.edit.text = L"12", host.combo.selected = 2, host.date.time = kRepeatedHour, host.date.hasValue = true;
    for (CItem* item : std::initializer_list<CItem*>{&number, &rating, &date}) EXPECT_TRUE(item->Exchange(kTab, exchange));
    EXPECT_EQ(number.GetValue(), L"12");
    EXPECT_EQ(rating.GetSelectedIndex(), 2);
    EXPECT_TRUE(date.IsEnabled());
    EXPECT_EQ(date.GetValue(), kRepeatedHour);
    // A control that shows a source keeps the item's own value.
    host.edit.reference = L"from : Rating";
    // A text that would be taken if the item looked at the text alone. With the reference shown,
    // the 12 read before has to stay.
    host.edit.text = L"99";
    EXPECT_TRUE(number.Exchange(kTab, exchange));
    EXPECT_EQ(number.GetValue(), L"12");

    host.saving = false;
    number.SetSourceField(kRating);
    // Emptied first, so the reference checked below must have been shown by this call.
    host.edit.reference.clear();
    EXPECT_TRUE(number.Exchange(kTab, exchange));
    EXPECT_EQ(host.edit.reference, L"from : " + m_handler->GetFieldName(kRating));
    // Loading a tab must not move the focus, while a choice from the menu does.
    EXPECT_FALSE(host.edit.focused);
}

// The count and the one position below are fixed on purpose: adding, removing or moving a row
// means changing them here as well.
TEST_F(ItemsTest, TheFieldTableMakesEachRowsItem) {
    const auto rows = FieldTable();
    ASSERT_EQ(rows.size(), 44u);
    std::set<int> controls;
    for (size_t i = 0; i < rows.size(); ++i) {
        const FieldRow& row = rows[i];
        SCOPED_TRACE(win::WideToUtf8(row.settingName));
        // Holds for all rows, so the IPTC ones must stay together at the end, beginning at
        // kFirstIptcRow.
        EXPECT_EQ(row.group == kIptc, i >= kFirstIptcRow);
        // insert reports false for an ID that is already in the set, so two rows with one control
        // fail here.
        EXPECT_TRUE(controls.insert(row.controlID).second) << "one control per field";
        const std::unique_ptr<CItem> item = MakeFieldItem(row, m_recent, m_stored, kRepeatedHour, &m_manager);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->GetFieldID(), row.fieldID);
        EXPECT_TRUE(item->OwnsControl(row.controlID));
        // Numbers, dates and choices have a label that leads to the source menu; text kinds have
        // none and leave the ID at 0. The item has to answer for that label as well as for its
        // control.
        EXPECT_EQ(row.referenceLabelID != 0, row.kind == FieldKind::Number || row.kind == FieldKind::Date ||
                                                 row.kind == FieldKind::Choice);
        EXPECT_TRUE(!row.referenceLabelID || item->OwnsControl(row.referenceLabelID));
        // The checks are chosen by the type that was really made, not by the row's kind. A new
        // item starts as "no change": a date without a value, a choice on a special entry, a text
        // of "*".
        if (auto* date = dynamic_cast<CDateItem*>(item.get())) {
            EXPECT_EQ(date->GetValue(), kRepeatedHour);
            EXPECT_FALSE(date->IsEnabled());
        }
        if (auto* choice = dynamic_cast<CComboItem*>(item.get())) {
            EXPECT_TRUE(IsComboSpecialIndex(choice->GetSelectedIndex(), row.fieldID));
        }
        if (auto* text = dynamic_cast<CStringItem*>(item.get())) {
            EXPECT_EQ(text->GetValue(), L"*");
        }
    }
    EXPECT_EQ(rows[kFirstIptcRow + 18].maxLength, 3) << "the IPTC country code";
}

TEST(ChoiceFields, SpecialIndexes) {
    // The number is the length of the field's list and so the index of its first special entry, 6
    // for the six ratings. A field that is no choice gives -1.
    const std::pair<int32_t, int> cases[] = {{21, 6}, {354, 8}, {355, 17}, {363, 3}, {19, -1}, {0, -1}};
    for (const auto& [field, special] : cases) {
        EXPECT_EQ(ComboSpecialIndex(field), special) << field;
        // For those fields this passes -1 on, which must not count as special. An item that
        // compared the index with -1 by itself would get this wrong.
        EXPECT_EQ(IsComboSpecialIndex(special, field), special >= 0) << field;
    }
}

TEST(NormalizeList, SplitsSkipsRepeatsWithCaseAndJoins) {
    // "a;b, a,,c" splits into a, b, a, an empty part and c; the empty part and the second a are
    // dropped, which leaves "a, b, c". Case counts, so "A" and "a" both stay, and blanks inside a
    // value are kept.
    const struct {
        const wchar_t* text;
        const wchar_t* normal;
    } cases[] = {
        {L"a;b, a,,c", L"a, b, c"}, {L"A;a", L"A, a"}, {L";;", L""}, {L"", L""}, {L"x", L"x"}, {L" a ; a", L"a"}, {L"b  c", L"b  c"},
    };
    for (const auto& c : cases) {
        // Filled beforehand, so the rows that expect an empty result show that the old text is
        // replaced and not added to.
        std::wstring out = L"left over";
        NormalizeList(out, c.text, L",;");
        EXPECT_EQ(out, c.normal) << win::WideToUtf8(c.text);
    }
}

}  // namespace
}  // namespace SetMetadataItemsTest_cpp
