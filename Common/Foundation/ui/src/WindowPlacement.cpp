/*
 * Saves and restores window placements, combo box histories and list column widths, in per-user
 * registry values or, for placements, also in an INI file. Saving turns the live window into a
 * WINDOWPLACEMENT and encodes it as bytes or text; restoring decodes it, settles the show command
 * and sets the rectangle before the window appears. The order matters: size, place hint and
 * tracking come first, showing last. A map shared by the tracking code and GetWindowPlacement
 * holds each tracked window's normal rectangle, since a maximised window can no longer tell it.
 */
#include "FoundationUI/WindowPlacement.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <map>

#include <gtk/gtk.h>

#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/toplevel.h>

#include "Foundation/ComboHistory.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WxComboList.h"
#include "Registry/Registry.h"
#include "Win/IniFile.h"

namespace {

// Owns one registry handle and closes it on every way out of a scope. Don't copy it: both copies
// would close the same handle.
class Key {
public:
    ~Key() {
        if (k) RegCloseKey(k);
    }
    HKEY k = nullptr;
};

// False when the key or value is missing, when the value is larger than the buffer (the query then
// fails), or when it is too short to decode. Callers use `wp` only after true.
bool ReadStored(const wchar_t* subKey, const wchar_t* valueName, WINDOWPLACEMENT& wp) {
    Key key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key.k) != ERROR_SUCCESS) return false;
    uint8_t bytes[sizeof(WINDOWPLACEMENT)] = {};
    DWORD size = sizeof bytes, type = 0;
    if (RegQueryValueExW(key.k, valueName, nullptr, &type, bytes, &size) != ERROR_SUCCESS) return false;
    wp = WINDOWPLACEMENT{};
    return PlacementFromBytes(bytes, size, wp);
}

// Creates the key if it isn't there yet and returns the registry's status code. The size is
// checked first because the cast to DWORD would cut off a larger one.
LONG WriteValue(const wchar_t* subKey, const wchar_t* valueName, DWORD type, const void* data, size_t size) {
    if (size > UINT32_MAX) return ERROR_INVALID_PARAMETER;
    Key key;
    LONG r = RegCreateKeyExW(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                             &key.k, nullptr);
    if (r != ERROR_SUCCESS) return r;
    return RegSetValueExW(key.k, valueName, 0, type, static_cast<const BYTE*>(data), DWORD(size));
}

// Asks for the size first, then for the data. `ok` tells a stored but empty value from a failed
// read, as both return an empty vector.
std::vector<uint8_t> ReadValue(const wchar_t* subKey, const wchar_t* valueName, bool& ok) {
    ok = false;
    Key key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key.k) != ERROR_SUCCESS) return {};
    DWORD size = 0, type = 0;
    if (RegQueryValueExW(key.k, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
    // The spare bytes keep the buffer from being empty when the value is, so the second query
    // still gets a real pointer; the resize below drops them.
    std::vector<uint8_t> data(size_t(size) + 2, 0);
    if (RegQueryValueExW(key.k, valueName, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return {};
    data.resize(size);
    ok = true;
    return data;
}

// Lowest byte first, whatever the host's byte order: 0x0102 is written as 02 01 00 00.
void PutLE(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Reverses PutLE; four bytes must be readable at `p`. Each byte is widened before its shift, so a
// high top byte can't run into the sign of an int.
uint32_t GetLE(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// Column widths live under this fixed prefix, so their callers pass only the rest of the path; the
// other registry functions here take the whole path. A null `subKey` leaves the prefix alone.
std::wstring ColumnKey(const wchar_t* subKey) { return std::wstring(L"Software\\Vyk Systems\\") + (subKey ? subKey : L""); }

// A window first shown maximised gives the window manager no size of its own to come back to
// when un-maximised: the toolkit makes its X window at the smallest size it allows and leaves the
// maximised one to the window manager, which then restores that. Made now at the window's normal
// size, it has one.
void KeepNormalSizeForRestore(wxTopLevelWindow& window) {
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    if (!widget || !GTK_IS_WINDOW(widget) || window.IsShown()) return;
    int width = 0, height = 0;
    // A size that was never set comes back as -1, and then there is nothing to keep.
    gtk_window_get_default_size(GTK_WINDOW(widget), &width, &height);
    if (width <= 0 || height <= 0) return;
    // Realizing creates the GDK window without mapping it; before that there is none to resize.
    gtk_widget_realize(widget);
    if (GdkWindow* made = gtk_widget_get_window(widget)) gdk_window_resize(made, width, height);
}

// The normal rectangle (neither maximised nor minimised) of each window whose placement was put
// into effect: its own rectangle is the maximised one while it is maximised. The window manager
// gives the state before the maximised size, so that size is never taken for the normal one.
struct TrackedPlace {
    // Keeps its last value while the window is maximised, iconised or full screen.
    wxRect normal;
    wxRect told;  // what the test event log heard last
    bool toldMaximised = false;
};

// Keyed by address, so an entry must go when its window does, or a later window at the same
// address would inherit it. There is no lock: use it from the UI thread only.
std::map<const wxWindow*, TrackedPlace>& Normals() {
    static std::map<const wxWindow*, TrackedPlace> normals;
    return normals;
}

// Keeps the window's rectangle while it is normal, and tells the test event log where it stands
// when that changed.
void RememberNormalRect(wxTopLevelWindow* tlw) {
    TrackedPlace& place = Normals()[tlw];
    const bool maximised = tlw->IsMaximized();
    const wxRect r = tlw->GetRect();
    if (!maximised && !tlw->IsIconized() && !tlw->IsFullScreen()) place.normal = r;
    // Moves and size allocations both lead here, often with nothing new, so an unchanged rectangle
    // and state are not reported again.
    if (r == place.told && maximised == place.toldMaximised) return;
    place.told = r;
    place.toldMaximised = maximised;
    // The event pairs the outer left and top with the client area's width and height, while the
    // change test above compares outer rectangles.
    const wxSize client = tlw->GetClientSize();
    test_events::Event("window placed")
        .Add("name", tlw->GetName().ToStdString())
        .Add("left", r.x)
        .Add("top", r.y)
        .Add("width", client.x)
        .Add("height", client.y)
        .Add("maximised", maximised);
}

// Starts tracking once per window: the lookup keeps a second call from adding the handlers again.
// Callers run it after setting the size, so the first rectangle kept is the restored one, and
// before showing, so a maximised start doesn't replace it.
void TrackNormalRect(wxWindow* window) {
    auto* tlw = dynamic_cast<wxTopLevelWindow*>(window);
    auto* widget = tlw ? static_cast<GtkWidget*>(tlw->GetHandle()) : nullptr;
    if (!widget || Normals().count(tlw)) return;
    Normals()[tlw].normal = tlw->GetRect();
    tlw->Bind(wxEVT_MOVE, [tlw](wxMoveEvent& event) {
        // Lets the window's other move handlers still see the event.
        event.Skip();
        RememberNormalRect(tlw);
    });
    // The size as the toolkit gives it, once the window has taken it (the frames' size events do
    // not come past their own handlers).
    g_signal_connect_after(widget, "size-allocate", G_CALLBACK(+[](GtkWidget*, GdkRectangle*, gpointer data) {
        RememberNormalRect(static_cast<wxTopLevelWindow*>(data));
    }), tlw);
    tlw->Bind(wxEVT_DESTROY, [tlw](wxWindowDestroyEvent& event) {
        event.Skip();
        // Destroy events of child windows travel up to this handler too; only the window's own may
        // drop the entry.
        if (event.GetEventObject() == tlw) Normals().erase(tlw);
    });
}

// A window manager places a new window itself unless told that the user chose its place
// (USPosition), which the toolkit never says of the place it was given: a stored place is the
// user's. The toolkit sets its size hints again until it shows the window, so the hint goes in as
// the window is shown, just before the toolkit sends the hints with the map, beside the same limits.
void TellUserPlaceBeforeMap(GtkContainer* container, gpointer data) {
    auto* widget = GTK_WIDGET(container);
    // The signal can come before the window is made visible. The handler then stays connected and
    // waits for the moment between visible and mapped.
    if (!gtk_widget_get_visible(widget) || gtk_widget_get_mapped(widget)) return;
    // Works once: disconnected before the calls below, which could otherwise bring it back in.
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(&TellUserPlaceBeforeMap), data);
    auto* tlw = static_cast<wxTopLevelWindow*>(data);
    // The toolkit's limits count the decorations, the hints only the client area. With 10 pixels
    // of decoration, a least width of 400 becomes 390; an unset one (-1) becomes 1.
    const wxSize decor = tlw->GetSize() - tlw->GetClientSize();
    const wxSize least = tlw->GetMinSize(), most = tlw->GetMaxSize();
    GdkGeometry hints{};
    hints.min_width = least.x > decor.x ? least.x - decor.x : 1;
    hints.min_height = least.y > decor.y ? least.y - decor.y : 1;
    // An unset maximum means no limit, and a set one is never allowed below the minimum: with a
    // minimum of 390, a maximum of 300 also gives 390.
    hints.max_width = most.x > 0 ? std::max(most.x - decor.x, hints.min_width) : INT_MAX;
    hints.max_height = most.y > 0 ? std::max(most.y - decor.y, hints.min_height) : INT_MAX;
    gtk_window_set_geometry_hints(GTK_WINDOW(widget), nullptr, &hints,
                                  GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE | GDK_HINT_USER_POS));
    // The unmapped window at that place, where the window manager reads it as the map comes.
    if (GdkWindow* made = gtk_widget_get_window(widget)) gdk_window_move(made, tlw->GetPosition().x, tlw->GetPosition().y);
}

// Only for a top-level window not yet shown, since the hint has to be there when the window is
// mapped.
void KeepPlaceWhenShown(wxWindow* window) {
    auto* tlw = dynamic_cast<wxTopLevelWindow*>(window);
    auto* widget = tlw ? static_cast<GtkWidget*>(tlw->GetHandle()) : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget) || tlw->IsShown()) return;
    // Removes the handler of an earlier call, so placing a hidden window twice leaves just one
    // connected.
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(&TellUserPlaceBeforeMap), tlw);
    g_signal_connect(widget, "check-resize", G_CALLBACK(TellUserPlaceBeforeMap), tlw);
}

}  // namespace

// Eleven 32-bit fields, 44 bytes, in the order PlacementFromBytes reads them. Negative coordinates
// go out as two's complement, so -1 becomes FF FF FF FF.
std::vector<uint8_t> PlacementToBytes(const WINDOWPLACEMENT& wp) {
    std::vector<uint8_t> out;
    for (uint32_t v : {wp.length, wp.flags, wp.showCmd, uint32_t(wp.ptMinPosition.x), uint32_t(wp.ptMinPosition.y),
                       uint32_t(wp.ptMaxPosition.x), uint32_t(wp.ptMaxPosition.y), uint32_t(wp.rcNormalPosition.left),
                       uint32_t(wp.rcNormalPosition.top), uint32_t(wp.rcNormalPosition.right),
                       uint32_t(wp.rcNormalPosition.bottom)})
        PutLE(out, v);
    return out;
}

// Refuses null or short data and leaves `wp` as it was; bytes past the structure are ignored. The
// stored length is not used: the field is set to the real size instead.
bool PlacementFromBytes(const uint8_t* data, size_t size, WINDOWPLACEMENT& wp) {
    if (!data || size < sizeof(WINDOWPLACEMENT)) return false;
    uint32_t f[11];
    for (int i = 0; i < 11; ++i) f[i] = GetLE(data + 4 * i);
    wp.length = sizeof(WINDOWPLACEMENT);
    wp.flags = f[1];
    wp.showCmd = f[2];
    wp.ptMinPosition = {LONG(f[3]), LONG(f[4])};
    wp.ptMaxPosition = {LONG(f[5]), LONG(f[6])};
    wp.rcNormalPosition = {LONG(f[7]), LONG(f[8]), LONG(f[9]), LONG(f[10])};
    return true;
}

// Ten numbers, without the length. A normal window at 100,50 sized 800 by 600, as
// GetWindowPlacement reports it, gives "0 1 -1 -1 -1 -1 100 50 900 650".
std::wstring PlacementToText(const WINDOWPLACEMENT& wp) {
    wchar_t text[160];
    std::swprintf(text, 160, L"%d %d %d %d %d %d %d %d %d %d", int(wp.flags), int(wp.showCmd), wp.ptMinPosition.x,
                  wp.ptMinPosition.y, wp.ptMaxPosition.x, wp.ptMaxPosition.y, wp.rcNormalPosition.left,
                  wp.rcNormalPosition.top, wp.rcNormalPosition.right, wp.rcNormalPosition.bottom);
    return text;
}

// Reads up to ten numbers and stops at the first thing that isn't one; the rest stay 0. Text such
// as "0 3" thus gives a maximised window with an empty rectangle, which SetWindowPlacement doesn't
// apply.
WINDOWPLACEMENT PlacementFromText(const std::wstring& text) {
    WINDOWPLACEMENT wp{};
    LONG v[10] = {};
    const wchar_t* p = text.c_str();
    int read = 0;
    for (; read < 10; ++read) {
        wchar_t* end = nullptr;
        long n = std::wcstol(p, &end, 10);
        // wcstol leaves `end` at the start when it converts nothing, which is also how the end of
        // the text shows.
        if (end == p) break;
        v[read] = LONG(n);
        p = end;
    }
    wp.flags = UINT(v[0]);
    wp.showCmd = UINT(v[1]);
    // The system chooses where a minimised window goes.
    if (read > 2) wp.ptMinPosition = {-1, -1};
    wp.ptMaxPosition = {v[4], v[5]};
    wp.rcNormalPosition = {v[6], v[7], v[8], v[9]};
    return wp;
}

// Iconised wins over maximised in `showCmd`. A null window gives an all-zero placement.
WINDOWPLACEMENT GetWindowPlacement(wxWindow* window) {
    WINDOWPLACEMENT wp{};
    if (!window) return wp;
    auto* tlw = dynamic_cast<wxTopLevelWindow*>(window);
    wp.showCmd = SW_SHOWNORMAL;
    if (tlw && tlw->IsIconized()) wp.showCmd = SW_SHOWMINIMIZED;
    else if (tlw && tlw->IsMaximized()) wp.showCmd = SW_SHOWMAXIMIZED;
    // Remembers that a minimised window was maximised before, so that a restore can bring it back
    // so.
    if (tlw && tlw->IsIconized() && tlw->IsMaximized()) wp.flags = WPF_RESTORETOMAXIMIZED;
    wp.ptMinPosition = {-1, -1};
    wp.ptMaxPosition = {-1, -1};
    wxRect r = window->GetRect();
    // The window's own rectangle isn't the normal one in these states, so the tracked one is
    // taken; an untracked window falls back to its own.
    if (tlw && (tlw->IsMaximized() || tlw->IsIconized()))
        if (const auto tracked = Normals().find(tlw); tracked != Normals().end() && !tracked->second.normal.IsEmpty())
            r = tracked->second.normal;
    // Stored as edges, not as a size: x 100 and width 800 give right 900.
    wp.rcNormalPosition = {r.x, r.y, r.x + r.width, r.y + r.height};
    return wp;
}

void ShowWindow(wxWindow* window, int show) {
    if (!window) return;
    auto* tlw = dynamic_cast<wxTopLevelWindow*>(window);
    switch (show) {
        case SW_HIDE: window->Hide(); return;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            // Asked for before Show, so the window needn't appear at its normal size first.
            if (tlw) tlw->Iconize(true);
            window->Show();
            return;
        case SW_SHOWMAXIMIZED:
            if (tlw) {
                // Must precede both calls below: it does nothing for a window already shown.
                KeepNormalSizeForRestore(*tlw);
                tlw->Maximize(true);
            }
            window->Show();
            return;
        default:
            // Any other command, SW_SHOWDEFAULT included, shows the window in its normal state.
            if (tlw && (tlw->IsIconized() || tlw->IsMaximized())) tlw->Restore();
            window->Show();
            return;
    }
}

void SetWindowPlacement(wxWindow* window, const WINDOWPLACEMENT& wp) {
    if (!window) return;
    const RECT& r = wp.rcNormalPosition;
    // Leaves the maximised state first, so that the rectangle below applies to the normal one.
    if (auto* tlw = dynamic_cast<wxTopLevelWindow*>(window); tlw && tlw->IsMaximized()) tlw->Maximize(false);
    // An empty or inverted rectangle is skipped, and the window keeps its current size and place.
    if (r.right > r.left && r.bottom > r.top) {
        window->SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
        KeepPlaceWhenShown(window);
    }
    TrackNormalRect(window);
    ShowWindow(window, int(wp.showCmd));
}

// A maximised, tracked window is stored with its normal rectangle and a maximised `showCmd`, so a
// restore knows both.
void SaveWindowPlacement(const wchar_t* subKey, const wchar_t* valueName, wxWindow* window) {
    auto bytes = PlacementToBytes(GetWindowPlacement(window));
    WriteValue(subKey, valueName, REG_BINARY, bytes.data(), bytes.size());
}

// Here `show` counts only when nothing is stored, or when it is SW_HIDE; otherwise the stored
// state decides.
int RestoreWindowPlacement(const wchar_t* subKey, const wchar_t* valueName, wxWindow* window, int show) {
    WINDOWPLACEMENT wp;
    if (!ReadStored(subKey, valueName, wp)) {
        ShowWindow(window, show);
        return show;
    }
    // Taken before the changes below, so the caller learns the stored state even where the window
    // is shown otherwise: a minimised one comes up normal but is returned as minimised.
    int stored = int(wp.showCmd);
    if (stored == SW_MINIMIZE || stored == SW_SHOWMINIMIZED) wp.showCmd = SW_SHOWNORMAL;
    if (show == SW_HIDE) wp.showCmd = SW_HIDE;
    SetWindowPlacement(window, wp);
    return stored;
}

// Here `show` overrides the stored state unless it is SW_SHOWDEFAULT. The return value is the
// stored state, with minimised resolved to maximised or normal by the flag, so a caller that hides
// the window knows how to show it later.
int RestoreWindowPlacementToWorkArea(const wchar_t* subKey, const wchar_t* valueName, wxWindow* window, int show) {
    WINDOWPLACEMENT wp;
    if (!ReadStored(subKey, valueName, wp)) {
        ShowWindow(window, show);
        return show;
    }
    int r = int(wp.showCmd);
    if (r == SW_MINIMIZE || r == SW_SHOWMINIMIZED) r = (wp.flags & WPF_RESTORETOMAXIMIZED) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    wp.showCmd = UINT(show == SW_SHOWDEFAULT ? r : show);
    SetWindowPlacement(window, wp);
    // With SW_HIDE, SetWindowPlacement doesn't maximise, so a hidden window that was stored
    // maximised is sized to its display's work area and maximised here.
    if (show == SW_HIDE && r == SW_SHOWMAXIMIZED && window) {
        // A window on no display uses the first one.
        int d = wxDisplay::GetFromWindow(window);
        wxRect area = wxDisplay(d == wxNOT_FOUND ? 0u : unsigned(d)).GetClientArea();
        window->SetSize(area.x + 1, area.y + 1, area.width, area.height);
        if (auto* tlw = dynamic_cast<wxTopLevelWindow*>(window)) tlw->Maximize(true);
    }
    return r;
}

// Places the window but leaves showing it to the caller, who gets only SW_SHOWMAXIMIZED or
// SW_SHOWNORMAL. With nothing stored, the answer is maximised.
int RestoreModeWindowPlacement(const wchar_t* subKey, const wchar_t* valueName, wxWindow* window) {
    WINDOWPLACEMENT wp;
    if (!window || !ReadStored(subKey, valueName, wp)) return SW_SHOWMAXIMIZED;
    int show = int(wp.showCmd);
    if (show == SW_MINIMIZE || show == SW_SHOWMINIMIZED)
        show = (wp.flags & WPF_RESTORETOMAXIMIZED) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    else if (show != SW_SHOWMAXIMIZED)
        show = SW_SHOWNORMAL;
    const RECT& r = wp.rcNormalPosition;
    if (r.right > r.left && r.bottom > r.top) {
        wxRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        bool onDisplay = false;
        // Any overlap with a display is enough. On a single 1920 by 1080 display at 0,0, a window
        // stored at x 2000 has none, so it moves to the work area's corner and keeps its size.
        for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) onDisplay = onDisplay || wxDisplay(i).GetGeometry().Intersects(rect);
        if (!onDisplay) {
            const wxRect area = wxDisplay(0u).GetClientArea();
            rect.SetPosition(area.GetPosition());
        }
        window->SetSize(rect);
        KeepPlaceWhenShown(window);
    }
    // Tracked before the caller shows the window, while its rectangle is still the normal one.
    TrackNormalRect(window);
    return show;
}

BOOL SaveWindowPlacementIni(const wchar_t* iniFile, const wchar_t* key, wxWindow* window) {
    return WritePrivateProfileStringW(L"Window", key, PlacementToText(GetWindowPlacement(window)).c_str(), iniFile);
}

// Returns `show` as given, not the stored state; with SW_SHOWDEFAULT the stored state still
// decides how the window appears.
int RestoreWindowPlacementIni(const wchar_t* iniFile, const wchar_t* key, wxWindow* window, int show) {
    wchar_t text[80] = {};
    GetPrivateProfileStringW(L"Window", key, L"", text, 80, iniFile);
    if (!text[0]) {
        ShowWindow(window, show);
        return show;
    }
    WINDOWPLACEMENT wp = PlacementFromText(text);
    if (show != SW_SHOWDEFAULT) wp.showCmd = UINT(show);
    SetWindowPlacement(window, wp);
    return show;
}

// Returns 1 when the list was written, 0 for a null combo or a failed write.
int SaveComboHistory(wxComboBox* combo, bool moveCurrentToTop, UINT maxItems, UINT maxBytes, const wchar_t* subKey,
                     const wchar_t* valueName) {
    if (!combo) return 0;
    WxComboList list(combo);
    auto bytes = BuildComboHistory(list, moveCurrentToTop, maxItems, maxBytes);
    return WriteValue(subKey, valueName, REG_BINARY, bytes.data(), bytes.size()) == ERROR_SUCCESS ? 1 : 0;
}

// Returns 0 and leaves the combo alone when the value can't be read. A value that is stored but
// empty still counts as read and is passed on with size 0.
int LoadComboHistory(wxComboBox* combo, const wchar_t* subKey, const wchar_t* valueName) {
    if (!combo) return 0;
    bool ok = false;
    auto data = ReadValue(subKey, valueName, ok);
    if (!ok) return 0;
    WxComboList list(combo);
    FillComboHistory(list, data.data(), data.size());
    return 1;
}

// Two bytes per column, low byte first: a width of 300 is stored as 2C 01. A negative width is
// stored as 0, and the limit on `count` keeps the value to 8192 bytes.
int SaveColumnWidths(const wchar_t* subKey, const wchar_t* valueName, wxListCtrl* listView, int count) {
    if (!listView || count < 0 || count > 4096) return 0;
    std::vector<uint8_t> data;
    for (int i = 0; i < count; ++i) {
        uint16_t w = uint16_t(std::max(0, listView->GetColumnWidth(i)));
        data.push_back(uint8_t(w));
        data.push_back(uint8_t(w >> 8));
    }
    return WriteValue(ColumnKey(subKey).c_str(), valueName, REG_BINARY, data.data(), data.size()) == ERROR_SUCCESS ? 1 : 0;
}

int LoadColumnWidths(const wchar_t* subKey, const wchar_t* valueName, wxListCtrl* listView, int count) {
    if (!listView || count < 0) return 0;
    bool ok = false;
    auto data = ReadValue(ColumnKey(subKey).c_str(), valueName, ok);
    if (!ok) return 0;
    // Only as many widths as were stored, and only for columns that exist.
    int stored = int(data.size() / 2);
    // The smallest of the three counts keeps both the data index and the column index in range.
    // Five stored bytes hold two whole widths, and the odd byte is ignored.
    int n = std::min({count, stored, listView->GetColumnCount()});
    // Joins the bytes as they were split: 2C 01 gives 44 + 256 = 300.
    for (int i = 0; i < n; ++i) listView->SetColumnWidth(i, data[2 * i] | (data[2 * i + 1] << 8));
    return 1;
}
