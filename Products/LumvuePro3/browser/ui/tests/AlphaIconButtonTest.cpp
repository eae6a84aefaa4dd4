// The icon push button in its four states, drawn into a memory picture and compared with its
// references, under the theme and without it; a disabled button greys its caption and its icon.
#include "BrowserUI/AlphaIconButton.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "ControlsUI/OwnerDrawnButton.h"
#include "ControlsUI/UxTheme.h"
#include "Foundation/ResourceModule.h"
#include "LooksRight.h"
#include "ReferenceImage.h"
#include "WindowTesting.h"

namespace AlphaIconButtonTest_cpp {
namespace {
namespace {

// A star of the bundle (16 × 16, 32 bits).
constexpr UINT kIcon = 2115;

class AlphaIconButtonTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, m_bundle, error));
        m_previous = GetDefaultResourceModule();
        SetDefaultResourceModule(&m_bundle);
        CUxTheme::SetUnavailableForTesting(!GetParam());
        m_frame = new wxFrame(nullptr, wxID_ANY, "buttons");
        m_button = new CAlphaIconButton(m_frame, wxID_ANY, "Burn", wxPoint(0, 0), wxSize(96, 26));
        m_frame->Show();
        Settle(3);
    }
    void TearDown() override {
        m_frame->Destroy();
        Settle(2);
        CUxTheme::SetUnavailableForTesting(false);
        SetDefaultResourceModule(m_previous);
    }
    wxImage Draw(unsigned state) {
        wxBitmap bitmap(96, 26, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            m_button->Paint(dc, wxRect(0, 0, 96, 26), state);
        }
        return bitmap.ConvertToImage();
    }

    ResourceModule m_bundle;
    const ResourceModule* m_previous = nullptr;
    wxFrame* m_frame = nullptr;
    CAlphaIconButton* m_button = nullptr;
};

TEST_P(AlphaIconButtonTest, FourStatesMatchTheirReferences) {
    ASSERT_TRUE(m_button->SetIcon(kIcon));
    EXPECT_FALSE(CAlphaIconButton().SetIcon(1));  // no such icon: no bitmap
    const std::string look = GetParam() ? "themed" : "classic";
    const struct {
        unsigned state;
        const char* name;
    } states[] = {{0, "normal"}, {ODS_SELECTED, "pressed"}, {ODS_DISABLED, "disabled"}, {ODS_FOCUS, "focused"}};
    for (const auto& s : states) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(MatchesReference(Draw(s.state), "alpha-icon-button-" + look + "-" + s.name));
    }
    // The icon stands at (2, 2): its pixels differ from the button's face there and not right of it.
    const wxImage normal = Draw(0), disabled = Draw(ODS_DISABLED);
    int iconPixels = 0, greyIcon = 0;
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 18; ++x) {
            const wxColour a = looks::PixelAt(normal, x, y), b = looks::PixelAt(disabled, x, y);
            iconPixels += a != looks::PixelAt(normal, 1, 13);
            greyIcon += std::abs(b.Red() - b.Green()) < 12 && std::abs(b.Green() - b.Blue()) < 12;
        }
    EXPECT_GT(iconPixels, 40);
    EXPECT_GT(greyIcon, 16 * 16 * 9 / 10) << "a disabled icon is grey";
}

INSTANTIATE_TEST_SUITE_P(Looks, AlphaIconButtonTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Themed" : "Classic"; });

}  // namespace
}  // namespace
}  // namespace AlphaIconButtonTest_cpp
