/*
 * Builds the slide show's control bar from a table of controls, paints it and passes its input on.
 * Clicks, pointer moves and slider moves go to m_model, which calls back through the bar's Show...
 * methods to reach the show, so decisions stay in the model and window work stays here. After a
 * command ApplyButtons copies the model's button states to the windows. Bar and icon buttons each
 * paint the same gradient, so a button blends into the bar. Closing is the one command after which
 * the bar must not be touched.
 */
#include "SlideShowUI/PlayControlBar.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/slider.h>

#include "Controls/IconImage.h"
#include "Controls/ResourceReaders.h"
#include "ControlsUI/SmallButtons.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "SlideShowUI/ShowWindows.h"
#include "SlideShowUI/SlideShow.h"

namespace {

// A COLORREF keeps red in its lowest byte: 0x030201 is red 1, green 2, blue 3. ToColorRef packs in
// the same order, so a colour survives the round trip.
wxColour ToColour(COLORREF c) { return wxColour(BYTE(c), BYTE(c >> 8), BYTE(c >> 16)); }
COLORREF ToColorRef(const wxColour& c) { return COLORREF(c.Red() | (c.Green() << 8) | (c.Blue() << 16)); }

// One tracker shared by all bars, made on first use. It is empty until SetMenuTracker fills it,
// and TrackJumpMenu then shows a real popup menu.
CPlayControlBar::MenuTracker& Tracker() {
    static CPlayControlBar::MenuTracker tracker;
    return tracker;
}

void LogBar(const char* what, int value) {
    if (test_events::Enabled()) test_events::Event("playbar").Add("what", what).Add("value", value);
}

}  // namespace

COLORREF PlayBarTopColour() { return ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)); }
COLORREF PlayBarBottomColour() { return ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW)); }

// ---- The icon button --------------------------------------------------------------------------

CCustomDrawButton::CCustomDrawButton(wxWindow* parent, int id, const wxRect& rect) {
    Create(parent, id, wxEmptyString, rect.GetPosition(), rect.GetSize());
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

// Keeps the icon as top-down rows of four bytes a pixel with no padding. m_icon is emptied before
// the checks, so after a failure the button has no icon and DrawItem paints just the gradient.
bool CCustomDrawButton::LoadIcon(UINT group) {
    std::vector<uint8_t> file;
    const auto image = LoadIconGroupImage(nullptr, group, kBarIconSize, kBarIconSize, file);
    m_icon.clear();
    // The copy below reads kBarIconSize rows of four-byte pixels. An image of another depth, with
    // too short a stride or with too few bytes, is refused here, so that the copy cannot read past
    // its end.
    if (!image || image->bitsPerPixel != 32 || image->colourStride < size_t(kBarIconSize) * 4 ||
        image->colour.size() < image->colourStride * kBarIconSize)
        return false;
    // The image's rows run bottom-up.
    m_icon.resize(size_t(kBarIconSize) * kBarIconSize * 4);
    for (int y = 0; y < kBarIconSize; ++y) {
        // Row 0 of m_icon comes from the last stored row, which turns the picture the right way
        // up. The stride may be longer than a row; the extra bytes are left behind.
        const uint8_t* row = image->colour.data() + image->colourStride * size_t(kBarIconSize - 1 - y);
        std::copy(row, row + kBarIconSize * 4, m_icon.begin() + std::ptrdiff_t(y) * kBarIconSize * 4);
    }
    return true;
}

// The bar's gradient at the button's place behind the icon, composed pixel by pixel with the
// premultiplied icon: the same at every bar width.
void CCustomDrawButton::DrawItem(wxDC& dc, const wxRect& rect, unsigned state) {
    const int w = rect.width, h = rect.height;
    if (w <= 0 || h <= 0) return;
    const int barHeight = GetParent() ? GetParent()->GetClientSize().y : kBarHeight;
    const COLORREF top = PlayBarTopColour(), bottom = PlayBarBottomColour();
    wxImage image(w, h, false);
    unsigned char* rgb = image.GetData();
    const int offset = GetPosition().y;
    for (int y = 0; y < h; ++y) {
        // The button's own y is added so that its rows continue the bar's gradient: in a button
        // placed at y 5, row 0 takes the colour of bar row 5. The height passed on is at least 1.
        const COLORREF c = PlayBarGradient(top, bottom, y + offset, std::max(barHeight, 1));
        for (int x = 0; x < w; ++x) {
            unsigned char* p = rgb + (size_t(y) * w + x) * 3;
            p[0] = BYTE(c), p[1] = BYTE(c >> 8), p[2] = BYTE(c >> 16);
        }
    }
    if (!m_icon.empty()) {
        // A fresh buffer for each draw, because the prepared pixels depend on whether the button
        // is disabled at that moment.
        std::vector<uint8_t> prepared(m_icon.size());
        PrepareIconPixels(m_icon.data(), kBarIconSize, kBarIconSize, (state & ODS_DISABLED) != 0, prepared.data());
        const POINT at = PlayBarIconOrigin(RECT{0, 0, w, h}, (state & ODS_SELECTED) != 0);
        for (int y = 0; y < kBarIconSize; ++y) {
            for (int x = 0; x < kBarIconSize; ++x) {
                const int tx = at.x + x, ty = at.y + y;
                // An icon larger than the button, or shifted partly out of it, is clipped here;
                // without this the write below would leave the image's memory.
                if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                const uint8_t* s = &prepared[(size_t(y) * kBarIconSize + x) * 4];
                unsigned char* d = rgb + (size_t(ty) * w + tx) * 3;
                // The icon stores blue, green, red, alpha while wxImage stores red, green, blue,
                // hence s[2] goes to d[0] and s[0] to d[2]. s[3] is the alpha for all three.
                d[0] = ComposeOver(s[2], s[3], d[0]);
                d[1] = ComposeOver(s[1], s[3], d[1]);
                d[2] = ComposeOver(s[0], s[3], d[2]);
            }
        }
    }
    dc.DrawBitmap(wxBitmap(image), rect.GetPosition());
}

// Draws the button into a bitmap through the same DrawItem as on the screen. A size of zero is
// raised to 1 for the bitmap, but DrawItem still gets the real size and then draws nothing.
wxBitmap CCustomDrawButton::Render(unsigned state) {
    const wxSize size = GetClientSize();
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1), 24);
    wxMemoryDC dc(bitmap);
    DrawItem(dc, wxRect(size), state);
    // The DC has to let go of the bitmap before the caller uses it.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// ---- The bar ----------------------------------------------------------------------------------

void CPlayControlBar::SetMenuTracker(MenuTracker tracker) { Tracker() = std::move(tracker); }

// The bar starts hidden and appears through SetBarShown. Children are made first, then
// ApplyButtons sets their states, then the handlers are bound, so no handler runs on a half-built
// bar.
CPlayControlBar::CPlayControlBar(wxWindow* showWindow, CSlideShow* show, int width) :
    wxWindow(showWindow, wxID_ANY, wxPoint(0, 0), wxSize(std::max(width, 1), kBarHeight),
             wxBORDER_NONE),
    m_show(show), m_showWindow(showWindow), m_model(*this) {
    Hide();
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // The caption's close button less the frame; a frame without decorations has no caption.
    const int captionW = std::max(wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, wxGetTopLevelParent(showWindow)) - 4, 18);
    for (const PlayBarControl& control : PlayBarControls()) {
        const wxRect rect(control.rect.left, control.rect.top, control.rect.right - control.rect.left,
                          control.rect.bottom - control.rect.top);
        const wxString tip(LoadResourceString(nullptr, UINT(control.tooltip)));
        if (control.id == kBarCloseId) {
            m_close = new CTitleBarButton;
            m_close->Create(this, kBarCloseId, rect.GetPosition(), wxSize(captionW, captionW));
            m_close->SetToolTip(tip);
        } else if (control.id == kBarSliderId) {
            m_slider = new wxSlider(this, kBarSliderId, 50, 0, 100, rect.GetPosition(),
                                    wxSize(rect.width, -1), wxSL_HORIZONTAL);
            // GTK draws no trough in a scale lower than the theme asks for: the slider keeps the
            // layout's place across, at its own height, centred in the bar.
            const int height = std::clamp(m_slider->GetBestSize().y, rect.height, kBarHeight);
            // The height lies between the layout's and the bar's. In a bar 40 high, a slider 30
            // high would start at y (40 - 30) / 2 = 5.
            m_slider->SetSize(rect.x, (kBarHeight - height) / 2, rect.width, height);
            m_slider->SetToolTip(tip);
            if (!m_showSlider) m_slider->Hide();
        } else {
            auto* button = new CCustomDrawButton(this, control.id, rect);
            button->LoadIcon(UINT(control.iconGroup));
            button->SetToolTip(tip);
            m_buttons.push_back(button);
        }
    }
    ApplyButtons();
    Bind(wxEVT_PAINT, &CPlayControlBar::OnPaint, this);
    Bind(wxEVT_SIZE, &CPlayControlBar::OnSize, this);
    Bind(wxEVT_BUTTON, &CPlayControlBar::OnButton, this);
    Bind(wxEVT_MOTION, &CPlayControlBar::OnMouseMove, this);
    Bind(wxEVT_SCROLL_CHANGED, &CPlayControlBar::OnSlider, this);
    Bind(wxEVT_SCROLL_THUMBTRACK, &CPlayControlBar::OnSlider, this);
    // Each tick only reports whether the pointer is over the bar; the model decides whether to
    // hide it.
    m_hideTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        const wxPoint mouse = wxGetMousePosition();
        m_model.HideCheck(GetScreenRect().Contains(mouse));
    });
    // The handler was bound after the window got its size, so it is called once by hand to put the
    // close button in its place.
    wxSizeEvent size(GetSize());
    OnSize(size);
}

// The timer's handler uses the model and this window, so it must not fire once they are going
// away.
CPlayControlBar::~CPlayControlBar() { m_hideTimer.Stop(); }

// Finds only the icon buttons. The slider and the close button are not in m_buttons, so their ids
// give null, as does an unknown id; callers test the result.
CCustomDrawButton* CPlayControlBar::Button(int id) const {
    for (CCustomDrawButton* button : m_buttons)
        if (button->GetId() == id) return button;
    return nullptr;
}

void CPlayControlBar::SetShowSlider(bool show) {
    m_showSlider = show;
    if (m_slider) m_slider->Show(show);
    // The labels beside the slider are painted by OnPaint, not by child windows, so the bar must
    // be repainted for them to come or go.
    Refresh();
}

void CPlayControlBar::SetSliderPosition(int position) {
    // Values outside the slider's range are pulled to its ends: 130 becomes 100.
    if (m_slider) m_slider->SetValue(std::clamp(position, 0, 100));
}

// Must follow a model command that can change the states, as the command methods below do. Play
// and pause are separate buttons that are shown or hidden, while stop stays visible and is only
// enabled or disabled.
void CPlayControlBar::ApplyButtons() {
    const CPlayBarModel::Buttons& state = m_model.ButtonStates();
    if (CCustomDrawButton* play = Button(kBarPlayId)) play->Show(state.playShown);
    if (CCustomDrawButton* pause = Button(kBarPauseId)) pause->Show(state.pauseShown);
    if (CCustomDrawButton* stop = Button(kBarStopId)) stop->Enable(state.stopEnabled);
}

void CPlayControlBar::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const COLORREF top = PlayBarTopColour(), bottom = PlayBarBottomColour();
    // One line for each pixel row covers the whole bar, which is needed because the paint
    // background style leaves the erasing to this handler. The top two rows are then painted over
    // as an edge.
    for (int y = 0; y < size.y; ++y) {
        dc.SetPen(wxPen(ToColour(PlayBarGradient(top, bottom, y, size.y))));
        dc.DrawLine(0, y, size.x, y);
    }
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawLine(0, 0, size.x, 0);
    dc.DrawLine(0, 1, size.x, 1);
    if (!m_showSlider || !m_slider) return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxRect slider = m_slider->GetRect();
    const wxString left(LoadResourceString(nullptr, kBarSliderLabelLeft));
    const wxString right(LoadResourceString(nullptr, kBarSliderLabelRight));
    const wxSize l = dc.GetTextExtent(left), r = dc.GetTextExtent(right);
    // The left label ends kBarLabelGap before the slider: with the slider at 100, a gap of 4 and
    // text 30 wide it starts at 66. GetRight is the last pixel inside the slider, hence the + 1
    // for the right label.
    dc.DrawText(left, slider.GetLeft() - kBarLabelGap - l.x, (size.y - l.y) / 2);
    dc.DrawText(right, slider.GetRight() + 1 + kBarLabelGap, (size.y - r.y) / 2);
}

void CPlayControlBar::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (!m_close) return;
    Refresh();
    const wxSize button = m_close->GetSize();
    // The close button follows the bar's width, unlike the other controls, which keep the place
    // given at construction.
    const POINT at = PlayBarClosePlace(GetClientSize().x, button.x, button.y);
    m_close->Move(at.x, at.y);
    m_close->Refresh();
}

// The model goes first, since ApplyButtons reads the state that the command leaves behind. Pause
// and stop work the same way.
void CPlayControlBar::PlayCommand(bool showBar) {
    m_model.PlayCommand(showBar);
    ApplyButtons();
}

void CPlayControlBar::PauseCommand(bool showBar) {
    m_model.PauseCommand(showBar);
    ApplyButtons();
}

void CPlayControlBar::StopCommand(bool reset, bool showBar) {
    m_model.StopCommand(reset, showBar);
    ApplyButtons();
}

void CPlayControlBar::OnButton(wxCommandEvent& event) {
    LogBar("command", event.GetId());
    // Button events travel up to the parent window, so one handler serves the bar's buttons and
    // the id tells them apart.
    const bool closes = event.GetId() == kBarCloseId;
    m_model.Command(event.GetId());
    // Close destroyed the show's window and this bar with it (later, by the toolkit).
    if (!closes) ApplyButtons();
}

void CPlayControlBar::OnMouseMove(wxMouseEvent& event) {
    event.Skip();
    // Screen coordinates, as in the hide timer's check. Mouse events do not travel up from child
    // windows, so this sees motion over the bare bar only.
    m_model.MouseMove(ClientToScreen(event.GetPosition()).x, ClientToScreen(event.GetPosition()).y);
}

void CPlayControlBar::OnSlider(wxScrollEvent& event) {
    event.Skip();
    // Bound both to the drag and to the finished change, so the model follows the thumb while it
    // moves and may be told the same position twice.
    if (event.GetId() == kBarSliderId) m_model.SliderMoved(event.GetPosition());
}

// ---- What the rules ask of the show and the window -------------------------------------------

bool CPlayControlBar::HasShow() { return m_show != nullptr && GetParent() != nullptr && !IsBeingDeleted(); }
// This and the calls below use m_show unchecked. It is null once ShowClose has run, so HasShow has
// to be asked first.
void CPlayControlBar::ShowPlay(BOOL resume) { m_show->Play(resume); }
void CPlayControlBar::ShowPause(BOOL pauseAudio) { m_show->Pause(pauseAudio); }
void CPlayControlBar::ShowStop(BOOL reset) { m_show->Stop(reset); }
void CPlayControlBar::ShowNext() { m_show->Next(); }
void CPlayControlBar::ShowPrevious() { m_show->Previous(); }
void CPlayControlBar::ShowGoTo(int position) { m_show->GoTo(position); }
bool CPlayControlBar::ShowIsPlaying() { return m_show->IsPlaying() != 0; }
void CPlayControlBar::ShowPlayList(StringTable& files) { m_show->GetPlayList(files); }
// The show's close destroys this bar: the rest of the command must not touch it.
void CPlayControlBar::ShowClose(ShowCloseReason reason) {
    CSlideShow* show = m_show;
    // Cleared before the close, so that HasShow already answers false to whatever arrives while
    // the show goes down. The local copy carries the call.
    m_show = nullptr;
    show->CloseFor(reason);
}
void CPlayControlBar::ShowSetMusicVolume(int volume) { m_show->SetMusicVolume(volume); }
void CPlayControlBar::ShowSetItemAudioVolume(int volume) { m_show->SetItemAudioVolume(volume); }
void CPlayControlBar::FocusShow() { FocusShowWindow(m_showWindow); }

void CPlayControlBar::ReportVisible(bool visible) {
    if (m_report) m_report(visible);
}

// Told both ways, with where Next is on the screen, so that a test outside the program sees the
// bar come and go and can press it.
void CPlayControlBar::SetBarShown(bool shown) {
    // Asking for the present state does nothing, so the test event is sent only on a real change.
    if (shown == IsShown()) return;
    Show(shown);
    if (shown) Raise();
    if (!test_events::Enabled()) return;
    test_events::Event event("playbar");
    event.Add("what", "shown").Add("value", shown ? 1 : 0);
    if (CCustomDrawButton* next = shown ? Button(kBarNextId) : nullptr) {
        const wxRect r = next->GetScreenRect();
        event.Add("next x", r.x + r.width / 2).Add("next y", r.y + r.height / 2);
    }
}

// The timer repeats until StopHideTimer, so a check that finds the pointer on the bar is followed
// by another. An interval of 0 or less becomes 1 ms.
void CPlayControlBar::StartHideTimer(int ms) { m_hideTimer.Start(std::max(ms, 1)); }
void CPlayControlBar::StopHideTimer() { m_hideTimer.Stop(); }

// Returns the chosen entry counted from 1, or 0 when the menu was dismissed. Menu ids are
// therefore the index plus 1, so the first entry cannot be taken for no choice.
int CPlayControlBar::TrackJumpMenu(const std::vector<std::wstring>& entries) {
    wxMenu menu;
    for (size_t i = 0; i < entries.size(); ++i) menu.Append(int(i + 1), wxString(entries[i]));
    CCustomDrawButton* jump = Button(kBarJumpId);
    const wxRect button = jump ? jump->GetRect() : wxRect(100, 5, 24, 24);
    // Upwards from 5 pixels above the button when the entries fit there, else from the screen's
    // top.
    const int itemHeight = std::max(wxSystemSettings::GetMetric(wxSYS_MENU_Y, this), 20);
    const wxPoint buttonOnScreen = ClientToScreen(button.GetPosition());
    // Positions are in the bar's own coordinates, so above the bar means negative. With the button
    // at y 5 and ten entries of 20, the menu starts at 5 - 5 - 200 = -200.
    wxPoint at(button.GetLeft(), button.GetTop() - 5 - int(entries.size()) * itemHeight);
    // If that button is at screen y 105, only 100 pixels are free for the 200 needed, so the menu
    // starts at screen y 0, which is -100 in the bar.
    if (int(entries.size()) * itemHeight > buttonOnScreen.y - 5) at.y = ScreenToClient(wxPoint(buttonOnScreen.x, 0)).y;
    LogBar("jumpmenu", int(entries.size()));
    int chosen;
    // A tracker that has been set takes the place of the popup, gets the same menu and position,
    // and must return an id in the same way.
    if (Tracker()) {
        chosen = Tracker()(this, menu, at);
    } else {
        chosen = GetPopupMenuSelectionFromUser(menu, at);
    }
    return chosen == wxID_NONE || chosen < 0 ? 0 : chosen;
}
