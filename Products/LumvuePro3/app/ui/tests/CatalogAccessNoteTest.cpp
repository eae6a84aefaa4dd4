// A catalog folder the user may not write: the probe finds it read-only, and the browser frame says
// so in its status bar, in the bundle's text, readable on screen. A writable catalog leaves the bar
// as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/image.h>

#include "BrowserUI/Browser.h"
#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/CatalogAccess.h"
#include "Data/RequestLayerCatalog.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ResourceBundle.h"
#include "LumvueAppUI/CatalogAccessNote.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"
#include "ProgramTesting/FrameTesting.h"

namespace CatalogAccessNoteTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

class CatalogAccessNote : public testing_frame::FrameHarness {
protected:
    CatalogAccessNote() : FrameHarness("catalog-note") {}
    void SetUp() override {
        FrameHarness::SetUp();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        previous_ = GetDefaultResourceModule();
        // A new catalog names its tables' fields with the catalog's texts.
        ResourceModule strings;
        AddCatalogStrings(strings);
        SetDefaultResourceModule(&strings);
        {
            RequestLayer layer{{}};
            ASSERT_EQ(layer.Start(nullptr), 1);
            CRequestLayerCatalog catalog(layer.Requests(), (root_ / "Catalog").wstring());
            EXPECT_EQ(catalog.CreateCatalog((root_ / "Catalog").wstring()), 513);
            layer.Stop();
        }
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle_, error));
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle_, error));
        SetDefaultResourceModule(&bundle_);
        // The program's colours: scheme 3 from the toolkit's, the default scheme in force.
        InstallUiColorSchemeSources();
        SetUiColorScheme(GetDefaultUiColorScheme());
    }
    void TearDown() override {
        SetDefaultResourceModule(previous_);
        SetUiSystemColorProvider(nullptr);
        SetUiColorScheme(GetDefaultUiColorScheme());
        std::error_code ec;
        fs::permissions(root_ / "Catalog", fs::perms::owner_all, ec);
        FrameHarness::TearDown();
    }
    // What the probe decides for a user who may not write the folder (root writes anything).
    CatalogAccess AccessAsNobody() {
        const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        const fs::perms listable = readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
        fs::permissions(root_, listable);
        for (const auto& entry : fs::directory_iterator(root_ / "Catalog")) fs::permissions(entry.path(), readable);
        fs::permissions(root_ / "Catalog", listable);
        const std::wstring folder = (root_ / "Catalog").wstring();
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
            ::_exit(int(DecideCatalogAccess(ProbeCatalog(folder))));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        fs::permissions(root_, fs::perms::owner_all);
        return WIFEXITED(status) ? CatalogAccess(WEXITSTATUS(status)) : CatalogAccess::kUnavailable;
    }

    const fs::path& root_ = folder_;
    ResourceModule bundle_;
    const ResourceModule* previous_ = nullptr;
};

// The first pane's picture as the X server shows it: how many pixels differ from its background.
int InkedPixels(const CLumvueStatusBar& bar) {
    const wxPoint at = bar.GetScreenPosition();
    const wxSize size = bar.GetSize();
    // Kept for a look at the picture.
    const std::string path = (fs::temp_directory_path() / "catalog-note-statusbar.png").string();
    const std::string command = "import -window root -crop " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                                "+" + std::to_string(at.x) + "+" + std::to_string(at.y) + " +repage " + path;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    wxImage shot(path, wxBITMAP_TYPE_PNG);
    wxRect field;
    if (!shot.IsOk() || !bar.GetFieldRect(0, field)) return 0;
    field.Intersect(wxRect(0, 0, shot.GetWidth(), shot.GetHeight()));
    field.Deflate(2, 1);
    const int bx = field.x, by = field.y + field.height / 2;
    int inked = 0;
    for (int y = field.y; y < field.GetBottom() + 1; ++y)
        for (int x = field.x; x < field.GetRight() + 1; ++x)
            inked += std::abs(shot.GetRed(x, y) - shot.GetRed(bx, by)) + std::abs(shot.GetGreen(x, y) - shot.GetGreen(bx, by)) +
                         std::abs(shot.GetBlue(x, y) - shot.GetBlue(bx, by)) > 90;
    return inked;
}

TEST_F(CatalogAccessNote, ReadOnlyCatalogFolderShowsInTheStatusBar) {
    const CatalogAccess access = AccessAsNobody();
    ASSERT_EQ(access, CatalogAccess::kReadOnly);

    auto* browser = new CBrowser("catalog", L"Software\\Vyk Systems\\CatalogAccessNoteTest");
    browser->SetSize(wxSize(760, 300));
    browser->Show();
    browser->Raise();
    // Mapped and painted before the first look.
    for (int i = 0; i < 100 && !browser->IsShownOnScreen(); ++i) Settle(1);
    Settle(40);
    CLumvueStatusBar& bar = *browser->StatusBar();
    const int before = InkedPixels(bar);
    NoteCatalogAccess(*browser, access);
    browser->Refresh();
    browser->Update();
    Settle(10);
    EXPECT_EQ(bar.GetStatusText(0).ToStdWstring(), LoadResourceString(&bundle_, kTextCatalogReadOnly));
    EXPECT_EQ(bar.GetStatusText(0).ToStdWstring(), L"The catalog is read-only: changes are not saved");
    EXPECT_GT(InkedPixels(bar), before + 100) << "the note does not show";

    // A catalog that may be written leaves the bar alone.
    bar.SetStatusText("Ready", 0);
    for (CatalogAccess other : {CatalogAccess::kWritable, CatalogAccess::kRepaired})
        NoteCatalogAccess(*browser, other);
    EXPECT_EQ(bar.GetStatusText(0), "Ready");
    browser->Destroy();
    Settle(5);
}

}  // namespace
}  // namespace
}  // namespace CatalogAccessNoteTest_cpp
