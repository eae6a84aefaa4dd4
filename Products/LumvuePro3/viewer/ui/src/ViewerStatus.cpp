// The viewer frame's status bar: its panes from the current item, the date pane's timer, the
// load progress, the pixel under the pointer, and the title that the same facts make.
#include "ViewerUI/ViewerStatus.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/utils.h>

#include "ChromeUI/LumvueStatusBar.h"
#include "Data/DirEntry.h"
#include "Data/IconRef.h"
#include "Data/ItemQueries.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIB.h"
#include "ImageLibUI/ImageView.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "Viewer/ImageList.h"
#include "Viewer/ViewerModes.h"
#include "Viewer/ViewerRules.h"
#include "ViewerUI/ViewerCommandHost.h"
#include "ViewerUI/ViewerZoomGroup.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"
#include "Win/WidePath.h"

namespace {
constexpr int kStatusDateMs = 300;
constexpr unsigned kNoDateString = 860;
constexpr unsigned kDateLabelStrings[] = {17059, 17060, 17061, 17074, 861};
constexpr unsigned kColourLabelStrings[] = {756, 757, 758};

std::wstring Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }
}  // namespace

void ViewerStatus::LoadStrings(const ResourceModule* resources) { m_statusStrings = LoadViewerStatusStrings(resources); }

void ViewerStatus::StartDateDisplay() {
    if (m_dateDisplayActive) return;
    m_dateDisplayActive = true;
    m_host.StartTimer(kTimerStatusDate, kStatusDateMs);
}

void ViewerStatus::SetPathKeyHeld(bool held) {
    m_pathKeyHeld = held;
    UpdateStatusBar();
}

std::wstring ViewerStatus::Title() { return ViewerTitle(StatusFacts(), m_statusStrings); }

void ViewerStatus::ShowPixelInfo(const wxPoint& screen) {
    CLumvueStatusBar* bar = m_host.StatusBar();
    Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
    wxWindow* window = m_host.GetImageView() ? m_host.GetImageView()->GetWindow() : nullptr;
    if (!image || !window || image->GetWidth() <= 0 || !bar || !bar->IsShown()) return;
    wxString text;
    const RECT selection = m_host.GetImageView()->GetSelection();
    if (selection.right > selection.left) {
        text = wxString::Format("(%dx%d)", int(selection.right - selection.left), int(selection.bottom - selection.top));
    } else {
        const wxPoint client = window->ScreenToClient(screen);
        const POINT scroll = m_host.GetImageView()->GetScrollPosition();
        const double zoom = std::max(m_host.GetImageView()->GetZoom(), 1e-6);
        const int x = int((client.x + scroll.x) / zoom), y = int((client.y + scroll.y) / zoom);
        const CDIBPtr dib = image->GetPageDIB(m_host.GetImageView()->GetShownPage());
        if (dib.IsNull() || x < 0 || y < 0 || x >= dib->GetWidth() || y >= dib->GetHeight()) return;
        uint8_t bgr[3] = {};
        dib->GetPixelRGB(x, y, bgr);
        const COLORREF colour = RGB(bgr[2], bgr[1], bgr[0]);
        text = wxString::Format("(%d,%d) - %s: %d %s: %d %s: %d", x, y, Text(kColourLabelStrings[0], L"R"),
                                int(GetRValue(colour)), Text(kColourLabelStrings[1], L"G"), int(GetGValue(colour)),
                                Text(kColourLabelStrings[2], L"B"), int(GetBValue(colour)));
    }
    wxClientDC dc(bar);
    dc.SetFont(bar->GetFont());
    std::vector<int> widths(size_t(bar->GetFieldsCount()));
    for (int i = 0; i < bar->GetFieldsCount(); ++i) widths[size_t(i)] = bar->GetStatusWidth(i);
    if (int(widths.size()) > kPaneCaption) widths[kPaneCaption] = dc.GetTextExtent(text).x + 10;
    bar->SetStatusWidths(int(widths.size()), widths.data());
    bar->SetPaneBorderless(kPaneCaption, false);
    bar->SetStatusText(text, kPaneCaption);
}

ViewerStatusFacts ViewerStatus::StatusFacts() {
    ViewerStatusFacts f;
    f.count = m_host.Images().GetCount();
    f.current = m_host.Images().Current();
    DirEntryRefCountPtr item = m_host.CurrentItem();
    // A shortcut's facts are its target's.
    if (item && item->IsShortcut())
        if (DirEntryRefCountPtr target = item->ResolveShortcut(false, true)) item = target;
    Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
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
    if (m_host.Options()) {
        auto options = m_host.Options()->GetViewerOptions();
        auto locked = options.Lock();
        f.showFullPath = locked->GetViewerShowFullPath() != 0;
    }
    f.pHeld = m_pathKeyHeld;
    f.developSession = m_host.Modes().developMode;
    f.developMode = m_host.Modes().developMode;
    f.hasImage = image != nullptr;
    if (image) {
        const bool decoding = m_host.GetImageView()->IsDecodeThreadRunning();
        if (!decoding) {
            m_documentFacts = ReadDocumentFacts(*image, f.path);
        } else if (m_documentFacts.image != image) {
            m_documentFacts = DocumentFacts{};
            m_documentFacts.image = image;
        }
        f.pageFlag7 = m_documentFacts.pageFlag7;
        f.loadStatus = m_documentFacts.loadStatus;
        f.description = m_documentFacts.description;
        f.errorText = m_documentFacts.errorText;
        f.decodeTimeMs = !decoding && image->IsDecodeComplete() ? image->GetDecodeTime() : 0;
        f.zoom = m_host.GetImageView()->GetZoom();
    }
    f.displayable = !m_host.PlugInViewShowsItem();
    f.plugInViewShowsItem = m_host.PlugInViewShowsItem();
    f.zoomLocked = m_host.Zoom().State().mode == kFitKeepZoom || m_host.Zoom().State().panLock;
    f.dateText = m_dateText;
    f.caption = m_captionText;
    return f;
}

ViewerStatus::DocumentFacts ViewerStatus::ReadDocumentFacts(Image& image, const std::wstring& path) {
    DocumentFacts facts;
    facts.image = &image;
    facts.pageFlag7 = (image.GetPageInfoFlags() & 0x80) != 0;
    facts.loadStatus = image.DecodeFailed() ? image.GetLastError() ? image.GetLastError() : -1 : 0;
    if (facts.loadStatus == 0) {
        Image::FormatImageDescription(facts.description, path.c_str(), image.GetFormatIDRaw(), image.GetFileWidth(),
                                      image.GetFileHeight(), image.GetPageBitsPerPixel(), image.GetPageCount(), false,
                                      false, true);
    } else {
        wchar_t error[80] = {};
        image.GetErrorText(nullptr, error, int(std::size(error)));
        facts.errorText = error;
    }
    return facts;
}

void ViewerStatus::UpdateStatusBar() {
    CLumvueStatusBar* bar = m_host.StatusBar();
    if (!bar || !bar->IsShown()) return;
    // The date pane's width comes from its text: the text is brought up to date first.
    if (m_host.CurrentItem() && m_dateDisplayActive) {
        m_host.StopTimer(kTimerStatusDate);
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
        if (const DirEntryRefCountPtr item = m_host.CurrentItem()) {
            const IconRef ref = item->GetIcon(false);
            if (!ref.themeName.empty()) m_typeIcon = wxArtProvider::GetBitmap(wxString(ref.themeName), wxART_OTHER, wxSize(16, 16));
        }
        m_iconPath = path;
    }
    if (!facts.hasItem) m_typeIcon = wxBitmap();
    facts.iconWidth = m_typeIcon.IsOk() ? m_typeIcon.GetWidth() : 0;
    auto measure = m_measure;
    std::optional<wxClientDC> dc;
    const wxFont font = bar->GetFont();
    if (!measure) {
        // A step changes few texts: each width is measured once for the bar's font.
        if (!(font == m_measuredFont)) {
            m_measured.clear();
            m_measuredFont = font;
        }
        measure = [this, bar, &dc, &font](const std::wstring& text) {
            if (const auto it = m_measured.find(text); it != m_measured.end()) return it->second;
            if (!dc) {
                dc.emplace(bar);
                dc->SetFont(font);
            }
            if (m_measured.size() > 256) m_measured.clear();
            return m_measured[text] = dc->GetTextExtent(text).x;
        };
    }
    const int reserved = bar->Indicators().PaneWidth();
    m_statusLayout = BuildViewerStatus(facts, m_statusStrings, measure, bar->GetClientSize().x, reserved);
    const ViewerStatusLayout& l = m_statusLayout;

    const int progress = bar->GetPaneProgressPos();
    std::vector<int> ids(std::begin(kViewerStatusIndicatorIds), std::end(kViewerStatusIndicatorIds));
    ids[kPaneStretch] = CLumvueStatusBar::kIndicatorPane;
    // Outside develop mode the background engine's tasks show in the caption's pane, or after it
    // while a caption is shown, and its imports between the two; the bar draws them only while
    // such tasks run.
    const int enginePane = m_host.Modes().developMode ? -1 : l.activityInCaption ? kPaneCaption : kPaneActivity;
    if (enginePane >= 0) {
        ids[size_t(enginePane)] = CLumvueStatusBar::kEnginePane;
        ids[kPaneImportActivity] = CLumvueStatusBar::kImportPane;
    }
    if (bar->GetFieldsCount() != kViewerStatusPanes || bar->FieldOf(CLumvueStatusBar::kEnginePane) != enginePane) {
        bar->SetPanes(ids, std::vector<int>(l.widths.begin(), l.widths.end()));
    } else {
        std::vector<int> widths(l.widths.begin(), l.widths.end());
        widths[kPaneStretch] = reserved;
        bool same = true;
        for (int pane = 0; pane < kViewerStatusPanes && same; ++pane) same = bar->GetStatusWidth(pane) == widths[size_t(pane)];
        if (!same) bar->SetStatusWidths(int(widths.size()), widths.data());
    }
    // The progress bar stays only while the shown picture still decodes.
    const bool decoded = !m_host.GetImageView() || !m_host.GetImageView()->GetImage() ||
                         (!m_host.GetImageView()->IsDecodeThreadRunning() && m_host.GetImageView()->GetImage()->IsDecodeComplete());
    if ((decoded && !m_host.Modes().developMode) || l.progressOff) {
        bar->SetPaneProgress(kPaneLoadTime, -1, false);
    } else {
        bar->SetPaneProgress(kPaneLoadTime, kLoadProgressRange, false);
        bar->SetPaneProgressPos(progress);
    }
    if (l.progressOff) m_dateDisplayActive = true;
    for (int pane = 0; pane < kViewerStatusPanes; ++pane) {
        bar->SetPaneBorderless(pane, l.borderless[size_t(pane)]);
        if (pane != kPaneStretch) bar->SetStatusText(l.texts[size_t(pane)], pane);
    }
    bar->SetPaneTip(kPaneCaption, l.captionTip);
    if (test_events::Enabled())
        test_events::Event("viewer status shown")
            .Add("name", win::WideToUtf8(l.texts[kPaneName]))
            .Add("size", win::WideToUtf8(l.texts[kPaneSize]))
            .Add("description", win::WideToUtf8(l.texts[kPaneDescription]));
    const wxBitmap* shownIcon = bar->PaneIcon(kPaneName);
    if ((shownIcon == nullptr) == m_typeIcon.IsOk() || (shownIcon && !shownIcon->IsSameAs(m_typeIcon)))
        bar->SetPaneIcon(kPaneName, m_typeIcon);
}

void ViewerStatus::UpdateStatusDate() {
    m_host.StopTimer(kTimerStatusDate);
    const std::wstring text = StatusDateText();
    if (text == m_dateText) return;
    // A longer or shorter text needs its pane laid out anew, not only written into the old one.
    m_dateText = text;
    UpdateStatusBar();
}

std::wstring ViewerStatus::StatusDateText() const {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    int type = 0;
    if (m_host.Options()) type = m_host.Options()->GetBrowserOptions().Lock()->m_statusbarDateType;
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

void ViewerStatus::UpdateLoadProgress() {
    CLumvueStatusBar* bar = m_host.StatusBar();
    Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
    if (!bar) return;
    const bool shift = wxGetKeyState(WXK_SHIFT);
    if (!image) {
        if (shift)
            bar->SetPaneProgress(kPaneLoadTime, -1, false);
        else
            UpdateStatusBar();
        return;
    }
    const bool decoding = m_host.GetImageView()->IsDecodeThreadRunning() || !image->IsDecodeComplete();
    if (!bar->IsShown() || !decoding) {
        bar->SetPaneProgress(kPaneLoadTime, -1, false);
        return;
    }
    // What the view was told of its decode: the document itself belongs to the loader thread.
    const LoadProgressStep step =
        NextLoadProgress(m_host.GetImageView()->GetDecodedRows(), m_host.GetImageView()->GetPictureHeight(), bar->GetPaneProgressPos());
    if (step.enable) {
        bar->SetPaneProgress(kPaneLoadTime, kLoadProgressRange, true);
        bar->SetPaneProgressPos(0);
    }
    if (!step.position) return;
    bar->SetPaneProgressPos(*step.position);
    bar->Update();
}
