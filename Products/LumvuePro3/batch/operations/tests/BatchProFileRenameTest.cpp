// Output names from templates: the number runs, the source name, escapes, the extension, the
// metadata tokens through the catalog's token expander, and names that stay one component
// whatever the metadata holds.
#include "BatchOperations/BatchProFileRename.h"

#include <gtest/gtest.h>

#include <map>

#include "Data/DirEntry.h"
#include "Data/MetadataUtility.h"
#include "Data/MetadataValue.h"
#include "ImageDocument/Image.h"
#include "Data/MetadataImport.h"
#include "OperationsFixture.h"
#include "Options/Options.h"
#include "SchemeCatalog.h"
#include "Win/TextCodec.h"

namespace {

// An item that answers the values it was given.
struct ValueItem : CDirEntry {
    ValueItem() : CDirEntry(L"/in/a.jpg", FindData{}) {}
    bool GetMetadataValue(int32_t fieldID, MetadataValue& value, int32_t, bool) override {
        auto it = values.find(fieldID);
        if (it == values.end()) return false;
        value = it->second;
        return true;
    }
    std::map<int32_t, MetadataValue> values;
};

// "<Group:Field>" of a field, in the group that lists it under its name.
std::wstring TokenOf(CMetadataHandler& handler, int32_t field) {
    for (int32_t group = 0; group < CMetadataHandler::kGroupCount; ++group)
        if (handler.FindFieldByNames(handler.GetGroupName(group), handler.GetFieldName(field)) == field) {
            std::wstring token;
            CMetadataUtility::FormatFieldToken(token, handler, group, field);
            return token;
        }
    ADD_FAILURE() << "no group lists field " << field;
    return {};
}

std::wstring Expand(const CBatchProFileRename& renamer, const std::wstring& source, const std::wstring& templ,
                    int32_t number, bool digits, const DirEntryRefCountPtr& item = {}, bool metadata = true) {
    std::wstring name;
    renamer.ExpandTemplate(source, templ, number, digits, item, metadata, name);
    return name;
}

constexpr int32_t kCaption = 19;

}  // namespace

TEST(BatchProFileRename, TemplatesGiveTheirNames) {
    const CBatchProFileRename renamer;  // no data object: tokens stay, their brackets do not
    const struct {
        const wchar_t* source;
        const wchar_t* templ;
        int32_t number;
        bool digits;
        bool metadata;
        const wchar_t* name;
    } cases[] = {
        {L"a", L"trip-###", 7, true, true, L"trip-007"},
        {L"a", L"trip-###", 7, false, true, L"trip-AAH"},
        {L"a", L"##", 1234, true, true, L"1234"},
        {L"a", L"##", 1234, false, true, L"BVM"},  // the run grows to the letters the number needs
        {L"a", L"#", 0, false, true, L"A"},
        {L"a", L"#", 26, false, true, L"BA"},
        {L"a", L"###", -5, true, true, L"-05"},
        {L"sunset", L"*_##", 3, true, true, L"sunset_03"},
        {L"beach.day", L"*_##", 3, true, true, L"beach_03.day"},
        {L"sunset", L"ver1.0_*", 1, true, true, L"ver1.0_sunset"},
        {L"a", L"note\\#\\*##", 5, true, true, L"note#-05"},
        {L"a", L"note\\#\\*##", 5, true, false, L"note#*05"},
        {L"a", L"pic###.", 12, true, true, L"pic012"},
        {L"a", L"pic###.png", 12, true, true, L"pic012.png"},
        {L"a", L"holiday", 1, true, true, L"holiday"},
        {L"beach.day", L"holiday", 1, true, true, L"holiday.day"},
        {L"a", L"<Catalog:Caption> #", 4, true, true, L"-Catalog-Caption- 4"},
        {L"a", L"a\\\\b", 1, true, false, L"a\\b"},
        {L"100%", L"*", 1, true, true, L"100%"},  // a "%" stays single
        {L"a", L"", 1, true, true, L"_"},
        {L"a", L".", 1, true, true, L"_"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Expand(renamer, c.source, c.templ, c.number, c.digits, {}, c.metadata), c.name)
            << win::WideToUtf8(c.templ) << " " << c.number;
    }

    const struct {
        const wchar_t* letters;
        int32_t number;
    } letters[] = {{L"BA", 26}, {L"A", 0}, {L"", 0}, {L"BVM", 1234}, {L"AAH", 7}, {L"ZZ", 675}};
    for (const auto& c : letters) {
        EXPECT_EQ(CBatchProFileRename::NumberFromLetters(c.letters), c.number) << win::WideToUtf8(c.letters);
        if (*c.letters) {
            EXPECT_EQ(CBatchProFileRename::LettersFromNumber(int(wcslen(c.letters)), c.number), c.letters);
        }
    }
    EXPECT_EQ(CBatchProFileRename::LettersFromNumber(1000, 1).size(), size_t(CBatchProFileRename::kMaxLetters));
}

// Metadata is outside data: whatever a field holds, the name stays one component that this
// system can create, and a "#" in a value is never a number.
TEST(BatchProFileRename, MetadataValuesStayOneComponent) {
    SchemeManager data;
    COptions options(L"Software\\Vyk Systems\\Batch Rename Test", OptionsAccess::kReadsOnly);
    CBatchProFileRename renamer;
    renamer.SetDataManager(&data.manager);
    renamer.SetOptions(&options);
    const std::wstring caption = TokenOf(*data.handler, kCaption);
    ASSERT_FALSE(caption.empty());

    const std::wstring e300(300, L'é');
    const struct {
        const char* what;
        std::wstring value;
        std::wstring templ;
        std::wstring source;
        std::wstring name;
    } cases[] = {
        {"a plain value after a number", L"Dunes #1", caption + L"_#", L"a", L"Dunes #1_7"},
        {"climbing folders", L"../../x", caption, L"a", L"..-..-x"},
        {"a folder inside", L"a/b", caption, L"a", L"a-b"},
        {"the parent", L"..", caption, L"a", L"_"},
        {"an embedded NUL", std::wstring(L"a\0b\nc", 5), caption, L"a", L"a-b-c"},
        {"Windows' reserved characters", L"1:2*3?\"<4>|\\", caption, L"a", L"1-2-3---4---"},
        // Two bytes each: 125 of them and the source's ".jpeg" are the 255 bytes a name may have.
        {"300 × é", e300, caption, L"x.jpeg", std::wstring(125, L'é') + L".jpeg"},
        {"300 × é and an extension of its own", e300, caption + L".png", L"x", std::wstring(125, L'é') + L".png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* raw = new ValueItem;
        DirEntryRefCountPtr item(raw);
        raw->values[kCaption] = MetadataValue(data.handler->GetField(kCaption), c.value);
        const std::wstring name = Expand(renamer, c.source, c.templ, 7, true, item);
        EXPECT_EQ(name, c.name) << win::WideToUtf8(name);
        EXPECT_LE(win::WideToUtf8(name).size(), 255u);
    }
}

// The model that exiftool wrote into a real JPEG comes out in the name, as the browser's scan
// read it.
TEST(BatchProFileRename, TokenTakesTheModelExiftoolWrote) {
    namespace fs = std::filesystem;
    SchemeManager data;
    COptions options(L"Software\\Vyk Systems\\Batch Rename Test", OptionsAccess::kReadsOnly);
    const fs::path photo = batchtest::Scratch() / "model.jpg";
    batchtest::WriteJpeg(photo);
    ASSERT_TRUE(batchtest::Exiftool("-Model='Pentax K-1'", photo));
    ASSERT_EQ(batchtest::ExiftoolRead(photo, "Model"), "Pentax K-1");

    const DirEntryRefCountPtr item = data.manager.GetDirEntry(win::Utf8ToWide(photo.string()));
    ASSERT_FALSE(item.IsNull());
    Image image(win::Utf8ToWide(photo.string()).c_str());
    ScanFileMetadata(&image, item, -1, data.handler, 5, 2, true);

    CBatchProFileRename renamer;
    renamer.SetDataManager(&data.manager);
    renamer.SetOptions(&options);
    EXPECT_EQ(Expand(renamer, L"model", L"### " + TokenOf(*data.handler, 55), 3, true, item), L"003 Pentax K-1");
}
