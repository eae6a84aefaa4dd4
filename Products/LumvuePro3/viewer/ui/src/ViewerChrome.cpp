// The viewer frame's status bar with its date, progress and pixel panes, the title, and the
// panes' closing and visibility (full screen, the bars and the background are ViewerChromeGroup's).
#include <algorithm>
#include <array>
#include <filesystem>

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/display.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DirEntry.h"
#include "Data/IconRef.h"
#include "Data/ItemQueries.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowPlacement.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "PropertiesUI/PropertyBar2.h"
#include "ViewerPanes/PaneRules.h"
#include "ViewerPanesUI/HistogramBar.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerPanesUI/MagnifyBar.h"
#include "ViewerPanesUI/PageView.h"
#include "ViewerPanesUI/PlugInView.h"
#include "ViewerPanesUI/SurveyBar.h"
#include "ViewerUI/ViewModeToolbar.h"
#include "ViewerUI/RawProcessFileList.h"
#include "ViewerUI/ViewerThumbnailListWrapper.h"
#include "ViewerUI/Viewer.h"
#include "ImageLib/DIB.h"
#include "Win/WinTime.h"
#include "Win/WidePath.h"

namespace {
constexpr const char* kBottomToolbarName = "Bottom Toolbar";
constexpr int kStatusDateMs = 300;
constexpr unsigned kNoDateString = 860;
constexpr unsigned kDateLabelStrings[] = {17059, 17060, 17061, 17074, 861};
constexpr unsigned kColourLabelStrings[] = {756, 757, 758};

std::wstring Text(unsigned id, const wchar_t* fallback) {
    std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? fallback : text;
}
}  // namespace

// ---- Bars ------------------------------------------------------------------------------------

bool Viewer::PaneShown(wxWindow* pane) const {
    return pane && const_cast<wxAuiManager&>(m_manager).GetPane(pane).IsOk() &&
           const_cast<wxAuiManager&>(m_manager).GetPane(pane).IsShown();
}

bool Viewer::OnPaneClosed(wxWindow* pane) {
    if (pane && pane == m_wndViewModeToolbar && m_pOptions) m_pOptions->GetViewerOptions().Lock()->SetPaneVisible(kBarToolbar, 0);
    if (pane && pane == m_wndPageView) m_wndPageView->OnPaneClosed();
    return true;
}

void Viewer::ReleaseImageCache() {
    if (m_wndFilmstrip) m_wndFilmstrip->DeleteStrip();
    m_pImageCache = nullptr;
}

// ---- The pixel under the pointer and the keys ------------------------------------------------

void Viewer::ShowPixelInfo(const wxPoint& screen) {
    Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr;
    wxWindow* window = m_pImageView ? m_pImageView->GetWindow() : nullptr;
    if (!image || !window || image->GetWidth() <= 0 || !m_pStatusBar || !m_pStatusBar->IsShown()) return;
    wxString text;
    const RECT selection = m_pImageView->GetSelection();
    if (selection.right > selection.left) {
        text = wxString::Format("(%dx%d)", int(selection.right - selection.left), int(selection.bottom - selection.top));
    } else {
        const wxPoint client = window->ScreenToClient(screen);
        const POINT scroll = m_pImageView->GetScrollPosition();
        const double zoom = std::max(m_pImageView->GetZoom(), 1e-6);
        const int x = int((client.x + scroll.x) / zoom), y = int((client.y + scroll.y) / zoom);
        const CDIBPtr dib = image->GetPageDIB(m_pImageView->GetShownPage());
        if (dib.IsNull() || x < 0 || y < 0 || x >= dib->GetWidth() || y >= dib->GetHeight()) return;
        uint8_t bgr[3] = {};
        dib->GetPixelRGB(x, y, bgr);
        const COLORREF colour = RGB(bgr[2], bgr[1], bgr[0]);
        text = wxString::Format("(%d,%d) - %s: %d %s: %d %s: %d", x, y, Text(kColourLabelStrings[0], L"R"),
                                int(GetRValue(colour)), Text(kColourLabelStrings[1], L"G"), int(GetGValue(colour)),
                                Text(kColourLabelStrings[2], L"B"), int(GetBValue(colour)));
    }
    wxClientDC dc(m_pStatusBar);
    dc.SetFont(m_pStatusBar->GetFont());
    std::vector<int> widths(size_t(m_pStatusBar->GetFieldsCount()));
    for (int i = 0; i < m_pStatusBar->GetFieldsCount(); ++i) widths[size_t(i)] = m_pStatusBar->GetStatusWidth(i);
    if (int(widths.size()) > kPaneCaption) widths[kPaneCaption] = dc.GetTextExtent(text).x + 10;
    m_pStatusBar->SetStatusWidths(int(widths.size()), widths.data());
    m_pStatusBar->SetPaneBorderless(kPaneCaption, false);
    m_pStatusBar->SetStatusText(text, kPaneCaption);
}

void Viewer::OnFrameKeyUp(wxKeyEvent& event) {
    if (!IsShown()) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
        case WXK_SHIFT: UpdateLoadProgress(); break;
        case WXK_CONTROL: break;  // the view updates its pointer on its own key handling
        case 'P':
            m_pHeld = false;
            UpdateStatusBar();
            break;
        default: event.Skip(); break;
    }
}

// ---- Status bar and title --------------------------------------------------------------------

ViewerStatusFacts Viewer::StatusFacts() {
    ViewerStatusFacts f;
    f.count = m_list.GetCount();
    f.current = m_list.Current();
    DirEntryRefCountPtr item = GetCurrentDirEntry();
    // A shortcut's facts are its target's.
    if (item && item->IsShortcut())
        if (DirEntryRefCountPtr target = item->ResolveShortcut(false, true)) item = target;
    Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr;
    f.hasItem = item != nullptr;
    if (item) {
        f.name = item->GetName();
        f.path = item->GetPath();
        // Level 3 is what the item knows; level 5 reads the file.
        f.sizeAt = [item](int level) -> int64_t {
            if (level == 3) return int64_t(item->GetFileSize());
            std::error_code error;
            const auto bytes = std::filesystem::file_size(win::PathOfWide(item->GetPath()), error);
            return error ? 0 : int64_t(bytes);
        };
    }
    if (m_pOptions) {
        auto options = m_pOptions->GetViewerOptions();
        auto locked = options.Lock();
        f.showFullPath = locked->GetViewerShowFullPath() != 0;
    }
    f.pHeld = m_pHeld;
    f.developSession = m_bDevelopMode;
    f.developMode = m_bDevelopMode;
    f.pageFlag7 = image && (image->GetPageInfoFlags() & 0x80) != 0;
    f.hasImage = image != nullptr;
    if (image) {
        f.loadStatus = image->DecodeFailed() ? image->GetLastError() ? image->GetLastError() : -1 : 0;
        if (f.loadStatus == 0) {
            Image::FormatImageDescription(f.description, f.path.c_str(), image->GetFormatIDRaw(), image->GetFileWidth(),
                                          image->GetFileHeight(), image->GetPageBitsPerPixel(), image->GetPageCount(),
                                          false, false, true);
        } else {
            wchar_t error[80] = {};
            image->GetErrorText(nullptr, error, int(std::size(error)));
            f.errorText = error;
        }
        const bool ended = !m_pImageView->IsDecodeThreadRunning() && image->IsDecodeComplete();
        f.decodeTimeMs = ended ? image->GetDecodeTime() : 0;
        f.zoom = m_pImageView->GetZoom();
    }
    f.displayable = !PlugInViewShowsItem();
    f.plugInViewShowsItem = PlugInViewShowsItem();
    f.zoomLocked = m_zoomCommands->State().mode == kFitKeepZoom || m_zoomCommands->State().panLock;
    f.dateText = m_dateText;
    f.caption = m_captionText;
    return f;
}

void Viewer::UpdateStatusBar() {
    if (!m_pStatusBar || !m_pStatusBar->IsShown()) return;
    // The date pane's width comes from its text: the text is brought up to date first.
    if (GetCurrentDirEntry() && m_dateDisplayActive) {
        if (auto it = m_timers.find(kTimerStatusDate); it != m_timers.end()) it->second->Stop();
        m_dateText = StatusDateText();
    }
    ViewerStatusFacts facts = StatusFacts();
    // The type icon is looked up again only when the extension changes.
    const std::wstring path = facts.path;
    auto extension = [](const std::wstring& p) {
        std::wstring e = win::WideOfPath(win::PathOfWide(p).extension());
        std::transform(e.begin(), e.end(), e.begin(), ::towlower);
        return e;
    };
    if (facts.hasItem && extension(path) != extension(m_iconPath)) {
        m_typeIcon = wxBitmap();
        if (const DirEntryRefCountPtr item = GetCurrentDirEntry()) {
            const IconRef ref = item->GetIcon(false);
            if (!ref.themeName.empty()) m_typeIcon = wxArtProvider::GetBitmap(wxString(ref.themeName), wxART_OTHER, wxSize(16, 16));
        }
        m_iconPath = path;
    }
    if (!facts.hasItem) m_typeIcon = wxBitmap();
    facts.iconWidth = m_typeIcon.IsOk() ? m_typeIcon.GetWidth() : 0;
    auto measure = m_measure;
    std::optional<wxClientDC> dc;
    const wxFont font = m_pStatusBar->GetFont();
    if (!measure) {
        // A step changes few texts: each width is measured once for the bar's font.
        if (!(font == m_measuredFont)) {
            m_measured.clear();
            m_measuredFont = font;
        }
        measure = [this, &dc, &font](const std::wstring& text) {
            if (const auto it = m_measured.find(text); it != m_measured.end()) return it->second;
            if (!dc) {
                dc.emplace(m_pStatusBar);
                dc->SetFont(font);
            }
            if (m_measured.size() > 256) m_measured.clear();
            return m_measured[text] = dc->GetTextExtent(text).x;
        };
    }
    const int reserved = m_pStatusBar->Indicators().PaneWidth();
    m_statusLayout = BuildViewerStatus(facts, m_statusStrings, measure, m_pStatusBar->GetClientSize().x, reserved);
    const ViewerStatusLayout& l = m_statusLayout;

    const int progress = m_pStatusBar->GetPaneProgressPos();
    std::vector<int> ids(std::begin(kViewerStatusIndicatorIds), std::end(kViewerStatusIndicatorIds));
    ids[kPaneStretch] = CLumvueStatusBar::kIndicatorPane;
    if (m_pStatusBar->GetFieldsCount() != kViewerStatusPanes) {
        m_pStatusBar->SetPanes(ids, std::vector<int>(l.widths.begin(), l.widths.end()));
    } else {
        std::vector<int> widths(l.widths.begin(), l.widths.end());
        widths[kPaneStretch] = reserved;
        bool same = true;
        for (int pane = 0; pane < kViewerStatusPanes && same; ++pane) same = m_pStatusBar->GetStatusWidth(pane) == widths[size_t(pane)];
        if (!same) m_pStatusBar->SetStatusWidths(int(widths.size()), widths.data());
    }
    // The progress bar stays only while the shown picture still decodes.
    const bool decoded = !m_pImageView || !m_pImageView->GetImage() ||
                         (!m_pImageView->IsDecodeThreadRunning() && m_pImageView->GetImage()->IsDecodeComplete());
    if ((decoded && !m_bDevelopMode) || l.progressOff) {
        m_pStatusBar->SetPaneProgress(kPaneLoadTime, -1, false);
    } else {
        m_pStatusBar->SetPaneProgress(kPaneLoadTime, kLoadProgressRange, false);
        m_pStatusBar->SetPaneProgressPos(progress);
    }
    if (l.progressOff) m_dateDisplayActive = true;
    for (int pane = 0; pane < kViewerStatusPanes; ++pane) {
        m_pStatusBar->SetPaneBorderless(pane, l.borderless[size_t(pane)]);
        if (pane != kPaneStretch) m_pStatusBar->SetStatusText(l.texts[size_t(pane)], pane);
    }
    m_pStatusBar->SetPaneTip(kPaneCaption, l.captionTip);
    const wxBitmap* shownIcon = m_pStatusBar->PaneIcon(kPaneName);
    if ((shownIcon == nullptr) == m_typeIcon.IsOk() || (shownIcon && !shownIcon->IsSameAs(m_typeIcon)))
        m_pStatusBar->SetPaneIcon(kPaneName, m_typeIcon);
}

void Viewer::UpdateStatusDate() {
    if (auto it = m_timers.find(kTimerStatusDate); it != m_timers.end()) it->second->Stop();
    const std::wstring text = StatusDateText();
    if (text == m_dateText) return;
    // A longer or shorter text needs its pane laid out anew, not only written into the old one.
    m_dateText = text;
    UpdateStatusBar();
}

std::wstring Viewer::StatusDateText() const {
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    int type = 0;
    if (m_pOptions) type = m_pOptions->GetBrowserOptions().Lock()->m_statusbarDateType;
    std::wstring text;
    if (type >= 0 && type < int(std::size(kDateLabelStrings))) {
        static const wchar_t* const fallbacks[] = {L"Taken", L"Modified", L"Created", L"Added", L"Accessed"};
        text = Text(kDateLabelStrings[type], fallbacks[type]);
    }
    text += L": ";
    int64_t when = 0;
    if (item) {
        const std::array<int64_t, 5> dates = itemquery::StatusDates(*item.GetPointer());
        if (type >= 0 && type < int(dates.size())) when = dates[size_t(type)];
    }
    wchar_t formatted[256] = {};
    const FILETIME stamp = U64ToFileTime(uint64_t(when) * kFileTimeTicksPerSecond + kFileTimeUnixEpoch);
    if (when > 0 && FormatFileTime(stamp, formatted, int(std::size(formatted)), TRUE, TRUE) > 0)
        text += formatted;
    else
        text += Text(kNoDateString, L"Not available");
    return text;
}

void Viewer::UpdateLoadProgress() {
    Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr;
    if (!m_pStatusBar) return;
    const bool shift = wxGetKeyState(WXK_SHIFT);
    if (!image) {
        if (shift)
            m_pStatusBar->SetPaneProgress(kPaneLoadTime, -1, false);
        else
            UpdateStatusBar();
        return;
    }
    const bool decoding = m_pImageView->IsDecodeThreadRunning() || !image->IsDecodeComplete();
    if (!m_pStatusBar->IsShown() || !decoding) {
        m_pStatusBar->SetPaneProgress(kPaneLoadTime, -1, false);
        return;
    }
    // What the view was told of its decode: the document itself belongs to the loader thread.
    const LoadProgressStep step =
        NextLoadProgress(m_pImageView->GetDecodedRows(), m_pImageView->GetPictureHeight(), m_pStatusBar->GetPaneProgressPos());
    if (step.enable) {
        m_pStatusBar->SetPaneProgress(kPaneLoadTime, kLoadProgressRange, true);
        m_pStatusBar->SetPaneProgressPos(0);
    }
    if (!step.position) return;
    m_pStatusBar->SetPaneProgressPos(*step.position);
    m_pStatusBar->Update();
}

void Viewer::UpdateTitle() {
    ViewerStatusFacts facts = StatusFacts();
    SetTitle(ViewerTitle(facts, m_statusStrings));
}

// ---- Panes -----------------------------------------------------------------------------------

void Viewer::SyncPageView() {
    if (!m_wndPageView) return;
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr;
    PageViewFacts facts;
    facts.showsCurrentItem = item && m_wndPageView->IsShowingItem(item);
    facts.autoAdvanceRunning = m_advance->IsRunning();
    facts.pageCount = image ? image->GetPageCount() : 0;
    facts.animation = image && image->IsAnimated();
    facts.plugInViewShowsItem = PlugInViewShowsItem();
    facts.editMode = m_bEditMode;
    switch (SyncPageViewRule(facts)) {
        case PageViewSync::selectPage:
            if (m_pImageView) m_wndPageView->SelectPage(m_pImageView->GetShownPage());
            return;
        case PageViewSync::fillAndShowByOption: {
            m_wndPageView->ClearPages();
            const bool show = m_pOptions && m_pOptions->GetViewerOptions().Lock()->GetPaneVisible(kBarPageView) != 0;
            wxAuiPaneInfo& pane = m_manager.GetPane(m_wndPageView);
            pane.Show(show);
            if (pane.IsFloating()) pane.Dock();
            m_manager.Update();
            m_wndPageView->LoadPages(item);
            if (m_pImageView) m_wndPageView->SelectPage(m_pImageView->GetShownPage());
            return;
        }
        case PageViewSync::hide:
            m_wndPageView->ClearPages();
            if (PaneShown(m_wndPageView)) {
                m_manager.GetPane(m_wndPageView).Hide();
                m_manager.Update();
            }
            return;
    }
}
