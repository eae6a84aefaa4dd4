// The import dialog's size control: a chosen width reaches the dialog's window with three
// quarters of it as the height, a shown size moves the slider inside its range while the text
// names the size itself, and the size starts from and goes back to the thumbnail options.
#include "FileListUI/OfflineThumbSizeCtrl.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

#include "Browser/IBrowser.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"

namespace OfflineThumbSizeCtrlTest_cpp {
namespace {
namespace {

class Owner : public IBrowser {
public:
    Owner() : options(L"Software\\LumvueTest\\OfflineThumbSize") {}
    COptions* GetOptions() override { return &options; }
    COptions options;
};

struct Posted {
    int width, height;
    bool operator==(const Posted&) const = default;
};

class OfflineThumbSizeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = new wxFrame(nullptr, wxID_ANY, "import", wxDefaultPosition, wxSize(300, 100));
        window->Bind(EVT_IMPORT_THUMBNAIL_SIZE_CHANGED,
                     [this](wxCommandEvent& e) { posted.push_back({e.GetInt(), int(e.GetExtraLong())}); });
    }
    void TearDown() override {
        window->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    COfflineThumbSizeCtrl* Make() {
        auto* control = new COfflineThumbSizeCtrl(window, &owner, window);
        control->SetSize(0, 0, 150, 24);
        return control;
    }
    std::vector<Posted> Drain() {
        wxTheApp->ProcessPendingEvents();
        return std::exchange(posted, {});
    }
    Owner owner;
    wxFrame* window = nullptr;
    std::vector<Posted> posted;
};

TEST_F(OfflineThumbSizeCtrlTest, AChosenWidthIsPostedWithThreeQuartersOfItAsHeight) {
    COfflineThumbSizeCtrl* control = Make();
    for (const auto& [width, height] : {std::pair{160, 120}, {101, 75}, {25, 18}}) {
        control->SetSize(width);
        EXPECT_EQ(Drain(), (std::vector<Posted>{{width, height}})) << width;
        int w = 0, h = 0;
        control->GetSize(w, h);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
    }
    // The slider's own step goes the same way and names the new size.
    control->SetDisplayedSize(100, 75);
    control->Increase(1);
    EXPECT_EQ(Drain(), (std::vector<Posted>{{101, 75}}));
    EXPECT_EQ(control->GetSizeText(), "101x75");
}

TEST_F(OfflineThumbSizeCtrlTest, AShownSizeMovesTheSliderInsideItsRange) {
    owner.options.GetThumbnailOptions().Lock()->m_maxDisplayThumbSize = 320;
    COfflineThumbSizeCtrl* control = Make();
    const struct {
        int width, height, slider;
        const char* text;
    } cases[] = {{10, 8, 25, "10x8"}, {500, 375, 320, "500x375"}, {200, 150, 200, "200x150"}, {25, 19, 25, "25x19"}};
    for (const auto& c : cases) {
        control->SetDisplayedSize(c.width, c.height);
        EXPECT_EQ(control->GetSlider()->GetPos(), c.slider) << c.text;
        EXPECT_EQ(control->GetSizeText(), c.text);
        int w = 0, h = 0;
        control->GetSize(w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
    // Showing a size tells nobody: the dialog itself chose it.
    EXPECT_TRUE(Drain().empty());
}

TEST_F(OfflineThumbSizeCtrlTest, TheSizeStartsFromTheOptionsAndIsStoredBack) {
    {
        auto thumbnails = owner.options.GetThumbnailOptions().Lock();
        thumbnails->m_thumbWidth = 200;
        thumbnails->m_thumbAspect = 1.0f;
        thumbnails->m_maxDisplayThumbSize = 260;
    }
    COfflineThumbSizeCtrl* control = Make();
    int w = 0, h = 0;
    control->GetSize(w, h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 200);  // the options' own shape, not the fixed 80-pixel cell
    EXPECT_EQ(control->GetSlider()->GetPos(), 200);
    EXPECT_EQ(control->GetMaxSize(), 260);
    EXPECT_EQ(control->GetMinSize(), 25);
    control->WriteSize(140);
    EXPECT_EQ(owner.options.GetThumbnailOptions().Lock()->m_thumbWidth, 140);
}

}  // namespace
}  // namespace
}  // namespace OfflineThumbSizeCtrlTest_cpp
