// Output names from templates: the number runs, the source name, escapes, the extension, the
// metadata tokens through the catalog's token expander, and names that stay one component
// whatever the metadata holds.
#include "BatchOperations/BatchProFileRename.h"

#include <gtest/gtest.h>

#include "Data/MetadataImport.h"
#include "ImageDocument/Image.h"
#include "OperationsFixture.h"
#include "Options/Options.h"
#include "SchemeCatalog.h"
#include "Win/TextCodec.h"

namespace BatchProFileRenameTest_cpp {
namespace {
namespace {

std::wstring Expand(const CBatchProFileRename& renamer, const std::wstring& source, const std::wstring& templ,
                    int32_t number, bool digits, const DirEntryRefCountPtr& item = {}, bool metadata = true) {
    std::wstring name;
    renamer.ExpandTemplate(source, templ, number, digits, item, metadata, name);
    return name;
}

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
        // Nothing before the extension is no name: the source's stem, never a hidden file.
        {L"a", L"", 1, true, true, L"a"},
        {L"a", L".", 1, true, true, L"a"},
        {L"a.png", L"\\.jpg", 1, true, true, L"a.jpg"},
        {L"beach.day.png", L".jpg", 1, true, true, L"beach.day.jpg"},
        {L".png", L"\\.jpg", 1, true, true, L"_.jpg"},
        {L"a", L".hidden", 1, true, true, L"a.hidden"},
        {L"a", L"..x#", 2, true, true, L"_.x2"},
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
    const std::wstring model = batchtest::TokenOf(*data.handler, batchtest::kModelField);
    ASSERT_FALSE(model.empty());

    const std::wstring e300(300, L'é');
    const struct {
        const char* what;
        std::wstring value;
        std::wstring templ;
        std::wstring source;
        std::wstring name;
    } cases[] = {
        {"a plain value after a number", L"Dunes #1", model + L"_#", L"a", L"Dunes #1_7"},
        {"climbing folders", L"../../x", model, L"a", L"_.-..-x"},
        {"a folder inside", L"a/b", model, L"a", L"a-b"},
        {"the parent", L"..", model, L"a", L"_"},
        // An output's extension follows the template as literal text, as the batch writer adds it.
        {"an empty field", L"", model + L"\\.jpg", L"a.png", L"a.jpg"},
        {"an empty field and the source's extension", L"", model, L"a.jpg", L"a.jpg"},
        {"a dotted model", L".hidden", model + L"\\.jpg", L"a.png", L"_hidden.jpg"},
        {"only dots", L"...", model + L"\\.jpg", L"a.png", L"_...jpg"},
        {"an embedded NUL", std::wstring(L"a\0b\nc", 5), model, L"a", L"a-b-c"},
        {"Windows' reserved characters", L"1:2*3?\"<4>|\\", model, L"a", L"1-2-3---4---"},
        // Two bytes each: 125 of them and the source's ".jpeg" are the 255 bytes a name may have.
        {"300 × é", e300, model, L"x.jpeg", std::wstring(125, L'é') + L".jpeg"},
        {"300 × é and an extension of its own", e300, model + L".png", L"x", std::wstring(125, L'é') + L".png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DirEntryRefCountPtr item = batchtest::ItemWithModel(*data.handler, L"/in/a.jpg", c.value);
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
    const batchtest::ScratchFolder scratch;
    const fs::path photo = scratch.path / "model.jpg";
    ASSERT_TRUE(batchtest::WriteTaggedJpeg(photo, "-Model='Pentax K-1'"));
    ASSERT_EQ(batchtest::ExiftoolRead(photo, "Model"), "Pentax K-1");

    const DirEntryRefCountPtr item = data.manager.GetDirEntry(win::Utf8ToWide(photo.string()));
    ASSERT_FALSE(item.IsNull());
    Image image(win::Utf8ToWide(photo.string()).c_str());
    ScanFileMetadata(&image, item, -1, data.handler, 5, 2, true);

    CBatchProFileRename renamer;
    renamer.SetDataManager(&data.manager);
    renamer.SetOptions(&options);
    EXPECT_EQ(Expand(renamer, L"model", L"### " + batchtest::TokenOf(*data.handler, batchtest::kModelField), 3, true, item), L"003 Pentax K-1");
}

}  // namespace
}  // namespace BatchProFileRenameTest_cpp
