// Saving and restoring small pieces of window state: a window's placement (in
// the registry as the 44-byte placement record, or in an INI file as text under
// the section "Window"), combo-box histories and list-view column widths.
// Registry values here go straight to the current user's hive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

class wxComboBox;
class wxListCtrl;
class wxWindow;

struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44);

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWDEFAULT = 10;
inline constexpr UINT WPF_RESTORETOMAXIMIZED = 2;

// The window's placement now, and putting a placement into effect. Minimised
// and maximised positions are the system's choice here: (-1, -1).
WINDOWPLACEMENT GetWindowPlacement(wxWindow* window);
void SetWindowPlacement(wxWindow* window, const WINDOWPLACEMENT& placement);
// Shows a window with a show command.
void ShowWindow(wxWindow* window, int show);

// The record as it is stored (44 bytes, little-endian fields) and back.
std::vector<uint8_t> PlacementToBytes(const WINDOWPLACEMENT& placement);
bool PlacementFromBytes(const uint8_t* data, size_t size, WINDOWPLACEMENT& placement);
// "flags show minX minY maxX maxY left top right bottom" and back; reading
// stops at the first missing number, the rest stay 0.
std::wstring PlacementToText(const WINDOWPLACEMENT& placement);
WINDOWPLACEMENT PlacementFromText(const std::wstring& text);

void SaveWindowPlacement(const wchar_t* subKey, const wchar_t* valueName, wxWindow* window);
// Returns the stored show state (before a minimised one is turned into a normal
// one), or `show` when nothing was stored.
int RestoreWindowPlacement(const wchar_t* subKey, const wchar_t* valueName, wxWindow* window, int show);
// Returns the show state to use; a window restored hidden with a stored
// maximised state comes up maximised on its own monitor when shown.
int RestoreWindowPlacementToWorkArea(const wchar_t* subKey, const wchar_t* valueName, wxWindow* window, int show);
// The placement shared by the frames of every mode ("ModeWndPos"): puts the stored normal
// rectangle on the hidden window (moved onto the primary display when it lies on none) and
// returns the show command to show it with: the stored one (a minimised one restores), maximised
// when nothing is stored.
int RestoreModeWindowPlacement(const wchar_t* subKey, const wchar_t* valueName, wxWindow* window);
BOOL SaveWindowPlacementIni(const wchar_t* iniFile, const wchar_t* key, wxWindow* window);
int RestoreWindowPlacementIni(const wchar_t* iniFile, const wchar_t* key, wxWindow* window, int show);

// Limits of 0 mean none. 1 when stored (or read), 0 otherwise.
int SaveComboHistory(wxComboBox* combo, bool moveCurrentToTop, UINT maxItems, UINT maxBytes, const wchar_t* subKey,
                     const wchar_t* valueName);
int LoadComboHistory(wxComboBox* combo, const wchar_t* subKey, const wchar_t* valueName);

// Widths as unsigned 16-bit numbers under HKCU "Software\Vyk Systems\<subKey>".
int SaveColumnWidths(const wchar_t* subKey, const wchar_t* valueName, wxListCtrl* listView, int count);
int LoadColumnWidths(const wchar_t* subKey, const wchar_t* valueName, wxListCtrl* listView, int count);
