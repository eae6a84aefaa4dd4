// The import dialog's stored placement: the 16 bytes of its rectangle, which stored rectangles
// come back (none off every display, beyond the screen's right edge or below the least size),
// and the round trip through the registry on a dialog of the toolkit; the progress window's
// corner of the work area.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include <wx/dialog.h>
#include <wx/display.h>

#include "Foundation/RegistryKey.h"
#include "ImportUI/ImportDialogPlacement.h"
#include "WinTesting/ScratchRegistry.h"

namespace ImportDialogPlacementTest_cpp {
namespace {

constexpr wchar_t kKey[] = L"Software\\Vyk Systems\\Lumvue Test\\Acquire";

// Left -1280, top 20, right -380, bottom 720: a dialog on a display left of the primary one.
const std::vector<uint8_t> kLeftDisplayBytes = {0x00, 0xfb, 0xff, 0xff, 0x14, 0x00, 0x00, 0x00,
                                                0x84, 0xfe, 0xff, 0xff, 0xd0, 0x02, 0x00, 0x00};

// The right and bottom edges are stored as one past the last pixel: left -1280 plus width 900
// gives -380, and top 20 plus height 700 gives 720. wxRect's own GetRight would give -381, so it
// must not be mixed with these edges.
TEST(ImportWindowRect, IsFourLittleEndianEdges) {
    EXPECT_EQ(ImportWindowRectToBytes(wxRect(-1280, 20, 900, 700)), kLeftDisplayBytes);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::optional<wxRect> rect;
    };
    // With the record one byte short, this holds the length to exactly 16: extra bytes are
    // refused, not ignored.
    std::vector<uint8_t> longer = kLeftDisplayBytes;
    longer.push_back(0);
    const Case cases[] = {
        {"the record", kLeftDisplayBytes, wxRect(-1280, 20, 900, 700)},
        {"one byte short", std::vector<uint8_t>(kLeftDisplayBytes.begin(), kLeftDisplayBytes.end() - 1), std::nullopt},
        {"one byte more", longer, std::nullopt},
        {"right left of left", ImportWindowRectToBytes(wxRect(100, 0, 0, 50)), std::nullopt},
        {"edges of every int", {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff,
                                0xff, 0x7f}, std::nullopt},
    };
    // An empty optional means refused, so one comparison covers both the accepted row and the
    // refused ones.
    for (const Case& c : cases) EXPECT_EQ(ImportWindowRectFromBytes(c.bytes.data(), c.bytes.size()), c.rect) << c.what;
}

TEST(ImportWindowRect, IsUsedAgainOnlyOnADisplayAndAtLeastTheLeastSize) {
    // The second display spans x from -1280 to -1, so negative coordinates are valid positions and
    // no sign of a bad record.
    const std::vector<wxRect> displays = {wxRect(0, 0, 1920, 1080), wxRect(-1280, 0, 1280, 1024)};
    const wxSize least(827, 689);
    struct Case {
        const char* what;
        wxRect rect;
        bool usable;
    };
    // A partly visible rectangle can still be refused: x 1500 plus width 900 ends at 2400, beyond
    // the 1920 of the rightmost display. The one across both displays ends at 500 and passes. The
    // last two rows are one pixel under the least width and height, each with the other dimension
    // large enough.
    const Case cases[] = {
        {"on the primary display", wxRect(100, 100, 900, 700), true},
        {"on the display to its left", wxRect(-1280, 20, 900, 700), true},
        {"across both", wxRect(-400, 0, 900, 700), true},
        {"below every display", wxRect(100, 2000, 900, 700), false},
        {"right of the screen", wxRect(1920, 100, 900, 700), false},
        {"its right edge beyond the screen's", wxRect(1500, 100, 900, 700), false},
        {"narrower than the least", wxRect(100, 100, 826, 700), false},
        {"lower than the least", wxRect(100, 100, 900, 688), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsUsableImportWindowRect(c.rect, displays, least), c.usable) << c.what;
    EXPECT_FALSE(IsUsableImportWindowRect(wxRect(100, 100, 900, 700), {}, least)) << "no display";
}

// Runs save and restore on a real dialog that is never shown, with the registry of the base
// fixture behind it. Tests either let SaveImportDialogPlacement write the record or put raw bytes
// there with Store.
class ImportDialogPlacement : public ScratchRegistryTest {
protected:
    void SetUp() override {
        ScratchRegistryTest::SetUp();
        dialog_ = new wxDialog(nullptr, wxID_ANY, L"Import", wxDefaultPosition, wxDefaultSize,
                               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX);
    }
    void TearDown() override {
        // Toolkit windows are released with Destroy, not delete; a top-level window may be freed
        // only later, when pending deletions are handled.
        dialog_->Destroy();
        ScratchRegistryTest::TearDown();
    }
    // Writes the two values directly, bypassing the save routine, so that records it would not
    // produce, such as three bytes, can be tried.
    void Store(const std::vector<uint8_t>& bytes, DWORD maximized) {
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
        key.SetBinary(L"ImportWindowPos", bytes.data(), DWORD(bytes.size()));
        key.SetDWORD(L"ImportWindowMaximized", maximized);
    }
    // The centred default on the display the dialog is on.
    void ExpectCentredDefault() {
        const wxRect rect = dialog_->GetRect();
        EXPECT_EQ(rect.GetSize(), wxSize(kImportDialogWidth, kImportDialogHeight));
        const wxRect area = wxDisplay(dialog_).GetClientArea();
        // Halving odd sizes drops half a pixel on either side, hence the tolerance of 1.
        EXPECT_NEAR(rect.x + rect.width / 2, area.x + area.width / 2, 1);
        EXPECT_NEAR(rect.y + rect.height / 2, area.y + area.height / 2, 1);
    }
    wxDialog* dialog_ = nullptr;
};

TEST_F(ImportDialogPlacement, ComesBackWhereItWasSaved) {
    const wxRect area = wxDisplay(0u).GetClientArea();
    // Offset from the corner and larger than the default, so neither the centred default nor the
    // position set before the restore can pass for it. It must still fit the first display, or the
    // restore would refuse it.
    const wxRect saved(area.x + 13, area.y + 7, kImportDialogWidth + 20, kImportDialogHeight + 10);
    dialog_->SetSize(saved);
    SaveImportDialogPlacement(kKey, dialog_);
    RegistryKey key;
    ASSERT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    // The fallback 7 tells a stored 0 from a missing value.
    EXPECT_EQ(key.GetDWORD(L"ImportWindowMaximized", 7), 0u);
    dialog_->SetSize(wxRect(area.x, area.y, kImportDialogWidth, kImportDialogHeight));
    // The result says whether the dialog is to come up maximised, not whether a rectangle was
    // found: it is false here although the stored one is applied.
    EXPECT_FALSE(RestoreImportDialogPlacement(kKey, dialog_));
    EXPECT_EQ(dialog_->GetRect(), saved);
}

TEST_F(ImportDialogPlacement, AStoredRectangleItCannotUseGivesTheCentredDefault) {
    const wxRect area = wxDisplay(0u).GetClientArea();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"off every display", ImportWindowRectToBytes(wxRect(area.GetRight() + 5000, area.y, 900, 700))},
        {"smaller than the least", ImportWindowRectToBytes(wxRect(area.x, area.y, 400, 300))},
        {"not a rectangle", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store(c.bytes, 0);
        // Puts the dialog back in the corner before each case; otherwise the centred position left
        // by the case before would satisfy the check even if the restore did nothing.
        dialog_->SetSize(wxRect(area.x, area.y, 1000, 800));
        EXPECT_FALSE(RestoreImportDialogPlacement(kKey, dialog_));
        ExpectCentredDefault();
    }
    // Nothing stored at all.
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    // Only the rectangle is removed; the maximised value stays 0 from the last Store.
    key.DeleteValue(L"ImportWindowPos");
    dialog_->SetSize(wxRect(area.x, area.y, 1000, 800));
    EXPECT_FALSE(RestoreImportDialogPlacement(kKey, dialog_));
    ExpectCentredDefault();
}

// A maximised dialog keeps the rectangle saved before and comes back maximised over it. (The
// test's display has no window manager to maximise a window, so the state is given.)
TEST_F(ImportDialogPlacement, AMaximisedDialogKeepsItsNormalRectangle) {
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect normal(area.x + 3, area.y + 4, kImportDialogWidth, kImportDialogHeight);
    Store(ImportWindowRectToBytes(normal), 0);
    // This overload takes the rectangle and the state from the caller. The whole work area is
    // passed, as a maximised window would report it, and must not replace the normal rectangle
    // stored above.
    SaveImportDialogPlacement(kKey, area, true);
    RegistryKey key;
    ASSERT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    EXPECT_EQ(key.GetDWORD(L"ImportWindowMaximized", 0), 1u);
    uint8_t bytes[32] = {};
    // Passed in as the buffer's capacity and read afterwards as the record's length, which
    // ImportWindowRectFromBytes needs to be exact.
    DWORD size = sizeof bytes;
    ASSERT_EQ(key.QueryBinaryValue(L"ImportWindowPos", bytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(ImportWindowRectFromBytes(bytes, size), normal);
    // True leaves the maximising to the caller; the dialog itself has just been given the normal
    // rectangle, as the next check shows.
    EXPECT_TRUE(RestoreImportDialogPlacement(kKey, dialog_));
    EXPECT_EQ(dialog_->GetRect(), normal);
}

TEST(ImportProgressPlace, IsTheWorkAreasBottomRightCorner) {
    auto* window = new wxDialog(nullptr, wxID_ANY, L"Importing", wxDefaultPosition, wxSize(300, 120));
    // Read back rather than assumed to be 300 by 120, since the toolkit may adjust a requested
    // size.
    const wxSize size = window->GetSize();
    PlaceAtWorkAreaCorner(window, nullptr);
    const wxRect area = wxDisplay(0u).GetClientArea();
    // GetRight and GetBottom name the last pixel inside the area, hence the + 1. In an area 1920
    // wide starting at 0, a window 300 wide goes to 1919 + 1 - 300 = 1620 and covers 1620 to 1919.
    EXPECT_EQ(window->GetRect(), wxRect(area.GetRight() + 1 - size.x, area.GetBottom() + 1 - size.y, size.x, size.y));
    window->Destroy();
}

}  // namespace
}  // namespace ImportDialogPlacementTest_cpp
