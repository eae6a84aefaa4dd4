/*
 * Draws the preview pane's information area: a gradient background, a histogram child window and
 * right-aligned metadata lines for the owner's current item. SetImage feeds the histogram and
 * starts a short timer; the histogram appears once it has both data and enough room.
 * PlacePreviewHistogram gives the geometry for placing the child, for limiting the number of lines
 * and for painting them, so the three agree. The text itself is not cached: each paint reads the
 * item and the chosen fields again, so a change to either needs just a Refresh.
 */
#include "BrowserUI/PreviewInfoCtrl.h"

#include <algorithm>

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "Browser/IBrowser.h"
#include "BrowserUI/PreviewBar.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/DrawingHelpers.h"
#include "ControlsUI/tone/HistogramDisplay.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "Data/MetadataValue.h"
#include "Foundation/TestEvents.h"
#include "ImageDocument/Image.h"
#include "PreviewSettings.h"
#include "PropertiesUI/PropertyPickers.h"
#include "Win/TextCodec.h"

namespace {

// A thumbnail stands in for a decode this small: its histogram is as good and already there.
constexpr int kSmallDecode = 320;
// The value of this field is wrapped as "*(text)" in Lines; other fields are shown as they are.
constexpr int kFieldShownAsCaption = 351;

// Cuts blanks, tabs and line ends from the end only. A value made of nothing else comes back
// empty, which Lines takes as having no value.
std::wstring TrimRight(std::wstring text) {
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t' || text.back() == L'\r' || text.back() == L'\n'))
        text.pop_back();
    return text;
}

}  // namespace

// Splits the area between histogram and text from the size alone, so it can be called without a
// window. The results are clamped at 0 for small or empty sizes, and `fits` tells whether the
// histogram is large enough to show.
PreviewHistogramPlace PlacePreviewHistogram(bool below, const wxSize& size) {
    PreviewHistogramPlace place;
    if (below) {
        // Side by side: 80 pixels are kept from the histogram and it never grows past 400. At 600
        // wide it gets 400 and the text 195; at 170 it would get 90, which is under 100, so it
        // does not fit.
        const int width = std::min(size.x - 80, 400);
        place.rect = wxRect(5, 0, std::max(0, width), std::max(0, size.y));
        place.fits = size.x - 80 >= 100;
        place.textWidth = std::max(0, size.x - 5 - place.rect.width);
    } else {
        // Stacked: the histogram takes the top, up to 150 high, and fits from a height of 140 on.
        // The text below it has the full width.
        const int height = std::min(size.y - 100, 150);
        place.rect = wxRect(5, 5, std::max(0, size.x - 10), std::max(0, height));
        place.fits = size.y - 100 >= 40;
        place.textWidth = std::max(0, size.x);
    }
    return place;
}

CPreviewInfoCtrl::CPreviewInfoCtrl(wxWindow* parent, IBrowser* frame, CPreviewOwner* owner)
    : wxWindow(parent, kId, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE),
      m_frame(frame),
      m_owner(owner) {
    // OnPaint covers the whole client area, so the system need not erase the background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The histogram must exist before ApplyHistogramColours and before the size handler is bound,
    // as both use it without a check. It stays hidden until it has data and room.
    m_histogram = new HistogramDisplay(this, kHistogramId);
    m_histogram->ShowFrame(0);
    CHistogramPlot& plot = m_histogram->Plot();
    plot.marginLeft = 5, plot.marginTop = 5, plot.marginRight = 0, plot.marginBottom = 5;
    m_histogram->EnableSelection(0);
    m_histogram->Hide();
    ApplyHistogramColours();
    Bind(wxEVT_SIZE, &CPreviewInfoCtrl::OnSize, this);
    Bind(wxEVT_PAINT, &CPreviewInfoCtrl::OnPaint, this);
    Bind(wxEVT_TIMER, &CPreviewInfoCtrl::OnTimer, this, kShowTimer);
    auto menu = [this](wxContextMenuEvent& e) {
        const std::unique_ptr<wxMenu> popup = BuildContextMenu();
        if (popup->GetMenuItemCount() == 0) return;
        // A menu opened from the keyboard carries no position and opens at the control's corner.
        // Mouse positions are screen coordinates, so one conversion serves this window and the
        // histogram, to which the same handler is bound.
        const wxPoint at = e.GetPosition() == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(e.GetPosition());
        const int command = GetPopupMenuSelectionFromUser(*popup, at);
        // The pane's layout commands are the frame's; with the information alone they are
        // reached only here.
        if (command == wxID_NONE) return;
        if (IsPreviewLayoutCommand(command))
            SendToFrame(m_frame, command);
        else
            RunCommand(command);
    };
    Bind(wxEVT_CONTEXT_MENU, menu);
    m_histogram->Bind(wxEVT_CONTEXT_MENU, menu);
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        ApplyHistogramColours();
        Refresh();
        // Skipped so that the default handling of the colour change still runs.
        e.Skip();
    });
}

CPreviewInfoCtrl::~CPreviewInfoCtrl() { m_showTimer.Stop(); }

void CPreviewInfoCtrl::ApplyHistogramColours() {
    CHistogramPlot& plot = m_histogram->Plot();
    plot.backgroundTop = GetUiPreviewInfoBackColor();
    plot.backgroundBottom = GetUiPreviewInfoFaceColor();
    plot.textColor = GetUiHistogramTextColor();
    m_histogram->Refresh();
}

void CPreviewInfoCtrl::SetBelow(bool below) {
    if (below == m_below) return;
    m_below = below;
    PlaceHistogram();
    Refresh();
}

// The order is red, green, blue, grey, and BuildContextMenu relies on these indexes. Without
// options the colours are on and grey is off.
std::array<bool, 4> CPreviewInfoCtrl::Channels() const {
    return {ReadBrowserOption(m_frame, &CBrowserOptions::m_previewHistRed, 1) != 0,
            ReadBrowserOption(m_frame, &CBrowserOptions::m_previewHistGreen, 1) != 0,
            ReadBrowserOption(m_frame, &CBrowserOptions::m_previewHistBlue, 1) != 0,
            ReadBrowserOption(m_frame, &CBrowserOptions::m_previewHistGrey, 0) != 0};
}

// Takes the histogram from the decoded page or its thumbnail. No image, or one not yet decoded,
// leaves m_computed false, so the histogram is hidden when the timer fires.
void CPreviewInfoCtrl::SetImage(Image* image) {
    m_showTimer.Stop();
    m_computed = false;
    const std::array<bool, 4> channels = Channels();
    m_histogram->SetChannels(channels[0], channels[1], channels[2], channels[3]);
    const DirEntryRefCountPtr item = m_owner ? m_owner->GetCurrentItem() : DirEntryRefCountPtr();
    if (image && image->IsPageDecoded()) {
        CDIBPtr page = image->GetPageDIB();
        // Both sides must be under the limit: a 300 x 200 page tries the cached thumbnail, a 320 x
        // 200 page does not. If the lookup finds nothing, the page itself is used.
        const bool small = !page.IsNull() && page->GetWidth() < kSmallDecode && page->GetHeight() < kSmallDecode;
        CDIBPtr thumbnail;
        if (small && item && m_frame)
            if (CImageCache* cache = m_frame->GetImageCache()) cache->Lookup(item, 0, 0, thumbnail, false);
        if (small && !thumbnail.IsNull()) {
            m_computed = m_histogram->SetImage(thumbnail) != 0;
        } else if (!page.IsNull()) {
            m_computed = m_histogram->SetImage(page) != 0;
        }
    }
    // Visibility is settled 200 ms later. Another image within that time stops and restarts the
    // timer, so stepping quickly through pictures does not switch the histogram on and off.
    m_showTimer.StartOnce(200);
    Refresh();
}

void CPreviewInfoCtrl::ShowHistogramIfReady() { m_histogram->Show(m_computed && m_fits); }

void CPreviewInfoCtrl::OnTimer(wxTimerEvent&) { ShowHistogramIfReady(); }

// Must run whenever the size or the arrangement changes, because m_fits and m_textWidth are kept
// from here for showing the histogram and for painting.
void CPreviewInfoCtrl::PlaceHistogram() {
    const PreviewHistogramPlace place = PlacePreviewHistogram(m_below, GetClientSize());
    m_histogram->SetSize(place.rect);
    m_fits = place.fits;
    m_textWidth = place.textWidth;
    ShowHistogramIfReady();
}

void CPreviewInfoCtrl::OnSize(wxSizeEvent& event) {
    event.Skip();
    PlaceHistogram();
    Refresh();
}

// Returns a copy in display order, so the options' lock is not held while callers use it. The
// defaults stand in only when there is no frame or no options.
std::vector<int> CPreviewInfoCtrl::FieldList() const {
    std::vector<int> fields;
    COptions* options = m_frame ? m_frame->GetOptions() : nullptr;
    if (options) {
        auto group = options->GetBrowserOptions();
        auto lock = group.Lock();
        if (CBrowserOptions* values = lock.Get()) values->GetPreviewPhotoInfo(fields);
    } else {
        SetDefaultPreviewPhotoInfo(fields);
    }
    return fields;
}

// Builds the text from the current item. A missing item, a folder or an unsupported file gives no
// lines, and the pane then shows its background without text.
std::vector<std::wstring> CPreviewInfoCtrl::Lines() const {
    std::vector<std::wstring> lines;
    const DirEntryRefCountPtr item = m_owner ? m_owner->GetCurrentItem() : DirEntryRefCountPtr();
    if (!item || item->IsFolder() || !Image::IsSupportedImageFile(item->GetPath().c_str())) return lines;
    const wxSize size = GetClientSize();
    size_t most = kMaxLinesBelow;
    if (!m_below) {
        // GetBottom is the last row inside the rectangle, hence the + 1; the 10 is the gap. At a
        // height of 300 the histogram covers 5 to 154 and the text starts at 165. OnPaint uses the
        // same sum, so both must change together.
        const int top = PlacePreviewHistogram(false, size).rect.GetBottom() + 1 + 10;
        // Clamped before the cast: a negative number turned into size_t would become a huge limit.
        most = size_t(std::max(0, (size.y - top) / kLineHeight));
    }
    for (int field : FieldList()) {
        // The limit counts lines kept, not fields tried, so fields without a value leave room for
        // later ones.
        if (lines.size() >= most) break;
        MetadataValue value;
        std::wstring text;
        if (!item->GetMetadataValue(field, value, 0, true) || !value.GetText(text)) continue;
        text = TrimRight(text);
        if (text.empty()) continue;
        lines.push_back(field == kFieldShownAsCaption ? L"*(" + text + L")" : text);
    }
    return lines;
}

void CPreviewInfoCtrl::OnPaint(wxPaintEvent&) {
    // Created before the early return, since a paint handler has to create its wxPaintDC even when
    // it draws nothing.
    wxPaintDC screen(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0) return;
    // Drawn off the screen and copied in one step, so the lines never flicker.
    wxBitmap buffer(size.x, size.y, 24);
    wxMemoryDC dc(buffer);
    DrawGradientFill(dc, wxRect(size), UiColour(GetUiPreviewInfoBackColor()), UiColour(GetUiPreviewInfoFaceColor()),
                     !m_below, false);
    const std::vector<std::wstring> lines = Lines();
    if (test_events::Enabled()) {
        // What the user reads for the item, for the program's tests.
        std::string shown;
        for (const std::wstring& line : lines) shown += (shown.empty() ? "" : "|") + win::WideToUtf8(line);
        const DirEntryRefCountPtr item = m_owner ? m_owner->GetCurrentItem() : DirEntryRefCountPtr();
        test_events::Event("preview lines painted")
            .Add("item", item ? win::WideToUtf8(item->GetPath()) : std::string())
            .Add("lines", shown);
    }
    if (!lines.empty()) {
        // The font is set first because Ellipsize below measures with this DC.
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        dc.SetTextForeground(UiColour(GetUiPreviewInfoTextColor()));
        const int top = m_below ? 5 : PlacePreviewHistogram(false, size).rect.GetBottom() + 1 + 10;
        // With the histogram at the side and 600 wide, the text runs from 600 - 195 + 10 = 415 to
        // 595, ten pixels clear of the histogram's end at 405.
        const int left = size.x - m_textWidth + 10, right = size.x - 5;
        int y = top;
        for (const std::wstring& line : lines) {
            const wxRect box(left, y, std::max(0, right - left), kLineHeight);
            const wxString shown = wxControl::Ellipsize(line, dc, wxELLIPSIZE_END, box.width, wxELLIPSIZE_FLAGS_NONE);
            dc.DrawLabel(shown, box, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
            y += kLineHeight;
        }
    }
    // The bitmap is released from the memory DC before it is drawn, as a bitmap still selected
    // into one may not be usable elsewhere.
    dc.SelectObject(wxNullBitmap);
    screen.DrawBitmap(buffer, 0, 0);
}

// Ticks the preset that matches the channels exactly; a mixture such as red alone ticks none. An
// empty template gets no layout items either, so the menu handler sees a count of 0 and opens
// nothing.
std::unique_ptr<wxMenu> CPreviewInfoCtrl::BuildContextMenu() const {
    const std::array<bool, 4> c = Channels();
    std::unique_ptr<wxMenu> menu = CheckMenuFromTemplate(nullptr, kPreviewInfoMenu, [c](int command) {
        switch (command) {
        case kGreyOnly: return c[3] && !c[0] && !c[1] && !c[2];
        case kColours: return c[0] && c[1] && c[2] && !c[3];
        case kAllChannels: return c[0] && c[1] && c[2] && c[3];
        default: return false;
        }
    });
    if (menu->GetMenuItemCount() > 0) AppendPreviewLayoutItems(*menu, m_frame);
    return menu;
}

// Handles the field picker and the three channel presets; other commands change nothing.
void CPreviewInfoCtrl::RunCommand(int command) {
    if (command == kPickFields) {
        std::vector<int> defaults;
        SetDefaultPreviewPhotoInfo(defaults);
        const std::vector<int> current = FieldList();
        CGenericPropertyPickerDialog picker(m_frame ? m_frame->GetDataManager() : nullptr,
                                            std::vector<int32_t>(current.begin(), current.end()), this,
                                            &defaults, true);
        if (picker.ShowModal() == wxID_OK) {
            std::vector<int32_t> chosen;
            picker.GetSelectedTags(chosen);
            WriteBrowserOptions(m_frame, [&](CBrowserOptions& o) {
                o.SetPreviewPhotoInfo(std::vector<int>(chosen.begin(), chosen.end()));
            });
        }
        Refresh();
        return;
    }
    bool red = true, green = true, blue = true, grey = true;
    switch (command) {
    case kGreyOnly: red = green = blue = false; break;
    case kColours: grey = false; break;
    case kAllChannels: break;
    default: return;
    }
    WriteBrowserOptions(m_frame, [&](CBrowserOptions& o) {
        o.m_previewHistRed = red, o.m_previewHistGreen = green, o.m_previewHistBlue = blue, o.m_previewHistGrey = grey;
    });
    // The histogram is told directly, as it takes channels from the options only in SetImage.
    m_histogram->SetChannels(red, green, blue, grey);
    m_histogram->Refresh();
}
