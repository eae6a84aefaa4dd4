#include "FileListUI/AFLTOCPane.h"

#include <gtk/gtk.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ControlEvents.h"
#include "FileList/WrapperLayout.h"
#include "BrowserNavigationUI/SelectiveBrowsingPane.h"
#include "Foundation/ResourceModule.h"

namespace {

constexpr int kChosenMessage = 0x0400 + 11;

// Whether the pointer is over `window`, asked of the window itself: this works where the
// pointer's place on the screen is unknown (Wayland).
bool PointerOver(wxWindow* window) {
    GdkWindow* drawing = window->GTKGetDrawingWindow();
    if (!drawing) return false;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(drawing));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return false;
    int x = 0, y = 0;
    gdk_window_get_device_position(drawing, pointer, &x, &y, nullptr);
    const wxSize size = window->GetClientSize();
    return x >= 0 && y >= 0 && x < size.x && y < size.y;
}

}  // namespace

CAFLTOCPane::CAFLTOCPane(wxWindow* wrapper, wxWindow* list, std::wstring keyPath, std::function<void(int)> jump)
    : CBasePane(wrapper, list), m_wrapper(wrapper), m_keyPath(std::move(keyPath)), m_jump(std::move(jump)),
      m_slide(*this, *this) {
    SetId(kId);
    SetName("AFLTOCPane");
    for (int i = 0; i < 4; ++i) m_timers[i].SetOwner(this, TocPaneSlide::kWatchClosed + i);
    const TocPaneSettings settings = ReadTocPaneSettings(m_keyPath);
    m_slide.SetPinnedWidth(settings.width);
    m_slide.SetAutoHide(settings.autoHide);
    SetWidth(settings.width);
    m_info = new CSelectiveBrowsingInfoPane(this, kInfoPaneId);
    m_info->SetText(wxString(LoadResourceString(nullptr, kCaptionString)));
    m_info->Show();
    m_toc = new CTOCListBox(this, this, this);
    m_toc->SetSize(0, 0, 10, 10);
    ApplyColors();
    // Bound after the base's handlers, so these run first: the sliding is the pane's own.
    Bind(wxEVT_SIZE, &CAFLTOCPane::OnSize, this);
    Bind(wxEVT_MOTION, &CAFLTOCPane::OnMotion, this);
    // The grip dragged to a new width: the wrapper lays the area out again once the base has
    // taken the width.
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        e.Skip();
        CallAfter([this] {
            m_slide.SetPinnedWidth(GetWidth());
            m_wrapper->SendSizeEvent();
        });
    });
    Bind(wxEVT_TIMER, &CAFLTOCPane::OnTimer, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        ApplyColors();
        e.Skip();
    });
    Bind(EVT_CONTROL_NOTIFY, &CAFLTOCPane::OnNotify, this);
    Hide();
}

CAFLTOCPane::~CAFLTOCPane() {
    m_testTimers = nullptr;  // a test's clock may be gone already
    for (wxTimer& t : m_timers) t.Stop();
    // The pinned width, not the strip the pane may be closed to.
    WriteTocPaneSettings(m_keyPath, {GetWidth(), m_slide.IsAutoHide()});
}

int CAFLTOCPane::GetReservedWidth() const {
    if (!IsWanted()) return 0;
    return m_slide.IsAutoHide() ? kCollapsedPaneWidth : GetWidth();
}

void CAFLTOCPane::SetAutoHideOn(bool on) {
    m_slide.SetAutoHide(on);
    m_wrapper->SendSizeEvent();
}

void CAFLTOCPane::SetTestHooks(ISliderTimers* timers, std::function<bool()> pointerInside) {
    m_testTimers = timers;
    m_pointerInside = std::move(pointerInside);
}

bool CAFLTOCPane::IsCursorInside() { return m_pointerInside ? m_pointerInside() : PointerOver(this); }

void CAFLTOCPane::MoveRightEdge(int width) {
    wxRect rect = GetRect();
    rect.width = width;
    SetSize(rect);
    Raise();  // over the list while it is open
}

void CAFLTOCPane::RelayoutOwner() { m_wrapper->SendSizeEvent(); }

void CAFLTOCPane::Start(int id, int milliseconds) {
    if (m_testTimers) return m_testTimers->Start(id, milliseconds);
    if (id >= 1 && id <= 4) m_timers[id - 1].Start(milliseconds);
}

void CAFLTOCPane::Stop(int id) {
    if (m_testTimers) return m_testTimers->Stop(id);
    if (id >= 1 && id <= 4) m_timers[id - 1].Stop();
}

void CAFLTOCPane::GetTocCountFormats(std::wstring& plural, std::wstring& singular) {
    plural = L"%d files";
    singular = L"%d file";
}

void CAFLTOCPane::RefreshInfo() {
    if (m_info) m_info->Refresh();
}

void CAFLTOCPane::ResizeToc() {
    if (!m_toc) return;
    const wxSize size = m_toc->GetClientSize();
    m_toc->SetClientSize(size);
}

void CAFLTOCPane::ApplyColors() {
    if (!m_toc) return;
    m_toc->SetBackColor(GetUiColorEntry(70));
    m_toc->SetTextColor(GetUiColorEntry(71));
    m_toc->SetHotTextColor(GetUiColorEntry(72));
    m_toc->SetRangeColor(GetUiColorEntry(73));
    m_toc->Refresh();
}

void CAFLTOCPane::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (!m_info) return;
    const wxSize size = event.GetSize();
    const int width = std::max(size.x - kCollapsedPaneWidth, 0);
    SetGripRect(wxRect(width, 0, kCollapsedPaneWidth, size.y));
    m_info->SetSize(0, 0, width, std::min(kInfoHeight, size.y));
    m_toc->SetSize(0, kInfoHeight, width, std::max(size.y - kInfoHeight, 0));
    // Only the open pane shows its contents; the strip is the grip alone.
    const bool open = width > 0;
    m_info->Show(open);
    m_toc->Show(open);
}

void CAFLTOCPane::OnMotion(wxMouseEvent& event) {
    m_slide.SetPinnedWidth(GetWidth());
    m_slide.OnPointerOver();
    event.Skip();
}

void CAFLTOCPane::OnTimer(wxTimerEvent& event) {
    m_slide.SetPinnedWidth(GetWidth());
    const wxTimer* timer = &event.GetTimer();
    if (timer >= &m_timers[0] && timer <= &m_timers[3]) return m_slide.OnTimer(event.GetId());
    // The base's own sliding timers (its grip hover, a click on the grip, its auto-hide switch):
    // the pane slides by its own rules, so they stop here; a hover or a click starts the watch.
    event.GetTimer().Stop();
    if (event.GetId() == TocPaneSlide::kWatchClosed || event.GetId() == TocPaneSlide::kOpening)
        m_slide.OnPointerOver();
}

void CAFLTOCPane::OnNotify(CControlEvent& event) {
    if (event.Message() == kChosenMessage && m_jump) m_jump(int(event.First()));
}
