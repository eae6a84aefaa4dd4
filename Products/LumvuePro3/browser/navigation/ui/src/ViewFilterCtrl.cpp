/*
 * Runs the strip that shows the current view filter, either as a path box with an optional quick
 * search or, for a combined filter, as a bold caption painted on the strip itself.
 * UpdateFromFilter chooses between the two, and a non-empty m_caption marks the caption state for
 * painting and layout alike. Create has to succeed before updates take effect, since they need the
 * path box. Shutdown saves the path history and drops the links to browser and filter, after which
 * updates and clicks find nothing to act on.
 */
#include "BrowserNavigationUI/ViewFilterCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "Browser/IBrowser.h"
#include "BrowserNavigation/FilterStrip.h"
#include "BrowserNavigationUI/PathBox.h"
#include "BrowserNavigationUI/QuickSearch.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/DrawingHelpers.h"
#include "Data/DirEntry.h"
#include "Foundation/ItemIdList.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Win/TextCodec.h"

namespace {

constexpr UINT kButtonText = 1069;
constexpr int kCaptionLeft = 25;

wxRect ToRect(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// What the strip now tells the user, for a test that watches the program from outside.
void ReportCaption(const std::wstring& text, int32_t mode, bool drawn) {
    test_events::Event("caption shown").Add("text", win::WideToUtf8(text)).Add("mode", int(mode)).Add("drawn", drawn);
}

}  // namespace

CViewFilterCtrl::CViewFilterCtrl(CViewFilter* filter, IBrowser* browser) : m_filter(filter), m_browser(browser) {}

CViewFilterCtrl::~CViewFilterCtrl() = default;

bool CViewFilterCtrl::Create(wxWindow* parent, wxWindowID id) {
    if (!wxWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE))
        return false;
    SetName("View Filter");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Stays true without a browser or options, so the quick search is shown by default.
    bool quickSearch = true;
    if (COptions* options = m_browser ? m_browser->GetOptions() : nullptr) {
        const auto browser = options->GetBrowserOptions();
        // The lock is a temporary, held for this one read.
        quickSearch = browser.Lock()->m_showSimpleSearch != 0;
    }
    if (quickSearch) {
        m_quickSearch = new CQuickSearch(m_browser);
        // A failure here leaves m_pathBox unset, which is why the other methods test it before
        // use.
        if (!m_quickSearch->Create(this, kQuickSearchId)) return false;
        m_quickSearch->SetName("Quick Search");
    }
    m_pathBox = new CPathBox(m_browser);
    if (!m_pathBox->Create(this, kPathBoxId)) return false;
    m_pathBox->SetName("Path Box");
    m_button = new wxButton(this, kButtonId, wxString(LoadResourceString(nullptr, kButtonText)));
    // Hidden until ShowFilterButton asks for it.
    m_button->Hide();
    m_button->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // Measured after the font is set, since the extent depends on it; 10 pixels are added around
    // the label.
    m_buttonWidth = m_button->GetTextExtent(m_button->GetLabel()).x + 10;
    m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The frame is looked up at the click, so after Shutdown the button does nothing.
        // Otherwise its press reaches the frame as a menu command.
        if (wxWindow* frame = m_browser ? m_browser->GetFrameWnd() : nullptr) {
            wxCommandEvent command(wxEVT_MENU, kButtonCommand);
            command.SetEventObject(frame);
            frame->GetEventHandler()->ProcessEvent(command);
        }
    });
    Bind(wxEVT_PAINT, &CViewFilterCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayoutChildren();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        event.Skip();
        // A click on the bare strip takes the focus out of the path box.
        if (wxWindow* frame = m_browser ? m_browser->GetFrameWnd() : nullptr) frame->SetFocus();
        Refresh();
    });
    return true;
}

wxSize CViewFilterCtrl::DoGetBestClientSize() const {
    // The width of -1 leaves that dimension open; the height follows the path box.
    return wxSize(-1, m_pathBox ? m_pathBox->GetHeight() : 0);
}

int CViewFilterCtrl::GetDesiredHeight() const { return (m_pathBox ? m_pathBox->GetHeight() : 0) + 6; }

bool CViewFilterCtrl::HasFocus() {
    // The focus may sit on a window inside the path box, so the parents are searched upwards from
    // it.
    for (const wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == m_pathBox) return true;
    return m_quickSearch && m_quickSearch->HasFocus();
}

void CViewFilterCtrl::LayoutChildren() {
    if (!m_pathBox) return;
    const int width = GetClientSize().x;
    // Kept for OnPaint, which compares it with the current prompt width. Storing the new width
    // here stops the next paint from posting another layout.
    m_laidOutPromptWidth = m_quickSearch ? m_quickSearch->GetPromptWidth() : 0;
    const FilterStripLayout layout = LayoutFilterStrip(width, m_pathBox->GetHeight(), m_quickSearch != nullptr, m_buttonShown,
                                                       m_buttonWidth, m_laidOutPromptWidth);
    m_pathBox->SetSize(ToRect(layout.pathBox));
    if (m_quickSearch) {
        // A strip too narrow for both leaves the quick search box out.
        const wxRect quick = ToRect(layout.quickSearch);
        // With a height of 24 the box needs more than 48 pixels: 49 fits, 48 does not.
        const bool fits = quick.width > 2 * quick.height;
        // While a caption is shown the box stays hidden even if there is room for it.
        m_quickSearch->Show(fits && m_caption.empty());
        if (fits) m_quickSearch->SetSize(quick);
    }
    if (m_buttonShown) m_button->SetSize(ToRect(layout.button));
}

void CViewFilterCtrl::Shutdown() {
    if (m_pathBox) {
        // Saved before the path box loses its browser.
        m_pathBox->SaveHistory();
        m_pathBox->DetachBrowser();
    }
    if (m_quickSearch) m_quickSearch->DetachBrowser();
    m_browser = nullptr;
    m_filter = nullptr;
}

void CViewFilterCtrl::ShowFilterButton(bool show) {
    m_buttonShown = show;
    // The flag may be set before Create has made the button.
    if (m_button) m_button->Show(show);
    LayoutChildren();
}

void CViewFilterCtrl::UpdateFromFilter() {
    if (!m_pathBox || !m_filter) return;
    if (m_filter->IsCombined()) {
        m_pathBox->Hide();
        if (m_quickSearch) m_quickSearch->Hide();
        m_filter->GetCaption(m_caption);
        SetToolTip(wxString(FilterTipText(m_caption)));
        Refresh();
        ReportCaption(m_caption, m_filter->GetMode(), true);
        return;
    }
    // Cleared before LayoutChildren, which keeps the quick search hidden as long as a caption is
    // set.
    m_caption.clear();
    UnsetToolTip();
    m_pathBox->Show();
    LayoutChildren();
    std::wstring text;
    int32_t icon = -1;
    m_filter->GetCaption(text, &icon);
    m_pathBox->LoadHistory();  // once, when the frame has its data
    std::vector<uint8_t> list;
    // One folder: the caption is its path (a shortcut's target's) with its icon, and the
    // history entry keeps the place that path names.
    if (m_filter->GetMode() == kModeFolders && m_filter->GetFolderCount() == 1 && !text.empty()) {
        // A path that yields no item list leaves the bytes empty, and the box is then given the
        // text and icon alone.
        if (LPITEMIDLIST ids = GetItemIdListFromPath(text.c_str())) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(ids);
            // Copied before the list is freed, as the box is handed bytes of its own.
            list.assign(bytes, bytes + GetItemIdListSize(ids));
            FreeItemIdList(ids);
        }
    }
    // A refresh that names the same place again (the folder tree's, after a card came or went)
    // leaves the box alone while the user types there: it would take back what was typed.
    ShownPath shown{text, m_filter->GetMode(), icon, list};
    bool typing = false;
    for (const wxWindow* w = wxWindow::FindFocus(); w && !typing; w = w->GetParent()) typing = w == m_pathBox;
    // The path is left alone just when the user is typing and text, mode, icon and bytes all equal
    // what was last set. Typing while the filter moves to another folder therefore still replaces
    // the text.
    if (!typing || !m_shownPath || *m_shownPath != shown) {
        m_pathBox->SetPath(text, shown.mode, icon, list);
        // Moved from after SetPath has used its mode.
        m_shownPath = std::move(shown);
    }
    Refresh();
    ReportCaption(text, m_filter->GetMode(), false);
}

void CViewFilterCtrl::PaintTo(wxDC& dc) {
    const wxRect client(GetClientSize());
    DrawGradientFill(dc, client, UiColour(GetUiPaneBackColor()), UiColour(GetUiPaneGradientColor()), false, false);
    // Without a caption the children show the state, and the strip is just their background.
    if (m_caption.empty()) return;
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(font);
    dc.SetTextForeground(UiColour(GetUiPaneTextColor()));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // With a client width of 400 and a button of 80, the text ends at 314 and, starting at 25, is
    // 289 wide.
    const int right = m_buttonShown ? client.width - m_buttonWidth - 6 : client.width;
    const wxRect text(kCaptionLeft, 0, std::max(0, right - kCaptionLeft), client.height);
    // Measured with the bold font already set on the context; with another font the cut would fall
    // in the wrong place.
    const wxString shown = wxControl::Ellipsize(wxString(m_caption), dc, wxELLIPSIZE_END, text.width);
    dc.DrawLabel(shown, text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

void CViewFilterCtrl::OnPaint(wxPaintEvent&) {
    // Needs the paint background style that Create sets.
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
    // The quick search's entry measures its prompt with its real padding only once it is on
    // screen: the strip is laid out again then, or its split would wait for the next resize.
    if (m_quickSearch && m_quickSearch->GetPromptWidth() != m_laidOutPromptWidth)
        CallAfter([this] { LayoutChildren(); });
}
