// Visual styles: the one way the controls reach the desktop theme. Each visual-style function is
// bound at first use to the theme binding (a small layer over the toolkit's native renderer that
// draws push and close buttons, combo buttons, check and radio marks and parent backgrounds); a
// function the binding lacks, or every function while the binding is unavailable, returns its
// classic fallback, so every control also works without themes.
#pragma once

#include "Win/WinTypes.h"

#include <vector>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/imaglist.h>
#include <wx/region.h>
#include <wx/window.h>

struct UxThemeData;
using HTHEME = UxThemeData*;

struct MARGINS {
    int cxLeftWidth = 0;
    int cxRightWidth = 0;
    int cyTopHeight = 0;
    int cyBottomHeight = 0;
};

// Parts and states of the theme classes the binding draws.
namespace uxtheme {
// "BUTTON"
inline constexpr int BP_PUSHBUTTON = 1, BP_RADIOBUTTON = 2, BP_CHECKBOX = 3;
inline constexpr int PBS_NORMAL = 1, PBS_HOT = 2, PBS_PRESSED = 3, PBS_DISABLED = 4, PBS_DEFAULTED = 5;
// Check and radio marks: 1-4 unchecked, 5-8 checked, 9-12 mixed (check boxes only); within each
// group normal, hot, pressed, disabled.
inline constexpr int MARK_UNCHECKEDNORMAL = 1, MARK_CHECKEDNORMAL = 5, MARK_MIXEDNORMAL = 9;
// "COMBOBOX"
inline constexpr int CP_DROPDOWNBUTTON = 1;
inline constexpr int CBXS_NORMAL = 1, CBXS_HOT = 2, CBXS_PRESSED = 3, CBXS_DISABLED = 4;
// "WINDOW"
inline constexpr int WP_CLOSEBUTTON = 18, WP_SMALLCLOSEBUTTON = 19;
inline constexpr int CBS_NORMAL = 1, CBS_HOT = 2, CBS_PUSHED = 3, CBS_DISABLED = 4;
}  // namespace uxtheme

// The parts the theme binding draws, and their classic look (the toolkit's generic renderer) for
// callers whose theme call failed.
enum class ThemePart { PushButton, CheckBox, RadioButton, ComboButton, CloseButton };
// `state` counts as the theme's states of that part do (uxtheme::PBS_*, MARK_*, CBXS_*, CBS_*).
void DrawClassicPart(wxWindow* window, wxDC& dc, ThemePart part, int state, const wxRect& rect);

class CUxTheme {
public:
    using Proc = void (*)();

    CUxTheme() = default;
    CUxTheme(wxWindow* window, const wchar_t* classList) { Open(window, classList); }
    ~CUxTheme() { Close(); }
    CUxTheme(const CUxTheme&) = delete;
    CUxTheme& operator=(const CUxTheme&) = delete;

    BOOL Open(wxWindow* window, const wchar_t* classList);
    HRESULT Close();
    void Attach(HTHEME theme);
    HTHEME Detach();
    HTHEME GetHandle() const { return m_theme; }
    bool IsNull() const { return m_theme == nullptr; }

    // Binds the theme layer on first use (one attempt until `Unload`); whether it is there.
    static bool IsAvailable();
    static void Unload();
    // The entry point for a visual-style function: null when the binding lacks it, `fallback`
    // when the binding is unavailable.
    static Proc GetProc(const char* name, Proc fallback);
    // Tests switch the binding off, so that every wrapper runs its fallback.
    static void SetUnavailableForTesting(bool unavailable);

    // Wrappers of the functions that take the theme.
    static HTHEME OpenThemeData(wxWindow* window, const wchar_t* classList);
    static HRESULT CloseThemeData(HTHEME theme);
    HRESULT DrawBackground(wxDC& dc, int part, int state, const wxRect& rect, const wxRect* clip = nullptr) const;
    HRESULT DrawThemeText(wxDC& dc, int part, int state, const wchar_t* text, int count, DWORD flags, DWORD flags2,
                          const wxRect& rect) const;
    HRESULT GetThemeBackgroundContentRect(wxDC& dc, int part, int state, const wxRect& bounds, wxRect* content) const;
    HRESULT GetThemeBackgroundExtent(wxDC& dc, int part, int state, const wxRect& content, wxRect* extent) const;
    HRESULT GetThemePartSize(wxDC& dc, int part, int state, const wxRect* rect, int sizeKind, SIZE* size) const;
    HRESULT GetThemeTextExtent(wxDC& dc, int part, int state, const wchar_t* text, int count, DWORD flags,
                               const wxRect* bounds, wxRect* extent) const;
    HRESULT GetThemeTextMetrics(wxDC& dc, int part, int state, wxFontMetrics* metrics) const;
    HRESULT GetThemeBackgroundRegion(wxDC& dc, int part, int state, const wxRect& rect, wxRegion* region) const;
    HRESULT HitTestThemeBackground(wxDC& dc, int part, int state, DWORD options, const wxRect& rect,
                                   const wxRegion* region, wxPoint point, WORD* hitCode) const;
    HRESULT DrawThemeEdge(wxDC& dc, int part, int state, const wxRect& rect, UINT edge, UINT flags,
                          wxRect* content) const;
    HRESULT DrawThemeIcon(wxDC& dc, int part, int state, const wxRect& rect, const wxImageList* images,
                          int index) const;
    BOOL IsThemePartDefined(int part, int state) const;
    BOOL IsThemeBackgroundPartiallyTransparent(int part, int state) const;
    HRESULT GetThemeColor(int part, int state, int property, COLORREF* colour) const;
    HRESULT GetThemeMetric(wxDC& dc, int part, int state, int property, int* value) const;
    HRESULT GetThemeString(int part, int state, int property, wchar_t* buffer, int size) const;
    HRESULT GetThemeBool(int part, int state, int property, BOOL* value) const;
    HRESULT GetThemeInt(int part, int state, int property, int* value) const;
    HRESULT GetThemeEnumValue(int part, int state, int property, int* value) const;
    HRESULT GetThemePosition(int part, int state, int property, POINT* point) const;
    HRESULT GetThemeFont(wxDC& dc, int part, int state, int property, wxFont* font) const;
    HRESULT GetThemeRect(int part, int state, int property, wxRect* rect) const;
    HRESULT GetThemeMargins(wxDC& dc, int part, int state, int property, const wxRect* rect, MARGINS* margins) const;
    HRESULT GetThemeIntList(int part, int state, int property, std::vector<int>* values) const;
    HRESULT GetThemePropertyOrigin(int part, int state, int property, int* origin) const;
    HRESULT GetThemeFilename(int part, int state, int property, wchar_t* buffer, int size) const;
    COLORREF GetThemeSysColor(int colourId) const;
    wxBrush GetThemeSysColorBrush(int colourId) const;
    BOOL GetThemeSysBool(int boolId) const;
    int GetThemeSysSize(int sizeId) const;
    HRESULT GetThemeSysFont(int fontId, wxFont* font) const;
    HRESULT GetThemeSysString(int stringId, wchar_t* buffer, int size) const;
    HRESULT GetThemeSysInt(int intId, int* value) const;

    // Class-level wrappers.
    static HRESULT SetWindowTheme(wxWindow* window, const wchar_t* appName, const wchar_t* classList);
    static BOOL IsThemeActive();
    static BOOL IsAppThemed();
    static HTHEME GetWindowTheme(wxWindow* window);
    static HRESULT EnableDialogTexture(wxWindow* window, DWORD flags);
    static BOOL IsThemeDialogTextureEnabled(wxWindow* window);
    static DWORD GetThemeAppProperties();
    static void SetThemeAppProperties(DWORD flags);
    static HRESULT GetCurrentThemeName(wchar_t* name, int nameSize, wchar_t* colour, int colourSize, wchar_t* size,
                                       int sizeSize);
    static HRESULT GetThemeDocumentationProperty(const wchar_t* themeName, const wchar_t* property, wchar_t* value,
                                                 int size);
    static HRESULT DrawThemeParentBackground(wxWindow* child, wxDC& dc, const wxRect* rect);
    static HRESULT EnableTheming(BOOL enable);

private:
    HTHEME m_theme = nullptr;
};
