/*
 * Lays out the viewer's bottom strip by hand: three tool bars made from the tables below, with a
 * logarithmic zoom slider between the middle and the right one. Zoom travels both ways. A slider
 * change arrives as a control notification and leaves for the parent window as a whole percentage
 * in EVT_VIEWER_ZOOM_PERCENT, while SetZoom takes a factor back in and moves the thumb only when
 * it shows another percentage. Button commands do not pass through here; the strip only builds,
 * enables and hit-tests the buttons.
 */
#include "ViewerUI/ViewModeToolbar.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/dcclient.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/LumvueToolBar.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/ZoomSlider.h"
#include "Foundation/ResourceModule.h"
#include "Viewer/ZoomSteps.h"

wxDEFINE_EVENT(EVT_VIEWER_ZOOM_PERCENT, wxCommandEvent);

namespace {
constexpr int kListExtra = 24;

// One row of a button table. The command number is also the id under which the button's text is
// looked up in the resources, so changing it changes both; `text` is used only when that lookup
// gives nothing.
struct Button {
    int command;
    const char* icon;
    const wchar_t* text;
    bool check;
};
constexpr Button kMainButtons[] = {{1993, "go-previous-symbolic", L"Shows the previous picture\nPrevious", false},
                                   {1992, "go-next-symbolic", L"Shows the next picture\nNext", false},
                                   {2242, "view-fullscreen-symbolic", L"Full screen on or off\nFull Screen", true},
                                   {2349, "emblem-system-symbolic", L"Customize...", false}};
constexpr Button kMiddleButtons[] = {{2239, "zoom-out-symbolic", L"Zooms out one step\nZoom Out", false},
                                     {2238, "zoom-in-symbolic", L"Zooms in one step\nZoom In", false},
                                     {2254, "zoom-original-symbolic", L"Actual size\nActual Size", true},
                                     {2253, "zoom-fit-best-symbolic", L"Fit the picture\nFit Picture", true},
                                     {2302, "edit-find-symbolic", L"Zoom to...\nZoom To", false}};
constexpr Button kRightButtons[] = {{2371, "input-mouse-symbolic", L"Hand\nHand", true},
                                    {2372, "edit-select-all-symbolic", L"Select\nSelect", true},
                                    {2373, "system-search-symbolic", L"Zoom tool\nZoom Tool", true},
                                    {2160, "changes-prevent-symbolic", L"Pan lock\nPan Lock", true}};

// The array is taken by reference so that N is deduced from the table: adding a row to a table is
// enough to add a button. The bar is created as a child of `parent`, which destroys it.
template <size_t N>
CLumvueToolBar* MakeBar(wxWindow* parent, const Button (&buttons)[N]) {
    // The toolkit's window ids stop at 32767: the bars take ids of their own.
    auto* bar = new CLumvueToolBar(parent, wxID_ANY, wxAUI_TB_PLAIN_BACKGROUND | wxAUI_TB_HORZ_LAYOUT);
    for (const Button& b : buttons) {
        std::wstring text = LoadResourceString(nullptr, UINT(b.command));
        if (text.empty()) text = b.text;
        wxAuiToolBarItem* item =
            bar->AddCommand(b.command, wxArtProvider::GetBitmapBundle(b.icon, wxART_TOOLBAR, wxSize(16, 16)), text);
        // Toggling buttons must be given the check kind here, since AddCommand is not told about
        // it; a null item is tolerated and simply gets no kind.
        if (item && b.check) item->SetKind(wxITEM_CHECK);
    }
    // wxAuiToolBar works out its size from its items in Realize, so this has to follow the last
    // AddCommand; Layout and DoGetBestSize rely on that size.
    bar->Realize();
    return bar;
}
}  // namespace

// The bars and the slider are created before the handlers are bound, because Layout and
// ApplySchemeColours dereference all four without a test. A new child used by either must be
// created above the first Bind as well.
CViewModeToolbar::CViewModeToolbar(wxWindow* parent, const wxString& name, const ResourceModule* resources)
    : CLumvueDockingControlBar(parent, name) {
    const std::wstring title = LoadResourceString(nullptr, 21969);
    SetLabel(title.empty() ? wxString("View Mode Toolbar") : wxString(title));
    // With this style the system does not erase the background first, so the paint handler has to
    // fill the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_main = MakeBar(this, kMainButtons);
    m_middle = MakeBar(this, kMiddleButtons);
    m_right = MakeBar(this, kRightButtons);
    m_slider = new CZoomSlider(resources);
    m_slider->SetShowList(true);
    m_slider->SetLogarithmic(true);
    m_slider->SetRange(kViewModeSliderMin, kViewModeSliderMax, 100);
    // The slider's list is widened so that "10000%" shows whole beside its button.
    m_slider->Create(this, kViewModeSliderId, wxPoint(400, 0), m_slider->GetPreferredSize() + wxSize(kListExtra, 0));
    m_slider->SetName("ThumbSizeCtrl");
    m_slider->SetPosition(m_slider->PosFromZoom(100));
    if (wxWindow* list = m_slider->GetList()) list->SetSize(list->GetSize() + wxSize(kListExtra, 0));
    ApplySchemeColours();
    Bind(EVT_CONTROL_NOTIFY, &CViewModeToolbar::OnSliderChanged, this);
    Bind(wxEVT_PAINT, &CViewModeToolbar::OnEraseBackground, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        Layout();
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        e.Skip();
        ApplySchemeColours();
        Refresh();
    });
}

CViewModeToolbar::~CViewModeToolbar() = default;

// Pushes the current scheme colours into the strip and its children. They hold copies, so it runs
// once at construction and again on each system colour change; a repaint alone would keep the old
// colours.
void CViewModeToolbar::ApplySchemeColours() {
    SetBackgroundColour(UiColour(GetUiModeBarColor9()));
    for (CLumvueToolBar* bar : {m_main, m_middle, m_right}) bar->SetBackgroundColour(UiColour(GetUiModeBarColor9()));
    m_slider->SetBackgroundColor(GetUiModeBarColor9());
    m_slider->SetListBackgroundColor(GetUiPaneBackColor());
    m_slider->SetListTextColor(GetUiPaneTextColor());
    m_slider->SetTrackFillColor(GetUiPaneBackColor());
    m_slider->SetTrackBorderColor(GetUiPaneTextColor());
}

// Bound to the paint event in spite of its name. The wxPaintDC must be created in it for the
// update region to be validated.
void CViewModeToolbar::OnEraseBackground(wxPaintEvent&) {
    wxPaintDC dc(this);
    FillRectSolid(dc, wxRect(GetClientSize()), GetUiModeBarColor9());
}

// The widths add up and the tallest part sets the height. The slider contributes its actual size,
// not its preferred one, because it was created kListExtra wider than it prefers.
wxSize CViewModeToolbar::DoGetBestSize() const {
    int height = m_slider->GetSize().y;
    for (CLumvueToolBar* bar : {m_main, m_middle, m_right}) height = std::max(height, bar->GetBestSize().y);
    return wxSize(m_main->GetBestSize().x + m_middle->GetBestSize().x + m_right->GetBestSize().x +
                      m_slider->GetSize().x,
                  height);
}

// Places the parts from the right edge leftwards and gives the main bar what remains. With a
// client width of 1000, a right bar of 120, a slider of 200 and a middle bar of 150, they start at
// 880, 680 and 530, and the main bar gets 530. At a width of 400 the middle bar starts at -70 and
// the main bar is hidden.
bool CViewModeToolbar::Layout() {
    const wxSize client = GetClientSize();
    const wxSize right = m_right->GetBestSize(), middle = m_middle->GetBestSize(), slider = m_slider->GetSize();
    const int row = std::max({m_main->GetBestSize().y, slider.y, client.y});
    // The row is at least as high as the client area, so no offset is negative for the main bar or
    // the slider: a part 24 high in a row of 30 starts at 3.
    const auto centred = [row](int height) { return (row - height) / 2; };
    // From the right: a pane narrower than the parts gives the main bar no room, never a
    // different order.
    const int d = right.x, g = slider.x, c = middle.x, w = client.x;
    m_right->SetSize(w - d, centred(right.y), d, right.y);
    m_slider->SetSize(w - g - d, centred(slider.y), g, slider.y);
    m_middle->SetSize(w - g - d - c, centred(middle.y), c, middle.y);
    const int mainWidth = std::max(0, w - g - d - c);
    m_main->SetSize(0, centred(m_main->GetBestSize().y), mainWidth, m_main->GetBestSize().y);
    m_main->Show(mainWidth > 0);
    return true;
}

// Other messages and other senders are skipped on, so that handlers further along still see them.
// ProcessEvent runs synchronously: the parent has dealt with the new percentage before this
// returns.
void CViewModeToolbar::OnSliderChanged(CControlEvent& event) {
    if (event.Message() != CZoomSlider::kChangedMessage || event.Sender() != m_slider || !GetParent()) {
        event.Skip();
        return;
    }
    wxCommandEvent zoom(EVT_VIEWER_ZOOM_PERCENT, kViewerZoomPercentMessage);
    zoom.SetInt(m_slider->GetZoom());
    zoom.SetEventObject(this);
    GetParent()->GetEventHandler()->ProcessEvent(zoom);
}

void CViewModeToolbar::SetZoom(double factor) {
    // Several positions give one percentage: a position that already shows it stays, so that the
    // thumb never jumps back under the pointer while it is dragged.
    const int percent = ZoomPercentOf(factor);
    if (m_slider->GetZoom() == percent) return;
    const int position = m_slider->PosFromZoom(percent);
    // The second test drops the call when the percentage maps to the position the thumb already
    // has.
    if (position != m_slider->GetPos()) m_slider->SetPosition(position);
}

// The main bar and the slider are left as they are, so the previous, next, full screen and
// customize buttons do not follow this switch.
void CViewModeToolbar::EnableToolBars(bool enable) {
    m_middle->Enable(enable);
    m_right->Enable(enable);
}

bool CViewModeToolbar::IsCursorOverButton(int command) const {
    return m_main->IsCursorOnButton(command) || m_middle->IsCursorOnButton(command) || m_right->IsCursorOnButton(command);
}

// Moves the pointer only if it is already over that button, in whichever bar holds it; otherwise
// nothing happens.
void CViewModeToolbar::CentreCursorOnButton(int command) {
    for (CLumvueToolBar* bar : {m_main, m_middle, m_right})
        if (bar->IsCursorOnButton(command)) return bar->MoveCursorToButton(command);
}
