// The import's metadata records: their edits, and what applying one asks of an item, recorded by
// a target that answers the file's keywords; then one record written into a JPEG through the data
// layer, read back by exiftool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "CodecPlugIns.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Import/ImportFileMetadata.h"
#include "Import/ImportSession.h"
#include "ImportTestFrame.h"
#include "ScratchFolder.h"
#include "SetMetadataPhotos.h"
#include "ToolOutput.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"
#include "WinTesting/ScratchRegistry.h"

namespace ImportFileMetadataTest_cpp {
namespace {

constexpr int32_t kNotes = 20, kKeywords = 358, kIptcCaption = 376, kOther = 100;
constexpr int64_t kKeywordList = 7358;

// The properties pane's catalog fields, with a text field outside the catalog fields and the IPTC caption.
struct ImportCatalog : PropsCatalog {
    ImportCatalog() {
        kinds[kOther] = MetadataField::kText;
        kinds[kIptcCaption] = MetadataField::kText;
    }
};

// What ApplyValues and ApplyCategories ask, in order; the file's values are those of `held`.
struct RecordingTarget : IImportItemTarget {
    void LoadFileType() override { calls.push_back("file type"); }
    bool GetValue(int32_t field, MetadataValue& value) override {
        const auto it = held.find(field);
        if (it == held.end()) return false;
        value = it->second;
        return true;
    }
    void SetValue(int32_t field, const MetadataValue& value) override {
        calls.push_back("set " + std::to_string(field));
        set.push_back(value);
    }
    void WriteFields(std::span<const int32_t> fields) override {
        std::string call = "write";
        for (const int32_t field : fields) call += " " + std::to_string(field);
        calls.push_back(call);
    }
    bool IsCatalogLocked() override {
        calls.push_back("locked?");
        return locked;
    }
    void AssignCategory(int64_t id) override { calls.push_back("assign " + std::to_string(id)); }
    void SaveCatalogRecord() override { calls.push_back("save"); }

    std::map<int32_t, MetadataValue> held;
    bool locked = false;
    std::vector<std::string> calls;
    std::vector<MetadataValue> set;
};

using Keyword = std::tuple<int64_t, std::wstring>;

class ImportFileMetadataTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenJpegCatalog(m_manager);
        m_handler = m_manager.GetMetadataHandler();
    }
    void TearDown() override { SetDataManagerHooks(DataManagerHooks{}); }

    // A keyword of the list: the item ID, the list, a time stamp and a key of its own, so that a
    // copy that loses any of them shows.
    static CDBLookupListItemRec Record(int64_t id, const std::wstring& text) {
        CDBLookupListItemRec record;
        record.ID = id, record.ListID = kKeywordList, record.Value = text;
        record.Key = win::WideToUtf8(text) + "-key";
        record.Timestamp = CDBTimestamp(U64ToFileTime(uint64_t(id) * 10000000));
        return record;
    }
    MetadataValue Keywords(const std::vector<Keyword>& keywords) {
        MetadataValueArray list;
        for (const auto& [id, text] : keywords) list.push_back(Record(id, text));
        MetadataValue value;
        value.SetList(m_handler->GetField(kKeywords), list);
        return value;
    }
    MetadataValue Text(int32_t field, const std::wstring& text) {
        return MetadataValue(m_handler->GetField(field), text);
    }
    static std::vector<int32_t> Fields(const CImportFileMetadata& record) {
        std::vector<int32_t> fields;
        for (int i = 0; i < record.GetValues().GetCount(); ++i) {
            int32_t id = 0;
            record.GetValues().GetAt(i)->GetFieldID(&id);
            fields.push_back(id);
        }
        return fields;
    }
    // The keywords of a value, each checked to be whole: its list, key and time stamp as made.
    static std::vector<Keyword> Listed(const MetadataValue& value) {
        MetadataValueArray list;
        value.GetList(list);
        std::vector<Keyword> keywords;
        for (const CDBLookupListItemRec& item : list) {
            const CDBLookupListItemRec made = Record(item.ID, item.Value);
            EXPECT_EQ(item.ListID, made.ListID);
            EXPECT_EQ(item.Key, made.Key);
            EXPECT_EQ(item.Timestamp.Compare(made.Timestamp), 0);
            keywords.emplace_back(item.ID, item.Value);
        }
        return keywords;
    }

    ImportCatalog m_catalog;
    CDataManager m_manager{&m_catalog};
    CMetadataHandler* m_handler = nullptr;
    ImportTestFrame m_frame{&m_manager};
    CImportSession m_session{&m_frame, L"/media/card"};
};

TEST_F(ImportFileMetadataTest, TheKeywordsGoFirstJoinedToTheFilesByItemID) {
    const Keyword a{1, L"A"}, b{2, L"B"}, c3{3, L"C"};
    const struct {
        const char* what;
        std::vector<Keyword> file;  // empty: the file has no keyword value
        std::vector<Keyword> entered;
        bool third;  // the keyword value behind two others
        std::vector<Keyword> joined;
        std::vector<std::string> calls;
    } cases[] = {
        {"the file's first, then the new ones", {a, b}, {b, c3}, false, {a, b, c3},
         {"file type", "set 358", "write 358"}},
        {"a file without keywords takes the record's", {}, {c3, b}, false, {c3, b},
         {"file type", "set 358", "write 358"}},
        {"the same text under another ID is another keyword", {{4, L"B"}}, {b}, false, {{4, L"B"}, b},
         {"file type", "set 358", "write 358"}},
        {"a keyword value in third place goes first", {a}, {c3}, true, {a, c3},
         {"file type", "set 358", "set 100", "set 376", "write 358 100 376"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CImportFileMetadata record(&m_session);
        if (c.third) {
            record.SetValue(Text(kOther, L"other"));
            record.SetValue(Text(kIptcCaption, L"Harbour"));
        }
        record.SetValue(Keywords(c.entered));
        RecordingTarget target;
        if (!c.file.empty()) target.held[kKeywords] = Keywords(c.file);
        record.ApplyValues(target);
        EXPECT_EQ(target.calls, c.calls);
        ASSERT_FALSE(target.set.empty());
        EXPECT_EQ(Listed(target.set.front()), c.joined);
        // The record keeps the new order and the joined list.
        EXPECT_EQ(Fields(record).front(), kKeywords);
        if (c.third) {
            EXPECT_EQ(Fields(record), (std::vector<int32_t>{kKeywords, kOther, kIptcCaption}));
        }
        EXPECT_EQ(Listed(*record.GetValues().GetAt(0)), c.joined);
    }
}

TEST_F(ImportFileMetadataTest, TheCatalogFieldsAndCategoriesGoOnlyToTheCatalog) {
    const struct {
        const char* what;
        bool locked;
        std::vector<std::string> values, categories;
    } cases[] = {
        {"an item that takes catalog changes", false, {"file type", "set 100", "write 100"},
         {"locked?", "set 20", "assign 7", "assign 9", "save"}},
        {"an item that takes none", true, {"file type", "set 100", "write 100"}, {"locked?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CImportFileMetadata record(&m_session);
        record.SetValue(Text(kNotes, L"notes"));
        record.SetValue(Text(kOther, L"other"));
        record.SetCategoryIds({7, 9});
        RecordingTarget values, categories;
        values.locked = categories.locked = c.locked;
        record.ApplyValues(values);
        record.ApplyCategories(categories);
        EXPECT_EQ(values.calls, c.values);
        EXPECT_EQ(categories.calls, c.categories);
    }
    // Nothing for the file: no write at all.
    CImportFileMetadata catalogOnly(&m_session);
    catalogOnly.SetValue(Text(kNotes, L"notes"));
    RecordingTarget target;
    catalogOnly.ApplyValues(target);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"file type"}));
}

TEST_F(ImportFileMetadataTest, EditsCopiesAndEmptyHandles) {
    CImportFileMetadata record(&m_session);
    record.SetValue(Text(kOther, L"first"));
    record.SetValue(Text(kOther, L"second"));
    ASSERT_EQ(record.GetValues().GetCount(), 1);
    std::wstring text;
    record.GetValues().GetAt(0)->GetText(text);
    EXPECT_EQ(text, L"second");

    // The pane's shared record copied onto a file's: two values of one field, the older found,
    // both written in order, so the copied one is what the file keeps.
    CImportSession other(&m_frame, L"/media/other");
    CImportFileMetadata shared(&other);
    shared.SetValue(Text(kOther, L"copied"));
    shared.SetValue(Text(kIptcCaption, L"Harbour"));
    shared.SetCategoryIds({5});
    record.SetCategoryIds({7, 9});
    record.CopyFrom(shared);
    EXPECT_EQ(record.GetSession(), &other);
    EXPECT_EQ(Fields(record), (std::vector<int32_t>{kOther, kOther, kIptcCaption}));
    EXPECT_EQ(record.FindValue(kOther), 0);
    EXPECT_EQ(record.FindValue(kNotes), -1);
    std::vector<int64_t> categories;
    record.GetCategoryIds(categories);
    EXPECT_EQ(categories, (std::vector<int64_t>{5}));
    RecordingTarget target;
    record.ApplyValues(target);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"file type", "set 100", "set 100", "set 376", "write 100 100 376"}));
    ASSERT_EQ(target.set.size(), 3u);
    target.set[1].GetText(text);
    EXPECT_EQ(text, L"copied");

    // A copy owns copies: changing it leaves the original.
    const CImportFileMetadata copy(shared);
    EXPECT_EQ(copy.GetSession(), &other);
    shared.SetValue(Text(kOther, L"changed"));
    copy.GetValues().GetAt(0)->GetText(text);
    EXPECT_EQ(text, L"copied");

    record.RemoveValue(kOther);
    EXPECT_EQ(Fields(record), (std::vector<int32_t>{kOther, kIptcCaption}));
    record.RemoveValue(kNotes);
    EXPECT_EQ(record.GetValues().GetCount(), 2);
    record.RemoveAllValues();
    EXPECT_EQ(record.GetValues().GetCount(), 0);
    EXPECT_EQ(record.GetValues().GetCapacity(), 32);

    // An empty handle changes nothing, not even the order of the values.
    CImportFileMetadata third(&m_session);
    third.SetValue(Text(kOther, L"other"));
    third.SetValue(Keywords({{1, L"A"}}));
    third.ApplyValues(DirEntryRefCountPtr());
    third.ApplyCategories(DirEntryRefCountPtr());
    EXPECT_EQ(Fields(third), (std::vector<int32_t>{kOther, kKeywords}));
}

// Through the data layer: a JPEG that holds the keywords A and B gets a caption and the keywords
// A, B, C, and exiftool finds them in its IPTC block.
TEST_F(ImportFileMetadataTest, AJpegTakesItsCaptionAndKeywordsAsExiftoolReadsThem) {
    CodecPlugIns();
    wintest::ScratchRegistry registry;
    ScratchFolder folder;
    const DirEntryRefCountPtr item = MakeCataloguedPhoto(m_catalog, m_manager, folder.path() / "imported.jpg");
    ASSERT_TRUE(item);
    const std::string path = win::WideToUtf8(item->GetPath());
    const auto exif = [&](const std::string& tag) {
        return ToolOutput("exiftool -s3 -sep ', ' -" + tag + " '" + path + "'");
    };
    // The keywords as the keyword picker has them: the entries of the field's list.
    std::vector<int64_t> ids;
    for (const wchar_t* name : {L"A", L"B", L"C"}) {
        CDBLookupListItemRec keyword;
        ASSERT_TRUE(m_handler->FindOrAddLookupItem(kKeywords, name, &keyword));
        ids.push_back(keyword.ID);
    }
    ASSERT_EQ(std::system(("exiftool -q -overwrite_original -IPTC:Keywords=A -IPTC:Keywords=B '" + path + "'").c_str()), 0);
    ASSERT_EQ(exif("IPTC:Keywords"), "A, B");

    CImportFileMetadata record(&m_session);
    record.SetValue(Text(kIptcCaption, L"Harbour at dawn"));
    record.SetValue(Keywords({{ids[1], L"B"}, {ids[2], L"C"}}));
    record.ApplyValues(item);
    EXPECT_EQ(exif("IPTC:Caption-Abstract"), "Harbour at dawn");
    EXPECT_EQ(exif("IPTC:Keywords"), "A, B, C");
}

}  // namespace
}  // namespace ImportFileMetadataTest_cpp
