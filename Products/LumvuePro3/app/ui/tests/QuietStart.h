// The stored state the window tests of the started program begin from: no picture-type question,
// no start-up wizard, and the frame normal at 1024 × 700 in the top-left corner, where the
// references expect it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <wx/gdicmn.h>

#include "FoundationUI/WindowPlacement.h"
#include "ProgramTesting/ProgramHarness.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

inline void StoreQuietNormalStart(const wchar_t* appKey) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, appKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD off = 0;
    RegSetValueExW(key, L"VerifyFileAssocs", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
    RegSetValueExW(key, L"ShowStartupWizard", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
    WINDOWPLACEMENT placement;
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = {0, 0, 1024, 700};
    const auto bytes = PlacementToBytes(placement);
    RegSetValueExW(key, L"ModeWndPos", 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
    RegCloseKey(key);
    registry::CloseHives();
}

// A DWORD value under the application key, for the program the test starts next.
inline void StoreUserDword(const wchar_t* appKey, const wchar_t* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, appKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    registry::CloseHives();
}

// The program draws in its own colour scheme (0 light, 2 dark) and makes the toolkit's widgets
// follow it (a new installation's scheme is dark), so a GTK_THEME given to the started program
// alone changes nothing it shows. Scheme 3 follows the desktop: frame and dialogs take the light
// or the dark form the theme names.
inline void StoreColorScheme(const wchar_t* appKey, DWORD scheme) { StoreUserDword(appKey, L"ColorScheme", scheme); }
inline void StoreDesktopColorScheme(const wchar_t* appKey) { StoreColorScheme(appKey, 3); }

// The installation allows private folders (the installer's machine-wide value).
inline void AllowPrivateFolders(const wchar_t* appKey) {
    registry::SetMachineHiveWritable(true);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, appKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD on = 1;
    RegSetValueExW(key, L"AllowPrivateFolders", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegCloseKey(key);
    registry::SetMachineHiveWritable(false);
    registry::CloseHives();
}

// The middle of the mode bar's buttons (manage, view, edit, online) in a frame 1024 pixels wide,
// as a person clicks them.
inline constexpr int kModeButtonX[4] = {764, 841, 907, 971};
inline constexpr int kModeButtonY = 14;

inline std::string ModeButtonAt(int mode) {
    return std::to_string(kModeButtonX[mode]) + " " + std::to_string(kModeButtonY);
}
// The path box's text in the browser frame at that place and size: it names the test's own
// temporary folder, which differs from run to run, so comparisons with references leave it out.
inline const wxRect kPathBoxText(296, 68, 312, 22);
inline const testing_program::VaryingArea kPathBoxVaries{kPathBoxText, testing_program::kMasked, "the test's own folder"};

// The top left of the file list's first cell in that start, right of the folder pane (as wide as
// its three tabs) and below the list's strip and upper bar, and the distance from one cell to the next.
inline const wxPoint kFirstCell(277, 142);
inline constexpr int kCellPitch = 118;
