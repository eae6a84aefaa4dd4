#include "CompareUI/ImageComparator.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/display.h>

#include "Browser/IBrowser.h"
#include "ChromeUI/LumvueToolBar.h"
#include "Compare/CaptionRtf.h"
#include "CompareUI/ImageBar.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowPlacement.h"
#include "ImageDocument/Image.h"
#include "Options/CompareOptions.h"
#include "Options/Options.h"

namespace {
constexpr int kTitleText = 1484;
constexpr int kOfflineText = 1580;
constexpr const wchar_t* kPlacementValue = L"ImageCompareWndPos";

struct FrameCommand {
    int command;
    const char* art;  // a wxArtID
    const wchar_t* text;
    bool check;
};
// The tool bar, in its order; the texts come from the string table when it has them.
const FrameCommand kFrameCommands[] = {
    {kCompareSinglePaneCommand, wxART_NORMAL_FILE, L"Shows one picture\nOne Picture", true},
    {kCompareTwoPanesCommand, wxART_REPORT_VIEW, L"Shows two pictures side by side\nTwo Pictures", true},
    {kCompareThreePanesCommand, wxART_LIST_VIEW, L"Shows three pictures side by side\nThree Pictures", true},
    {kCompareFourPanesCommand, wxART_HELP_SIDE_PANEL, L"Shows four pictures\nFour Pictures", true},
    {0, nullptr, nullptr, false},
    {kComparePreviousCommand, wxART_GO_BACK, L"Shows the previous picture in the active place\nPrevious", false},
    {kCompareNextCommand, wxART_GO_FORWARD, L"Shows the next picture in the active place\nNext", false},
    {0, nullptr, nullptr, false},
    {kCompareZoomInCommand, wxART_PLUS, L"Zooms in one step\nZoom In", false},
    {kCompareZoomOutCommand, wxART_MINUS, L"Zooms out one step\nZoom Out", false},
    {kCompareActualSizeCommand, wxART_FULL_SCREEN, L"Shows the pictures at their actual size\nActual Size", true},
    {kCompareFitWidthCommand, wxART_GO_TO_PARENT, L"Fits the pictures' width\nFit Width", true},
    {kCompareFitHeightCommand, wxART_GO_DOWN, L"Fits the pictures' height\nFit Height", true},
    {kCompareFitPaneCommand, wxART_HELP_BOOK, L"Fits the pictures in their places\nFit", true},
    {kCompareZoomLockCommand, wxART_FIND, L"Zooms every picture together\nLock Zoom", true},
    {kComparePanLockCommand, wxART_EXECUTABLE_FILE, L"Scrolls every picture together\nLock Scrolling", true},
    {0, nullptr, nullptr, false},
    {kCompareRemoveCommand, wxART_CROSS_MARK, L"Removes the picture from the comparison\nRemove", false},
    {0, nullptr, nullptr, false},
    {kCompareHistogramCommand, wxART_EDIT, L"Shows the pictures' histograms\nHistogram", true},
    {kCompareUnderExposureCommand, wxART_WARNING, L"Marks the pictures' underexposed parts\nUnderexposure", true},
    {kCompareOverExposureCommand, wxART_INFORMATION, L"Marks the pictures' overexposed parts\nOverexposure", true},
};

std::wstring ResourceOr(int id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, unsigned(id));
    return text.empty() ? fallback : text;
}
}  // namespace

CImageComparator::CImageComparator(const CDirRefTable& items, COptions* options, IBrowser* browser,
                                   std::wstring appKey)
    : m_items(items), m_options(options), m_browser(browser), m_appKey(std::move(appKey)) {}

CImageComparator::~CImageComparator() {
    m_manager.UnInit();
    // The slots let go of the documents before the documents go.
    if (m_imageBar)
        for (int slot = 0; slot < kCompareSlotCount; ++slot) m_imageBar->ClearSlot(slot);
}

bool CImageComparator::CreateComparator() {
    wxWindow* browserFrame = m_browser ? m_browser->GetFrameWnd() : nullptr;
    if (!wxFrame::Create(nullptr, wxID_ANY, ResourceOr(kTitleText, L"Compare Pictures"), wxDefaultPosition,
                         wxSize(700, 525), wxDEFAULT_FRAME_STYLE & ~wxMINIMIZE_BOX))
        return false;
    if (browserFrame) SetIcons(static_cast<wxTopLevelWindow*>(browserFrame)->GetIcons());
    m_manager.SetManagedWindow(this);
    RestorePlacement();
    if (m_options) {
        auto compare = m_options->GetCompareOptions();
        auto locked = compare.Lock();
        m_zoomMode = locked->m_zoomMode;
        m_panLock = locked->m_panLock != 0;
        m_zoomLock = locked->m_zoomLock != 0;
    }
    m_imageBar = new CImageBar;
    if (!m_imageBar->CreateImageBar(this, this, m_options)) return false;
    CreateToolBar();
    m_manager.AddPane(m_toolBar, wxAuiPaneInfo().Name("ToolBar").ToolbarPane().Top().Gripper(false).Dockable(false)
                                     .Floatable(false));
    m_manager.AddPane(m_imageBar, wxAuiPaneInfo().Name("ImageBar").CenterPane());
    if (m_options) {
        auto compare = m_options->GetCompareOptions();
        auto locked = compare.Lock();
        if (locked->m_histogram)
            m_imageBar->SetHistogramOptions(true, locked->m_histGrey, locked->m_histRed, locked->m_histGreen,
                                            locked->m_histBlue);
        m_imageBar->SetUnderExposureWarning(locked->m_ueWarning);
        m_imageBar->SetOverExposureWarning(locked->m_oeWarning);
        m_imageBar->SetDarkThreshold(locked->m_ueThreshold);
        m_imageBar->SetBrightThreshold(locked->m_oeThreshold);
    }
    m_manager.Update();
    Bind(wxEVT_MENU, &CImageComparator::OnCommand, this);
    Bind(wxEVT_TOOL, &CImageComparator::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CImageComparator::OnUpdateCommand, this);
    Bind(wxEVT_CLOSE_WINDOW, &CImageComparator::OnClose, this);
    return true;
}

void CImageComparator::CreateToolBar() {
    m_toolBar = new CLumvueToolBar(this, wxID_ANY, wxAUI_TB_DEFAULT_STYLE);
    for (const FrameCommand& button : kFrameCommands) {
        if (!button.command) {
            m_toolBar->AddSeparator();
            continue;
        }
        wxAuiToolBarItem* item = m_toolBar->AddCommand(
            button.command, wxArtProvider::GetBitmapBundle(button.art, wxART_TOOLBAR, wxSize(16, 16)),
            ResourceOr(button.command, button.text));
        if (item && button.check) item->SetKind(wxITEM_CHECK);
    }
    m_toolBar->Realize();
}

void CImageComparator::RestorePlacement() {
    PlacementRect stored;
    bool maximized = true;
    if (m_options) {
        auto compare = m_options->GetCompareOptions();
        auto locked = compare.Lock();
        RECT r{};
        locked->GetWindowRect(r);
        stored = {int(r.left), int(r.top), int(r.right), int(r.bottom)};
        maximized = locked->m_maximized != 0;
    }
    int virtualRight = 0;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        virtualRight = std::max(virtualRight, wxDisplay(i).GetGeometry().GetRight() + 1);
    if (!IsPlacementUsable(stored, virtualRight)) {
        wxWindow* near = m_browser ? m_browser->GetFrameWnd() : nullptr;
        const int index = near ? wxDisplay::GetFromWindow(near) : wxNOT_FOUND;
        const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetGeometry();
        stored = DefaultPlacement(screen.x + screen.width / 2, screen.y + screen.height / 2);
        maximized = true;
        if (m_options) m_options->GetCompareOptions().Lock()->m_maximized = 1;
    }
    SetSize(stored.left, stored.top, stored.right - stored.left, stored.bottom - stored.top);
    if (maximized) Maximize();
}

void CImageComparator::LoadItems() {
    m_paneCount = std::min(GetItemCount(), kCompareSlotCount);
    m_singlePane = GetItemCount() == 1;
    m_imageBar->SetShownCount(m_paneCount);
    for (int slot = 0; slot < m_paneCount; ++slot) {
        m_imageBar->SetSlotItem(slot, slot);
        m_imageBar->LoadSlot(slot, GetItemDocument(slot));
        m_imageBar->GetSlotCaption(slot)->SetCaptionText(GetItemCaption(slot));
    }
    m_imageBar->SetLinked(m_panLock);
    if (m_options) {
        auto compare = m_options->GetCompareOptions();
        auto locked = compare.Lock();
        m_imageBar->ShowCaptions(locked->m_text != 0);
        m_imageBar->ShowButtonBars(locked->m_prevNextButtons != 0 && !m_singlePane);
    }
    m_imageBar->LayoutSlots(m_paneCount);
    ApplyZoomMode(true);
    if (m_paneCount > 0) m_imageBar->SetActiveSlot(0, true);
    UpdateTitle();
}

void CImageComparator::ShowPanes(int count) {
    count = std::clamp(count, 1, kCompareSlotCount);
    const int old = m_paneCount;
    if (count == 1) {
        // The active slot's picture moves to the first slot.
        const int active = m_imageBar->GetActiveSlot();
        const int item = active > 0 ? m_imageBar->GetSlotItem(active) : -1;
        for (int slot = 1; slot < old; ++slot) {
            m_imageBar->ClearSlot(slot);
            m_imageBar->SetSlotItem(slot, -1);
        }
        if (item >= 0) {
            m_imageBar->ClearSlot(0);
            m_imageBar->SetSlotItem(0, item);
        }
        m_singlePane = true;
    } else {
        m_singlePane = false;
        for (int slot = count; slot < old; ++slot) {
            m_imageBar->ClearSlot(slot);
            m_imageBar->SetSlotItem(slot, -1);
        }
    }
    m_paneCount = count;
    m_imageBar->SetShownCount(count);
    FillPanes();
    m_imageBar->LayoutSlots(count);
    ApplyZoomMode(true);
    if (m_imageBar->GetActiveSlot() < 0) m_imageBar->SetActiveSlot(0, true);
    UpdateTitle();
}

void CImageComparator::FillPanes() {
    for (int slot = 0; slot < m_paneCount; ++slot) m_imageBar->FillEmptySlot(slot);
}

void CImageComparator::SetZoomMode(int mode) {
    m_zoomMode = mode;
    m_zoomKept = false;
    const bool all = m_zoomLock || m_imageBar->GetActiveSlot() < 0;
    ApplyZoomMode(all);
    UpdateTitle();
}

void CImageComparator::ApplyZoomMode(bool all) {
    const int active = m_imageBar->GetActiveSlot();
    for (int slot = 0; slot < m_paneCount; ++slot)
        if (all || slot == active) ApplyZoomModeTo(slot);
}

void CImageComparator::ApplyZoomModeTo(int slot) {
    if (!m_imageBar->GetSlotImage(slot)) return;
    double zoom = 1.0;
    if (m_zoomMode == 1) zoom = m_imageBar->FitWidthZoom(slot);
    if (m_zoomMode == 2) zoom = m_imageBar->FitHeightZoom(slot);
    if (m_zoomMode == 3) zoom = m_imageBar->FitZoom(slot);
    if (zoom > 0.0) m_imageBar->SetSlotZoom(100.0 * zoom, slot);
}

ComparatorState CImageComparator::GetState() const {
    ComparatorState s;
    s.itemCount = GetItemCount();
    s.paneCount = m_paneCount;
    s.singlePane = m_singlePane;
    s.activePane = m_imageBar ? m_imageBar->GetActiveSlot() : -1;
    if (s.activePane >= m_paneCount) s.activePane = -1;
    if (s.activePane >= 0) {
        s.activeItem = m_imageBar->GetSlotImage(s.activePane) ? m_imageBar->GetSlotItem(s.activePane) : -1;
        s.activeZoom = 100.0 * m_imageBar->GetSlotZoom(s.activePane);
        s.hasNext = m_imageBar->NextFreeItem(s.activePane) >= 0;
        s.hasPrevious = m_imageBar->PreviousFreeItem(s.activePane) >= 0;
    }
    if (m_options) {
        auto compare = m_options->GetCompareOptions();
        auto locked = compare.Lock();
        s.histogram = locked->m_histogram != 0;
        s.underExposureWarning = locked->m_ueWarning != 0;
        s.overExposureWarning = locked->m_oeWarning != 0;
    }
    s.zoomMode = m_zoomMode;
    s.zoomLock = m_zoomLock;
    s.panLock = m_panLock;
    return s;
}

void CImageComparator::UpdateTitle() {
    const std::wstring base = ResourceOr(kTitleText, L"Compare Pictures");
    const ComparatorState s = GetState();
    std::wstring name;
    if (s.activeItem >= 0)
        if (const DirEntryRefCountPtr entry = m_items.GetAt(s.activeItem)) name = entry->GetName();
    SetTitle(ComparatorTitle(base, name, false, false, LoadResourceString(nullptr, kOfflineText), s.activeZoom));
}

void CImageComparator::OnUpdateCommand(wxUpdateUIEvent& event) {
    const CommandUpdate update = UpdateComparatorCommand(event.GetId(), GetState());
    event.Enable(update.enabled);
    if (update.checked >= 0) event.Check(update.checked == 1);
}

void CImageComparator::OnCommand(wxCommandEvent& event) {
    const int command = event.GetId();
    if (!UpdateComparatorCommand(command, GetState()).enabled) return;
    const int active = m_imageBar->GetActiveSlot();
    switch (command) {
        case kCompareSinglePaneCommand:
        case kCompareTwoPanesCommand:
        case kCompareThreePanesCommand:
        case kCompareFourPanesCommand: ShowPanes(command - kCompareSinglePaneCommand + 1); break;
        case kCompareActualSizeCommand: SetZoomMode(0); break;
        case kCompareFitWidthCommand: SetZoomMode(1); break;
        case kCompareFitHeightCommand: SetZoomMode(2); break;
        case kCompareFitPaneCommand: SetZoomMode(3); break;
        case kCompareZoomInCommand:
        case kCompareZoomOutCommand:
            // Every slot while the zoom is locked, else the active one.
            command == kCompareZoomInCommand ? m_imageBar->ZoomIn(m_zoomLock) : m_imageBar->ZoomOut(m_zoomLock);
            m_zoomKept = true;
            UpdateTitle();
            break;
        case kCompareZoomLockCommand: m_zoomLock = !m_zoomLock; break;
        case kComparePanLockCommand:
            m_panLock = !m_panLock;
            m_imageBar->SetLinked(m_panLock);
            break;
        case kCompareNextCommand:
        case kComparePreviousCommand:
            m_imageBar->StepSlot(active, command == kCompareNextCommand ? 1 : -1);
            UpdateTitle();
            break;
        case kCompareRemoveCommand: OnSlotCommand(kSlotRemoveCommand, active); break;
        case kCompareHistogramCommand:
        case kCompareUnderExposureCommand:
        case kCompareOverExposureCommand: ToggleDisplayOption(command); break;
        case kCompareCloseCommand: Close(); break;
        default: event.Skip(); break;
    }
}

void CImageComparator::ToggleDisplayOption(int command) {
    if (!m_options) return;
    auto compare = m_options->GetCompareOptions();
    auto locked = compare.Lock();
    if (command == kCompareHistogramCommand) {
        locked->m_histogram = !locked->m_histogram;
        m_imageBar->SetHistogramOptions(locked->m_histogram, locked->m_histGrey, locked->m_histRed,
                                        locked->m_histGreen, locked->m_histBlue);
    }
    if (command == kCompareUnderExposureCommand) {
        locked->m_ueWarning = !locked->m_ueWarning;
        m_imageBar->SetUnderExposureWarning(locked->m_ueWarning);
    }
    if (command == kCompareOverExposureCommand) {
        locked->m_oeWarning = !locked->m_oeWarning;
        m_imageBar->SetOverExposureWarning(locked->m_oeWarning);
    }
}

std::wstring CImageComparator::GetItemPath(int item) const {
    const DirEntryRefCountPtr entry = m_items.GetAt(item);
    return entry ? entry->GetPath() : std::wstring();
}

bool CImageComparator::IsItemMarked(int item) const { return m_marked.count(item) > 0; }

Image* CImageComparator::GetItemDocument(int item) {
    const std::wstring path = GetItemPath(item);
    if (path.empty()) return nullptr;
    // In single-image mode the image bar takes the document over.
    if (m_singlePane) return new Image(path.c_str());
    auto& kept = m_documents[item];
    if (!kept) kept = std::make_unique<Image>(path.c_str());
    return kept.get();
}

std::wstring CImageComparator::GetItemCaption(int item) {
    const DirEntryRefCountPtr entry = m_items.GetAt(item);
    return CaptionDocument(entry ? entry->GetName() : std::wstring());
}

void CImageComparator::OnActiveItemChanged(int) { UpdateTitle(); }
void CImageComparator::OnSlotItemStepped(int, int) { UpdateTitle(); }
// A picture that arrives after the layout was applied takes the zoom mode as the others did.
void CImageComparator::OnSlotImageShown(int slot) {
    ApplyZoomModeTo(slot);
    UpdateTitle();
}

bool CImageComparator::OpenFileIntoSlot(const std::wstring&, int) {
    // Dropped files are not items of the browser's selection: the comparison keeps to its list.
    return false;
}

void CImageComparator::OnSlotCommand(int command, int slot) {
    switch (command) {
        case kSlotZoomInCommand: m_imageBar->ZoomIn(m_zoomLock), m_zoomKept = true; break;
        case kSlotZoomOutCommand: m_imageBar->ZoomOut(m_zoomLock), m_zoomKept = true; break;
        case kSlotMarkCommand: {
            const int item = m_imageBar->GetSlotItem(slot);
            if (item < 0) break;
            if (!m_marked.erase(item)) m_marked[item] = true;
            break;
        }
        case kSlotRemoveCommand:
            if (slot >= 0) RemoveItem(m_imageBar->GetSlotItem(slot));
            break;
        default: break;
    }
    UpdateTitle();
}

void CImageComparator::RemoveItem(int item) {
    if (item < 0 || item >= GetItemCount()) return;
    int emptied = -1;
    for (int slot = 0; slot < kCompareSlotCount; ++slot) {
        const int now = ItemAfterRemoval(m_imageBar->GetSlotItem(slot), item);
        if (now < 0 && m_imageBar->GetSlotItem(slot) == item) {
            m_imageBar->ClearSlot(slot);
            emptied = slot;
        }
        m_imageBar->SetSlotItem(slot, now);
    }
    m_items.RemoveAt(item);
    std::map<int, std::unique_ptr<Image>> documents;
    for (auto& [kept, document] : m_documents)
        if (const int now = ItemAfterRemoval(kept, item); now >= 0) documents[now] = std::move(document);
    m_documents = std::move(documents);
    std::map<int, bool> marked;
    for (const auto& [kept, on] : m_marked)
        if (const int now = ItemAfterRemoval(kept, item); now >= 0) marked[now] = on;
    m_marked = std::move(marked);
    if (emptied >= 0) {
        m_imageBar->FillEmptySlot(emptied);
        if (m_imageBar->GetSlotImage(emptied)) ApplyZoomMode(true);
    }
    // Captions name the items anew: their numbers changed.
    for (int slot = 0; slot < m_paneCount; ++slot)
        if (m_imageBar->GetSlotItem(slot) >= 0)
            m_imageBar->GetSlotCaption(slot)->SetCaptionText(GetItemCaption(m_imageBar->GetSlotItem(slot)));
    UpdateTitle();
}

void CImageComparator::OnSurveyZoom(int percent) {
    for (int slot = 0; slot < m_paneCount; ++slot)
        if (m_zoomLock || slot == m_imageBar->GetActiveSlot()) m_imageBar->SetSlotZoom(percent, slot);
    m_zoomKept = true;
    UpdateTitle();
}

void CImageComparator::SaveState() {
    if (m_options) {
        auto compare = m_options->GetCompareOptions();
        auto locked = compare.Lock();
        locked->m_zoomMode = m_zoomMode;
        locked->m_zoomLock = m_zoomLock;
        locked->m_panLock = m_panLock;
        locked->m_maximized = IsMaximized() ? 1 : 0;
        if (!IsMaximized()) {
            const wxRect r = GetRect();
            locked->SetWindowRect(r.x, r.y, r.GetRight() + 1, r.GetBottom() + 1);
        }
        locked->Save();
    }
    if (!m_appKey.empty()) SaveWindowPlacement(m_appKey.c_str(), kPlacementValue, this);
}

void CImageComparator::OnClose(wxCloseEvent&) {
    SaveState();
    if (m_browser) m_browser->ShowFrame();
    Destroy();
}
