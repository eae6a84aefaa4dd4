// The set-metadata writer over the in-memory catalog and small JPEGs made by ImageMagick: the
// leave-alone rule of every setter, file fields as exiftool reads them once the file is written,
// catalog fields in the catalog's record, the stars and tokens of a value, and categories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BatchClassic/MetadataWriteContext.h"
#include "BrowserTrees/CategoryTree.h"
#include "CodecPlugIns.h"
#include "Data/Asset.h"
#include "Data/MetadataUtility.h"
#include "Foundation/ResourceModule.h"
#include "Properties/MultiValueOwner.h"
#include "PropsFixture.h"
#include "ScratchFolder.h"
#include "ToolOutput.h"
#include "Win/TextCodec.h"

namespace MetadataWriteContextTest_cpp {
namespace {

namespace fs = std::filesystem;

// The group given to a setter decides when the value lands: a catalog field goes into the asset's
// record during the call, while an EXIF or IPTC field has its ID added to m_changed and waits for
// WriteMetadataToFile.
constexpr int32_t kCatalog = MetadataWriteContext::kCatalogGroup, kExif = MetadataWriteContext::kExifGroup,
                  kIptc = MetadataWriteContext::kIptcGroup;
// A caption can be held twice, as catalog field 19 here and as IPTC field 376 below. The two are
// separate fields, so a value in one says nothing about the other.
constexpr int32_t kCaption = 19, kCatalogDate = 18, kRating = 21, kKeywords = 22;
constexpr int32_t kIptcCaption = 376, kIptcKeywords = 358, kIptcDate = 359, kExifNumber = 56;

// Records what each catalog write left: the asset records sent, and the categories an asset had
// whenever a category request told the views.
struct WriteCatalog : PropsCatalog {
    // The kinds are set in the constructor because the fixture's manager takes this catalog's
    // address and opens it later, in SetUp. The setter table then stores a date in the first field
    // and an integer in the second.
    WriteCatalog() {
        kinds[kIptcDate] = MetadataField::kDateTime;
        kinds[kExifNumber] = MetadataField::kInteger;
    }
    // A copy of the record's values at the time of the write, since the record belongs to the
    // caller and may change afterwards. Of the change mask it keeps the first word, where the
    // AssetMask1 bits are looked for.
    struct Edit {
        int64_t asset;
        uint32_t changed;
        std::wstring caption;
        int32_t rating;
    };
    // Does not pass the record on to PropsCatalog: it notes the write and reports kCatalogCreated.
    // A test that asks what was written, or whether anything was, therefore looks at edits.
    int32_t WriteAsset(CDBAssetRec& record, bool) override {
        edits.push_back({record.AssetID, record.ChangedMask[0], record.Caption, record.Rating});
        return kCatalogCreated;
    }
    // The base call comes first, so the snapshot Told takes shows the asset after the removal. A
    // quiet request leaves no snapshot, which is how the tests tell silent steps from the one the
    // views hear of.
    int32_t UncategorizeAssets(const std::vector<int64_t>& ids, bool quiet) override {
        const int32_t status = PropsCatalog::UncategorizeAssets(ids, quiet);
        if (!quiet) Told(ids);
        return status;
    }
    // The refused category is turned away before the base call, so neither the membership nor told
    // changes and the caller sees a plain failure status. With refused at 0 the tests expect
    // assignments to go through.
    int32_t AddAssetsToCategory(int64_t category, const std::vector<int64_t>& ids, bool quiet) override {
        if (category == refused) return 1025;
        const int32_t status = PropsCatalog::AddAssetsToCategory(category, ids, quiet);
        if (!quiet) Told(ids);
        return status;
    }
    // Adds one snapshot per asset of a loud request. If a removal and the assignment after it were
    // both loud for one asset, told would grow by two, and the first snapshot would show the
    // half-done state.
    void Told(const std::vector<int64_t>& ids) {
        for (int64_t asset : ids) told.push_back(CategoriesOf(asset));
    }
    // categoryAssets maps a category to its assets, so the reverse question needs a scan of the
    // whole map. With {5: {1}, 8: {1, 2}}, asset 1 gives {5, 8} and asset 2 gives {8}.
    std::set<int64_t> CategoriesOf(int64_t asset) const {
        std::set<int64_t> held;
        for (const auto& [category, assets] : categoryAssets)
            if (assets.contains(asset)) held.insert(category);
        return held;
    }
    // In the order of the writes, so back() is the latest one. Check that it is not empty before
    // calling back().
    std::vector<Edit> edits;
    std::vector<std::set<int64_t>> told;
    int64_t refused = 0;  // the category no asset may join
};

// The manager keeps using the catalog and the handler belongs to the manager, so the members are
// declared in that order and destroyed in reverse. All contexts of a test share m_changed and
// m_created, which is why loops clear them between cases.
class WriteContextTest : public ::testing::Test {
protected:
    // The order matters: texts, hook and image test are in place before OpenDatabase, and the
    // handler is fetched after it.
    void SetUp() override {
        CodecPlugIns();
        // The names of the tokens, and texts of the skip reasons that tell which one it was.
        m_module.SetString(17063, L"Catalog");
        m_module.SetString(17075, L"Caption");
        m_module.SetString(kTextCatalogReadOnly, L"catalog read-only");
        m_module.SetString(kTextNotForFolders, L"not for folders");
        m_module.SetString(kTextNoExif, L"no EXIF");
        m_module.SetString(kTextNoIptc, L"no IPTC");
        // From here on process-wide state points into this fixture, so TearDown has to put nullptr
        // back before m_module is destroyed.
        SetDefaultResourceModule(&m_module);
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        // Goes by the name's ending, with case: "rule.jpg" counts as an image, "notes.txt" and the
        // folder "trip" do not. A test photo must therefore be named with a lower-case ".jpg".
        m_manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        m_manager.OpenDatabase();
        m_handler = m_manager.GetMetadataHandler();
        // Made once the test registry is in place: the group loads from it and saves into it.
        m_browser = std::make_unique<CBrowserOptions>(L"Software\\LumvueTest\\WriteContext\\Browser");
        m_options.Attach(m_browser.get());
    }
    // The options pointer lets go of the browser group before the group is destroyed. The hooks
    // and the default module are global, so they are cleared too, or the next test would start
    // with this one's.
    void TearDown() override {
        m_options = OptionsPtr<CBrowserOptions>();
        m_browser.reset();
        SetDataManagerHooks(DataManagerHooks{});
        SetDefaultResourceModule(nullptr);
    }

    // A JPEG of the scratch folder, catalogued when asked.
    DirEntryRefCountPtr Photo(const std::string& name, bool catalogued = true) {
        // Adds the file to the catalog before asking for its entry, so that the entry can find its
        // asset. Without cataloguing the photo still takes file fields, which is all that several
        // tests need.
        const fs::path path = m_folder.path() / name;
        // An EXPECT and not an ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The single quotes keep a path with spaces as one argument of the shell
        // command.
        EXPECT_EQ(std::system(("convert -size 16x12 gradient:red-blue '" + path.string() + "'").c_str()), 0);
        const std::wstring wide = win::Utf8ToWide(path.string());
        if (catalogued) m_catalog.AddAsset(wide, {});
        return m_manager.GetDirEntry(wide);
    }
    DirEntryRefCountPtr Folder(const std::string& name) {
        fs::create_directories(m_folder.path() / name);
        return m_manager.GetDirEntry(win::Utf8ToWide((m_folder.path() / name).string()));
    }
    // The context is given the addresses of the two members, so file field IDs and the count of
    // new categories from successive contexts pile up in the same place.
    MetadataWriteContext Context(const DirEntryRefCountPtr& item, int onlyEmpty) {
        return MetadataWriteContext(item, onlyEmpty, m_options, &m_changed, &m_created);
    }
    MetadataValue Text(int32_t field, const std::wstring& text) { return MetadataValue(m_handler->GetField(field), text); }
    // Builds a list value straight from IDs, without asking the catalog. The list ID is 7000 plus
    // the field, so keywords (358) use list 7358, and ID 12 gets the text "v12" whatever the
    // catalog calls it.
    MetadataValue List(int32_t field, const std::vector<int64_t>& ids) {
        MetadataValueArray items;
        for (int64_t id : ids) {
            CDBLookupListItemRec record;
            record.ID = id, record.ListID = 7000 + field, record.Value = L"v" + std::to_wstring(id);
            items.push_back(record);
        }
        MetadataValue value;
        value.SetList(m_handler->GetField(field), items);
        return value;
    }
    // The ID is read from the record after the call, so this relies on AddLookupListItem filling
    // it in.
    int64_t AddName(int32_t field, const std::wstring& name) {
        CDBLookupListItemRec item;
        item.ListID = 7000 + field, item.Value = name;
        m_catalog.AddLookupListItem(item);
        return item.ID;
    }
    // Gives an empty text both for a field without a value and for a value whose text is empty, so
    // a comparison with "" cannot tell the two apart.
    std::wstring Shown(const DirEntryRefCountPtr& item, int32_t field) {
        MetadataValue value;
        std::wstring text;
        if (item->GetMetadataValue(field, value, 0, true)) value.GetText(text);
        return text;
    }
    int64_t AssetOf(const DirEntryRefCountPtr& item) { return item->GetAssetID(true); }

    ResourceModule m_module;
    WriteCatalog m_catalog;
    CDataManager m_manager{&m_catalog};
    CMetadataHandler* m_handler = nullptr;
    std::unique_ptr<CBrowserOptions> m_browser;
    OptionsPtr<CBrowserOptions> m_options;
    ScratchFolder m_folder;
    std::vector<int32_t> m_changed;
    int m_created = 0;
};

// Runs 5 setters, 2 only-empty settings and 3 current values, 30 combinations on one item. Whether
// a value was written is judged by m_changed, which works because all five use file fields.
TEST_F(WriteContextTest, EachSetterWritesOrLeavesAloneByOnlyEmptyAndTheCurrentValue) {
    const DirEntryRefCountPtr item = Photo("rule.jpg", false);
    ASSERT_TRUE(item);
    const int64_t harbour = AddName(kIptcKeywords, L"harbour"), pier = AddName(kIptcKeywords, L"pier");
    // The value takes the 64-bit time as two halves, low word first. 133000000000000000 splits
    // into low 2602598400 and high 30966475.
    const auto date = [&](uint64_t ticks) {
        MetadataValue value;
        value.SetInt64(m_handler->GetField(kIptcDate), uint32_t(ticks), uint32_t(ticks >> 32));
        return value;
    };
    const auto number = [&](int32_t n) {
        MetadataValue value;
        value.SetInt(m_handler->GetField(kExifNumber), n);
        return value;
    };
    // The two times are 360000000 apart, which changes the low word alone: the high word is
    // 30966475 in both. A comparison that looked at the high half only would take them for equal
    // and fail the "different" case.
    const uint64_t morning = 133000000000000000ull, evening = 133000000360000000ull;
    CMultiValueOwner owner(kIptcKeywords);
    MetadataValueArray justHarbour;
    List(kIptcKeywords, {harbour}).GetList(justHarbour);
    // In the SetList row the "equal" value is harbour and pier while the new list is harbour
    // alone. The expected L there pins the rule that a list counts as unchanged once its first ID
    // matches.
    struct Setter {
        const char* name;
        int32_t group, field;
        MetadataValue empty, equal, different;
        std::function<bool(MetadataWriteContext&)> apply;
        // Written (W) or left alone (L) with the current value empty, equal and different:
        // only-empty off, then on.
        const char* off;
        // The three letters stand for the states in the order empty, equal, different. "WLL" thus
        // means that with only-empty on, an empty current value is written over and any present
        // one is kept.
        const char* on;
    } setters[] = {
        {"SetText", kIptc, kIptcCaption, Text(kIptcCaption, L""), Text(kIptcCaption, L"Quay"),
         Text(kIptcCaption, L"quay"), [](MetadataWriteContext& c) { return c.SetText(kIptc, kIptcCaption, L"Quay"); },
         "WLW", "WLL"},
        {"SetDateTime", kIptc, kIptcDate, date(0), date(morning), date(evening),
         [&](MetadataWriteContext& c) { return c.SetDateTime(kIptc, kIptcDate, morning); }, "WLW", "WLL"},
        {"SetInteger", kExif, kExifNumber, number(0), number(200), number(100),
         [](MetadataWriteContext& c) { return c.SetInteger(kExif, kExifNumber, 200); }, "WLW", "WLL"},
        {"SetList", kIptc, kIptcKeywords, List(kIptcKeywords, {}), List(kIptcKeywords, {harbour, pier}),
         List(kIptcKeywords, {pier}),
         [&](MetadataWriteContext& c) { return c.SetList(kIptc, kIptcKeywords, justHarbour); },
         "WLW", "WLL"},
        // A multi-value field is never unchanged.
        {"SetMultiValue", kIptc, kIptcKeywords, List(kIptcKeywords, {}), List(kIptcKeywords, {harbour}),
         List(kIptcKeywords, {pier}),
         [&](MetadataWriteContext& c) { return c.SetMultiValue(kIptc, kIptcKeywords, L"harbour", owner, true); },
         "WWW", "WLL"},
    };
    for (Setter& setter : setters) {
        for (int onlyEmpty : {0, 1}) {
            const MetadataValue* currents[] = {&setter.empty, &setter.equal, &setter.different};
            for (int state = 0; state < 3; ++state) {
                SCOPED_TRACE(std::string(setter.name) + " only-empty " + std::to_string(onlyEmpty) + " current " +
                             "EQD"[state]);
                // Drops what the run before left on the item, so that the value set next is the
                // whole current state. That value goes to the item directly and not through a
                // context, so it does not show up in m_changed.
                item->ForgetMetadataValues();
                ASSERT_TRUE(item->SetMetadataValue(setter.field, *currents[state], 2, true));
                m_changed.clear();
                MetadataWriteContext context = Context(item, onlyEmpty);
                // A setter returns true when it leaves the value alone as well, so the result says
                // that nothing failed, not that something was written.
                EXPECT_TRUE(setter.apply(context));
                // For example, only-empty on and the current value equal picks index 1 of "WLL",
                // an L, so m_changed has to stay empty.
                const bool written = (onlyEmpty ? setter.on : setter.off)[state] == 'W';
                EXPECT_EQ(m_changed, written ? std::vector<int32_t>{setter.field} : std::vector<int32_t>{});
            }
        }
    }
}

// Only-empty is off for all cases here, so the comparison with the current value is the one thing
// that can stop a write.
TEST_F(WriteContextTest, EmptyNewValues) {
    const DirEntryRefCountPtr item = Photo("empty.jpg", false);
    ASSERT_TRUE(item);
    const int64_t pier = AddName(kIptcKeywords, L"pier");
    const struct {
        const char* what;
        MetadataValue current;
        std::function<bool(MetadataWriteContext&)> apply;
        bool written;
    } cases[] = {
        {"an empty list where the first ID is 0 is unchanged", List(kIptcKeywords, {}),
         [](MetadataWriteContext& c) { return c.SetList(kIptc, kIptcKeywords, {}); }, false},
        {"an empty list clears one that has a first ID", List(kIptcKeywords, {pier}),
         [](MetadataWriteContext& c) { return c.SetList(kIptc, kIptcKeywords, {}); }, true},
        {"an empty text clears a caption", Text(kIptcCaption, L"Pier"),
         [](MetadataWriteContext& c) { return c.SetText(kIptc, kIptcCaption, L""); }, true},
        {"an empty text over an empty caption is unchanged", Text(kIptcCaption, L""),
         [](MetadataWriteContext& c) { return c.SetText(kIptc, kIptcCaption, L""); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        item->ForgetMetadataValues();
        // The field ID is taken from the value itself, which lets text and list cases share one
        // loop.
        ASSERT_TRUE(item->SetMetadataValue(c.current.GetField()->GetID(), c.current, 2, true));
        m_changed.clear();
        MetadataWriteContext context = Context(item, 0);
        EXPECT_TRUE(c.apply(context));
        EXPECT_EQ(m_changed.size(), c.written ? 1u : 0u);
    }
}

// The run writes the file once after all its fields; exiftool then reads them from it.
TEST_F(WriteContextTest, FileFieldsWaitForTheFileWriteAndExiftoolReadsThem) {
    // Both cases give the same text, "a, b;c". Split, it becomes three keywords; whole, it stays
    // one that contains its separators. Each case uses a photo of its own, so the second does not
    // read the first one's keywords.
    const struct {
        bool split;
        const char* keywords;
    } cases[] = {{true, "a, b, c"}, {false, "a, b;c"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.split);
        const DirEntryRefCountPtr item = Photo(c.split ? "split.jpg" : "whole.jpg", false);
        ASSERT_TRUE(item);
        const std::string path = win::WideToUtf8(item->GetPath());
        m_changed.clear();
        CMultiValueOwner owner(kIptcKeywords);
        MetadataWriteContext context = Context(item, 0);
        ASSERT_TRUE(context.SetText(kIptc, kIptcCaption, L"Fish market"));
        ASSERT_TRUE(context.SetMultiValue(kIptc, kIptcKeywords, L"a, b;c", owner, c.split));
        EXPECT_EQ(m_changed, (std::vector<int32_t>{kIptcCaption, kIptcKeywords}));
        // Still nothing in the file after both setters have succeeded. This shows that the setters
        // leave the file alone and that the text read further down comes from WriteMetadataToFile.
        EXPECT_EQ(ToolOutput("exiftool -s3 -IPTC:Caption-Abstract '" + path + "'"), "");
        ASSERT_TRUE(item->GetAsset()->WriteMetadataToFile(m_changed));
        EXPECT_EQ(ToolOutput("exiftool -s3 -IPTC:Caption-Abstract '" + path + "'"), "Fish market");
        EXPECT_EQ(ToolOutput("exiftool -s3 -sep ', ' -IPTC:Keywords '" + path + "'"), c.keywords);
    }
    // Each new value became an item of the field's list in the catalog, once.
    std::multiset<std::wstring> names;
    // Collected into a multiset, so a value added to list 7358 twice would show up as a second
    // entry instead of vanishing.
    for (const CDBLookupListItemRec& record : m_catalog.lookupItems)
        if (record.ListID == 7000 + kIptcKeywords) names.insert(record.Value);
    EXPECT_EQ(names, (std::multiset<std::wstring>{L"a", L"b", L"c", L"a, b;c"}));
}

TEST_F(WriteContextTest, CatalogFieldsUpdateTheRecordUnlessTheCatalogCannotChange) {
    const DirEntryRefCountPtr item = Photo("catalog.jpg");
    ASSERT_TRUE(item);
    const int64_t asset = AssetOf(item);
    ASSERT_GT(asset, 0);
    // One context serves the whole test, also across the switch to read-only, so it has to ask for
    // the catalog's state at each call instead of remembering it.
    MetadataWriteContext context = Context(item, 0);
    ASSERT_TRUE(context.SetText(kCatalog, kCaption, L"Harbour"));
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(m_catalog.edits.empty());
    EXPECT_EQ(m_catalog.edits.back().asset, asset);
    EXPECT_TRUE(m_catalog.edits.back().changed & AssetMask1::Caption);
    EXPECT_EQ(m_catalog.edits.back().caption, L"Harbour");
    ASSERT_TRUE(context.SetInteger(kCatalog, kRating, 4));
    EXPECT_TRUE(m_catalog.edits.back().changed & AssetMask1::Rating);
    EXPECT_EQ(m_catalog.edits.back().rating, 4);
    EXPECT_TRUE(m_changed.empty());  // nothing waits for the file

    // The same values again are left alone.
    const size_t edits = m_catalog.edits.size();
    // True with no new edit means "left alone". The false results further down mean "could not be
    // written", and a caller has to keep these two outcomes apart.
    EXPECT_TRUE(context.SetText(kCatalog, kCaption, L"Harbour"));
    EXPECT_TRUE(context.SetInteger(kCatalog, kRating, 4));
    EXPECT_EQ(m_catalog.edits.size(), edits);

    // A catalog opened for reading only takes none, and the item keeps what the catalog holds.
    m_manager.SetCatalogReadOnly(true);
    EXPECT_FALSE(context.SetText(kCatalog, kCaption, L"Other"));
    EXPECT_FALSE(context.SetInteger(kCatalog, kRating, 2));
    EXPECT_FALSE(context.SetDateTime(kCatalog, kCatalogDate, 133000000000000000ull));
    EXPECT_EQ(m_catalog.edits.size(), edits);
    EXPECT_EQ(Shown(item, kCaption), L"Harbour");
    std::wstring reason;
    EXPECT_TRUE(context.GetSkipReason(kCatalog, kCaption, reason));
    EXPECT_EQ(reason, L"catalog read-only");
    // File fields still wait for the file.
    EXPECT_TRUE(context.SetText(kIptc, kIptcCaption, L"Quay"));
    EXPECT_EQ(m_changed, std::vector<int32_t>{kIptcCaption});
    m_manager.SetCatalogReadOnly(false);
}

// GetSkipReason has to agree with the setters: the rating and the categories are refused with a
// reason, and the caption, which is written, has none.
TEST_F(WriteContextTest, AFolderTakesACaptionButNoRatingOrCategories) {
    const DirEntryRefCountPtr folder = Folder("trip");
    ASSERT_TRUE(folder);
    CCategoryTree::CCategoryTreeNode* root = CCategoryTree::MakeRootNode();
    CCategoryTree tree(root, &m_manager);
    MetadataWriteContext context = Context(folder, 0);
    EXPECT_FALSE(context.SetInteger(kCatalog, kRating, 3));
    EXPECT_TRUE(context.SetText(kCatalog, kCaption, L"Trip"));
    EXPECT_EQ(Shown(folder, kCaption), L"Trip");
    EXPECT_FALSE(context.AssignCategories({L"Trips"}, &tree));
    for (int32_t field : {kRating, MetadataWriteContext::kCategoriesField}) {
        std::wstring reason;
        EXPECT_TRUE(context.GetSkipReason(kCatalog, field, reason));
        EXPECT_EQ(reason, L"not for folders");
    }
    std::wstring reason;
    EXPECT_FALSE(context.GetSkipReason(kCatalog, kCaption, reason));
}

// The text file fails the image test and so gets the EXIF and IPTC reasons. The photo's caption is
// put on the item directly, and under only-empty the reason is that present text itself, "Quay".
TEST_F(WriteContextTest, SkipReasons) {
    const DirEntryRefCountPtr photo = Photo("skip.jpg", false);
    const fs::path notes = m_folder.Write("notes.txt", "plain text");
    const DirEntryRefCountPtr text = m_manager.GetDirEntry(win::Utf8ToWide(notes.string()));
    ASSERT_TRUE(photo && text);
    photo->SetMetadataValue(kCaption, Text(kCaption, L"Quay"), 2, true);
    const struct {
        const char* what;
        DirEntryRefCountPtr item;
        int onlyEmpty;
        int32_t group, field;
        bool skipped;
        std::wstring reason;
    } cases[] = {
        {"no EXIF in a text file", text, 0, kExif, kExifNumber, true, L"no EXIF"},
        {"no IPTC in a text file", text, 0, kIptc, kIptcCaption, true, L"no IPTC"},
        {"only-empty shows the present caption", photo, 1, kCatalog, kCaption, true, L"Quay"},
        {"without only-empty the caption is written", photo, 0, kCatalog, kCaption, false, L""},
        {"only-empty and no caption", text, 1, kCatalog, kCaption, false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring reason;
        EXPECT_EQ(Context(c.item, c.onlyEmpty).GetSkipReason(c.group, c.field, reason), c.skipped);
        EXPECT_EQ(reason, c.reason);
    }
}

TEST_F(WriteContextTest, ExpandValueTakesTheCurrentTextForStarsThenTheTokens) {
    const DirEntryRefCountPtr item = Photo("expand.jpg", false);
    ASSERT_TRUE(item);
    item->SetMetadataValue(kCaption, Text(kCaption, L"Quay"), 2, true);
    std::wstring token;
    // The token's spelling is taken from the same utility that the product uses, so the test does
    // not depend on it.
    CMetadataUtility::FormatFieldToken(token, *m_handler, kCatalog, kCaption);
    // A star preceded by a backslash stays a star and loses the backslash, so a\*b* becomes
    // a*bQuay. A backslash before anything else is kept, and a token that names no known field is
    // left as it stands.
    const struct {
        std::wstring text, expanded;
    } cases[] = {
        {L"\\*", L"*"},
        {L"* (2)", L"Quay (2)"},
        {L"**", L"QuayQuay"},
        {L"a\\*b*", L"a*bQuay"},
        {L"x\\y", L"x\\y"},
        {L"by " + token, L"by Quay"},
        {L"<Nowhere:Nothing>", L"<Nowhere:Nothing>"},
        {L"", L""},
    };
    // Cleared after the set-up, so that mostHeld counts the locks taken by the expansions below
    // and not earlier ones.
    OptionsLockProbe::Reset();
    for (const auto& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.text));
        std::wstring text = c.text;
        EXPECT_TRUE(Context(item, 0).ExpandValue(kCaption, text));
        EXPECT_EQ(text, c.expanded);
    }
    // One option at a time under the group's lock.
    EXPECT_EQ(OptionsLockProbe::mostHeld, 1);
    // A field without a value gives stars nothing.
    std::wstring text = L"[*]";
    EXPECT_TRUE(Context(item, 0).ExpandValue(kIptcCaption, text));
    EXPECT_EQ(text, L"[]");
}

// Starts with the top categories Places and Events, Harbours below Places, and the photo in Events
// alone. Events is therefore what a failed change has to leave behind.
class CategoriesTest : public WriteContextTest {
protected:
    void SetUp() override {
        WriteContextTest::SetUp();
        m_places = AddBranch(L"Places");
        m_harbours = m_catalog.AddCategoryRecord(m_places, L"Harbours", m_catalog.categories.at(m_places).RootID);
        m_events = AddBranch(L"Events");
        // Built after the categories are added, since names are looked up in this tree. The base
        // SetUp has to run first because the tree reads through the opened manager.
        m_tree = CCategoryTree::Build(&m_manager);
        ASSERT_TRUE(m_tree);
        m_item = Photo("categories.jpg");
        ASSERT_TRUE(m_item);
        m_asset = AssetOf(m_item);
        // Written into the map directly, not through AddAssetsToCategory, so it leaves no snapshot
        // in told.
        m_catalog.categoryAssets[m_events] = {m_asset};
    }
    // Returns the ID of the root's top category, which AddCategoryRoot hands back through its
    // second argument.
    int64_t AddBranch(const std::wstring& name) {
        CDBCategoryRootRec root;
        root.Name = name;
        root.IconID = CCategoryTree::kDefaultIcon;
        int64_t top = 0;
        m_catalog.AddCategoryRoot(root, top, true);
        return top;
    }
    std::set<std::wstring> Names() {
        std::set<std::wstring> names;
        for (int64_t id : m_catalog.CategoriesOf(m_asset)) names.insert(m_catalog.categories.at(id).Name);
        return names;
    }
    int64_t m_places = 0, m_harbours = 0, m_events = 0, m_asset = 0;
    std::unique_ptr<CCategoryTree> m_tree;
    DirEntryRefCountPtr m_item;
};

// The cases build on each other: the item goes from Events to Harbours and Lighthouses, then to
// Lighthouses and Events, then to none. The second expects 0 created because the first already
// made Lighthouses, so the order of the rows must stay.
TEST_F(CategoriesTest, TheNamedCategoriesReplaceTheItemsInOneChange) {
    const struct {
        const char* what;
        std::vector<std::wstring> names;
        std::set<std::wstring> assigned;
        int created;
    } cases[] = {
        {"an existing name in another case and a new one", {L"harbours", L"Lighthouses"}, {L"Harbours", L"Lighthouses"}, 1},
        {"names found, the one made before among them", {L"LIGHTHOUSES", L"Events"}, {L"Lighthouses", L"Events"}, 0},
        {"an empty list removes them all", {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_created = 0;
        m_catalog.told.clear();
        EXPECT_TRUE(Context(m_item, 0).AssignCategories(c.names, m_tree.get()));
        EXPECT_EQ(Names(), c.assigned);
        EXPECT_EQ(m_created, c.created);
        // The views hear of the change once, when it is whole.
        ASSERT_EQ(m_catalog.told.size(), 1u);
        // The single snapshot equals the final state, so the loud request has to be the last one
        // of the change and the ones before it quiet.
        EXPECT_EQ(m_catalog.told.front(), m_catalog.CategoriesOf(m_asset));
    }
    // The new category is a top one, of the writer's value.
    CCategoryTree::CCategoryTreeNode* made = m_tree->FindChildByName(nullptr, L"Lighthouses");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetCategory()->GetTreeValue(), MetadataWriteContext::kCreatedCategoryValue);
}

TEST_F(CategoriesTest, ARefusedCategoryLeavesTheOldOnes) {
    // Harbours exists but Beaches has to be created, and the scripted status makes that fail. An
    // empty told shows that the views hear nothing of a change that was given up.
    m_catalog.Script("AddCategoryRoot", 1025);
    m_catalog.told.clear();
    EXPECT_FALSE(Context(m_item, 0).AssignCategories({L"Harbours", L"Beaches"}, m_tree.get()));
    EXPECT_EQ(Names(), std::set<std::wstring>{L"Events"});
    EXPECT_EQ(m_created, 0);
    EXPECT_TRUE(m_catalog.told.empty());
    m_catalog.Script("AddCategoryRoot", 0);

    // A refused assignment puts the old categories back.
    m_catalog.refused = m_harbours;
    // Here the failure comes halfway: Places is accepted, then Harbours is refused. By then the
    // item's categories have been touched, so keeping Events takes an active step back.
    EXPECT_FALSE(Context(m_item, 0).AssignCategories({L"Places", L"Harbours"}, m_tree.get()));
    EXPECT_EQ(Names(), std::set<std::wstring>{L"Events"});
    m_catalog.refused = 0;
    // Without a tree no name can be looked up, and the call reports failure.
    EXPECT_FALSE(Context(m_item, 0).AssignCategories({L"Harbours"}, nullptr));
}

}  // namespace
}  // namespace MetadataWriteContextTest_cpp
