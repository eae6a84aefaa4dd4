/*
 * These tests send window placements through the registry and an ini file and check what a frame
 * looks like afterwards. A frame's state becomes a WINDOWPLACEMENT, then a binary record or a line
 * of numbers, and is read back into the same or another frame. Hand-made records cover minimised,
 * maximised and off-screen states. The restore functions differ in what they return and whether
 * they show the frame, so both are checked. Combo box histories and list column widths go through
 * similar round trips.
 */
#include "FoundationUI/WindowPlacement.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include "../../tests/RegistryFixture.h"
#include "../../tests/ScratchFolder.h"
#include "Win/IniFile.h"

namespace WindowPlacementTest_cpp {
namespace {
namespace {

// The base class is set up first and torn down last, so the frame lives entirely within its
// registry state.
class PlacementTest : public FreshHives {
protected:
    void SetUp() override {
        FreshHives::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "placed", wxPoint(40, 50), wxSize(320, 240));
    }
    void TearDown() override {
        frame->Destroy();
        // Destroy may defer the deletion, so pending events are handled before the base class
        // tears down.
        wxTheApp->Yield(true);
        FreshHives::TearDown();
    }
    // Writes the record under the key and value name that the restore calls read. A second call
    // replaces the first record, which lets one test go through several states.
    void Store(const WINDOWPLACEMENT& wp) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Test", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        auto bytes = PlacementToBytes(wp);
        RegSetValueExW(key, L"Main", 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
        RegCloseKey(key);
    }
    wxFrame* frame = nullptr;
};

TEST_F(PlacementTest, RecordLayout) {
    WINDOWPLACEMENT wp;
    wp.flags = 2;
    wp.showCmd = 3;
    wp.ptMinPosition = {-1, -1};
    wp.rcNormalPosition = {1, 2, 301, 402};
    auto bytes = PlacementToBytes(wp);
    // Length, flags and show command take 12 bytes, two points 16 and the rectangle 16, together
    // 44. Numbers are little-endian, so byte 8 is the low byte of the show command and byte 12
    // that of the minimised x, where -1 gives 0xFF.
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(bytes[0], 44);
    EXPECT_EQ(bytes[8], 3);
    EXPECT_EQ(bytes[12], 0xFF);
    WINDOWPLACEMENT back;
    ASSERT_TRUE(PlacementFromBytes(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.rcNormalPosition, wp.rcNormalPosition);
    // One byte short is refused.
    EXPECT_FALSE(PlacementFromBytes(bytes.data(), 43, back));

    // The text form leaves out the length. The two zeros after -1 -1 are the maximised position,
    // which was not set.
    EXPECT_EQ(PlacementToText(wp), L"2 3 -1 -1 0 0 1 2 301 402");
    // Numbers missing from the text read as 0.
    WINDOWPLACEMENT two = PlacementFromText(L"0 1");
    EXPECT_EQ(two.flags, 0u);
    EXPECT_EQ(two.showCmd, 1u);
    EXPECT_EQ(two.ptMinPosition, (POINT{0, 0}));
    EXPECT_EQ(two.rcNormalPosition, (RECT{}));
    WINDOWPLACEMENT full = PlacementFromText(L"0 1 5 6 7 8 10 20 110 220");
    // The minimised position 5 6 in the text is not taken over: it comes back as -1 -1.
    EXPECT_EQ(full.ptMinPosition, (POINT{-1, -1}));
    EXPECT_EQ(full.rcNormalPosition, (RECT{10, 20, 110, 220}));
}

TEST_F(PlacementTest, SaveAndRestoreThroughTheRegistry) {
    frame->SetSize(60, 70, 300, 200);
    SaveWindowPlacement(L"Software\\Test", L"Main", frame);
    auto* other = new wxFrame(nullptr, wxID_ANY, "other");
    EXPECT_EQ(RestoreWindowPlacement(L"Software\\Test", L"Main", other, SW_SHOWNORMAL), SW_SHOWNORMAL);
    EXPECT_EQ(other->GetSize(), wxSize(300, 200));
    EXPECT_TRUE(other->IsShown());
    other->Destroy();

    // With nothing stored, the caller's show command is both applied and returned.
    EXPECT_EQ(RestoreWindowPlacement(L"Software\\Test", L"Missing", frame, SW_HIDE), SW_HIDE);
    EXPECT_FALSE(frame->IsShown());
}

TEST_F(PlacementTest, MinimisedPlacementComesBackNormal) {
    WINDOWPLACEMENT wp;
    wp.showCmd = SW_SHOWMINIMIZED;
    wp.rcNormalPosition = {10, 10, 210, 160};
    Store(wp);
    // The return value reports the stored state, although the frame is shown at its normal size:
    // 210 - 10 by 160 - 10.
    EXPECT_EQ(RestoreWindowPlacement(L"Software\\Test", L"Main", frame, SW_SHOWNORMAL), SW_SHOWMINIMIZED);
    EXPECT_FALSE(frame->IsIconized());
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetSize(), wxSize(200, 150));

    // SW_HIDE from the caller wins over the stored state, which is still returned.
    EXPECT_EQ(RestoreWindowPlacement(L"Software\\Test", L"Main", frame, SW_HIDE), SW_SHOWMINIMIZED);
    EXPECT_FALSE(frame->IsShown());
}

TEST_F(PlacementTest, WorkAreaRestore) {
    WINDOWPLACEMENT wp;
    wp.showCmd = SW_SHOWMAXIMIZED;
    wp.rcNormalPosition = {10, 10, 210, 160};
    Store(wp);
    EXPECT_EQ(RestoreWindowPlacementToWorkArea(L"Software\\Test", L"Main", frame, SW_SHOWDEFAULT), SW_SHOWMAXIMIZED);

    wp.showCmd = SW_SHOWMINIMIZED;
    wp.flags = WPF_RESTORETOMAXIMIZED;
    Store(wp);
    // Here the return value is the state to show later, not the stored one: a minimised record
    // gives maximised when its flag says so, otherwise normal. The frame stays hidden because of
    // SW_HIDE.
    EXPECT_EQ(RestoreWindowPlacementToWorkArea(L"Software\\Test", L"Main", frame, SW_HIDE), SW_SHOWMAXIMIZED);
    EXPECT_FALSE(frame->IsShown());
    wp.flags = 0;
    Store(wp);
    EXPECT_EQ(RestoreWindowPlacementToWorkArea(L"Software\\Test", L"Main", frame, SW_HIDE), SW_SHOWNORMAL);
}

// The placement shared by the frames of every mode: nothing stored gives a maximised window.
TEST_F(PlacementTest, ModeWindowPlacement) {
    // This must run before the first Store, while no record exists.
    EXPECT_EQ(RestoreModeWindowPlacement(L"Software\\Test", L"Main", frame), SW_SHOWMAXIMIZED);
    struct Case {
        UINT show, flags;
        RECT rect;
        int expected;
        wxRect placed;
    };
    // The stored rectangle holds edges and the expected one a size: 1044 - 20 = 1024 wide and 730
    // - 30 = 700 high. In the last row -29700 + 30000 gives the width of 300.
    const Case cases[] = {
        {SW_SHOWNORMAL, 0, {20, 30, 1044, 730}, SW_SHOWNORMAL, {20, 30, 1024, 700}},
        {SW_SHOWMAXIMIZED, 0, {10, 10, 210, 160}, SW_SHOWMAXIMIZED, {10, 10, 200, 150}},
        {SW_SHOWMINIMIZED, 0, {10, 10, 210, 160}, SW_SHOWNORMAL, {10, 10, 200, 150}},
        {SW_SHOWMINIMIZED, WPF_RESTORETOMAXIMIZED, {10, 10, 210, 160}, SW_SHOWMAXIMIZED, {10, 10, 200, 150}},
        // On no display: moved onto the primary one, keeping its size.
        {SW_SHOWNORMAL, 0, {-30000, -30000, -29700, -29800}, SW_SHOWNORMAL, {0, 0, 300, 200}},
    };
    for (const auto& c : cases) {
        WINDOWPLACEMENT wp;
        wp.showCmd = c.show;
        wp.flags = c.flags;
        wp.rcNormalPosition = c.rect;
        Store(wp);
        EXPECT_EQ(RestoreModeWindowPlacement(L"Software\\Test", L"Main", frame), c.expected);
        // This function only places the frame and leaves showing it to the caller, who uses the
        // returned command.
        EXPECT_FALSE(frame->IsShown());
        EXPECT_EQ(frame->GetSize(), c.placed.GetSize());
        // The row at -30000 is checked by its size alone, so its expected position is not
        // compared.
        if (c.rect.left >= 0) {
            EXPECT_EQ(frame->GetPosition(), c.placed.GetPosition());
        }
    }
}

TEST_F(PlacementTest, IniForm) {
    ScratchFolder dir;
    std::wstring ini = (dir.path() / "w.ini").wstring();
    frame->SetSize(15, 25, 250, 150);
    EXPECT_TRUE(SaveWindowPlacementIni(ini.c_str(), L"Main", frame));
    wchar_t text[80];
    GetPrivateProfileStringW(L"Window", L"Main", L"", text, 80, ini.c_str());
    // The line begins with the flags, so a leading 0 means that none are set.
    EXPECT_EQ(std::wstring(text).substr(0, 2), L"0 ");
    auto* other = new wxFrame(nullptr, wxID_ANY, "other");
    EXPECT_EQ(RestoreWindowPlacementIni(ini.c_str(), L"Main", other, SW_SHOWNORMAL), SW_SHOWNORMAL);
    EXPECT_EQ(other->GetSize(), wxSize(250, 150));
    EXPECT_EQ(RestoreWindowPlacementIni(ini.c_str(), L"None", other, SW_HIDE), SW_HIDE);
    EXPECT_FALSE(other->IsShown());
    other->Destroy();
}

TEST_F(PlacementTest, ComboHistoriesAndColumnWidths) {
    auto* combo = new wxComboBox(frame, wxID_ANY);
    for (const char* s : {"one", "two", "three"}) combo->Append(s);
    combo->SetValue("typed");
    // The typed text goes to the front of the list. With a limit of 3 the saved history is typed,
    // one, two, and three drops out.
    EXPECT_EQ(SaveComboHistory(combo, true, 3, 0, L"Software\\Test", L"History"), 1);
    EXPECT_EQ(combo->GetString(0), "typed");
    auto* fresh = new wxComboBox(frame, wxID_ANY);
    EXPECT_EQ(LoadComboHistory(fresh, L"Software\\Test", L"History"), 1);
    ASSERT_EQ(fresh->GetCount(), 3u);
    EXPECT_EQ(fresh->GetString(0), "typed");
    EXPECT_EQ(fresh->GetString(2), "two");
    EXPECT_EQ(LoadComboHistory(fresh, L"Software\\Test", L"Missing"), 0);

    auto* list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 200), wxLC_REPORT);
    list->AppendColumn("a", wxLIST_FORMAT_LEFT, 50);
    list->AppendColumn("b", wxLIST_FORMAT_LEFT, 70);
    list->AppendColumn("c", wxLIST_FORMAT_LEFT, 90);
    EXPECT_EQ(SaveColumnWidths(L"Test", L"Columns", list, 3), 1);
    HKEY key = nullptr;
    // The helper was given just the last part of the key, and the full path it builds is opened
    // here.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Vyk Systems\\Test", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD size = 0;
    // Without a data buffer the query returns only the size: three columns at two bytes each make
    // 6.
    RegQueryValueExW(key, L"Columns", nullptr, nullptr, nullptr, &size);
    RegCloseKey(key);
    EXPECT_EQ(size, 6u);
    // The widths are changed first, so that the load has something to put back.
    list->SetColumnWidth(0, 10);
    list->SetColumnWidth(2, 10);
    EXPECT_EQ(LoadColumnWidths(L"Test", L"Columns", list, 3), 1);
    EXPECT_EQ(list->GetColumnWidth(0), 50);
    EXPECT_EQ(list->GetColumnWidth(2), 90);
}

}  // namespace
}  // namespace
}  // namespace WindowPlacementTest_cpp
