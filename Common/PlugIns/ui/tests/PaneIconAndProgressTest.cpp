// Pane icons from a pane plug-in, and the manager's progress dialog over its owner.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/image.h>

#include "PlugIns/PaneExtensions.h"
#include "PlugIns/PlugInManager.h"
#include "PlugInsUI/PaneIcon.h"
#include "PlugInsUI/PlugInSettingsDialog.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace PaneIconAndProgressTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// A fresh registry and plug-in folder holding the test pane plug-in.
class PaneFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so tmpl has to be a writable array and names the
        // folder afterwards.
        char tmpl[] = "/tmp/lumvue-plugins-ui-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ::setenv("LUMVUE_REGISTRY_DIR", tmpl, 1);
        // Hives left open by an earlier test would still belong to its folder, so they are closed
        // once the variable names the new one.
        registry::CloseHives();
        fs::create_directories(dir_ / "PlugIns");
        fs::copy_file(fs::path(LUMVUE_TEST_PLUGINS) / "TP_pane.apl", dir_ / "PlugIns/PX_Test.apl");
        InstallPlugInSettingsDialog();
    }
    void TearDown() override {
        // The manager goes first, while its registry and folder still exist.
        manager_.reset();
        registry::CloseHives();
        fs::remove_all(dir_);
    }
    // Replaces the fixture's manager, so a reference from an earlier call dangles. Loading is left
    // to the test, which can then set the progress delay and owner first.
    CPlugInManager& Fresh() {
        manager_ = std::make_unique<CPlugInManager>();
        PlugInHostInfo host;
        host.defaultFolders = false;
        host.journalFolder = (dir_ / "journal").string();
        manager_->Init(host, 1);
        manager_->AddPlugInFolder(win::Utf8ToWide((dir_ / "PlugIns").string()).c_str());
        return *manager_;
    }
    fs::path dir_;
    std::unique_ptr<CPlugInManager> manager_;
};

wxColour Corner(const wxIcon& icon) {
    wxBitmap bitmap;
    bitmap.CopyFromIcon(icon);
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
}

}  // namespace

TEST_F(PaneFolder, PaneIconsComeFromThePlugInAtBothSizes) {
    CPlugInManager& manager = Fresh();
    manager.LoadPlugIns();
    CPaneExtensions panes;
    panes.Build(manager, nullptr);
    ASSERT_EQ(panes.GetCount(), 3);
    ASSERT_EQ(panes.GetAt(0)->GetIconIndex(), 1);
    const wxIcon small = GetPaneIcon(*panes.GetAt(0), false);
    const wxIcon large = GetPaneIcon(*panes.GetAt(0), true);
    ASSERT_TRUE(small.IsOk() && large.IsOk());
    EXPECT_EQ(small.GetWidth(), 16);
    EXPECT_EQ(large.GetWidth(), 32);
    // Different colours at the two sizes show that the side asked for reached the plug-in; one
    // image scaled to both would give the same corner.
    EXPECT_EQ(Corner(small), wxColour(255, 0, 0));
    EXPECT_EQ(Corner(large), wxColour(0, 0, 255));
    // Icon 2 is not the plug-in's: the file's own icon stands in.
    const wxIcon other = GetPaneIcon(*panes.GetAt(1), true);
    EXPECT_TRUE(other.IsOk());
    // Blue would mean the plug-in's own 32 pixel icon was used again.
    EXPECT_NE(Corner(other), wxColour(0, 0, 255));
}

TEST_F(PaneFolder, ProgressDialogShowsOverItsOwnerOnlyForALongScan) {
    auto* owner = new wxFrame(nullptr, wxID_ANY, L"owner");
    // Only a zero delay together with an owner brings the dialog up: 500 outlasts the scan of the
    // one-file folder, and without an owner nothing shows even at 0.
    struct Case {
        const char* what;
        int delay;
        bool withOwner;
        bool shown;
    } cases[] = {
        {"a quick scan", 500, true, false},
        {"a scan past the delay", 0, true, true},
        {"no owner", 0, false, false},
    };
    for (const auto& c : cases) {
        CPlugInManager& manager = Fresh();
        manager.SetProgressDelay(c.delay);
        manager.SetProgressOwner(c.withOwner ? owner : nullptr);
        manager.LoadPlugIns();
        EXPECT_EQ(manager.IsProgressDialogShown(), c.shown) << c.what;
        if (c.shown) {
            wxWindow* dialog = nullptr;
            // Finding the dialog among the owner's children also proves whose child it is.
            for (wxWindow* child : owner->GetChildren())
                if (dynamic_cast<CPlugInProgressDialog*>(child)) dialog = child;
            ASSERT_NE(dialog, nullptr) << "shown over the owner";
            EXPECT_TRUE(dialog->IsShown());
            // 1 is the range the gauge starts with and also what Step sets for a total of 0 or 1.
            EXPECT_EQ(static_cast<CPlugInProgressDialog*>(dialog)->GetGauge()->GetRange(), 1);
        }
        // Runs in the cases without a dialog too, and has to forget the owner as well.
        manager.CloseProgressDialog();
        EXPECT_FALSE(manager.IsProgressDialogShown());
        EXPECT_EQ(manager.GetProgressOwner(), nullptr);
    }
    owner->Destroy();
}

}  // namespace
}  // namespace PaneIconAndProgressTest_cpp
