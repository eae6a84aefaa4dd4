#include "ChromeUI/ModeBar.h"

#include <cwchar>

#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>

#include "Chrome/UiColorScheme.h"
#include "Foundation/ResourceModule.h"

namespace {
// The tips of the buttons while their frame keeps them off: the online mode comes with an online
// frame, which this program does not offer; the other modes say nothing.
constexpr std::array<UINT, CModeBar::kButtonCount> kUnavailableTipIds = {0, 0, 0, 30456};
}  // namespace

CModeBar::CModeBar(wxWindow* parent, wxWindowID id)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    // The buttons cover the bar; it never paints or erases.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { wxPaintDC validate(this); });
    for (int i = 0; i < kButtonCount; ++i) {
        auto* button = new CModeSwitchingButton;
        button->Create(this, kButtonIds[size_t(i)], wxString(LoadResourceString(nullptr, kCaptionIds[size_t(i)])),
                       wxPoint(0, 0), wxSize(0, 0));
        m_buttons[size_t(i)] = button;
    }
    SetHorizontalMargin(20);
    SetVerticalMargin(5);
    ApplyFont();
    ApplyColors();
    Bind(wxEVT_BUTTON, &CModeBar::OnButton, this, kButtonIds.front(), kButtonIds.back());
    Bind(wxEVT_UPDATE_UI, &CModeBar::OnUpdateButton, this, kButtonIds.front(), kButtonIds.back());
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayOutButtons();
        event.Skip();
    });
    LayOutButtons();
}

CModeBar::~CModeBar() {
    // Online first, manage last.
    for (int i = kButtonCount - 1; i >= 0; --i) delete m_buttons[size_t(i)];
}

void CModeBar::SetMode(int mode) {
    m_mode = mode;
    for (CModeSwitchingButton* button : m_buttons) button->SetSelected(0);
    if (mode >= 0 && mode < kButtonCount) m_buttons[size_t(mode)]->SetSelected(1);
}

RECT CModeBar::GetBarSize() const {
    RECT bar{0, 0, 0, 0};
    for (const CModeSwitchingButton* button : m_buttons) {
        const RECT ideal = button->GetIdealRect();
        bar.right += ideal.right - ideal.left;
    }
    const RECT manage = m_buttons[0]->GetIdealRect();
    bar.bottom = manage.bottom - manage.top;
    return bar;
}

int CModeBar::GetBarWidth() const {
    const RECT bar = GetBarSize();
    return bar.right - bar.left;
}

void CModeBar::ApplyColors() {
    // Entries 168 to 178, then the caption colour 167, as opaque ARGB.
    std::array<uint32_t, CModeSwitchingButton::ColourCount> colours{};
    for (int i = 0; i < CModeSwitchingButton::ColourCount; ++i) {
        const COLORREF c = GetUiColorEntry(i + 1 < CModeSwitchingButton::ColourCount ? 168 + i : 167);
        colours[size_t(i)] = 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
    }
    for (CModeSwitchingButton* button : m_buttons) button->SetColors(colours);
}

LOGFONTW CModeBar::CaptionFont(int verticalDpi) {
    LOGFONTW font;
    font.lfHeight = LONG(-12 * verticalDpi / 72);
    font.lfCharSet = 1;
    font.lfOutPrecision = 4;
    // The desktop's own face stands where no such font as the classic one is installed.
    const wxString face = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName();
    std::wcsncpy(font.lfFaceName, face.wc_str(), std::size(font.lfFaceName) - 1);
    return font;
}

void CModeBar::ApplyFont() {
    const LOGFONTW font = CaptionFont(wxScreenDC().GetPPI().y);
    for (CModeSwitchingButton* button : m_buttons) button->SetFont(font);
    LayOutButtons();
    InvalidateBestSize();
}

void CModeBar::SetHorizontalMargin(int pixels) {
    m_horizontalMargin = pixels;
    for (CModeSwitchingButton* button : m_buttons) button->SetHorizontalPadding(pixels);
    InvalidateBestSize();
}

void CModeBar::SetVerticalMargin(int pixels) {
    m_verticalMargin = pixels;
    for (CModeSwitchingButton* button : m_buttons) button->SetVerticalPadding(pixels);
    InvalidateBestSize();
}

void CModeBar::LayOutButtons() {
    const RECT manage = m_buttons[0]->GetIdealRect();
    const int height = manage.bottom - manage.top;
    int x = 0;
    for (CModeSwitchingButton* button : m_buttons) {
        const RECT ideal = button->GetIdealRect();
        const int width = ideal.right - ideal.left;
        button->SetSize(x, 0, width, height);
        button->Show();
        x += width;
    }
}

wxSize CModeBar::DoGetBestSize() const {
    const RECT bar = GetBarSize();
    return wxSize(bar.right - bar.left, bar.bottom - bar.top);
}

void CModeBar::OnButton(wxCommandEvent& event) {
    const int index = event.GetId() - kButtonIds.front();
    wxCommandEvent command(wxEVT_MENU, kModeBrowseCommand + index);
    command.SetEventObject(this);
    if (wxWindow* frame = wxGetTopLevelParent(this)) frame->GetEventHandler()->ProcessEvent(command);
}

void CModeBar::OnUpdateButton(wxUpdateUIEvent& event) {
    // The frame decides whether a mode can be entered, by the mode command's own id.
    wxWindow* frame = wxGetTopLevelParent(this);
    if (!frame) return;
    wxUpdateUIEvent ask(kModeBrowseCommand + event.GetId() - kButtonIds.front());
    ask.SetEventObject(this);
    if (!frame->GetEventHandler()->ProcessEvent(ask) || !ask.GetSetEnabled()) return;
    event.Enable(ask.GetEnabled());
    // A button turned off says why in its tip, so that a click that does nothing is explained.
    const size_t index = size_t(event.GetId() - kButtonIds.front());
    const UINT why = ask.GetEnabled() ? 0 : kUnavailableTipIds[index];
    const wxString tip = why ? wxString(LoadResourceString(nullptr, why)) : wxString();
    if (wxWindow* button = FindWindow(event.GetId()); button && button->GetToolTipText() != tip) button->SetToolTip(tip);
}
