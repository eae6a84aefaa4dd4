/*
 * Keeps the import dialog's place between runs as a 16-byte record and a maximised flag in the
 * registry. Saving writes the flag and, for a window that is not maximised, the record of its
 * edges. Restoring decodes the record, tests it against the displays present now and otherwise
 * falls back to a default size, centred. The corner placement at the end stands apart and keeps
 * nothing.
 */
#include "ImportUI/ImportDialogPlacement.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include "Foundation/RegistryKey.h"

namespace {

constexpr wchar_t kPosValue[] = L"ImportWindowPos", kMaximizedValue[] = L"ImportWindowMaximized";
constexpr size_t kRectBytes = 16;

void PutLE(std::vector<uint8_t>& out, int32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}

int32_t GetLE(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

}  // namespace

// The record holds edges, not sizes: a rectangle at 100, 50 of 800 by 600 becomes 100, 50, 900,
// 650, each as four bytes, lowest first. ImportWindowRectFromBytes relies on this order.
std::vector<uint8_t> ImportWindowRectToBytes(const wxRect& rect) {
    std::vector<uint8_t> out;
    for (int32_t v : {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height}) PutLE(out, v);
    return out;
}

std::optional<wxRect> ImportWindowRectFromBytes(const uint8_t* data, size_t size) {
    if (!data || size != kRectBytes) return std::nullopt;
    // The edges are widened before they are subtracted: from -2147483648 to 2147483647 is
    // 4294967295, which an int32_t cannot hold but the test below can refuse.
    const int64_t left = GetLE(data), top = GetLE(data + 4), right = GetLE(data + 8), bottom = GetLE(data + 12);
    // Widths beyond an int come from no window.
    if (right <= left || bottom <= top || right - left > INT32_MAX || bottom - top > INT32_MAX) return std::nullopt;
    return wxRect(int(left), int(top), int(right - left), int(bottom - top));
}

bool IsUsableImportWindowRect(const wxRect& rect, const std::vector<wxRect>& displays, const wxSize& minimum) {
    if (rect.width < minimum.x || rect.height < minimum.y) return false;
    wxRect screen;
    bool onDisplay = false;
    for (const wxRect& display : displays) {
        screen = screen.IsEmpty() ? display : screen.Union(display);
        onDisplay = onDisplay || display.Intersects(rect);
    }
    // With no displays this is false. The right edge must lie strictly inside the displays' union:
    // for one display 1920 wide at 0, 1919 passes and 1920 does not.
    return onDisplay && int64_t(screen.x) + screen.width > int64_t(rect.x) + rect.width;
}

std::vector<wxRect> DisplayGeometries() {
    std::vector<wxRect> displays;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) displays.push_back(wxDisplay(i).GetGeometry());
    return displays;
}

void SaveImportDialogPlacement(const std::wstring& keyPath, wxTopLevelWindow* dialog) {
    if (dialog) SaveImportDialogPlacement(keyPath, dialog->GetRect(), dialog->IsMaximized());
}

void SaveImportDialogPlacement(const std::wstring& keyPath, const wxRect& rect, bool maximized) {
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, keyPath.c_str()) != ERROR_SUCCESS) return;
    key.SetDWORD(kMaximizedValue, maximized ? 1 : 0);
    // A maximised rectangle is the display's: the normal one saved before stays.
    if (maximized) return;
    const std::vector<uint8_t> bytes = ImportWindowRectToBytes(rect);
    key.SetBinary(kPosValue, bytes.data(), DWORD(bytes.size()));
}

// The result is the stored flag, also when the rectangle is refused; maximising the window is left
// to the caller. If the position cannot be read, the flag is not queried and the result is false.
bool RestoreImportDialogPlacement(const std::wstring& keyPath, wxTopLevelWindow* dialog) {
    if (!dialog) return false;
    RegistryKey key;
    std::optional<wxRect> rect;
    DWORD maximized = 0;
    if (key.OpenReadKey(HKEY_CURRENT_USER, keyPath.c_str()) == ERROR_SUCCESS) {
        // Room for more than the record, so that a longer value is seen and refused.
        uint8_t bytes[2 * kRectBytes] = {};
        DWORD size = sizeof bytes;
        if (key.QueryBinaryValue(kPosValue, bytes, &size) == ERROR_SUCCESS &&
            key.QueryDWORDValue(kMaximizedValue, maximized) == ERROR_SUCCESS)
            rect = ImportWindowRectFromBytes(bytes, size);
    }
    const wxSize minimum(kImportDialogWidth, kImportDialogHeight);
    if (rect && IsUsableImportWindowRect(*rect, DisplayGeometries(), minimum)) {
        dialog->SetSize(*rect);
    } else {
        dialog->SetSize(minimum);
        dialog->CentreOnScreen();
    }
    return maximized != 0;
}

void PlaceAtWorkAreaCorner(wxWindow* window, wxWindow* frame) {
    if (!window) return;
    const int display = frame ? wxDisplay::GetFromWindow(frame) : wxNOT_FOUND;
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    const wxSize size = window->GetSize();
    // GetRight and GetBottom name the last pixel inside, hence the 1: in a 1920 by 1040 area at 0,
    // 0 a 300 by 200 window goes to 1620, 840.
    window->Move(area.GetRight() + 1 - size.x, area.GetBottom() + 1 - size.y);
}
