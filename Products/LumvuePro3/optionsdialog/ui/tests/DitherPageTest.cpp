// The dither page reached through Tools > Options... on screens of 8 and 4 bits (the probe of the
// screen depth stands in for such a screen): its lists, the choice written at OK, and the lists a
// screen that cannot dither shows.
#include <gtest/gtest.h>

#include <wx/choice.h>

#include "Foundation/RegistryKey.h"
#include "FoundationUI/SystemUI.h"
#include "LooksRight.h"
#include "OptionsDialogUI/OptionsDisplayDitherDlg.h"
#include "OptionsTestHelpers.h"
#include "ReferenceImage.h"
#include "ToolsOptions.h"

namespace DitherPageTest_cpp {
namespace {
namespace {

using namespace options_testing;

// Depth is a plain function that captures nothing, so the wanted depth lives at namespace scope.
// It keeps its value from one test to the next, which is why each test sets it before opening the
// dialog.
int g_depth = 8;
int Depth() { return g_depth; }

class DitherPageTest : public testing::Test {
protected:
    void SetUp() override {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        UseTestResources();
        SetScreenColorDepthProbe(Depth);
    }
    // Takes the probe out again, so tests that run later in the same program do not get the
    // pretended depth.
    void TearDown() override { SetScreenColorDepthProbe(nullptr); }
};

// SetSelection changes a wxChoice without sending an event, so the event a user's pick would cause
// is built and processed by hand.
void Choose(wxChoice* list, int entry) {
    list->SetSelection(entry);
    wxCommandEvent event(wxEVT_CHOICE, list->GetId());
    event.SetEventObject(list);
    event.SetInt(entry);
    list->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

TEST_F(DitherPageTest, EightBitScreen) {
    constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\DitherPageTest";
    g_depth = 8;
    // The registry value is one above the list entry: the 3 seeded here selects entry 2 in the
    // preview list.
    RunToolsOptions<COptionsDisplayDitherDlg>(
        kKey, [](COptions& options) { options.GetDisplayOptions().Lock()->m_dither8PV = 3; },
        [](COptionsDlg& dialog, COptionsDisplayDitherDlg& page) {
            EXPECT_EQ(page.List(kDitherViewer)->GetCount(), 3u);
            EXPECT_EQ(page.List(kDitherThumbnails)->GetCount(), 2u);
            EXPECT_EQ(page.List(kDitherViewer)->GetSelection(), 0);
            EXPECT_EQ(page.List(kDitherPreview)->GetSelection(), 2);
            EXPECT_EQ(page.List(kDitherViewer)->GetString(2), "Best dithering");
            for (int list = 0; list < kDitherListCount; ++list) EXPECT_TRUE(page.List(list)->IsThisEnabled());
            const wxImage shot = Capture(&dialog, "options-dither");
            ASSERT_TRUE(shot.IsOk());
            EXPECT_TRUE(MatchesReference(shot, "options-dither"));
            EXPECT_TRUE(looks::LabelsAreReadable(page.List(0)->GetParent(), shot, dialog.GetScreenPosition()));
            EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));
            // The preview list is left alone, so its seeded 3 has to come through the OK
            // unchanged.
            Choose(page.List(kDitherViewer), 1);
            Choose(page.List(kDitherThumbnails), 1);
            Click(&dialog, wxID_OK);
        });
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    // Entry 1 of the viewer list is stored as 2. The fallback 7 matches none of the expected
    // values, so a value missing from the key fails the check.
    EXPECT_EQ(key.GetDWORD(L"Dither8", 7), 2u);
    EXPECT_EQ(key.GetDWORD(L"Dither8PV", 7), 3u);
    EXPECT_EQ(key.GetDWORD(L"Dither8TN", 7), 2u);
    EXPECT_EQ(key.GetDWORD(L"Dither16", 7), 1u);
}

TEST_F(DitherPageTest, FourBitScreenShowsOneDisabledEntry) {
    constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\DitherPageFourBitTest";
    g_depth = 4;
    // If the callback stops before it collects the flags, the -1 remains and fails the final
    // comparison.
    int flags = -1;
    RunToolsOptions<COptionsDisplayDitherDlg>(kKey, nullptr, [&](COptionsDlg& dialog, COptionsDisplayDitherDlg& page) {
        for (int list = 0; list < kDitherListCount; ++list) {
            EXPECT_EQ(page.List(list)->GetCount(), 1u);
            EXPECT_EQ(page.List(list)->GetSelection(), 0);
            EXPECT_FALSE(page.List(list)->IsThisEnabled());
            EXPECT_EQ(page.List(list)->GetString(0), "No dithering");
        }
        page.RestoreDefaults();
        page.SaveOptions();
        EXPECT_EQ(page.GetModified(), 0) << "nothing to write at 4 bits";
        // Cleared first because the page adds its bits to what is already there, and -1 has every
        // bit set.
        flags = 0;
        page.AddChangeFlags(&flags);
        Click(&dialog, wxID_CANCEL);
    });
    // The dither bit is reported even though the page is unmodified, and comparing the whole value
    // shows that no other bit came with it.
    EXPECT_EQ(flags, int(kChangeDither));
}

}  // namespace
}  // namespace DitherPageTest_cpp
