// The browser frame's answers to its bars, the customisation dialog, the rating popup, the print
// dialog's colour-management request, the gallery's burn request and the news client; and the
// frame's own timers and notices that the status group and the bars follow.
#include "BrowserUI/BrowserMessages.h"

#include <memory>

#include <wx/aui/framemanager.h>
#include <wx/menu.h>

#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserStatus.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "ImageDocument/Image.h"
#include "Notify/ViewerUpdates.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueToolBar.h"
#include "Data/DirRefTable.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/Trace.h"
#include "AppInterface/ILumvueApp.h"

void CBrowser::BindMessages() {
    Bind(wxEVT_THREAD, [this](wxThreadEvent&) { Commands<CBrowserStatus>().ScheduleStatusBar(); },
         kBackgroundEngineMessage);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        Commands<CBrowserStatus>().UpdateTaskPaneState();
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
            Commands<CBarAndDialogMessages>().ShowBarContextMenu(
                e.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : e.GetPosition());
        });
}

CBarAndDialogMessages::CBarAndDialogMessages(IBrowserCommandHost& host) : CBrowserCommandGroup(host) {
    host_.Window()->Bind(wxEVT_THREAD, [this](wxThreadEvent& event) {
        // The folder goes to the disc burner once there is one; the posted text is freed in any case.
        const GalleryFolderPayload folder = event.GetPayload<GalleryFolderPayload>();
        event.SetPayload(GalleryFolderPayload());
        if (folder) lastGalleryFolder_ = *folder;
    }, kGalleryToDiscMessage);
}

void CBarAndDialogMessages::OnRatingChosen(int value) {
    host_.Window()->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, RatingCommandOf(value)));
    if (ratingPopup_) ratingPopup_->Hide();
}

wxMenu* CBarAndDialogMessages::MakeBarContextMenu(const wxPoint& screen) {
    auto* menu = new wxMenu;
    for (const DockingPaneSpec& spec : DockingPanes())
        if (host_.DockingPane(spec.name))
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
    CLumvueToolBar* toolBar = host_.ToolBar();
    const bool shown = host_.Manager().GetPane(toolBar).IsShown() && toolBar->IsShown();
    if (!BarMenuKeepsToolBarItems(shown, toolBar->GetScreenRect().Contains(screen))) {
        menu->Destroy(menu->FindItemByPosition(menu->GetMenuItemCount() - 1));
        menu->Destroy(menu->FindItemByPosition(menu->GetMenuItemCount() - 1));
    }
    return menu;
}

void CBarAndDialogMessages::ShowBarContextMenu(const wxPoint& screen) {
    std::unique_ptr<wxMenu> menu(MakeBarContextMenu(screen));
    host_.Window()->PopupMenu(menu.get(), host_.Window()->ScreenToClient(screen));
}

void CBarAndDialogMessages::OnCustomizing(bool begins) {
    customizing_ = begins;
    wxAuiManager& manager = host_.Manager();
    wxAuiPaneInfo& strip = manager.GetPane(host_.MenuStrip());
    if (begins) {
        menuBarWasVisible_ = strip.IsShown();
        strip.Hide();
    } else if (menuBarWasVisible_) {
        strip.Show();
        menuBarWasVisible_ = false;
    }
    // The file list's own windows rest while the dialog runs.
    host_.FileList()->Enable(!begins);
    manager.Update();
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

int CBarAndDialogMessages::EditColorManagement(wxWindow* parent, ColorMgtRecord& record) {
    CLumvueColorManager* colors = host_.Browser().GetColorManager();
    if (!colors) return 0;  // the record stays as the sender filled it
    const ColorMgtSettings before = SettingsOf(*colors);
    // Confirmed or cancelled, the sender gets the settings in force.
    colors->OpenOptionsDialog(parent ? parent : host_.Window());
    const ColorMgtSettings after = SettingsOf(*colors);
    if (after.enabled && after.enabledPreview) {
        host_.Browser().OnOptionsUpdated(int(kOptionsChangedColourManagement), false);
    } else if (after.enabled) {
        DirEntryRefCountPtr item;
        host_.Browser().GetFocusedItem(item, kSourceFocusedPane);
        if (const std::wstring path = item ? item->GetPath() : std::wstring(); !path.empty()) {
            Image image(path.c_str());
            colors->SetupSourceColorSpace(&image);
        }
    }
    FillColorMgtRecord(after, record);
    CFileListController* list = host_.FileListController();
    const bool thumbnails = list && (list->IsThumbnailsMode() || list->IsThumbsPlusMode() || list->IsTilesMode());
    if (ColorMgtNeedsRefresh(before, after, thumbnails)) {
        host_.Browser().RefreshView();
        list->InvalidateList();
        ++colorRefreshes_;
    }
    return 1;
}

bool CBarAndDialogMessages::ShowNewsPage(const std::wstring& address) {
    // The address comes from a server: only web pages reach the popup browser.
    if (!IsAllowedNewsAddress(address)) {
        TraceOutput(L"news: a page address that is not a web address was dropped");
        return false;
    }
    // The news client and its popup browser come with their library.
    return false;
}
