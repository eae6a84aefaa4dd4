#include "ViewerUI/Viewer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <numeric>
#include <random>

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include "ChromeUI/ChromeState.h"
#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/LumvueToolbarCustomize.h"
#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/UiDrawing.h"
#include "Chrome/UiColorScheme.h"
#include "Controls/menus/Menu.h"
#include "Controls/menus/MenuTemplate.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"
#include "FoundationUI/WindowPlacement.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/DisplayOptions.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "ViewerPanesUI/HistogramBar.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerPanesUI/MagnifyBar.h"
#include "ViewerPanesUI/PageView.h"
#include "ViewerPanesUI/PlugInView.h"
#include "ViewerPanesUI/SurveyBar.h"
#include "PropertiesUI/PropertyBar2.h"
#include "ViewerHelpers/FlipDelay.h"
#include "ViewerHelpersUI/ImageFlipperDlg.h"
#include "ViewerHelpersUI/ViewerHelperEvents.h"

namespace {
constexpr const wchar_t* kModeWndPos = L"ModeWndPos";
constexpr const wchar_t* kChromeKind = L"Viewer";
constexpr const char* kMenuBarName = "MenuBar";
constexpr const char* kBottomToolbarName = "Bottom Toolbar";
constexpr const char* kImageName = "Image";
constexpr int kCategoryAccelDelayMs = 200;
constexpr int kThreadPriorityHighest = 2;

std::atomic<int> g_creatingViewers{0};

// Set for the whole creation, and cleared also when it fails.
struct CreatingViewerGuard {
    CreatingViewerGuard() { ++g_creatingViewers; }
    ~CreatingViewerGuard() { --g_creatingViewers; }
};

// The commands that are ticked in the menu rather than plain.
bool IsCheckCommand(int command) {
    switch (command) {
        case kViewerAlwaysOnTopCommand:
        case kViewerHistogramCommand:
        case kViewerSurveyCommand:
        case kViewerMagnifierCommand:
        case kViewerPropertiesCommand:
        case kViewerPageViewCommand:
        case kViewerAutoAdvanceCommand:
        case kCommandFullScreen: return true;
        default: return false;
    }
}

// The menu template as the strip's model; popups nest by the template's levels.
MenuModel MenuFromTemplate(const std::vector<MenuTemplateItem>& items) {
    MenuModel model;
    std::vector<std::vector<MenuItem>*> levels{&model.menus};
    for (const MenuTemplateItem& item : items) {
        if (item.level + 1 > int(levels.size())) continue;  // an item below a level that never opened
        levels.resize(size_t(item.level) + 1);
        std::vector<MenuItem>& into = *levels.back();
        if (item.flags & MF_POPUP) {
            into.push_back(MenuItem::Popup(item.text, {}));
            levels.push_back(&into.back().items);
        } else if ((item.flags & MF_SEPARATOR) || (item.command == 0 && item.text.empty())) {
            into.push_back(MenuItem::Separator());
        } else {
            MenuItem command = MenuItem::Command(int(item.command), item.text);
            command.checkable = IsCheckCommand(command.command);
            into.push_back(std::move(command));
        }
    }
    return model;
}

// The viewer's keys when the bundle has no table 552: F11 full screen, Escape back to manage mode.
std::vector<ShortcutEntry> DefaultShortcuts() {
    return {{wxACCEL_NORMAL, WXK_F11, kCommandFullScreen}, {wxACCEL_NORMAL, WXK_ESCAPE, kCommandManageMode}};
}

std::vector<ShortcutEntry> LoadShortcuts(const ResourceModule* resources) {
    std::vector<uint8_t> bytes;
    if (!resources || !resources->LoadData(kViewerAccelerators, bytes)) return DefaultShortcuts();
    const std::string text(bytes.begin(), bytes.end());
    const auto parsed = ParseShortcuts(wxString::FromUTF8(text).ToStdWstring());
    return parsed ? *parsed : DefaultShortcuts();
}
}  // namespace

// What the frame's documents and its automatic advance ask of it.
class ViewerFrameBridge : public IViewerDocumentsHost, public IAutoAdvanceHost {
public:
    explicit ViewerFrameBridge(Viewer& viewer) : m_viewer(viewer) {}

    // IViewerDocumentsHost.
    bool IsEditMode() const override { return m_viewer.m_bEditMode; }
    bool ReadAheadEnabled() const override { return Option(&CViewerOptions::GetViewerSSReadAhead, 1) != 0; }
    bool CacheBehindEnabled() const override { return Option(&CViewerOptions::GetViewerSSCacheBehind, 1) != 0; }
    int FitMode() const override { return m_viewer.m_zoomMode; }
    void GetImageArea(int& width, int& height) const override {
        const wxSize size = m_viewer.m_wndImageView ? m_viewer.m_wndImageView->GetClientSize() : wxSize();
        width = size.x, height = size.y;
    }
    bool ImageViewShows(const IViewerDocument* document) const override {
        ImageView* view = m_viewer.m_pImageView;
        return view && document && view->GetImage() &&
               view->GetImage() == const_cast<IViewerDocument*>(document)->GetImage();
    }
    void ClearImageView() override {
        if (m_viewer.m_pImageView) m_viewer.m_pImageView->SetImage(nullptr, ImageView::kNoRepaint, -1);
    }
    void StopViewDecode() override {
        if (m_viewer.m_pImageView) m_viewer.m_pImageView->StopDecodeThread();
    }
    CBackgroundDecoder* BackgroundDecoder() const override { return m_viewer.m_pBackgroundDecoder.get(); }

    // IAutoAdvanceHost.
    AutoAdvanceSettings AdvanceSettings() const override {
        AutoAdvanceSettings settings;
        if (!m_viewer.m_pOptions) return settings;
        auto viewerOptions = m_viewer.m_pOptions->GetViewerOptions();
        auto options = viewerOptions.Lock();
        settings.flipDelayMs = options->GetViewerSSFlipDelay();
        settings.wrap = options->GetViewerSSWrap() != 0;
        settings.sequenceMode = ClampFlipOrder(options->GetViewerSSSequenceMode());
        settings.waitForReady = options->GetViewerAutoFlipReady() != 0;
        settings.readAhead = options->GetViewerSSReadAhead() != 0;
        settings.playAudio = options->GetViewerSSPlayAudio() != 0;
        return settings;
    }
    bool StartAdvanceTimer(int periodMs) override {
        m_viewer.StartTimer(kTimerAutoAdvance, periodMs);
        return true;
    }
    void StopAdvanceTimer() override {
        if (auto it = m_viewer.m_timers.find(kTimerAutoAdvance); it != m_viewer.m_timers.end()) it->second->Stop();
    }
    int ItemCount() const override { return m_viewer.m_items.GetCount(); }
    int CurrentIndex() const override { return m_viewer.m_nCurrent; }
    bool IsPlugInViewShown() const override { return m_viewer.m_pPlugInView && m_viewer.m_pPlugInView->IsShown(); }
    void SelectPage(int page) override {
        if (m_viewer.m_pImageView && m_viewer.m_pImageView->GetImage()) m_viewer.m_pImageView->SetPage(page);
    }
    void ShowItemAt(int index) override {
        // The show step of the viewer's navigation takes the read-ahead document; until it comes
        // the frame moves its current item and ends the step at once.
        if (index < 0 || index >= m_viewer.m_items.GetCount()) return;
        m_viewer.m_nCurrent = index;
        m_viewer.UpdateTitle();
        m_viewer.m_advance->OnItemShown();
    }
    void EnsureRandomOrder() override {
        if (int(m_viewer.m_order.size()) != m_viewer.m_items.GetCount()) m_viewer.BuildRandomOrder();
    }
    void RebuildRandomOrder() override { m_viewer.BuildRandomOrder(); }
    int RandomStepCount() const override { return int(m_viewer.m_order.size()); }
    int RandomStepOf(int index) const override {
        return index >= 0 && index < int(m_viewer.m_orderIndex.size()) ? m_viewer.m_orderIndex[size_t(index)] : -1;
    }
    int RandomItemAt(int step) const override {
        return step >= 0 && step < int(m_viewer.m_order.size()) ? m_viewer.m_order[size_t(step)] : -1;
    }
    IViewerDocument* OpenReadAheadDocument(int index) override {
        const DirEntryRefCountPtr item = m_viewer.m_items.GetAt(index);
        if (!item) return nullptr;
        const std::wstring path = item->GetPath();
        auto image = std::make_unique<Image>(path.c_str());
        return m_viewer.m_documents->Adopt(std::make_unique<ImageViewerDocument>(std::move(image)));
    }
    BackgroundDecodeFacts DecodeFacts(IViewerDocument& readAhead) const override {
        BackgroundDecodeFacts facts;
        facts.fitMode = m_viewer.m_zoomMode;
        GetImageArea(facts.areaWidth, facts.areaHeight);
        facts.imageWidth = readAhead.GetFileWidth();
        facts.imageHeight = readAhead.GetFileHeight();
        facts.sequence = readAhead.IsSequence();
        if (m_viewer.m_pImageView) facts.zoom = m_viewer.m_pImageView->GetZoom();
        auto shown = [&](wxWindow* pane) { return pane && m_viewer.m_manager.GetPane(pane).IsShown(); };
        facts.magnifierVisible = shown(m_viewer.m_wndMagnifyBar);
        facts.histogramOrSurveyVisible = shown(m_viewer.m_wndHistogramBar) || shown(m_viewer.m_wndSurveyBar);
        if (const int depth = wxDisplayDepth(); depth > 0) facts.screenDepth = depth;
        if (m_viewer.m_pOptions) {
            auto displayOptions = m_viewer.m_pOptions->GetDisplayOptions();
            auto display = displayOptions.Lock();
            facts.dither8 = display->m_dither8;
            facts.dither16 = display->m_dither16;
        }
        return facts;
    }
    void OnAdvanceStarted() override {
        if (m_viewer.m_wndPageView && m_viewer.m_manager.GetPane(m_viewer.m_wndPageView).IsShown())
            m_viewer.m_wndPageView->Refresh();
    }
    bool IsShownImageDecoding() const override {
        return m_viewer.m_pImageView && m_viewer.m_pImageView->IsDecodeThreadRunning();
    }

private:
    int Option(int (CViewerOptions::*get)() const, int fallback) const {
        return m_viewer.m_pOptions ? (m_viewer.m_pOptions->GetViewerOptions().Lock().operator->()->*get)() : fallback;
    }
    Viewer& m_viewer;
};

const Viewer::PaneCommand Viewer::kPaneCommands[5] = {
    {kViewerHistogramCommand, 1000, L"Histogram", L"Histogram"},
    {kViewerSurveyCommand, 1001, L"Navigator", L"Navigator"},
    {kViewerMagnifierCommand, 999, L"Magnifier", L"Magnifier"},
    {kViewerPropertiesCommand, 988, L"Properties", L"Properties"},
    {kViewerPageViewCommand, 603, L"PageView", L"Pages"},
};

bool Viewer::IsCreatingViewer() { return g_creatingViewers.load() > 0; }

Viewer::Viewer(CDBNotificationHandlers* notifications, COptions* options, CLumvueColorManager* colorManager,
               CDataManager* dataManager, CBrowseAndScanManager* browseManager, CImageCache* imageCache,
               std::wstring keyPath, IViewerFrameOwner* owner)
    : m_keyPath(std::move(keyPath)),
      m_owner(owner),
      m_pNotificationHandlers(notifications),
      m_pOptions(options),
      m_pColorManager(colorManager),
      m_pDataManager(dataManager),
      m_pBrowseAndScanManager(browseManager),
      m_pImageCache(imageCache) {
    if (m_pOptions) m_zoomMode = m_pOptions->GetViewerOptions().Lock()->GetViewerZoomMode();
    m_developGroups = ReadDevelopGroups(m_keyPath.c_str());
    m_bridge = std::make_unique<ViewerFrameBridge>(*this);
    m_decoderEvents = std::make_unique<CViewerEventPoster>(this);
    m_pBackgroundDecoder = std::make_unique<CBackgroundDecoder>();
    // The worker only posts; its report is taken on this thread.
    m_documents = std::make_unique<ViewerDocuments>(*m_bridge, [this](uint64_t run, int result) {
        auto* event = new wxThreadEvent(wxEVT_THREAD, kViewerNextImageReadyMessage);
        event->SetInt(result);
        event->SetExtraLong(long(run));
        wxQueueEvent(this, event);
    });
    m_advance = std::make_unique<AutoAdvance>(*m_bridge, *m_documents,
                                              [this](int direction, bool wrap) { return StepTarget(direction, wrap); });
}

Viewer::~Viewer() {
    // The decode worker is joined and the view lets go of the documents before they are freed.
    if (m_pImageView) {
        m_pImageView->StopDecodeThread();
        m_pImageView->SetImage(nullptr, ImageView::kNoRepaint, -1);
    }
    m_advance.reset();
    m_pBackgroundDecoder.reset();  // joined: it posts nothing more
    m_documents.reset();
    // The page view's worker and every timer end before the windows they reach go.
    if (m_wndPageView) m_wndPageView->StopWorker();
    for (auto& [id, timer] : m_timers) timer->Stop();
    m_observable.RemoveAllObservers();
    if (m_pStatusBar) m_pStatusBar->SetOptions(nullptr);
    WriteDevelopGroups(m_keyPath.c_str(), m_developGroups);
    m_manager.UnInit();
    // The bars and panes read the options and the members: they go before them.
    DestroyChildren();
}

bool Viewer::LoadFrame(int menuId, const ResourceModule* resources, bool standalone) {
    if (!resources) resources = GetDefaultResourceModule();
    if (!wxFrame::Create(nullptr, wxID_ANY, L"Lumvue Pro", wxDefaultPosition, wxSize(1024, 700),
                         wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN))
        return false;
    if (!Create(resources, menuId, standalone)) return false;
    SetShortcuts(LoadShortcuts(resources));
    // The keys saved with the chrome replace the bundle's.
    if (standalone) {
        const ChromeState state = LoadChromeState(m_keyPath, kChromeKind);
        if (!state.shortcuts.empty()) SetShortcuts(state.shortcuts);
    }
    return true;
}

bool Viewer::Create(const ResourceModule* resources, int menuId, bool standalone) {
    CreatingViewerGuard creating;
    m_manager.SetManagedWindow(this);
    m_manager.SetArtProvider(new CLumvueDockArt);
    ApplyUiMenuStyle();

    // Status bar with the indicators in pane 1000.
    m_pStatusBar = new CLumvueStatusBar(this);
    m_pStatusBar->SetPanes({0, CLumvueStatusBar::kIndicatorPane}, {-1, 0});
    m_pStatusBar->SetOptions(m_pOptions);
    m_pStatusBar->LoadIndicatorIcons(resources);
    SetStatusBar(m_pStatusBar);

    // Menu strip with the mode bar, then the "Bottom Toolbar" pane.
    if (const auto stream = LoadMenuTemplate(resources, UINT(menuId))) m_menus = MenuFromTemplate(*stream);
    m_wndMenuBar = new CLumvueMenuAndModeBar(this, m_menus, FrameKind::viewer);
    m_wndMenuBar->SetMode(1);
    m_manager.AddPane(m_wndMenuBar, wxAuiPaneInfo().Name(kMenuBarName).ToolbarPane().Top().Layer(0).Row(0).Gripper(false)
                                        .Dockable(false).Floatable(false).Resizable(true));
    m_wndViewModeToolbar = new CLumvueDockingControlBar(this, kBottomToolbarName);
    m_wndViewModeToolbar->SetId(kViewerBottomToolbarId);
    m_wndViewModeToolbar->SetBackgroundColour(UiColour(GetUiModeBarColor9()));
    m_manager.AddPane(m_wndViewModeToolbar, wxAuiPaneInfo().Name(kBottomToolbarName).Bottom().Layer(1).CaptionVisible(false)
                                                .CloseButton(false).PaneBorder(false).MinSize(-1, 28).BestSize(-1, 28)
                                                .Floatable(false));

    // The image window is the frame's first pane.
    CViewerOptions* viewerOptions = m_pOptions ? m_pOptions->GetViewerOptions().GetPointer() : nullptr;
    m_wndImageView = new CImageViewWnd(this, this, viewerOptions);
    m_pImageView = m_wndImageView->GetImageView();
    m_manager.AddPane(m_wndImageView, wxAuiPaneInfo().Name(kImageName).CenterPane());

    // The five panes by their names, at their first sides.
    for (const PaneCommand& pane : kPaneCommands) {
        CLumvueDockingControlBar* window = MakePane(this, pane.name);
        const wxString caption = [&] {
            const std::wstring text = LoadResourceString(resources, pane.titleId);
            return text.empty() ? wxString(pane.fallback) : wxString(text);
        }();
        wxAuiPaneInfo info = window->MakePaneInfo(caption);
        switch (pane.command) {
            case kViewerHistogramCommand: info.Bottom().Position(0).BestSize(240, 200); break;
            case kViewerSurveyCommand: info.Bottom().Position(1).BestSize(240, 200); break;
            case kViewerMagnifierCommand: info.Left().Position(0).BestSize(200, 200); break;
            case kViewerPropertiesCommand: info.Right().MinSize(200, 200).BestSize(400, 400); break;
            // Only a picture of several pages fills it: hidden until then.
            case kViewerPageViewCommand: info.Left().Position(1).BestSize(200, 400).Hide(); break;
            default: break;
        }
        m_manager.AddPane(window, info);
    }

    // The plug-in view waits hidden for an item a pane plug-in shows.
    CBrowserOptions* browserOptions = m_pOptions ? m_pOptions->GetBrowserOptions().GetPointer() : nullptr;
    m_pPlugInView = new CPlugInView(this, browserOptions, false);
    m_pPlugInView->Hide();

    ApplyAlwaysOnTop();
    UpdateTitle();
    if (standalone) LoadBarState();
    m_manager.Update();

    // The frame hears its own observable (kind 43 rebuilds the category keys).
    m_observable.AddObserver(this);

    Bind(wxEVT_CLOSE_WINDOW, &Viewer::OnClose, this);
    Bind(wxEVT_SIZE, &Viewer::OnSize, this);
    Bind(wxEVT_TIMER, &Viewer::OnTimer, this);
    Bind(wxEVT_MENU, &Viewer::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &Viewer::OnUpdateCommand, this);
    Bind(EVT_VIEWER_PANE_SHOWN, &Viewer::OnPaneShown, this);
    Bind(wxEVT_KILL_FOCUS, &Viewer::OnKillFocus, this);
    for (int message : {kDirEntriesChangedMessage, kChangedDirEntriesMessage})
        Bind(wxEVT_THREAD, &Viewer::OnDirEntryTable, this, message);
    Bind(wxEVT_THREAD, &Viewer::OnAssetUpdated, this, kViewerAssetUpdatedMessage);
    Bind(wxEVT_THREAD, &Viewer::OnNextImageReady, this, kViewerNextImageReadyMessage);
    Bind(wxEVT_CHAR_HOOK, &Viewer::OnCharHook, this);
    Bind(EVT_VIEWER_HELPER, &Viewer::OnBackgroundDecoder, this, kDecodeFinishedEvent);
    Bind(EVT_VIEWER_HELPER, &Viewer::OnBackgroundDecoder, this, kReadAheadEvent);
    return true;
}

CLumvueDockingControlBar* Viewer::MakePane(wxWindow* parent, const wxString& name) {
    CViewerOptions* viewerOptions = m_pOptions ? m_pOptions->GetViewerOptions().GetPointer() : nullptr;
    if (name == "Histogram") {
        m_wndHistogramBar = new CHistogramBar(parent);
        m_wndHistogramBar->SetViewerHost(this);
        m_wndHistogramBar->SetViewerOptions(viewerOptions);
        return m_wndHistogramBar;
    }
    if (name == "Navigator") {
        m_wndSurveyBar = new CSurveyBar(parent);
        m_wndSurveyBar->SetViewerHost(this);
        m_wndSurveyBar->SetImageView(m_pImageView);
        return m_wndSurveyBar;
    }
    if (name == "Magnifier") {
        m_wndMagnifyBar = new CMagnifyBar(parent);
        m_wndMagnifyBar->SetViewerHost(this);
        m_wndMagnifyBar->SetImageView(m_pImageView);
        m_wndMagnifyBar->SetViewerOptions(viewerOptions);
        return m_wndMagnifyBar;
    }
    if (name == "Properties") {
        m_pPropertyBar = new CPropertyBar2(parent, m_pDataManager, this);
        m_observable.AddObserver(m_pPropertyBar);
        return m_pPropertyBar;
    }
    if (name == "PageView") {
        m_wndPageView = new CPageView(parent);
        m_wndPageView->SetViewerHost(this);
        return m_wndPageView;
    }
    return new CLumvueDockingControlBar(parent, name);
}

wxWindow* Viewer::PaneWindow(int command) const {
    switch (command) {
        case kViewerHistogramCommand: return m_wndHistogramBar;
        case kViewerSurveyCommand: return m_wndSurveyBar;
        case kViewerMagnifierCommand: return m_wndMagnifyBar;
        case kViewerPropertiesCommand: return m_pPropertyBar;
        case kViewerPageViewCommand: return m_wndPageView;
        default: return nullptr;
    }
}

void Viewer::TogglePane(int command) {
    wxWindow* window = PaneWindow(command);
    if (!window) return;
    wxAuiPaneInfo& pane = m_manager.GetPane(window);
    pane.Show(!pane.IsShown());
    m_manager.Update();
}

void Viewer::LoadBarState() {
    const ChromeState state = LoadChromeState(m_keyPath, kChromeKind);
    if (state.layout.empty()) return;
    // The panes exist already; the layout only places them.
    m_bBarStateLoaded = LoadLayout(m_manager, state.layout, [this](wxWindow* parent, const wxString& name) {
        return MakePane(parent, name);
    });
    m_manager.GetPane(m_wndMenuBar).Show();
    m_manager.GetPane(m_wndImageView).Show();
}

bool Viewer::SaveBarState() {
    // The page view is never saved visible.
    if (m_wndPageView) m_manager.GetPane(m_wndPageView).Hide();
    m_manager.Update();
    return SaveChromeState(m_keyPath, kChromeKind, ChromeState{SaveLayout(m_manager), {}, m_shortcuts});
}

void Viewer::SetShortcuts(std::vector<ShortcutEntry> shortcuts) {
    m_shortcuts = std::move(shortcuts);
    std::vector<wxAcceleratorEntry> entries;
    for (const ShortcutEntry& s : m_shortcuts) {
        int command = s.command;
        // Escape leaves full screen there, else returns to the manage mode.
        if (s.key == WXK_ESCAPE && s.flags == wxACCEL_NORMAL &&
            (command == kCommandManageMode || command == kCommandLeaveFullScreen))
            command = EscapeCommand(IsFullScreen());
        entries.emplace_back(s.flags, s.key, command);
    }
    SetAcceleratorTable(wxAcceleratorTable(int(entries.size()), entries.data()));
}

void Viewer::TakeSharedShortcuts(const std::vector<ShortcutEntry>& shared) {
    std::vector<ShortcutEntry> keys = shared;
    const std::vector<ShortcutEntry> own = ShareableShortcuts(m_shortcuts);
    for (const ShortcutEntry& s : m_shortcuts)
        if (std::find(own.begin(), own.end(), s) == own.end()) keys.push_back(s);
    SetShortcuts(std::move(keys));
}

int Viewer::ShowFrame() {
    UpdateTitle();
    ShowWindow(this, RestoreModeWindowPlacement(m_keyPath.c_str(), kModeWndPos, this));
    Raise();
    SetFocus();
    return 1;
}

void Viewer::UpdateTitle() {
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    wxString title = L"Lumvue Pro";
    if (item) {
        const bool fullPath = m_pOptions && m_pOptions->GetViewerOptions().Lock()->GetViewerShowFullPath();
        title = wxString(fullPath ? item->GetPath() : item->GetName()) + L" - " + title;
    }
    SetTitle(title);
}

void Viewer::SetFullScreen(bool on) {
    if (on == IsFullScreen()) return;
    ShowFullScreen(on);
    SetShortcuts(m_shortcuts);  // Escape's command follows
}

DirEntryRefCountPtr Viewer::GetCurrentDirEntry() const { return m_items.GetAt(m_nCurrent); }

void Viewer::ApplyAlwaysOnTop() {
    const bool onTop = m_pOptions && m_pOptions->GetViewerOptions().Lock()->GetViewerAlwaysOnTop();
    // Position and size stay; Wayland ignores the request.
    SetWindowStyleFlag(onTop ? GetWindowStyleFlag() | wxSTAY_ON_TOP : GetWindowStyleFlag() & ~wxSTAY_ON_TOP);
}

void Viewer::Notify(std::unique_ptr<UpdateType> update) {
    if (!update) return;
    // From another thread, or from inside a notification (the observable would refuse it), the
    // record is sent on the UI thread's next turn.
    const bool nested = m_notifying && wxThread::IsMain();
    if (nested) wxLogDebug("Viewer: a record of kind %d was sent from inside a notification", int(update->kind));
    if (!wxThread::IsMain() || nested) {
        CallAfter([this, shared = std::shared_ptr<UpdateType>(std::move(update))] { NotifyNow(shared.get()); });
        return;
    }
    NotifyNow(update.get());
}

void Viewer::NotifyNow(UpdateType* update) {
    m_notifying = true;
    m_observable.NotifyObservers(update);
    m_notifying = false;
}

void Viewer::OnDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool select) {
    auto update = std::make_unique<DirEntriesAddedUT>();
    update->kind = kUpdateDirEntriesAdded;
    update->folder = folder;
    update->entries = items;
    update->flag = select ? 1 : 0;
    Notify(std::move(update));
}

void Viewer::OnDirEntriesChanged(const CDirRefTable& items) {
    auto update = std::make_unique<DirEntriesChangedUT>();
    update->kind = kUpdateDirEntriesChanged;
    update->entries = items;
    Notify(std::move(update));
}

void Viewer::OnDirEntriesRefreshed(const CDirRefTable& items) {
    auto update = std::make_unique<DirEntriesChangedUT>();
    update->kind = kUpdateDirEntriesRefreshed;
    update->entries = items;
    Notify(std::move(update));
    // The status bar shows the current item's facts: refreshed once when it is among them.
    const DirEntryRefCountPtr current = GetCurrentDirEntry();
    if (current && m_pStatusBar && m_pStatusBar->IsShown() && items.FindIndex(current) >= 0) m_pStatusBar->Refresh();
}

void Viewer::GetSelection(CDirRefTable& selection) {
    selection.RemoveAll();
    if (const DirEntryRefCountPtr current = GetCurrentDirEntry()) selection.Add(current);
}

void Viewer::ScheduleCategoryAccelUpdate() {
    if (m_accelLimiter.Request()) StartTimer(kTimerCategoryAccel, kCategoryAccelDelayMs);
}

void Viewer::NotifyRefresh() { Notify(std::make_unique<UpdateType>(kUpdateRefresh)); }

int32_t Viewer::Update(Observable*, UpdateType* update) {
    if (!update || update->kind != kUpdateCategoriesRefresh) return 0;
    // Inside a notification the frame only notes the request; the work runs on the next turn.
    CallAfter([this] { ScheduleCategoryAccelUpdate(); });
    return 1;
}

bool Viewer::OnIdleTurn() {
    if (!IsShown()) {
        // A hidden viewer keeps no page worker running.
        if (m_wndPageView) m_wndPageView->StopWorker();
        return false;
    }
    if (m_wndPageView && m_manager.GetPane(m_wndPageView).IsShown()) m_wndPageView->UpdateFirstVisiblePage();
    return m_bKeyUp || m_bKeyDown || m_bKeyLeft || m_bKeyRight;
}

void Viewer::StartTimer(int id, int periodMs) {
    auto& timer = m_timers[id];
    if (!timer) timer = std::make_unique<wxTimer>(this, id);
    timer->StartOnce(std::max(periodMs, 1));
}

void Viewer::OnTimer(wxTimerEvent& event) {
    const int id = event.GetId();
    if (auto it = m_timers.find(id); it != m_timers.end()) it->second->Stop();
    switch (id) {
        case kTimerAutoAdvance: m_advance->AutoAdvanceStep(); break;
        case kTimerStartDecode:
            // Only in view mode: a switch to another mode is under way otherwise.
            if (!m_bEditMode && !m_bDevelopMode && m_pImageView) {
                ViewDecodePacing pacing;
                if (m_pOptions) {
                    auto viewerOptions = m_pOptions->GetViewerOptions();
                    auto options = viewerOptions.Lock();
                    pacing = DecodePacingFromQuanta(options->m_decodeThreadInitialQuanta,
                                                    options->m_decodeThreadPaintQuanta, options->m_decodeThreadStepQuanta);
                }
                m_pImageView->SetDecodePacing(pacing.firstSliceMs, pacing.paintSliceMs, pacing.stepTargetMs);
                m_pImageView->StartDecodeThread(kThreadPriorityHighest);
            }
            break;
        case kTimerCategoryAccel:
            // The category keys come with the properties pane's category tree; the command map
            // is rebuilt from what it numbers.
            ++m_accelRebuilds;
            m_categoryCommands.clear();
            if (m_accelLimiter.Fired()) StartTimer(kTimerCategoryAccel, kCategoryAccelDelayMs);
            break;
        case kTimerMaximising: m_bMaximising = false; break;
        case kTimerSurveyZoom:
            if (m_wndSurveyBar && m_manager.GetPane(m_wndSurveyBar).IsShown() && m_pImageView)
                m_wndSurveyBar->Refresh();
            break;
        case kTimerReapplyFullScreen: SetFullScreen(true); break;
        default: break;  // the other timers start with the features that arm them
    }
}

void Viewer::OnSize(wxSizeEvent& event) {
    event.Skip();
    ResizeState state;
    state.size = IsIconized() ? SizeKind::minimised : IsMaximized() ? SizeKind::maximised : SizeKind::restored;
    state.editMode = m_bEditMode;
    state.plugInViewShowsItem = m_pPlugInView && m_pPlugInView->IsShown();
    state.autoAdvanceRunning = m_advance->IsRunning();
    state.zoomMode = m_zoomMode;
    state.visible = IsShown();
    state.hasCaption = !IsFullScreen();
    const ResizeSteps steps = DecideResize(state);
    if (steps.showPlugInView && m_wndImageView) {
        m_pPlugInView->SetSize(m_wndImageView->GetRect());
        m_pPlugInView->Show();
        return;
    }
    if (steps.stopAutoAdvance) m_advance->StopAutoAdvance();
    if (steps.refit && m_wndImageView) m_wndImageView->Refresh();
    if (steps.showSizeGrip && m_pStatusBar) m_pStatusBar->ShowSizeGrip(*steps.showSizeGrip);
}

void Viewer::OnKillFocus(wxFocusEvent& event) {
    m_bKeyUp = m_bKeyDown = m_bKeyLeft = m_bKeyRight = false;
    event.Skip();
}

void Viewer::OnDirEntryTable(wxThreadEvent& event) {
    // The table is this frame's own copy and goes with the event; a null table does nothing.
    const auto table = event.GetPayload<DirEntryTablePayload>();
    if (!table) return;
    if (event.GetId() == kDirEntriesChangedMessage)
        OnDirEntriesChanged(*table);
    else
        OnDirEntriesRefreshed(*table);
}

void Viewer::OnAssetUpdated(wxThreadEvent& event) {
    auto update = std::make_unique<DatabaseAssetUpdatedUT>();
    update->kind = kUpdateDatabaseAsset;
    update->value = event.GetInt();
    Notify(std::move(update));
}

void Viewer::OnPaneShown(wxCommandEvent& event) {
    // The histogram pane was shown or hidden (the layout is being updated: never update it from
    // here). The pane gets its data with the shown image, which it asks for when shown.
    event.Skip();
}

void Viewer::OnCommand(wxCommandEvent& event) {
    const int command = event.GetId();
    switch (command) {
        case kCommandFullScreen: SetFullScreen(!IsFullScreen()); break;
        case kCommandLeaveFullScreen: SetFullScreen(false); break;
        case kCommandManageMode:
        case kModeBrowseCommand:
            if (m_bEditMode) break;
            if (!m_bDevelopMode) SaveBarState();
            if (m_owner) m_owner->ShowManageMode(this);
            break;
        case kModeViewCommand: break;  // the viewer is in view mode
        case kViewerAlwaysOnTopCommand:
            if (m_pOptions) {
                auto options = m_pOptions->GetViewerOptions();
                auto locked = options.Lock();
                locked->SetViewerAlwaysOnTop(!locked->GetViewerAlwaysOnTop());
            }
            ApplyAlwaysOnTop();
            break;
        case kViewerHistogramCommand:
        case kViewerSurveyCommand:
        case kViewerMagnifierCommand:
        case kViewerPropertiesCommand:
        case kViewerPageViewCommand: TogglePane(command); break;
        case kViewerCustomizeCommand: Customize(); break;
        case kViewerAutoAdvanceCommand: m_advance->Toggle(); break;
        case kViewerAutoAdvanceSettingsCommand: OnAutoAdvanceSettings(); break;
        case kViewerAboutCommand: OnAbout(); break;
        case kViewerNextCommand:
        case kViewerPreviousCommand:
            m_documents->Interrupt().OnCommand(command);
            event.Skip();
            break;
        case wxID_EXIT: Close(); break;
        default: event.Skip(); break;
    }
}

void Viewer::OnUpdateCommand(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    switch (command) {
        case kCommandFullScreen:
            event.Enable(true);
            event.Check(IsFullScreen());
            break;
        case kCommandManageMode:
        case kModeBrowseCommand: event.Enable(m_owner != nullptr && !m_bEditMode); break;
        case kModeViewCommand:
        case kViewerCustomizeCommand:
        case wxID_EXIT: event.Enable(true); break;
        case kViewerAlwaysOnTopCommand:
            event.Enable(true);
            event.Check(m_pOptions && m_pOptions->GetViewerOptions().Lock()->GetViewerAlwaysOnTop());
            break;
        case kViewerAutoAdvanceCommand:
            event.Enable(m_advance->CanToggle());
            event.Check(m_advance->IsRunning());
            break;
        case kViewerAutoAdvanceSettingsCommand: event.Enable(m_advance->CanToggle()); break;
        case kViewerAboutCommand: event.Enable(true); break;
        case kViewerHistogramCommand:
        case kViewerSurveyCommand:
        case kViewerMagnifierCommand:
        case kViewerPropertiesCommand:
        case kViewerPageViewCommand: {
            wxWindow* window = PaneWindow(command);
            // The page view has something to show only for a picture of several pages.
            const bool usable = command != kViewerPageViewCommand || (m_wndPageView && m_wndPageView->GetPageCount() > 1);
            event.Enable(usable);
            event.Check(window && m_manager.GetPane(window).IsShown());
            break;
        }
        default:
            // The menus' other commands come with their features: until then they are disabled.
            if (m_menus.Contains(command) || command == kModeEditCommand || command == kModeOnlineCommand)
                event.Enable(false);
            else
                event.Skip();
            break;
    }
}

void Viewer::Customize() {
    // The menu bar stays hidden while the dialog runs; it comes back when customisation ends.
    if (m_manager.GetPane(m_wndMenuBar).IsShown()) {
        m_manager.GetPane(m_wndMenuBar).Hide();
        m_manager.Update();
        m_bMenuBarHidden = true;
    }
    m_bModalDialogOpen = true;
    CLumvueToolbarCustomize dialog(this, m_wndMenuBar->GetMenus(), {}, {}, m_shortcuts, 1,
                                   [this](int, const std::vector<ShortcutEntry>& shared) {
                                       if (m_owner) m_owner->ShareKeyboardShortcuts(this, shared);
                                   });
    dialog.ShowModal();
    m_bModalDialogOpen = false;
    SetShortcuts(dialog.GetShortcuts());
    if (m_bMenuBarHidden) {
        m_bMenuBarHidden = false;
        m_manager.GetPane(m_wndMenuBar).Show();
        m_manager.Update();
    }
    SaveBarState();
}

void Viewer::OnClose(wxCloseEvent& event) {
    if (m_closing) return;
    if (m_owner && m_owner->IsBusyWithModalJob()) {
        std::wstring text = LoadResourceString(nullptr, kViewerBusyMessage);
        if (text.empty()) text = L"Please wait until the current operation has finished.";
        wxMessageBox(text, GetTitle(), wxOK | wxICON_INFORMATION, this);
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
    }
    // View mode: the bars, the placement (not in full screen) and the options are kept.
    SaveBarState();
    if (!IsFullScreen()) SaveWindowPlacement(m_keyPath.c_str(), kModeWndPos, this);
    if (m_pPropertyBar) m_pPropertyBar->SaveState();
    if (m_pOptions) m_pOptions->SaveAll();
    m_closing = true;
    if (m_owner)
        m_owner->CloseViewerRecord(this);
    else
        Destroy();
}

void Viewer::SetImageList(const CDirRefTable& items, int current) {
    m_advance->StopAutoAdvance();
    m_documents->ReleaseReadAheadDocument();
    m_documents->ReleaseKeptDocument();
    m_items = items;
    m_nCurrent = current >= 0 && current < m_items.GetCount() ? current : 0;
    m_order.clear();
    m_orderIndex.clear();
    UpdateTitle();
}

int Viewer::StepTarget(int direction, bool wrap) const {
    // The navigation's step rule comes with the image list; this one steps through the list and
    // the random order without the edit-mode tests.
    const int count = m_items.GetCount(), current = m_nCurrent, last = count - 1;
    if (count <= 0) return current;
    switch (direction) {
        case kAdvanceForward: return current < last ? current + 1 : wrap ? 0 : current;
        case kAdvanceBackward: return current > 0 ? current - 1 : wrap ? last : current;
        case kAdvanceRandom:
        case kAdvanceRandomBackward: {
            if (int(m_order.size()) != count || current >= int(m_orderIndex.size())) return current;
            const int step = m_orderIndex[size_t(current)];
            const int next = direction == kAdvanceRandom ? (step < last ? step + 1 : wrap ? 0 : step)
                                                         : (step > 0 ? step - 1 : wrap ? last : step);
            return m_order[size_t(next)];
        }
        case 4: return 0;
        case 5: return last;
        default: return current;
    }
}

void Viewer::BuildRandomOrder() {
    // The current item is the order's first step.
    const int count = m_items.GetCount();
    m_order.resize(size_t(std::max(count, 0)));
    std::iota(m_order.begin(), m_order.end(), 0);
    if (count > 1) {
        std::minstd_rand random(unsigned(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::shuffle(m_order.begin(), m_order.end(), random);
        std::iter_swap(m_order.begin(), std::find(m_order.begin(), m_order.end(), m_nCurrent));
    }
    m_orderIndex.assign(m_order.size(), 0);
    for (size_t step = 0; step < m_order.size(); ++step) m_orderIndex[size_t(m_order[step])] = int(step);
}

void Viewer::OnNextImageReady(wxThreadEvent& event) {
    const uint64_t run = uint64_t(event.GetExtraLong());
    const bool display = run != 0 && run == m_documents->DisplayRun();
    if (!m_documents->OnWorkerFinished(run)) return;  // a report of an earlier run
    if (display) {
        if (m_wndImageView) m_wndImageView->Refresh();
        return;
    }
    m_advance->OnNextImageReady(event.GetInt() != 0);
}

IBackgroundDecodeSink* Viewer::BackgroundDecodeSink() const { return m_decoderEvents.get(); }

void Viewer::OnBackgroundDecoder(CViewerHelperEvent& event) {
    CBackgroundDecoder* decoder = m_pBackgroundDecoder.get();
    // A result of a cancelled or later-replaced job is dropped (the event frees its image).
    if (!decoder || !decoder->IsCurrent(event.generation)) return;
    if (event.GetId() == kReadAheadEvent) {
        // The event's image becomes a document of the frame's, here on its own thread.
        if (event.image) m_documents->TakeReadAheadResult(std::make_unique<ImageViewerDocument>(std::move(event.image)));
        return;
    }
    m_documents->OnBackgroundDecoderFinished(event.generation);
    if (m_bEditMode || !decoder->IsDone()) return;
    std::unique_ptr<Image> finished = decoder->TakeImage();
    if (!finished) return;
    const POINT scroll = m_pImageView ? m_pImageView->GetScrollPosition() : POINT{0, 0};
    IViewerDocument* document = m_documents->Adopt(std::make_unique<ImageViewerDocument>(std::move(finished)));
    m_documents->SetShownDocument(document);
    if (m_pImageView) {
        m_pImageView->SetImage(document->GetImage(), 0, -1);
        m_pImageView->ScrollTo(scroll);
    }
    decoder->ClearState();
    if (m_wndSurveyBar) m_wndSurveyBar->Refresh();
    UpdateTitle();
}

void Viewer::OnCharHook(wxKeyEvent& event) {
    // A key that moves to another image stops the decode under way at its next step.
    NavigationKey key = NavigationKey::other;
    switch (event.GetKeyCode()) {
        case WXK_PAGEUP: key = NavigationKey::pageUp; break;
        case WXK_PAGEDOWN: key = NavigationKey::pageDown; break;
        case WXK_LEFT: key = NavigationKey::left; break;
        case WXK_RIGHT: key = NavigationKey::right; break;
        case WXK_NUMPAD4: key = NavigationKey::keypad4; break;
        case WXK_NUMPAD6: key = NavigationKey::keypad6; break;
        default: break;
    }
    if (key != NavigationKey::other) m_documents->Interrupt().OnKey(key);
    event.Skip();
}

void Viewer::OnAutoAdvanceSettings() {
    if (!m_pOptions || !m_advance->CanToggle()) return;
    m_bModalDialogOpen = true;
    CImageFlipperDlg dialog(m_pOptions->GetViewerOptions(), this);
    const int answer = dialog.ShowModal();
    m_bModalDialogOpen = false;
    if (answer == wxID_OK) m_advance->StartAutoAdvance();
}

void Viewer::OnAbout() {
    const bool running = m_advance->IsRunning();
    if (running) m_advance->StopAutoAdvance();
    if (m_owner) m_owner->ShowAboutBox(this);
    if (running) m_advance->StartAutoAdvance();
}

void Viewer::AdoptOptions() { m_ownedOptions.reset(m_pOptions); }
