/*
 * Panel that holds the filter pages beneath a title strip and a strip of page tabs. CreateSheet
 * places the panel and OnInitDialog builds the strips, then the pages, then fits the strips to the
 * result. Page windows are created hidden, and their preset strips are put off until a page is
 * first shown. A click on a tab reaches the sheet as two events, one for leaving a page and one
 * for entering the next. Only a full-height sheet moves its contents when resized.
 */
#include "EditUI/TabFilterSheet.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "Chrome/UiColorScheme.h"
#include "Edit/FilterHostLayout.h"
#include "EditUI/SchemeBrushes.h"
#include "EditUI/TabFilterPage.h"
#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"

CTabFilterSheet::CTabFilterSheet(std::wstring name, const ResourceModule* module)
    : CFilterSheetBase(std::move(name), module) {}

CTabFilterSheet::~CTabFilterSheet() = default;

// A cast across two unrelated bases: it gives null for a null page or one that is not a window,
// which the callers test for.
wxWindow* CTabFilterSheet::WindowOf(CFilterPageBase* page) { return dynamic_cast<wxWindow*>(page); }

int CTabFilterSheet::CreateSheet(wxWindow* parent, wxWindow** window) {
    // The filter host dialog's placeholder gives the sheet its place, so that its strips are laid
    // out for the width it gets; any other parent is filled.
    const wxWindow* place = parent->FindWindow(filterhost::kSheetPlaceholder);
    // FindWindow also searches deeper levels, but GetRect is relative to the direct parent, so
    // only an immediate child of `parent` will do.
    const wxRect rect = place && place->GetParent() == parent ? place->GetRect() : wxRect(parent->GetClientSize());
    if (!wxPanel::Create(parent, kTemplateId, rect.GetPosition(), rect.GetSize(), wxTAB_TRAVERSAL | wxBORDER_NONE))
        return 0;
    OnInitDialog();
    // Written only on success; on failure the caller's variable stays as it was.
    if (window) *window = this;
    return 1;
}

void CTabFilterSheet::OnInitDialog() {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const EditorColorRecord& scheme = EditorColorRecord::Instance();
    SetBackgroundColour(m_themed ? SchemeColour(scheme.ColorD()) : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetForegroundColour(m_themed ? SchemeColour(scheme.TextColor()) : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    Bind(wxEVT_PAINT, &CTabFilterSheet::OnPaint, this);
    Bind(wxEVT_SIZE, &CTabFilterSheet::OnSize, this);

    const wxSize client = GetClientSize();
    // The height of 1 is provisional: the row height depends on the control's font, so the control
    // must exist before it can be asked.
    m_titleTab = new CTabCtrlTitle(this, kTitleTabId, wxPoint(4, 2), wxSize(client.x - 8, 1));
    const int row = m_titleTab->GetRowHeight();
    m_titleTab->SetSize(wxSize(client.x - 8, row + 2));
    // With a row of 24 the title strip runs from y = 2 to 28 and the page tabs start at 30, 28
    // high.
    m_tabs = new CTabCtrlSetGroupColors(this, kPageTabsId, wxPoint(0, row + 6), wxSize(client.x, row + 4));
    m_tabs->Bind(EVT_TAB_SELCHANGING, [this](wxCommandEvent&) { OnSelChanging(); });
    // The strip has stored the new index before it sends this event, so GetCurSel names the page
    // to show.
    m_tabs->Bind(EVT_TAB_SELCHANGE, [this](wxCommandEvent&) { OnSelChange(m_tabs->GetCurSel()); });

    // CreatePageWindow asks m_tabs for its display area, so the strip must exist before any page
    // window is made.
    InitialisePages();

    // The strip narrows to its tabs, centred.
    const int width = m_tabs->GetLayout().tabsWidth;
    const wxRect strip = m_tabs->GetRect();
    // In a client width of 400, tabs 198 wide give a strip 200 wide at x = 100.
    if (width < strip.width) m_tabs->SetSize((client.x - (width + 2)) / 2, strip.y, width + 2, strip.height);
    if (CFilterPageBase* page = GetCurrentPage()) m_titleTab->InsertItem(0, LimitTitle(page->GetTitle(0)));
    m_tabs->Show(GetPageCount() > 1);
    if (m_fullHeight && GetParent()) {
        const wxSize parent = GetParent()->GetClientSize();
        // OnSize, already bound, responds to this by stretching the tab strip from the left edge
        // again and placing the pages.
        SetSize(parent.x, parent.y - kFullHeightMargin);
    }
    m_tabs->Raise();
    m_titleTab->SetMinTabWidth(GetClientSize().x - 13);
    if (m_fullHeight) m_titleTab->Hide();
    SelectLastUsedTab();
    m_tabs->SetThemed(m_themed);
    // Replaces the colour the strip's constructor chose, so that it blends with the themed
    // background of the sheet.
    m_tabs->m_tabColour = scheme.ColorD();
    // Arial where it is installed, else the GUI font's own face.
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    wxFont arial = font;
    // Tried on a copy, so that the GUI font stays usable when the face is missing.
    if (arial.SetFaceName("Arial") && arial.IsOk()) font = arial;
    font.SetPixelSize(wxSize(0, 18));
    font.SetWeight(wxFONTWEIGHT_BOLD);
    m_titleFont = font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
    m_titleTab->SetFont(m_titleFont);
    // Same width as before, but the call lays the strip out again and so measures the title in its
    // new font.
    m_titleTab->SetMinTabWidth(GetClientSize().x - 13);
}

void CTabFilterSheet::CreatePageWindow(CFilterPageBase* page) {
    auto* tabPage = dynamic_cast<CTabFilterPage*>(page);
    // Must come before the window is created, as CreatePanel would otherwise build the preset
    // strip at once.
    if (tabPage) tabPage->DeferPresetStrip();
    page->CreatePage(this);
    wxWindow* window = WindowOf(page);
    if (!window) return;
    // For a 300 by 400 client area and a row of 24, AdjustRect gives (4, 26, 296, 396), and a
    // single page lands at (7, 26) with size 285 by 370. With several pages, top and bottom shift
    // alike, so the page moves down without changing size.
    RECT r{0, 0, GetClientSize().x, GetClientSize().y};
    m_tabs->AdjustRect(&r);
    r.left = 7;
    r.right -= 4;
    if (GetPageCount() > 1) r.top += kPageTabsShift, r.bottom += kPageTabsShift;
    window->SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
    window->Hide();
    CTabFilterPage::EnableDialogTexture(window, 6);
}

void CTabFilterSheet::ShowPageWindow(CFilterPageBase* page, bool show) {
    if (show)
        if (auto* tabPage = dynamic_cast<CTabFilterPage*>(page)) tabPage->EnsurePresetStrip();
    if (wxWindow* window = WindowOf(page)) window->Show(show);
}

void CTabFilterSheet::LoadPageAccelerators(CFilterPageBase* page, int resourceId) {
    if (auto* tabPage = dynamic_cast<CTabFilterPage*>(page)) tabPage->LoadAccelerators(resourceId);
}

void CTabFilterSheet::RedrawHostFrame() {
    if (!m_host) return;
    if (auto* frame = static_cast<wxWindow*>(m_host->GetOwnerFrame())) frame->Refresh(false);
}

void CTabFilterSheet::ShowPageTitle(const std::wstring& title) {
    // While the title strip is still empty its text is left alone, but the page is reported all
    // the same.
    if (m_titleTab && m_titleTab->GetItemCount() == 1) m_titleTab->SetItemText(0, title);
    NoteShownPage(title);
}

void CTabFilterSheet::NoteShownPage(const std::wstring& title) const {
    // Which tab a program test finds chosen, and where each tab is on the frame.
    if (!test_events::Enabled()) return;
    std::string places;
    wxWindow* top = m_tabs ? wxGetTopLevelParent(m_tabs) : nullptr;
    for (int i = 0; top && i < m_tabs->GetItemCount(); ++i) {
        RECT r{};
        if (!m_tabs->GetItemRect(i, &r)) continue;
        // The centre of the tab, relative to the top-level window: a tab from (10, 0) to (60, 24)
        // in a strip 100 right of and 40 below the frame's corner is noted as "135,52".
        const wxPoint at = m_tabs->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)) - top->GetScreenPosition();
        places += (places.empty() ? "" : " ") + std::to_string(at.x) + "," + std::to_string(at.y);
    }
    test_events::Event("filter page shown")
        .Add("sheet", win::WideToUtf8(m_name))
        .Add("tab", GetTabSelection())
        .Add("title", win::WideToUtf8(title))
        .Add("tabs", places);
}

// May be called before the strips exist; OnInitDialog then reads the stored flag.
void CTabFilterSheet::SetThemed(int themed) {
    m_themed = themed;
    if (m_tabs) m_tabs->SetThemed(themed);
    if (m_titleTab) m_titleTab->SetThemed(themed);
}

// Only a full-height sheet follows its size: the strip takes the client area and the pages
// its display part, less 8 pixels on the right.
void CTabFilterSheet::OnSize(wxSizeEvent& event) {
    event.Skip();
    // Size events can arrive before OnInitDialog has made the strip.
    if (!m_fullHeight || !m_tabs) return;
    const wxSize client = GetClientSize();
    // From the left edge: the strip was centred over its tabs when the sheet was built, and the
    // pages, placed from its origin, would reach past the sheet's right edge.
    m_tabs->SetSize(0, m_tabs->GetPosition().y, client.x, client.y);
    RECT r{0, 0, client.x, client.y};
    m_tabs->AdjustRect(&r);
    const wxPoint origin = m_tabs->GetPosition();
    for (CFilterPageBase* page : m_pages)
        if (wxWindow* window = WindowOf(page))
            window->SetSize(origin.x + r.left, origin.y + r.top, r.right - r.left - 8, r.bottom - r.top);
}

// The leftmost 5 pixels in the face colour; the rest in the sheet's own.
void CTabFilterSheet::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    // Covers the whole client area first, as the buffered paint has no erased background to rely
    // on.
    dc.DrawRectangle(0, 0, client.x, client.y);
    dc.SetBrush(m_themed ? CSchemeBrushes::Instance().Face() : wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(0, 0, 5, client.y);
}
