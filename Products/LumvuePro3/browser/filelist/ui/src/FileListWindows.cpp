// The controller's windows: their creation in the order the frame relies on, and the small
// operations through which the frame reaches them.
#include "FileListUI/FileListWindows.h"

#include <cstdio>

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/wupdlock.h>

#include "BrowserNavigationUI/FileListToolBar.h"
#include "BrowserNavigationUI/FilterCaptionBar.h"
#include "Browser/IBrowser.h"
#include "ChromeUI/ChromeState.h"
#include "Controls/AlphaBitmapHelper.h"
#include "Controls/ResourceReaders.h"
#include "ControlsUI/AlphaBitmap.h"
#include "Data/GroupTable.h"
#include "FileList/TocPaneModel.h"
#include "FileListUI/AFLTOCPane.h"
#include "FileListUI/FileListController.h"
#include "BrowserNavigationUI/SelectiveBrowsingPane.h"
#include "FileListUI/ThumbSizeCtrl.h"
#include "FileListUI/ViewPane2.h"
#include "FileListUI/WrapperWnd.h"
#include "Foundation/ResourceModule.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"

namespace {

constexpr int kZoomStep = 20;

// The strip as the toolkit reads a 32-bit bitmap file, alpha included.
wxImage ReadStrip(UINT id) {
    std::vector<uint8_t> bytes;
    if (!LoadResourceBytes(nullptr, ResourceModule::Kind::Bitmap, id, bytes)) return {};
    // The stream reads the bytes in place without copying them, so the vector must live until the
    // image is loaded. A missing or unreadable bitmap gives an empty image, which the caller
    // detects with IsOk.
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(in, wxBITMAP_TYPE_BMP)) return {};
    return image;
}

// An empty profile would give the very kind under which the wrapper's own bars are kept;
// SaveToolBarState and LoadToolBarState refuse one.
std::wstring BarKind(const std::wstring& profile) { return L"FileList" + profile; }
// SaveBars and LoadBars find a bar by this text, for example Top-0-0, so a changed format no
// longer finds the states already stored.
wxString BarName(bool top, int index, int id) {
    return wxString::Format("%s-%d-%d", top ? "Top" : "Bottom", index, id);
}

// The top bar's customisation button carries its label outside the online mode.
void LabelCustomizeButton(FileListWindows& w) {
    if (!w.labelled || !w.topBar) return;
    if (wxAuiToolBarItem* item = w.topBar->FindTool(FileListWindows::kCustomizeCommand))
        item->SetLabel(wxString(LoadResourceString(nullptr, FileListWindows::kCustomizeLabel)));
}

}  // namespace

// The layout and the strip are both checked before the first button is added, so a failure leaves
// the bar untouched and gives the reason in the error text.
bool LoadFileListToolBar(CLumvueToolBar& bar, int resource, int bitmap, std::map<int, wxBitmap>& images,
                         std::wstring& error) {
    const auto layout = LoadToolBarResource(nullptr, UINT(resource));
    if (!layout) {
        error = L"tool bar " + std::to_wstring(resource) + L" is missing from the resources";
        return false;
    }
    const wxImage strip = ReadStrip(UINT(bitmap));
    int buttons = 0;
    // Command 0 is a separator and has no picture. Three commands and one separator with pictures
    // 16 wide need a strip of 48, not 64.
    for (UINT command : layout->commands) buttons += command != 0;
    if (!strip.IsOk() || strip.GetWidth() < buttons * layout->imageWidth || strip.GetHeight() < layout->imageHeight) {
        error = L"bitmap " + std::to_wstring(bitmap) + L" of tool bar " + std::to_wstring(resource) +
                L" is missing or does not fit it";
        return false;
    }
    int cell = 0;
    for (UINT command : layout->commands) {
        if (command == 0) {
            bar.AddSeparator();
            continue;
        }
        // The cell moves on for real commands only. With the commands 5, 0, 7 and a width of 16,
        // the pictures start at 0 and 16.
        const wxBitmap image(strip.GetSubImage(wxRect(cell++ * layout->imageWidth, 0, layout->imageWidth,
                                                      layout->imageHeight)));
        // The pictures are kept by command because LoadBars builds the buttons again later without
        // reading the strip. Both bars share the map, so a command present in both has the picture
        // of the bar loaded last.
        images[int(command)] = image;
        bar.AddCommand(int(command), wxBitmapBundle(image), wxString(LoadResourceString(nullptr, command)));
    }
    // The tool bar lays out its added tools only when it is realized, so this has to follow the
    // loop.
    bar.Realize();
    return true;
}

bool CFileListController::CreateWindows(wxWindow* area, wxWindow* frameRecordWindow, WindowSetup setup) {
    if (m_windows) return true;
    // The holder is stored before anything can fail. After a failure it stays, with its error text
    // filled, and by that text LoadBarState and SaveBarState recognise an unfinished area.
    m_windows = std::make_unique<FileListWindows>();
    FileListWindows& w = *m_windows;
    w.owner = this;
    // The path is copied, not moved, because the two panes made further down still read it from
    // the setup.
    w.keyPath = setup.keyPath;
    COptions* options = m_pFrame ? m_pFrame->GetOptions() : nullptr;
    w.wrapper = new CWrapperWnd(area, options);
    if (frameRecordWindow) frameRecordWindow->Reparent(w.wrapper);
    bool animations = true;
    int style = 0;
    if (options) {
        const auto fileList = options->GetFileListOptions();
        // The options are copied into locals, and the lock ends with this block, before the list
        // is made and its style is set.
        auto locked = fileList.Lock();
        animations = locked->m_useAnimations != 0;
        style = locked->m_flStyle;
    }
    w.list = new CAdvancedFileListCtrl(w.wrapper, this, this, this);
    w.list->SetName("Advanced File List");
    w.list->AttachController(this, this, this);
    SetListWindow(w.list, w.list, true);
    SetListAnimations(animations);
    SetViewStyle(style, false);

    // The bars: a bar that cannot be made fails the frame, the windows made so far stay for the
    // destructor.
    w.topBar = new CFileListToolBar(w.wrapper);
    w.topBar->SetName(FileListWindows::kTopBarName);
    w.topBar->SetLabel(CFileListToolBar::Title());
    if (!LoadFileListToolBar(*w.topBar, FileListWindows::kTopBarResource, FileListWindows::kTopBarBitmap, w.images,
                             w.error)) {
        std::fprintf(stderr, "Lumvue: %ls\n", w.error.c_str());
        return false;
    }
    // This must be set before the call below, which does nothing for a bar that is not labelled.
    // LoadBarState reads it again later.
    w.labelled = !setup.onlineMode;
    LabelCustomizeButton(w);
    w.bottomBar = new CLumvueToolBar(w.wrapper);
    w.bottomBar->SetName(FileListWindows::kBottomBarName);
    if (!LoadFileListToolBar(*w.bottomBar, FileListWindows::kBottomBarResource, FileListWindows::kBottomBarResource,
                             w.images, w.error)) {
        std::fprintf(stderr, "Lumvue: %ls\n", w.error.c_str());
        return false;
    }
    w.viewPane = new CViewPane2(w.wrapper, m_pFrame, std::move(setup.makePreview));
    w.selectiveBrowsing = new CSelectiveBrowsingPane(w.wrapper, w.list, setup.keyPath);
    // The callbacks hold the address of the windows' holder, not this controller. Moving the
    // unique_ptr to another controller keeps that address, so they reach whichever owner is set at
    // the time and do nothing while there is none.
    FileListWindows* windows = m_windows.get();
    w.toc = new CAFLTOCPane(w.wrapper, w.list, setup.keyPath, [windows](int row) {
        if (windows->owner) windows->owner->SelectAndFocusRow(row);
    });
    const std::optional<COLORREF> barColour = w.bottomBar->GetBackgroundColor();
    auto apply = std::move(setup.applyThumbnailSize);
    w.thumbSize = new CThumbSizeCtrl(
        w.wrapper, options,
        [windows, apply](bool final) {
            // Only the steps during a drag lay out the thumbnails here; the final one is left to
            // the apply function, which is called in both cases.
            if (!final && windows->owner) windows->owner->RelayoutThumbnails();
            if (apply) apply(final);
        },
        barColour ? &*barColour : nullptr);
    w.captionBar = new CFilterCaptionBar(w.wrapper, FileListWindows::kCaptionBarId, wxDefaultPosition,
                                         wxSize(-1, CFilterCaptionBar::kHeight));
    w.captionBar->Hide();

    CWrapperWnd::Children children;
    children.viewFilterBar = frameRecordWindow;
    children.toolBar = w.topBar;
    children.viewPane = w.viewPane;
    children.selectiveBrowsing = w.selectiveBrowsing;
    children.thumbSize = w.thumbSize;
    children.list = w.list;
    children.toc = w.toc;
    children.captionBar = w.captionBar;
    children.bottomBar = w.bottomBar;
    // The wrapper receives all its children at once, so each of them has to exist by now. The
    // first layout follows after the hooks are set.
    w.wrapper->SetChildren(children);
    // The film strip's pane leaves the list one line of cells.
    auto filmstripRow = [windows] {
        const CGroupingListModel& model = windows->list->Model();
        // A cell height of 120 with a spacing of 8 leaves the list 128.
        return int(model.GetCellSize(model.GetViewMode()).cy) + model.GetSpacing();
    };
    w.wrapper->SetListHooks(filmstripRow, [windows] {
        if (windows->owner) windows->owner->RelayoutThumbnails();
    });
    w.wrapper->RecalcChildLayout(false);

    CAlphaBitmapHelper helper;
    for (size_t i = 0; i < w.overlays.size(); ++i) {
        HBITMAP section = helper.LoadIconBitmap(nullptr, FileListWindows::kOverlayIcons[i], 16, 16, false);
        if (section) {
            w.overlays[i] = AlphaBitmapFromSection(section);
            // The section is released once the bitmap has been made from it. A missing icon leaves
            // its bitmap invalid, and the test below then fails the whole creation.
            DeleteObject(section);
        }
        if (!w.overlays[i].IsOk()) {
            w.error = L"overlay icon " + std::to_wstring(FileListWindows::kOverlayIcons[i]) +
                      L" is missing from the resources";
            std::fprintf(stderr, "Lumvue: %ls\n", w.error.c_str());
            return false;
        }
    }
    UpdateTocPane();
    // The bars as the user left them at the last end (none stored: as the resources have them).
    LoadBarState();
    // The result of loading the bars is not passed on: having no stored state is normal and must
    // not fail the frame.
    return true;
}

std::unique_ptr<FileListWindows> CFileListController::ReleaseWindows() {
    if (!m_windows) return {};
    // The list is detached from this controller before the windows are given away, so it no longer
    // calls back into it. The windows themselves live on in the returned holder.
    if (m_windows->list) m_windows->list->AttachController(nullptr, nullptr, nullptr);
    SetListWindow(nullptr, nullptr, false);
    // With no owner, the pane and slider callbacks do nothing until AdoptWindows sets the next
    // one.
    m_windows->owner = nullptr;
    // The move leaves m_windows null, which the other methods here take as having no windows.
    return std::move(m_windows);
}

void CFileListController::AdoptWindows(std::unique_ptr<FileListWindows> windows) {
    // Windows still held from before are given up by this assignment. A null argument thus simply
    // leaves the controller without any.
    m_windows = std::move(windows);
    if (!m_windows) return;
    m_windows->owner = this;
    if (m_windows->list) {
        m_windows->list->AttachController(this, this, this);
        SetListWindow(m_windows->list, m_windows->list, true);
    }
    // The contents pane still shows the groups of the previous owner, so it is filled again from
    // this controller's table.
    UpdateTocPane();
}

wxWindow* CFileListController::GetWrapperWnd() const { return m_windows ? m_windows->wrapper : nullptr; }

void CFileListController::UpdateTocPane() {
    if (!m_windows || !m_windows->toc) return;
    CAFLTOCPane* pane = m_windows->toc;
    CTOCListBox* toc = pane->GetTocWnd();
    // The old state is kept because the wrapper needs a new layout only when grouping is switched
    // on or off, not at each refill.
    const bool wasGrouped = pane->IsListingGrouped();
    if (!m_groups.IsGrouped()) {
        pane->SetListingGrouped(false);
        if (toc) toc->ResetContent();
        if (wasGrouped) m_windows->wrapper->RecalcChildLayout(false);
        return;
    }
    // A negative group count is raised to 0 first; converted directly to size_t it would ask for
    // an enormous vector.
    std::vector<TocGroup> groups(size_t(std::max(m_groups.GetGroupCount(), 0)));
    for (size_t i = 0; i < groups.size(); ++i) {
        groups[i].count = m_groups.GetItemCount(int32_t(i), true);
        m_groups.GetGroupName(int32_t(i), groups[i].name);
    }
    if (toc) {
        // One repaint for the whole refill.
        wxWindowUpdateLocker batch(toc);
        toc->ResetContent();
        std::vector<std::pair<TOCItem_Tag, std::wstring>> entries;
        for (TocEntry& entry : BuildTocEntries(groups))
            entries.push_back({{entry.firstRow, entry.count}, std::move(entry.name)});
        toc->AddItems(entries);
    }
    pane->SetListingGrouped(true);
    if (!wasGrouped) m_windows->wrapper->RecalcChildLayout(false);
}

void CFileListController::SetTocPaneRange(int a, int b, int c, int d) {
    if (m_windows && m_windows->toc && m_windows->toc->GetTocWnd()) m_windows->toc->GetTocWnd()->SetRange(a, b, c, d);
}

void CFileListController::ResetTocPane() {
    if (m_windows && m_windows->toc && m_windows->toc->GetTocWnd()) m_windows->toc->GetTocWnd()->ResetContent();
}

void CFileListController::RefreshSelectiveBrowsingPane() {
    // Combined browsing shows no pane yet.
    if (m_windows && m_windows->selectiveBrowsing && m_windows->selectiveBrowsing->IsShown())
        m_windows->selectiveBrowsing->Refresh();
}

void CFileListController::RefreshTocPane() {
    if (m_windows && m_windows->toc && m_windows->toc->IsShown()) m_windows->toc->RefreshInfo();
}

void CFileListController::RelayoutWrapper() {
    if (m_windows) m_windows->wrapper->RecalcChildLayout(false);
}

void CFileListController::ResizeWrapper() {
    if (!m_windows) return;
    m_windows->wrapper->SendSizeEvent();
    m_windows->wrapper->Refresh();
}

void CFileListController::ToggleTopToolBar() {
    // The switch starts from the wrapper's own idea of whether the bar is shown, while
    // IsTopToolBarVisible asks the bar window itself.
    if (m_windows && m_windows->topBar) m_windows->wrapper->ShowToolbar(!m_windows->wrapper->IsToolbarShown());
}

void CFileListController::ToggleBottomToolBar() {
    if (m_windows && m_windows->bottomBar)
        m_windows->wrapper->ShowBottomToolbar(!m_windows->wrapper->IsBottomToolbarShown());
}

void CFileListController::ShowTopToolBar(bool show) {
    if (m_windows && m_windows->topBar) m_windows->wrapper->ShowToolbar(show);
}

void CFileListController::ShowBottomToolBar(bool show) {
    if (m_windows && m_windows->bottomBar) m_windows->wrapper->ShowBottomToolbar(show);
}

bool CFileListController::IsTopToolBarVisible() const {
    return m_windows && m_windows->topBar && m_windows->topBar->IsShown();
}

bool CFileListController::IsBottomToolBarVisible() const {
    return m_windows && m_windows->bottomBar && m_windows->bottomBar->IsShown();
}

namespace {

// The wrapper's own bar state, loaded when the frame makes the area and saved when it goes.
constexpr const wchar_t* kWrapperBarKind = L"FileList";

// Both bars' buttons into the chrome state of `kind` under (index, id); false when a bar is
// missing (the other is still kept) or the store fails.
bool SaveBars(const FileListWindows& w, const std::wstring& kind, int index, int id) {
    // The stored state is read first and only the entries of these two bars are replaced, so bars
    // kept under another index or ID survive the save.
    ChromeState state = LoadChromeState(w.keyPath, kind);
    bool ok = true;
    for (const bool top : {true, false}) {
        CLumvueToolBar* bar = top ? static_cast<CLumvueToolBar*>(w.topBar) : w.bottomBar;
        if (!bar) {
            ok = false;
            continue;
        }
        const wxString name = BarName(top, index, id);
        // The old entry goes before the new one is added; otherwise LoadBars, which takes the
        // first match, would keep finding the old buttons.
        std::erase_if(state.buttons, [&](const auto& entry) { return entry.first == name; });
        state.buttons.emplace_back(name, ButtonsOf(*bar));
    }
    // The save comes first in the expression, so it also runs when one bar is missing and the
    // other still has to be kept.
    return SaveChromeState(w.keyPath, kind, state) && ok;
}

// Both bars rebuilt from the chrome state of `kind`; false when a bar or its saved state is missing.
bool LoadBars(FileListWindows& w, const std::wstring& kind, int index, int id) {
    const ChromeState state = LoadChromeState(w.keyPath, kind);
    bool ok = true;
    for (const bool top : {true, false}) {
        CLumvueToolBar* bar = top ? static_cast<CLumvueToolBar*>(w.topBar) : w.bottomBar;
        const wxString name = BarName(top, index, id);
        const auto it = std::find_if(state.buttons.begin(), state.buttons.end(),
                                     [&](const auto& entry) { return entry.first == name; });
        // A bar without a stored entry keeps its present buttons. The other bar is still rebuilt,
        // although the result is false.
        if (!bar || it == state.buttons.end()) {
            ok = false;
            continue;
        }
        RebuildToolBar(*bar, it->second, [&w](CLumvueToolBar& target, int command) {
            const auto image = w.images.find(command);
            // A stored command without a known picture still gets its button, with an empty image.
            target.AddCommand(command, image == w.images.end() ? wxBitmapBundle() : wxBitmapBundle(image->second),
                              wxString(LoadResourceString(nullptr, UINT(command))));
        });
    }
    return ok;
}

}  // namespace

bool CFileListController::SaveToolBarState(const std::wstring& profile, int index, int id) {
    if (!m_windows) return false;
    FileListWindows& w = *m_windows;
    // The profile is prepared; each bar's showing goes to the options.
    const bool ok = !profile.empty() && SaveBars(w, BarKind(profile), index, id);
    // This runs even when the profile is empty or the save failed; only the returned value tells
    // of that.
    if (w.topBar) w.wrapper->ShowToolbar(w.topBar->IsShown());
    if (w.bottomBar) w.wrapper->ShowBottomToolbar(w.bottomBar->IsShown());
    return ok;
}

bool CFileListController::LoadToolBarState(const std::wstring& profile, int index, int id) {
    if (!m_windows || profile.empty()) return false;
    const bool ok = LoadBars(*m_windows, BarKind(profile), index, id);
    // A new layout follows only when both bars were rebuilt.
    if (ok) m_windows->wrapper->RecalcChildLayout(false);
    return ok;
}

bool CFileListController::LoadBarState() {
    if (!m_windows || !m_windows->error.empty()) return false;
    FileListWindows& w = *m_windows;
    const bool ok = LoadBars(w, kWrapperBarKind, 0, 0);
    if (!ok) return false;
    // The rebuild has replaced the buttons, so the customisation button needs its label again
    // before the new layout measures the bar.
    LabelCustomizeButton(w);
    w.wrapper->RecalcChildLayout(false);
    return true;
}

bool CFileListController::SaveBarState() {
    // An area whose making failed has nothing of the user's to keep.
    if (!m_windows || !m_windows->error.empty()) return false;
    return SaveBars(*m_windows, kWrapperBarKind, 0, 0);
}

void CFileListController::ZoomThumbnails(bool larger) {
    if (!m_windows || !m_windows->thumbSize) return;
    CThumbSliderCtrl* slider = m_windows->thumbSize->GetSlider();
    const ThumbSliderModel& model = slider->Model();
    // With a maximum of 200, one step up from 190 ends at 200 instead of 210. A further step finds
    // the target equal to the position and leaves the slider alone.
    const int target = std::clamp(model.GetPos() + (larger ? kZoomStep : -kZoomStep), model.GetMin(), model.GetMax());
    if (target != model.GetPos()) slider->SetPos(target, true);
}
