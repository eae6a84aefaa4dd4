// Edits typed into a shown property list land in real files: a JPEG and a TIFF made and tagged
// by the test, read back by exiftool, with the tags nobody edited unchanged byte for byte; a RAW
// file without a sidecar gets one, and is itself left as it was.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <wx/frame.h>

#include "CodecPlugIns.h"
#include "DngWriter.h"
#include "Data/Asset.h"
#include "Options/Options.h"
#include "Options/PropertiesOptions.h"
#include "PropertyEditingTesting.h"
#include "Registry/RegistryStore.h"
#include "SchemeCatalog.h"
#include "ScratchFolder.h"
#include "ToolOutput.h"

namespace PropertyEditingFileTest_cpp {
namespace {
namespace {

constexpr int32_t kArtistField = 62, kCaptionAbstractField = 376, kKeywordsField = 358;

std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

std::string Json(const std::filesystem::path& path, const std::string& tags) {
    std::string json = ToolOutput("exiftool -j -G1 -charset iptc=UTF8 " + tags + " " + Quote(path));
    const size_t source = json.find("\"SourceFile\"");
    if (source != std::string::npos) {
        const size_t line = json.rfind('\n', source) + 1;
        json.erase(line, json.find('\n', source) - line + 1);
    }
    return json;
}

// The list the tests type into, shown over `item` in a window of its own with the artist, the
// caption and the keywords, and focused.
struct ShownList {
    ShownList(EditFrame& frame, const DirEntryRefCountPtr& item) {
        list = new TestList(false, &frame, false, 21, &buttons, true);
        list->m_items->AddItem(new CPropertyListItem(nullptr, kArtistField, L"Artist", L"", true, false, 0, 0));
        list->m_items->AddItem(new CPropertyListItem(nullptr, kCaptionAbstractField, L"Caption", L"", true, false, 0, 0));
        list->m_items->AddItem(new CPropertyListItemMultiline(nullptr, 0, kKeywordsField, L"Keywords",
                                                              ValueOf(item, kKeywordsField), true, true, 0));
        window = new wxFrame(nullptr, wxID_ANY, "properties", wxPoint(0, 0), wxSize(360, 200));
        list->Create(window, wxID_ANY, wxPoint(0, 0), window->GetClientSize());
        list->SetDirEntry(item);
        list->Refresh();
        window->Show();
        window->Raise();
        Settle();
        list->SetFocus();
        Settle(5);
    }
    // Types a row's new value as a person would: select, Return, the text, Return.
    void Enter(int row, const char* text) {
        list->SelectItem(row);
        Key(WXK_RETURN);
        Type(text);
        Key(WXK_RETURN);
    }
    void Close() {
        window->Destroy();
        Settle(3);
    }

    const std::vector<int32_t> buttons = {kKeywordsField, 356};
    TestList* list = nullptr;
    wxFrame* window = nullptr;
};

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

class PropertyEditingFile : public testing::TestWithParam<const char*> {};

TEST_P(PropertyEditingFile, TypedValuesAreWhatExiftoolReads) {
    CodecPlugIns();
    ScratchFolder folder;
    setenv("LUMVUE_REGISTRY_DIR", (folder.path() / "hives").c_str(), 1);
    std::filesystem::create_directories(folder.path() / "hives");
    registry::CloseHives();
    SchemeManager data;
    data.manager.SetImageTest([](const std::wstring&) { return true; });
    const std::filesystem::path photo = folder.path() / (std::string("photo.") + GetParam());
    ASSERT_EQ(std::system(("convert -size 16x12 gradient:red-blue " + Quote(photo)).c_str()), 0);
    ASSERT_EQ(std::system(("exiftool -q -q -overwrite_original -Make=Acme -Model='Z 7' -Copyright='(c) Kari' "
                           "-IPTC:City=Oslo '-IPTC:Keywords=north, east' -IPTC:Keywords=gulls " + Quote(photo))
                              .c_str()),
              0);
    const char* untouched[] = {"-IFD0:Make", "-IFD0:Model", "-IFD0:Copyright", "-IPTC:City"};
    std::vector<std::string> before;
    for (const char* tag : untouched) before.push_back(ToolOutput(std::string("exiftool -b ") + tag + " " + Quote(photo)));
    ASSERT_EQ(before[0], "Acme");

    // Separators in names are replaced by an underscore without asking.
    COptions options(L"Software\\Test\\Lumvue");
    {
        const OptionsPtr<CPropertiesOptions> properties = options.GetPropertiesOptions();
        auto lock = properties.Lock();
        lock->SetConflictDontAskAgain(nullptr, 1);
        lock->SetConflictAction(nullptr, 0);
        lock->SetConflictReplaceChar(nullptr, L'_');
    }
    EditFrame frame(&data.manager, &options);
    const DirEntryRefCountPtr item = data.manager.GetDirEntry(win::Utf8ToWide(photo.string()));
    ASSERT_TRUE(item && item->GetAsset());
    // What the browser's scan does when it lists the folder.
    ASSERT_TRUE(item->GetAsset()->ScanMetadata(-1));

    ShownList shown(frame, item);
    TestList* list = shown.list;
    shown.Enter(0, "kari nordmann");
    shown.Enter(1, "boats in the harbour");
    list->SelectItem(2);
    Key(WXK_RETURN);
    ASSERT_EQ(list->GetOpenEditor(), list->GetMultiValueEditor());
    EXPECT_EQ(list->GetMultiValueEditor()->GetValue(), "north_ east, gulls");
    Key(WXK_END);
    Type(", harbour");
    Key(WXK_RETURN);
    EXPECT_EQ(list->GetOpenEditor(), nullptr);
    EXPECT_TRUE(list->messages.empty()) << list->messages[0];
    EXPECT_EQ(frame.stops, frame.starts);
    shown.Close();

    EXPECT_EQ(Json(photo, "-IFD0:Artist -IPTC:Caption-Abstract -IPTC:Keywords"),
              "[{\n  \"IFD0:Artist\": \"kari nordmann\",\n  \"IPTC:Caption-Abstract\": \"boats in the harbour\",\n"
              "  \"IPTC:Keywords\": [\"north_ east\",\"gulls\",\"harbour\"]\n}]");
    for (size_t i = 0; i < std::size(untouched); ++i)
        EXPECT_EQ(ToolOutput(std::string("exiftool -b ") + untouched[i] + " " + Quote(photo)), before[i]) << untouched[i];
    registry::CloseHives();
}

INSTANTIATE_TEST_SUITE_P(Formats, PropertyEditingFile, testing::Values("jpg", "tif"));

// A RAW file is never written: the edits go into the ".xmp" sidecar beside it (the RAW rule: the
// extension replaced), which the edit makes where there was none.
TEST(PropertyEditingRaw, TypedValuesGoIntoANewSidecarThatExiftoolReads) {
    CPlugInManager& plugIns = CodecPlugIns();
    ScratchFolder folder;
    setenv("LUMVUE_REGISTRY_DIR", (folder.path() / "hives").c_str(), 1);
    std::filesystem::create_directories(folder.path() / "hives");
    registry::CloseHives();
    SchemeManager data;
    data.manager.UsePlugInTests(&plugIns);
    const std::filesystem::path raw = folder.path() / "IMG_0001.dng", sidecar = folder.path() / "IMG_0001.xmp";
    ASSERT_TRUE(WriteBayerDng(raw.string()));
    ASSERT_FALSE(std::filesystem::exists(sidecar));
    const std::string rawBytes = Bytes(raw);

    COptions options(L"Software\\Test\\Lumvue");
    EditFrame frame(&data.manager, &options);
    const DirEntryRefCountPtr item = data.manager.GetDirEntry(win::Utf8ToWide(raw.string()));
    ASSERT_TRUE(item && item->GetAsset());
    ASSERT_TRUE(item->GetAsset()->ScanMetadata(-1));
    ASSERT_TRUE(data.manager.UsesRawSidecarRule(win::Utf8ToWide(raw.string())));

    ShownList shown(frame, item);
    shown.Enter(0, "kari nordmann");
    shown.Enter(1, "boats in the harbour");
    EXPECT_EQ(shown.list->GetOpenEditor(), nullptr);
    EXPECT_TRUE(shown.list->messages.empty()) << shown.list->messages[0];
    shown.Close();

    ASSERT_TRUE(std::filesystem::exists(sidecar));
    EXPECT_EQ(Json(sidecar, "-XMP-dc:Creator -XMP-dc:Description"),
              "[{\n  \"XMP-dc:Creator\": \"kari nordmann\",\n  \"XMP-dc:Description\": \"boats in the harbour\"\n}]");
    EXPECT_EQ(Bytes(raw), rawBytes) << "the RAW file is left as it was";
    registry::CloseHives();
}

}  // namespace
}  // namespace PropertyEditingFileTest_cpp
