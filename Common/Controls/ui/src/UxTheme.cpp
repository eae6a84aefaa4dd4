#include "ControlsUI/UxTheme.h"

#include "ControlsUI/ParentBackground.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cwctype>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/weakref.h>

struct UxThemeData {
    enum Class { Button, ComboBox, Window } themeClass;
    wxWeakRef<wxWindow> window;
};

namespace {

using namespace uxtheme;

// The visual-style functions in one table: the wrappers' entry cache is indexed by it.
enum Fn {
    kOpenThemeData, kCloseThemeData, kDrawThemeBackground, kDrawThemeText, kGetThemeBackgroundContentRect,
    kGetThemeBackgroundExtent, kGetThemePartSize, kGetThemeTextExtent, kGetThemeTextMetrics,
    kGetThemeBackgroundRegion, kHitTestThemeBackground, kDrawThemeEdge, kDrawThemeIcon, kIsThemePartDefined,
    kIsThemeBackgroundPartiallyTransparent, kGetThemeColor, kGetThemeMetric, kGetThemeString, kGetThemeBool,
    kGetThemeInt, kGetThemeEnumValue, kGetThemePosition, kGetThemeFont, kGetThemeRect, kGetThemeMargins,
    kGetThemeIntList, kGetThemePropertyOrigin, kSetWindowTheme, kGetThemeFilename, kGetThemeSysColor,
    kGetThemeSysColorBrush, kGetThemeSysBool, kGetThemeSysSize, kGetThemeSysFont, kGetThemeSysString,
    kGetThemeSysInt, kIsThemeActive, kIsAppThemed, kGetWindowTheme, kEnableThemeDialogTexture,
    kIsThemeDialogTextureEnabled, kGetThemeAppProperties, kSetThemeAppProperties, kGetCurrentThemeName,
    kGetThemeDocumentationProperty, kDrawThemeParentBackground, kEnableTheming, kFunctionCount
};

constexpr std::array<const char*, kFunctionCount> kNames = {
    "OpenThemeData", "CloseThemeData", "DrawThemeBackground", "DrawThemeText", "GetThemeBackgroundContentRect",
    "GetThemeBackgroundExtent", "GetThemePartSize", "GetThemeTextExtent", "GetThemeTextMetrics",
    "GetThemeBackgroundRegion", "HitTestThemeBackground", "DrawThemeEdge", "DrawThemeIcon", "IsThemePartDefined",
    "IsThemeBackgroundPartiallyTransparent", "GetThemeColor", "GetThemeMetric", "GetThemeString", "GetThemeBool",
    "GetThemeInt", "GetThemeEnumValue", "GetThemePosition", "GetThemeFont", "GetThemeRect", "GetThemeMargins",
    "GetThemeIntList", "GetThemePropertyOrigin", "SetWindowTheme", "GetThemeFilename", "GetThemeSysColor",
    "GetThemeSysColorBrush", "GetThemeSysBool", "GetThemeSysSize", "GetThemeSysFont", "GetThemeSysString",
    "GetThemeSysInt", "IsThemeActive", "IsAppThemed", "GetWindowTheme", "EnableThemeDialogTexture",
    "IsThemeDialogTextureEnabled", "GetThemeAppProperties", "SetThemeAppProperties", "GetCurrentThemeName",
    "GetThemeDocumentationProperty", "DrawThemeParentBackground", "EnableTheming"};

// ---- The theme binding over the toolkit's native renderer ----

// Open themes belong to the binding: unloading it frees them, and a handle it no longer knows is
// refused instead of followed.
std::vector<std::unique_ptr<UxThemeData>>& OpenThemes() {
    static std::vector<std::unique_ptr<UxThemeData>> themes;
    return themes;
}

bool Known(HTHEME theme) {
    const auto& themes = OpenThemes();
    return theme && std::any_of(themes.begin(), themes.end(), [theme](const auto& t) { return t.get() == theme; });
}

bool SameName(std::wstring_view a, const wchar_t* b) {
    const size_t n = std::wcslen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    return true;
}

using OpenSig = HTHEME(wxWindow*, const wchar_t*);
HTHEME BoundOpen(wxWindow* window, const wchar_t* classList) {
    if (!classList)
        return nullptr;
    // The first class of the semicolon-separated list that the binding draws.
    std::wstring_view rest(classList);
    while (!rest.empty()) {
        const size_t end = std::min(rest.find(L';'), rest.size());
        const std::wstring_view name = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        std::optional<UxThemeData::Class> found;
        if (SameName(name, L"BUTTON"))
            found = UxThemeData::Button;
        else if (SameName(name, L"COMBOBOX"))
            found = UxThemeData::ComboBox;
        else if (SameName(name, L"WINDOW"))
            found = UxThemeData::Window;
        if (found) {
            OpenThemes().push_back(std::make_unique<UxThemeData>(UxThemeData{*found, window}));
            return OpenThemes().back().get();
        }
    }
    return nullptr;
}

using CloseSig = HRESULT(HTHEME);
HRESULT BoundClose(HTHEME theme) {
    auto& themes = OpenThemes();
    const auto it = std::find_if(themes.begin(), themes.end(), [theme](const auto& t) { return t.get() == theme; });
    if (it == themes.end())
        return E_INVALIDARG;
    themes.erase(it);
    return S_OK;
}

// Hot, pressed and disabled as the renderer's flags; `sub` counts from 0 within a state group.
int RendererFlags(int sub) {
    static constexpr int kFlags[] = {0, wxCONTROL_CURRENT, wxCONTROL_PRESSED, wxCONTROL_DISABLED};
    return kFlags[sub];
}

void DrawCross(wxDC& dc, const wxRect& rect, bool disabled) {
    const wxRect cross = wxRect(rect).Deflate(std::max(2, rect.width / 4), std::max(2, rect.height / 4));
    dc.SetPen(wxPen(wxSystemSettings::GetColour(disabled ? wxSYS_COLOUR_GRAYTEXT : wxSYS_COLOUR_BTNTEXT),
                    std::max(1, rect.width / 10)));
    dc.DrawLine(cross.GetTopLeft(), cross.GetBottomRight());
    dc.DrawLine(cross.GetTopRight(), cross.GetBottomLeft());
    dc.SetPen(wxNullPen);
}

// One part in one state with a renderer: the native one for the binding, the generic one for the
// classic look.
void DrawPart(wxRendererNative& renderer, wxWindow* window, wxDC& dc, ThemePart part, int state, const wxRect& rect) {
    const int sub = (std::max(state, 1) - 1) % 4;
    const int group = (std::max(state, 1) - 1) / 4;
    switch (part) {
    case ThemePart::PushButton:
        renderer.DrawPushButton(window, dc, rect, state == PBS_DEFAULTED ? int(wxCONTROL_ISDEFAULT) : RendererFlags(sub));
        break;
    case ThemePart::CheckBox:
    case ThemePart::RadioButton: {
        const int flags = RendererFlags(sub) | (group == 1 ? int(wxCONTROL_CHECKED) : 0) |
                          (group == 2 ? int(wxCONTROL_UNDETERMINED) : 0);
        if (part == ThemePart::CheckBox)
            renderer.DrawCheckBox(window, dc, rect, flags);
        else
            renderer.DrawRadioBitmap(window, dc, rect, flags);
        break;
    }
    case ThemePart::ComboButton:
        renderer.DrawComboBoxDropButton(window, dc, rect, RendererFlags(sub));
        break;
    case ThemePart::CloseButton:
        // No caption-button renderer on every toolkit: a push button with a cross.
        renderer.DrawPushButton(window, dc, rect, RendererFlags(sub));
        DrawCross(dc, rect, state == CBS_DISABLED);
        break;
    }
}

// The part a theme class has for a part and state number, if any.
std::optional<ThemePart> PartOf(UxThemeData::Class themeClass, int part, int state) {
    if (state < 1)
        return std::nullopt;
    switch (themeClass) {
    case UxThemeData::Button:
        if (part == BP_PUSHBUTTON && state <= PBS_DEFAULTED)
            return ThemePart::PushButton;
        if (part == BP_CHECKBOX && state <= 12)
            return ThemePart::CheckBox;
        if (part == BP_RADIOBUTTON && state <= 8)
            return ThemePart::RadioButton;
        break;
    case UxThemeData::ComboBox:
        if (part == CP_DROPDOWNBUTTON && state <= CBXS_DISABLED)
            return ThemePart::ComboButton;
        break;
    case UxThemeData::Window:
        if ((part == WP_CLOSEBUTTON || part == WP_SMALLCLOSEBUTTON) && state <= CBS_DISABLED)
            return ThemePart::CloseButton;
        break;
    }
    return std::nullopt;
}

using DrawBackgroundSig = HRESULT(HTHEME, wxDC&, int, int, const wxRect&, const wxRect*);
HRESULT BoundDrawBackground(HTHEME theme, wxDC& dc, int part, int state, const wxRect& rect, const wxRect* clip) {
    if (!Known(theme))
        return E_INVALIDARG;
    const auto which = PartOf(theme->themeClass, part, state);
    if (!which)
        return E_INVALIDARG;
    std::unique_ptr<wxDCClipper> clipper;
    if (clip)
        clipper = std::make_unique<wxDCClipper>(dc, *clip);
    DrawPart(wxRendererNative::Get(), theme->window.get(), dc, *which, state, rect);
    return S_OK;
}

using ParentBackgroundSig = HRESULT(wxWindow*, wxDC&, const wxRect*);
HRESULT BoundParentBackground(wxWindow* child, wxDC& dc, const wxRect* rect) {
    if (!child)
        return E_INVALIDARG;
    PaintParentBackground(child, dc, rect ? *rect : wxRect(child->GetClientSize()));
    return S_OK;
}

using FlagSig = BOOL();
BOOL BoundTrue() { return TRUE; }

template <typename Sig>
CUxTheme::Proc Bind(Sig* f) {
    return reinterpret_cast<CUxTheme::Proc>(f);
}

CUxTheme::Proc BoundEntry(std::string_view name) {
    static const std::array<std::pair<Fn, CUxTheme::Proc>, 6> bound = {{
        {kOpenThemeData, Bind<OpenSig>(&BoundOpen)},
        {kCloseThemeData, Bind<CloseSig>(&BoundClose)},
        {kDrawThemeBackground, Bind<DrawBackgroundSig>(&BoundDrawBackground)},
        {kDrawThemeParentBackground, Bind<ParentBackgroundSig>(&BoundParentBackground)},
        {kIsThemeActive, Bind<FlagSig>(&BoundTrue)},
        {kIsAppThemed, Bind<FlagSig>(&BoundTrue)},
    }};
    for (const auto& [fn, proc] : bound)
        if (name == kNames[fn])
            return proc;
    return nullptr;
}

// ---- The binding table ----

struct BindingState {
    bool tried = false;
    bool loaded = false;
    bool unavailable = false;
    std::array<CUxTheme::Proc, kFunctionCount> entries{};
    std::array<bool, kFunctionCount> filled{};
};

BindingState& State() {
    static BindingState state;
    return state;
}

CUxTheme::Proc Entry(Fn fn) {
    BindingState& state = State();
    if (!state.filled[fn]) {
        state.entries[fn] = CUxTheme::GetProc(kNames[fn], nullptr);
        state.filled[fn] = true;
    }
    return state.entries[fn];
}

// Calls the bound function `fn` of type `Sig`, or gives the fallback result.
template <typename Sig, typename R, typename... A>
R Call(Fn fn, R fallback, A&&... args) {
    const auto f = reinterpret_cast<Sig*>(Entry(fn));
    return f ? f(std::forward<A>(args)...) : fallback;
}

}  // namespace

namespace {

// A raised three-dimensional edge (sunken while pressed) around the button face.
void DrawClassicButton(wxDC& dc, const wxRect& rect, bool pressed) {
    const auto fill = [&](int x, int y, int w, int h, wxSystemColour colour) {
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(colour)));
        dc.DrawRectangle(x, y, w, h);
    };
    dc.SetPen(*wxTRANSPARENT_PEN);
    fill(rect.x, rect.y, rect.width, rect.height, wxSYS_COLOUR_BTNFACE);
    const wxSystemColour outerLight = pressed ? wxSYS_COLOUR_3DDKSHADOW : wxSYS_COLOUR_BTNHIGHLIGHT;
    const wxSystemColour outerDark = pressed ? wxSYS_COLOUR_BTNHIGHLIGHT : wxSYS_COLOUR_3DDKSHADOW;
    fill(rect.x, rect.y, rect.width, 1, outerLight);
    fill(rect.x, rect.y, 1, rect.height, outerLight);
    fill(rect.x, rect.GetBottom(), rect.width, 1, outerDark);
    fill(rect.GetRight(), rect.y, 1, rect.height, outerDark);
    const wxSystemColour inner = wxSYS_COLOUR_BTNSHADOW;
    if (pressed) {
        fill(rect.x + 1, rect.y + 1, rect.width - 2, 1, inner);
        fill(rect.x + 1, rect.y + 1, 1, rect.height - 2, inner);
    } else {
        fill(rect.x + 1, rect.GetBottom() - 1, rect.width - 2, 1, inner);
        fill(rect.GetRight() - 1, rect.y + 1, 1, rect.height - 2, inner);
    }
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

}  // namespace

void DrawClassicPart(wxWindow* window, wxDC& dc, ThemePart part, int state, const wxRect& rect) {
    if (part == ThemePart::PushButton || part == ThemePart::CloseButton) {
        DrawClassicButton(dc, rect, (std::max(state, 1) - 1) % 4 == 2);
        if (part == ThemePart::CloseButton)
            DrawCross(dc, rect, state == CBS_DISABLED);
        return;
    }
    if (part != ThemePart::RadioButton) {
        DrawPart(wxRendererNative::GetGeneric(), window, dc, part, state, rect);
        return;
    }
    // The generic renderer has no radio mark: a sunken circle, the dot when checked.
    const int sub = (std::max(state, 1) - 1) % 4;
    const int edge = std::min(rect.width, rect.height) - 1;
    const wxPoint centre(rect.x + edge / 2, rect.y + rect.height / 2);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(sub == 3 ? wxSYS_COLOUR_BTNFACE : wxSYS_COLOUR_WINDOW)));
    dc.DrawCircle(centre, edge / 2);
    if (state >= MARK_CHECKEDNORMAL) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(sub == 3 ? wxSYS_COLOUR_GRAYTEXT : wxSYS_COLOUR_BTNTEXT)));
        dc.DrawCircle(centre, std::max(1, edge / 5));
    }
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

bool CUxTheme::IsAvailable() {
    BindingState& state = State();
    if (!state.tried) {
        state.tried = true;
        state.loaded = !state.unavailable;
    }
    return state.loaded;
}

void CUxTheme::Unload() {
    BindingState& state = State();
    if (state.loaded)
        OpenThemes().clear();
    state = BindingState{.unavailable = state.unavailable};
}

CUxTheme::Proc CUxTheme::GetProc(const char* name, Proc fallback) {
    if (!IsAvailable())
        return fallback;
    return name ? BoundEntry(name) : nullptr;
}

void CUxTheme::SetUnavailableForTesting(bool unavailable) {
    Unload();
    State().unavailable = unavailable;
}

BOOL CUxTheme::Open(wxWindow* window, const wchar_t* classList) {
    Close();
    m_theme = OpenThemeData(window, classList);
    return m_theme != nullptr;
}

HRESULT CUxTheme::Close() {
    if (!m_theme)
        return S_OK;
    const HRESULT result = CloseThemeData(m_theme);
    m_theme = nullptr;
    return result;
}

void CUxTheme::Attach(HTHEME theme) {
    Close();
    m_theme = theme;
}

HTHEME CUxTheme::Detach() { return std::exchange(m_theme, nullptr); }

HTHEME CUxTheme::OpenThemeData(wxWindow* window, const wchar_t* classList) {
    return Call<OpenSig>(kOpenThemeData, HTHEME(nullptr), window, classList);
}

HRESULT CUxTheme::CloseThemeData(HTHEME theme) { return Call<CloseSig>(kCloseThemeData, E_FAIL, theme); }

HRESULT CUxTheme::DrawBackground(wxDC& dc, int part, int state, const wxRect& rect, const wxRect* clip) const {
    return Call<DrawBackgroundSig>(kDrawThemeBackground, E_FAIL, m_theme, dc, part, state, rect, clip);
}

HRESULT CUxTheme::DrawThemeText(wxDC& dc, int part, int state, const wchar_t* text, int count, DWORD flags,
                                DWORD flags2, const wxRect& rect) const {
    using Sig = HRESULT(HTHEME, wxDC&, int, int, const wchar_t*, int, DWORD, DWORD, const wxRect&);
    return Call<Sig>(kDrawThemeText, E_FAIL, m_theme, dc, part, state, text, count, flags, flags2, rect);
}

HRESULT CUxTheme::GetThemeBackgroundContentRect(wxDC& dc, int part, int state, const wxRect& bounds,
                                                wxRect* content) const {
    using Sig = HRESULT(HTHEME, wxDC&, int, int, const wxRect&, wxRect*);
    return Call<Sig>(kGetThemeBackgroundContentRect, E_FAIL, m_theme, dc, part, state, bounds, content);
}

HRESULT CUxTheme::GetThemeBackgroundExtent(wxDC& dc, int part, int state, const wxRect& content,
                                           wxRect* extent) const {
    using Sig = HRESULT(HTHEME, wxDC&, int, int, const wxRect&, wxRect*);
    return Call<Sig>(kGetThemeBackgroundExtent, E_FAIL, m_theme, dc, part, state, content, extent);
}

HRESULT CUxTheme::GetThemePartSize(wxDC& dc, int part, int state, const wxRect* rect, int sizeKind,
                                   SIZE* size) const {
    using Sig = HRESULT(HTHEME, wxDC&, int, int, const wxRect*, int, SIZE*);
    return Call<Sig>(kGetThemePartSize, E_FAIL, m_theme, dc, part, state, rect, sizeKind, size);
}

HRESULT CUxTheme::GetThemeTextExtent(wxDC& dc, int part, int state, const wchar_t* text, int count, DWORD flags,
                                     const wxRect* bounds, wxRect* extent) const {
    using Sig = HRESULT(HTHEME, wxDC&, int, int, const wchar_t*, int, DWORD, const wxRect*, wxRect*);
    return Call<Sig>(kGetThemeTextExtent, E_FAIL, m_theme, dc, part, state, text, count, flags, bounds, extent);
}

HRESULT CUxTheme::GetThemeTextMetrics(wxDC& dc, int part, int state, wxFontMetrics* metrics) const {
    using Sig = HRESULT(HTHEME, wxDC&, int, int, wxFontMetrics*);
    return Call<Sig>(kGetThemeTextMetrics, E_FAIL, m_theme, dc, part, state, metrics);
}

HRESULT CUxTheme::GetThemeBackgroundRegion(wxDC& dc, int part, int state, const wxRect& rect,
                                           wxRegion* region) const {
    using Sig = HRESULT(HTHEME, wxDC&, int, int, const wxRect&, wxRegion*);
    return Call<Sig>(kGetThemeBackgroundRegion, E_FAIL, m_theme, dc, part, state, rect, region);
}

HRESULT CUxTheme::HitTestThemeBackground(wxDC& dc, int part, int state, DWORD options, const wxRect& rect,
                                         const wxRegion* region, wxPoint point, WORD* hitCode) const {
    using Sig = HRESULT(HTHEME, wxDC&, int, int, DWORD, const wxRect&, const wxRegion*, wxPoint, WORD*);
    return Call<Sig>(kHitTestThemeBackground, E_FAIL, m_theme, dc, part, state, options, rect, region, point,
                     hitCode);
}

HRESULT CUxTheme::DrawThemeEdge(wxDC& dc, int part, int state, const wxRect& rect, UINT edge, UINT flags,
                                wxRect* content) const {
    using Sig = HRESULT(HTHEME, wxDC&, int, int, const wxRect&, UINT, UINT, wxRect*);
    return Call<Sig>(kDrawThemeEdge, E_FAIL, m_theme, dc, part, state, rect, edge, flags, content);
}

HRESULT CUxTheme::DrawThemeIcon(wxDC& dc, int part, int state, const wxRect& rect, const wxImageList* images,
                                int index) const {
    using Sig = HRESULT(HTHEME, wxDC&, int, int, const wxRect&, const wxImageList*, int);
    return Call<Sig>(kDrawThemeIcon, E_FAIL, m_theme, dc, part, state, rect, images, index);
}

BOOL CUxTheme::IsThemePartDefined(int part, int state) const {
    return Call<BOOL(HTHEME, int, int)>(kIsThemePartDefined, BOOL(FALSE), m_theme, part, state);
}

BOOL CUxTheme::IsThemeBackgroundPartiallyTransparent(int part, int state) const {
    return Call<BOOL(HTHEME, int, int)>(kIsThemeBackgroundPartiallyTransparent, BOOL(FALSE), m_theme, part, state);
}

HRESULT CUxTheme::GetThemeColor(int part, int state, int property, COLORREF* colour) const {
    return Call<HRESULT(HTHEME, int, int, int, COLORREF*)>(kGetThemeColor, E_FAIL, m_theme, part, state, property,
                                                           colour);
}

HRESULT CUxTheme::GetThemeMetric(wxDC& dc, int part, int state, int property, int* value) const {
    return Call<HRESULT(HTHEME, wxDC&, int, int, int, int*)>(kGetThemeMetric, E_FAIL, m_theme, dc, part, state,
                                                             property, value);
}

HRESULT CUxTheme::GetThemeString(int part, int state, int property, wchar_t* buffer, int size) const {
    return Call<HRESULT(HTHEME, int, int, int, wchar_t*, int)>(kGetThemeString, E_FAIL, m_theme, part, state,
                                                               property, buffer, size);
}

HRESULT CUxTheme::GetThemeBool(int part, int state, int property, BOOL* value) const {
    return Call<HRESULT(HTHEME, int, int, int, BOOL*)>(kGetThemeBool, E_FAIL, m_theme, part, state, property, value);
}

HRESULT CUxTheme::GetThemeInt(int part, int state, int property, int* value) const {
    return Call<HRESULT(HTHEME, int, int, int, int*)>(kGetThemeInt, E_FAIL, m_theme, part, state, property, value);
}

HRESULT CUxTheme::GetThemeEnumValue(int part, int state, int property, int* value) const {
    return Call<HRESULT(HTHEME, int, int, int, int*)>(kGetThemeEnumValue, E_FAIL, m_theme, part, state, property,
                                                      value);
}

HRESULT CUxTheme::GetThemePosition(int part, int state, int property, POINT* point) const {
    return Call<HRESULT(HTHEME, int, int, int, POINT*)>(kGetThemePosition, E_FAIL, m_theme, part, state, property,
                                                        point);
}

HRESULT CUxTheme::GetThemeFont(wxDC& dc, int part, int state, int property, wxFont* font) const {
    return Call<HRESULT(HTHEME, wxDC&, int, int, int, wxFont*)>(kGetThemeFont, E_FAIL, m_theme, dc, part, state,
                                                                property, font);
}

HRESULT CUxTheme::GetThemeRect(int part, int state, int property, wxRect* rect) const {
    return Call<HRESULT(HTHEME, int, int, int, wxRect*)>(kGetThemeRect, E_FAIL, m_theme, part, state, property, rect);
}

HRESULT CUxTheme::GetThemeMargins(wxDC& dc, int part, int state, int property, const wxRect* rect,
                                  MARGINS* margins) const {
    using Sig = HRESULT(HTHEME, wxDC&, int, int, int, const wxRect*, MARGINS*);
    return Call<Sig>(kGetThemeMargins, E_FAIL, m_theme, dc, part, state, property, rect, margins);
}

HRESULT CUxTheme::GetThemeIntList(int part, int state, int property, std::vector<int>* values) const {
    return Call<HRESULT(HTHEME, int, int, int, std::vector<int>*)>(kGetThemeIntList, E_FAIL, m_theme, part, state,
                                                                   property, values);
}

HRESULT CUxTheme::GetThemePropertyOrigin(int part, int state, int property, int* origin) const {
    return Call<HRESULT(HTHEME, int, int, int, int*)>(kGetThemePropertyOrigin, E_FAIL, m_theme, part, state,
                                                      property, origin);
}

HRESULT CUxTheme::GetThemeFilename(int part, int state, int property, wchar_t* buffer, int size) const {
    return Call<HRESULT(HTHEME, int, int, int, wchar_t*, int)>(kGetThemeFilename, E_FAIL, m_theme, part, state,
                                                               property, buffer, size);
}

COLORREF CUxTheme::GetThemeSysColor(int colourId) const {
    return Call<COLORREF(HTHEME, int)>(kGetThemeSysColor, COLORREF(0x00FFFFFF), m_theme, colourId);
}

wxBrush CUxTheme::GetThemeSysColorBrush(int colourId) const {
    return Call<wxBrush(HTHEME, int)>(kGetThemeSysColorBrush, wxBrush(), m_theme, colourId);
}

BOOL CUxTheme::GetThemeSysBool(int boolId) const {
    return Call<BOOL(HTHEME, int)>(kGetThemeSysBool, BOOL(FALSE), m_theme, boolId);
}

int CUxTheme::GetThemeSysSize(int sizeId) const { return Call<int(HTHEME, int)>(kGetThemeSysSize, 0, m_theme, sizeId); }

HRESULT CUxTheme::GetThemeSysFont(int fontId, wxFont* font) const {
    return Call<HRESULT(HTHEME, int, wxFont*)>(kGetThemeSysFont, E_FAIL, m_theme, fontId, font);
}

HRESULT CUxTheme::GetThemeSysString(int stringId, wchar_t* buffer, int size) const {
    return Call<HRESULT(HTHEME, int, wchar_t*, int)>(kGetThemeSysString, E_FAIL, m_theme, stringId, buffer, size);
}

HRESULT CUxTheme::GetThemeSysInt(int intId, int* value) const {
    return Call<HRESULT(HTHEME, int, int*)>(kGetThemeSysInt, E_FAIL, m_theme, intId, value);
}

HRESULT CUxTheme::SetWindowTheme(wxWindow* window, const wchar_t* appName, const wchar_t* classList) {
    using Sig = HRESULT(wxWindow*, const wchar_t*, const wchar_t*);
    return Call<Sig>(kSetWindowTheme, E_FAIL, window, appName, classList);
}

BOOL CUxTheme::IsThemeActive() { return Call<FlagSig>(kIsThemeActive, BOOL(FALSE)); }

BOOL CUxTheme::IsAppThemed() { return Call<FlagSig>(kIsAppThemed, BOOL(FALSE)); }

HTHEME CUxTheme::GetWindowTheme(wxWindow* window) {
    return Call<HTHEME(wxWindow*)>(kGetWindowTheme, HTHEME(nullptr), window);
}

HRESULT CUxTheme::EnableDialogTexture(wxWindow* window, DWORD flags) {
    return Call<HRESULT(wxWindow*, DWORD)>(kEnableThemeDialogTexture, E_FAIL, window, flags);
}

BOOL CUxTheme::IsThemeDialogTextureEnabled(wxWindow* window) {
    return Call<BOOL(wxWindow*)>(kIsThemeDialogTextureEnabled, BOOL(FALSE), window);
}

DWORD CUxTheme::GetThemeAppProperties() { return Call<DWORD()>(kGetThemeAppProperties, DWORD(0)); }

void CUxTheme::SetThemeAppProperties(DWORD flags) {
    if (const auto f = reinterpret_cast<void (*)(DWORD)>(Entry(kSetThemeAppProperties)))
        f(flags);
}

HRESULT CUxTheme::GetCurrentThemeName(wchar_t* name, int nameSize, wchar_t* colour, int colourSize, wchar_t* size,
                                      int sizeSize) {
    using Sig = HRESULT(wchar_t*, int, wchar_t*, int, wchar_t*, int);
    return Call<Sig>(kGetCurrentThemeName, E_FAIL, name, nameSize, colour, colourSize, size, sizeSize);
}

HRESULT CUxTheme::GetThemeDocumentationProperty(const wchar_t* themeName, const wchar_t* property, wchar_t* value,
                                                int size) {
    using Sig = HRESULT(const wchar_t*, const wchar_t*, wchar_t*, int);
    return Call<Sig>(kGetThemeDocumentationProperty, E_FAIL, themeName, property, value, size);
}

HRESULT CUxTheme::DrawThemeParentBackground(wxWindow* child, wxDC& dc, const wxRect* rect) {
    return Call<ParentBackgroundSig>(kDrawThemeParentBackground, E_FAIL, child, dc, rect);
}

HRESULT CUxTheme::EnableTheming(BOOL enable) { return Call<HRESULT(BOOL)>(kEnableTheming, E_FAIL, enable); }
