// Where the import dialog comes up and where the compact progress window of its import goes.
// The dialog's rectangle is kept under the acquire options' key as "ImportWindowPos" (16 bytes:
// left, top, right and bottom as little-endian 32-bit ints in screen coordinates, right and bottom
// exclusive), written only while the dialog is not maximised, and "ImportWindowMaximized".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxWindow;

// The import dialog's least and first size.
inline constexpr int kImportDialogWidth = 827, kImportDialogHeight = 689;

std::vector<uint8_t> ImportWindowRectToBytes(const wxRect& rect);
// Empty unless `size` is 16 and the rectangle is not empty.
std::optional<wxRect> ImportWindowRectFromBytes(const uint8_t* data, size_t size);
// Whether a stored rectangle is used again: it lies on one of `displays`, its right edge lies left
// of the right edge of their union, and it is at least `minimum`.
bool IsUsableImportWindowRect(const wxRect& rect, const std::vector<wxRect>& displays, const wxSize& minimum);
// The geometries of the displays now.
std::vector<wxRect> DisplayGeometries();

// Writes "ImportWindowMaximized", and "ImportWindowPos" when `dialog` is not maximised.
void SaveImportDialogPlacement(const std::wstring& keyPath, wxTopLevelWindow* dialog);
void SaveImportDialogPlacement(const std::wstring& keyPath, const wxRect& rect, bool maximized);
// Puts the stored rectangle on the hidden `dialog` when it is usable, else sizes it to
// 827 × 689 and centres it; answers whether it is to be shown maximised.
bool RestoreImportDialogPlacement(const std::wstring& keyPath, wxTopLevelWindow* dialog);

// Moves `window`, keeping its size, so that its bottom-right corner is the bottom-right corner of
// the work area of the display that holds `frame` (the primary display's when none does).
void PlaceAtWorkAreaCorner(wxWindow* window, wxWindow* frame);
