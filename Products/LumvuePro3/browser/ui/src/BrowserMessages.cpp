// The browser frame's answers to its bars, the customisation dialog, the rating popup, the print
// dialog's colour-management request, the gallery's burn request, the background engine's change
// notices and the news client.
#include <wx/menu.h>

#include "BrowserUI/Browser.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "ImageDocument/Image.h"
#include "Notify/ViewerUpdates.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueToolBar.h"
#include "Data/DirRefTable.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/Trace.h"
#include "LumvueApp/ILumvueApp.h"

void CBrowser::BindMessages() {
    Bind(wxEVT_THREAD, &CBrowser::OnBackgroundEngineChanged, this, kBackgroundEngineMessage);
    Bind(wxEVT_THREAD, &CBrowser::OnGalleryToDisc, this, kGalleryToDiscMessage);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        UpdateTaskPaneState();
        UpdateWindowUI(wxUPDATE_UI_RECURSE);
    }, kTaskPaneTimer);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        bool created = false;
        if (ILumvueApp* app = GetLumvueApp()) app->GetViewerWindow(this, true, &created);
    }, kViewerFrameTimer);
    // Timer 9 runs while the frame is shown.
    Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        e.Skip();
        if (e.IsShown()) {
            m_taskPaneTimer.Start(200);
        } else {
            m_taskPaneTimer.Stop();
        }
    });
    for (wxWindow* bar : {static_cast<wxWindow*>(toolBar_), static_cast<wxWindow*>(strip_)})
        bar->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
            ShowBarContextMenu(e.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : e.GetPosition());
        });
}

void CBrowser::OnBackgroundEngineChanged(wxThreadEvent&) { ScheduleStatusBar(); }

void CBrowser::ScheduleStatusBar() {
    // A burst of notices redraws the bar once: the first schedules the rebuild, the others find
    // it pending (queued events cannot be taken back out of the queue).
    if (m_rebuildScheduled) return;
    m_rebuildScheduled = true;
    CallAfter([this] {
        m_rebuildScheduled = false;
        CDirRefTable selected;
        GetItems(kSourceFocusedPane, selected, true);
        UpdateStatusBar(selected);
    });
}

void CBrowser::OnGalleryToDisc(wxThreadEvent& event) {
    // The folder goes to the disc burner once there is one; the posted text is freed in any case.
    const GalleryFolderPayload folder = event.GetPayload<GalleryFolderPayload>();
    event.SetPayload(GalleryFolderPayload());
    if (folder) m_lastGalleryFolder = *folder;
}

void CBrowser::OnRatingChosen(int value) {
    QueueEvent(new wxCommandEvent(wxEVT_MENU, RatingCommandOf(value)));
    if (m_pRatingPopup) m_pRatingPopup->Hide();
}

wxMenu* CBrowser::MakeBarContextMenu(const wxPoint& screen) {
    auto* menu = new wxMenu;
    for (const DockingPaneSpec& spec : DockingPanes())
        if (FindDockingPane(spec.name))
            menu->AppendCheckItem(spec.toggleCommand, wxString(LoadResourceString(nullptr, UINT(spec.captionString))).empty()
                                                          ? wxString(spec.name)
                                                          : wxString(LoadResourceString(nullptr, UINT(spec.captionString))));
    menu->AppendSeparator();
    menu->AppendCheckItem(kViewMenuBarCommand, "&Menu Bar");
    menu->AppendCheckItem(kViewStatusBarCommand, "&Status Bar");
    menu->AppendCheckItem(kViewToolBarCommand, "&Tool Bar");
    // The last two are the main tool bar's own.
    menu->AppendSeparator();
    menu->Append(kViewCustomizeCommand, "&Customize...");
    const bool shown = manager_.GetPane(toolBar_).IsShown() && toolBar_->IsShown();
    if (!BarMenuKeepsToolBarItems(shown, toolBar_->GetScreenRect().Contains(screen))) {
        menu->Destroy(menu->FindItemByPosition(menu->GetMenuItemCount() - 1));
        menu->Destroy(menu->FindItemByPosition(menu->GetMenuItemCount() - 1));
    }
    return menu;
}

void CBrowser::ShowBarContextMenu(const wxPoint& screen) {
    std::unique_ptr<wxMenu> menu(MakeBarContextMenu(screen));
    PopupMenu(menu.get(), ScreenToClient(screen));
}

void CBrowser::OnCustomizing(bool begins) {
    m_bCustomizing = begins;
    if (begins) {
        m_bMenuBarWasVisible = manager_.GetPane(strip_).IsShown();
        manager_.GetPane(strip_).Hide();
    } else if (m_bMenuBarWasVisible) {
        manager_.GetPane(strip_).Show();
        m_bMenuBarWasVisible = false;
    }
    // The file list's own windows rest while the dialog runs.
    fileList_->Enable(!begins);
    manager_.Update();
}

namespace {
ColorMgtSettings SettingsOf(const CLumvueColorManager& colors) {
    ColorMgtSettings s;
    s.enabled = colors.IsEnabled();
    s.enabledPreview = colors.IsEnabledAndPreview();
    s.proof = colors.IsProofing();
    s.useEmbedded = colors.IsUseEmbedded();
    s.inputProfile = colors.GetInputProfile();
    s.monitorProfile = colors.GetMonitorProfile();
    s.proofProfile = colors.GetProofProfile();
    s.printerProfile = colors.GetPrinterProfile();
    s.basicIntent = colors.GetBasicIntent();
    s.proofIntent = colors.GetProofIntent();
    return s;
}
}  // namespace

int CBrowser::EditColorManagement(wxWindow* parent, ColorMgtRecord& record) {
    CLumvueColorManager* colors = colorManager_.get();
    if (!colors) return 0;  // the record stays as the sender filled it
    const ColorMgtSettings before = SettingsOf(*colors);
    // Confirmed or cancelled, the sender gets the settings in force.
    colors->OpenOptionsDialog(parent ? parent : this);
    const ColorMgtSettings after = SettingsOf(*colors);
    if (after.enabled && after.enabledPreview) {
        OnOptionsUpdated(int(kOptionsChangedColourManagement), false);
    } else if (after.enabled) {
        DirEntryRefCountPtr item;
        GetFocusedItem(item, kSourceFocusedPane);
        if (const std::wstring path = item ? item->GetPath() : std::wstring(); !path.empty()) {
            Image image(path.c_str());
            colors->SetupSourceColorSpace(&image);
        }
    }
    FillColorMgtRecord(after, record);
    CFileListController* list = fileListController_.get();
    const bool thumbnails = list && (list->IsThumbnailsMode() || list->IsThumbsPlusMode() || list->IsTilesMode());
    if (ColorMgtNeedsRefresh(before, after, thumbnails)) {
        RefreshView();
        list->InvalidateList();
        ++m_colorRefreshes;
    }
    return 1;
}

bool CBrowser::ShowNewsPage(const std::wstring& address) {
    // The address comes from a server: only web pages reach the popup browser.
    if (!IsAllowedNewsAddress(address)) {
        TraceOutput(L"news: a page address that is not a web address was dropped");
        return false;
    }
    // The news client and its popup browser come with their library.
    return false;
}
