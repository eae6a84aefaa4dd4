// The viewer's commands that hand work to the rest of the suite or to the desktop: the plug-in
// settings, the plug-in view, help, the slide show, the context menu, opening with the desktop's
// programs, the file associations, the wallpaper, printing the list, the options dialog, the
// colour-management toggle and the batch operations. Subsystems the suite does not have yet stay
// behind their null forms: their commands are disabled, or say so as the browser's do.
#include "ViewerUI/ViewerHandOffGroup.h"

#include <filesystem>

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "AppInterface/ILumvueApp.h"
#include "Browser/ColorManager.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserHandOverCommands.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ItemQueries.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/AssociationQuestion.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"
#include "ImageSaving/Wallpaper.h"
#include "Notify/ViewerUpdates.h"
#include "Options/GlobalOptions.h"
#include "Options/Options.h"
#include "PlugIns/CmdExtList.h"
#include "PlugIns/PlugInManager.h"
#include "Shell/AssociationCheck.h"
#include "Shell/Associations.h"
#include "Shell/ShellVerb.h"
#include "ShellUI/ShellContextMenu.h"
#include "SlideShowRunUI/SlideShowRun.h"
#include "SlideShowUI/SlideShowEngine.h"
#include "Viewer/HandOffs.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerPanesUI/PlugInView.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerCommandHost.h"
#include "ViewerUI/ViewerZoomGroup.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

constexpr int kShellOpenCommand = 2233, kShellEditCommand = 2334, kAssociationsCommand = 2287,
              kScreenCaptureCommand = 2396;
// Looked for in the Resources folder beside the program, both when the associations command runs
// and when its enabled state is worked out.
constexpr const wchar_t* kAssociationFile = L"LumvuePro.sip";

std::wstring Text(const ResourceModule* module, unsigned id, const wchar_t* fallback) {
    return LoadResourceStringOr(module, id, fallback);
}

}  // namespace

// The program's help book, beside the program.
std::wstring ProgramHelpFile() { return win::WideOfPath(shell::AssociationCheck::ProgramFolder() / "LumvuePro3.chm"); }

ViewerHandOffGroup::ViewerHandOffGroup(IViewerCommandHost& host) : m_host(host) {}

ViewerHandOffGroup::~ViewerHandOffGroup() = default;

// Tests each id from 1 to 0xFFFF against the predicates that OnCommand and OnUpdate use, and folds
// neighbouring ids into ranges. The scan runs on the first call only; its static result serves
// every instance, so it must not depend on the state of one viewer.
std::vector<ViewerCommandRange> ViewerHandOffGroup::CommandRanges() const {
    // The ids the rules below answer for, found once from the rules' own tables.
    static const std::vector<ViewerCommandRange> ranges = [] {
        // Ids that no predicate below recognises have to be named here. A new case in OnCommand's
        // switch needs an entry too, or its id is missing from the ranges.
        const int named[] = {kPlugInManagerSettingsCommand, kShellOpenCommand,         kShellEditCommand,
                             kAssociationsCommand,          kSlideShowCommand,         kSlideShowSettingsCommand,
                             kPrintListCommand,             kOptionsCommand,           kColourManagementCommand,
                             kScreenCaptureCommand,         kPlugInSettingsMenuPlaceholder,
                             kViewerStartupWizardCommand,   kViewerUploaderManagerCommand};
        std::vector<ViewerCommandRange> found;
        for (int command = 1; command <= 0xFFFF; ++command) {
            // Help is asked about with edit mode off and on, so an id that means help in just one
            // of the two modes is still included.
            const bool owned = std::ranges::find(named, command) != std::end(named) ||
                               (command >= 2673 && command <= 2678) ||
                               (command >= kPlugInSettingsFirst && command <= kPlugInSettingsLast) ||
                               HelpCallFor(command, false, HelpPane::none) || HelpCallFor(command, true, HelpPane::none) ||
                               IsWallpaperCommand(command) || FindBatchCommand(command) ||
                               IsViewerCmdExtCommand(command) || PlugInViewModeOf(command);
            if (!owned) continue;
            // Relies on the ids coming in ascending order. Owned ids 10, 11 and 13 give {10, 11}
            // and {13, 13}: 11 follows the last range's end and extends it, 13 does not and opens
            // a new one.
            if (!found.empty() && found.back().last == command - 1) found.back().last = command;
            else found.push_back({command, command});
        }
        return found;
    }();
    return ranges;
}

// ---- Menus ----

void ViewerHandOffGroup::AddMenuFillers() {
    // The plug-in settings pop-up is filled when it opens, from the plug-ins loaded then.
    m_host.MenuStrip()->AddMenuFiller([this](std::vector<MenuItem>& popup) {
        // The filler is handed pop-ups of other kinds as well; one without the placeholder is left
        // as it is.
        const auto placeholder = std::ranges::find(popup, kPlugInSettingsMenuPlaceholder, &MenuItem::command);
        if (placeholder == popup.end()) return;
        popup.erase(placeholder);
        const std::vector<MenuItem> kinds = PlugInSettingsMenu(
            PlugInNames(), [this](unsigned id, const wchar_t* fallback) { return Text(m_host.Resources(), id, fallback); });
        // The new items go to the top of the pop-up, wherever the placeholder stood. The iterator
        // found above cannot be used for this, since the erase has invalidated it.
        popup.insert(popup.begin(), kinds.begin(), kinds.end());
    });
    // The built-in command extensions' items stay only while their extension is loaded.
    m_host.MenuStrip()->AddMenuFiller([this](std::vector<MenuItem>& popup) {
        CPlugInManager* plugIns = PlugIns();
        // The answer is true while an extension with that file name, compared without regard to
        // case, is loaded. With no plug-in manager the loop body never runs, so each file counts
        // as unloaded and its items go.
        DropUnloadedCmdExtItems(popup, [plugIns](const wchar_t* file) {
            for (int i = 0; plugIns && i < plugIns->GetCommandExtensionCount(); ++i)
                if (const PlugIn* ext = plugIns->GetCommandExtension(i); ext && win::EqualsNoCase(ext->GetFileName(), file))
                    return true;
            return false;
        });
    });
}

// The data manager's own plug-in manager comes first and the image plug-in manager stands in for
// it. The result can still be null, so a caller has to test it before use.
CPlugInManager* ViewerHandOffGroup::PlugIns() const {
    CPlugInManager* own = m_host.DataManager() ? m_host.DataManager()->GetPlugInManager() : nullptr;
    return own ? own : GetImagePlugInManager();
}

// Slot k of the result belongs to row k of kPlugInSettingsRanges, and a name's place within the
// slot is the index PlugInOfKind takes. The counts, the menu and the settings command all build on
// this numbering, so the order must not be changed here alone. Without a manager every slot is
// empty.
std::array<std::vector<std::wstring>, kPlugInKinds> ViewerHandOffGroup::PlugInNames() const {
    std::array<std::vector<std::wstring>, kPlugInKinds> names;
    CPlugInManager* plugIns = PlugIns();
    if (!plugIns) return names;
    // The inner loop asks for index 0, 1, 2 and so on until PlugInOfKind returns null, which it
    // does one past the last plug-in.
    for (size_t k = 0; k < names.size(); ++k)
        for (int i = 0; const PlugIn* plugIn = PlugInOfKind(*plugIns, kPlugInSettingsRanges[k].kind, i); ++i)
            names[k].push_back(win::Utf8ToWide(plugIn->GetName()));
    return names;
}

PlugIn* ViewerHandOffGroup::PlugInOfKind(const CPlugInManager& plugIns, PlugInKind kind, int index) {
    // An index outside the list gives null instead of reaching the getter. PlugInNames uses that
    // null as its end mark, and ShowPlugInSettings uses it to drop a target that has no plug-in.
    auto in = [index](int count) { return index >= 0 && index < count; };
    switch (kind) {
    case PlugInKind::decoder: return in(plugIns.GetDecoderCount()) ? plugIns.GetDecoder(index) : nullptr;
    case PlugInKind::encoder: {
        // The encoders in the table the encoder commands index.
        Table<IE_PlugIn, IE_PlugIn*> encoders;
        // The table is filled anew on each call. Listing three encoders in PlugInNames therefore
        // fills it four times, the last time to find that index 3 is past the end.
        plugIns.GetEncoderPlugIns(encoders, 0);
        return in(encoders.GetCount()) ? encoders.GetAt(index) : nullptr;
    }
    case PlugInKind::pane: return in(plugIns.GetPaneCount()) ? plugIns.GetPane(index) : nullptr;
    case PlugInKind::commandExtension:
        return in(plugIns.GetCommandExtensionCount()) ? plugIns.GetCommandExtension(index) : nullptr;
    case PlugInKind::camera: return in(plugIns.GetCameraCount()) ? plugIns.GetCamera(index) : nullptr;
    case PlugInKind::archive: return in(plugIns.GetArchiveCount()) ? plugIns.GetArchive(index) : nullptr;
    }
    return nullptr;
}

// ---- The plug-in view ----

bool ViewerHandOffGroup::ShowInPlugInView(const DirEntryRefCountPtr& item) {
    // The tests run from left to right, so ShowEntry is tried only on an entry the view says it
    // can show, and its 0 means success. The method returns true only when the plug-in view has
    // taken the item; otherwise the code below gives the place back to the image window.
    if (m_host.PlugInView() && item && m_host.PlugInView()->CanShowEntry(item) && m_host.PlugInView()->ShowEntry(item) == 0) {
        // Read before anything is hidden: these are the panes the state gets to remember when the
        // plug-in view takes over.
        const ViewerPaneVisibility visible{m_host.PaneShown(m_host.PaneWindow(kViewerMagnifierCommand)),
                                           m_host.PaneShown(m_host.PaneWindow(kViewerHistogramCommand)),
                                           m_host.PaneShown(m_host.PaneWindow(kViewerSurveyCommand))};
        // Entering the state comes before the positioning, because PositionPlugInView reads
        // IsActive to decide which of the two windows to show.
        ShowRememberedPanes(m_plugInViewState.Enter(visible), false);
        PositionPlugInView();
        return true;
    }
    // Reached when the item is null, unsuitable or refused by the view. If the plug-in view was
    // not active, the layout is already right and nothing is touched.
    if (m_plugInViewState.IsActive()) {
        m_host.PlugInView()->Clear();
        // The panes hidden on entry come back here, and the positioning that follows then sees the
        // inactive state and shows the image window again.
        ShowRememberedPanes(m_plugInViewState.Leave(), true);
        PositionPlugInView();
        if (m_host.ImageWindow()) m_host.ImageWindow()->Refresh();
    }
    return false;
}

// Returns whether the plug-in view now holds the place. When either window is missing it returns
// false and leaves the layout alone.
bool ViewerHandOffGroup::PositionPlugInView() {
    if (!m_host.PlugInView() || !m_host.ImageWindow()) return false;
    // The plug-in view takes the image window's place in the layout, so that every resize of the
    // frame places it there too.
    const bool active = m_plugInViewState.IsActive();
    // The two windows get opposite values, so that exactly one of them is shown.
    m_host.Manager().GetPane(m_host.ImageWindow()).Show(!active);
    m_host.Manager().GetPane(m_host.PlugInView()).Show(active);
    // This update also carries out the pane changes that ShowRememberedPanes has marked just
    // before.
    m_host.Manager().Update();
    return active;
}

// Changes the pane records only; the layout manager acts on them at its next Update, which the
// callers reach through PositionPlugInView. A pane whose flag is false is skipped, not set the
// other way: with magnifier and survey remembered and show false, those two are hidden and the
// histogram stays as it is.
void ViewerHandOffGroup::ShowRememberedPanes(const ViewerPaneVisibility& panes, bool show) {
    const std::pair<bool, int> rows[] = {{panes.magnifier, kViewerMagnifierCommand},
                                         {panes.histogram, kViewerHistogramCommand},
                                         {panes.survey, kViewerSurveyCommand}};
    for (const auto& [remembered, command] : rows)
        if (wxWindow* pane = m_host.PaneWindow(command); remembered && pane) m_host.Manager().GetPane(pane).Show(show);
}

// ---- The context menu ----

std::vector<MenuItem> ViewerHandOffGroup::ContextMenuItems(const wxPoint& screen) {
    // The point is turned into the image window's own coordinates, because the selection rectangle
    // is compared with it there.
    const wxPoint inView = m_host.GetImageView() && m_host.GetImageView()->GetWindow() ? m_host.GetImageView()->GetWindow()->ScreenToClient(screen)
                                                                     : wxPoint();
    const RECT s = m_host.GetImageView() ? m_host.GetImageView()->GetSelectionRect(0) : RECT{};
    // The left and top edges belong to the selection, the right and bottom edges do not: with left
    // 10 and right 20, x from 10 to 19 is inside. An empty rectangle, which is also what a missing
    // view gives, contains no point, so the ordinary context menu is chosen.
    const bool inSelection = s.right > s.left && inView.x >= s.left && inView.x < s.right && inView.y >= s.top &&
                             inView.y < s.bottom;
    const MenuModel menu = m_host.LoadMenuModel(inSelection ? kViewerSelectionMenu : kViewerContextMenu);
    // A menu that could not be loaded gives no items. MakeContextMenu turns that into null, and
    // OnContextMenu then opens nothing.
    if (menu.menus.empty()) return {};
    const bool hasImage = m_host.GetImageView() && m_host.GetImageView()->GetImage();
    return ViewerContextMenuItems(menu.menus[0].items, hasImage, [this](int command) { return m_host.IsCommandEnabled(command); });
}

// The caller owns the menu and must keep it until the pop-up has closed.
std::unique_ptr<wxMenu> ViewerHandOffGroup::MakeContextMenu(const wxPoint& screen) {
    const std::vector<MenuItem> items = ContextMenuItems(screen);
    if (items.empty()) return nullptr;
    std::unique_ptr<wxMenu> menu(CLumvueMenuBar::BuildMenu(items));
    CLumvueMenuBar::DrawAsDefaultItem(*menu, kContextMenuDefaultCommand);
    return menu;
}

void ViewerHandOffGroup::OnContextMenu(wxContextMenuEvent& event) {
    wxPoint at = event.GetPosition();
    // A click's menu comes from the image window when the right button goes up, so that a drag
    // with that button never opens it; the toolkit's own at the press is left alone.
    const bool fromKeyboard = at == wxDefaultPosition;  // the menu key or Shift+F10
    if (!fromKeyboard && event.GetEventObject() != m_host.ImageWindow()) return;
    // An event from the keyboard carries no position, so the menu opens at the mouse pointer.
    if (fromKeyboard) at = wxGetMousePosition();
    if (m_host.Modes().editMode) return;
    const wxMouseState keys = wxGetMouseState();
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    // F10 is asked of the display only when it decides: each question is a round trip.
    const bool f10Held = keys.ShiftDown() && !keys.ControlDown() && wxGetKeyState(WXK_F10);
    // The desktop's own menu needs an item to work on. Without one the viewer's menu opens even
    // while the keys are held. The bell tells the user when the desktop's menu could not be shown.
    if (item && WantsShellContextMenu(keys.ControlDown(), keys.ShiftDown(), f10Held)) {
        if (!ShowShellContextMenu(&m_host.Frame(), {item->GetPath(true)}, at.x, at.y)) wxBell();
        return;
    }
    const std::unique_ptr<wxMenu> menu = MakeContextMenu(at);
    if (!menu) return;
    // PopupMenu returns when the menu has closed, so the flag is set just for the time it is open,
    // and the local pointer keeps the menu alive throughout.
    m_contextMenuOpen = true;
    m_host.Frame().PopupMenu(menu.get(), m_host.Frame().ScreenToClient(at));
    m_contextMenuOpen = false;
}

// ---- Commands ----

bool ViewerHandOffGroup::OnCommand(int command) {
    // The id is checked against the plug-ins loaded at this moment. One that has no plug-in behind
    // it gets no target and falls to the next test, which swallows it. Throughout this method true
    // means that the id belongs here, even if nothing could be done; false comes only from the
    // switch's default.
    if (const auto target = ResolvePlugInSettingsCommand(command, PlugInCounts())) {
        ShowPlugInSettings(*target);
        return true;
    }
    if (command >= kPlugInSettingsFirst && command <= kPlugInSettingsLast) return true;  // past the list: nothing
    // The topic depends on edit mode and on the pane that has the focus. OnUpdate passes no pane,
    // as it only needs to know whether the id is a help command.
    if (const auto help = HelpCallFor(command, m_host.Modes().editMode, FocusedHelpPane())) {
        HtmlHelpW(nullptr, ProgramHelpFile().c_str(), help->contents ? HH_DISPLAY_TOC : HH_HELP_CONTEXT,
                  uintptr_t(help->context));
        return true;
    }
    if (IsWallpaperCommand(command)) {
        SetWallpaperFromViewer(command);
        return true;
    }
    if (const BatchCommandRow* row = FindBatchCommand(command)) {
        OnBatchCommand(*row);
        return true;
    }
    if (IsViewerCmdExtCommand(command)) {
        RunCmdExtCommand(command);
        return true;
    }
    // PlugInViewModeOf gives 0 for an id that is no mode command, so the mode sent on is never 0.
    if (const int mode = PlugInViewModeOf(command)) {
        // Posted: the plug-in takes its new mode once the menu has closed.
        m_host.Frame().CallAfter([this, mode] {
            // Tested when the posted call runs, not when it was posted, since the view may have
            // gone on to another item by then.
            if (m_host.PlugInView() && m_host.PlugInViewShowsItem()) m_host.PlugInView()->SendToView(kPlugInViewSetModeMessage, 0, mode);
        });
        return true;
    }
    switch (command) {
    case kPlugInManagerSettingsCommand:
        if (CPlugInManager* plugIns = PlugIns()) {
            // The flag has to be cleared on every way out: a return placed between this call and
            // its counterpart would leave the viewer marked as having a dialog open. The other
            // dialogs in this class follow the same pattern.
            m_host.SetModalDialogOpen(true);
            ILumvueApp* app = GetLumvueApp();
            plugIns->ShowSettingsDialog(m_host.Resources(), static_cast<wxWindow*>(&m_host.Frame()), app ? app->GetHelpCallback() : nullptr, -1);
            m_host.SetModalDialogOpen(false);
        }
        return true;
    case kShellOpenCommand:
    case kShellEditCommand: RunShellCommand(command == kShellOpenCommand ? L"open" : L"edit"); return true;
    case kAssociationsCommand: PerformAssociations(); return true;
    case kSlideShowCommand:
    case kSlideShowSettingsCommand: {
        // The viewer's items play as they are listed; the frame keeps the engine.
        const ILumvueApp* app = GetLumvueApp();
        // Without the application object there is no key path to give the slide show, so the
        // command counts as handled and nothing starts.
        if (!app) return true;
        SlideShowRequest request;
        request.frame = &m_host.Frame();
        request.appOptions = m_host.Options();
        request.dataManager = m_host.DataManager();
        request.applicationKey = app->GetKeyPath();
        request.fromViewer = true;
        // The whole list goes in, not just the current item.
        request.selection = m_host.Images().Items();
        // The two commands share this code and differ only here: the settings command has the
        // questions asked, the plain one starts without them.
        request.ask = command == kSlideShowSettingsCommand ? SlideShowAsk::always : SlideShowAsk::never;
        request.notice = kSlideShowFallbackNotice;
        m_host.SetModalDialogOpen(true);
        StartSlideShow(m_slideShow, std::move(request));
        m_host.SetModalDialogOpen(false);
        return true;
    }
    case kPrintListCommand: PrintList(); return true;
    case kViewerStartupWizardCommand:
        if (m_host.Owner()) {
            m_host.SetModalDialogOpen(true);
            m_host.Owner()->RunViewerStartupWizard(&m_host.Frame());
            m_host.SetModalDialogOpen(false);
        }
        return true;
    case kViewerUploaderManagerCommand:
        if (m_host.Owner() && m_host.CurrentItem()) {
            // Just the current item is shared, wrapped in a table because that is what the browser
            // takes.
            CDirRefTable items;
            items.Add(m_host.CurrentItem());
            m_host.SetModalDialogOpen(true);
            m_host.Owner()->ShareFromViewer(&m_host.Frame(), items);
            m_host.SetModalDialogOpen(false);
        }
        return true;
    // A negative page means that no particular page is wanted.
    case kOptionsCommand: ShowOptionsDialog(-1); return true;
    case kColourManagementCommand: ToggleColorManagement(); return true;
    case kScreenCaptureCommand: {
        // A saved capture goes beside the picture shown, else beside the program.
        ILumvueApp* app = GetLumvueApp();
        if (!app || !app->CanOpenScreenCapture()) return true;
        const DirEntryRefCountPtr item = m_host.CurrentItem();
        // A picture at /pics/a.jpg gives the folder /pics.
        const std::wstring folder =
            item.IsNull() ? win::Utf8ToWide(shell::AssociationCheck::ProgramFolder().string())
                          : win::Utf8ToWide(win::PathOfWide(item->GetPath(true)).parent_path().string());
        app->OpenScreenCapture(&m_host.Frame(), folder, true);
        return true;
    }
    default: return false;
    }
}

// Works through the ids in nearly the same order as OnCommand and returns false for the ids it
// does not own. It is called often, for menu and toolbar state, so the tests should stay cheap and
// must not change anything.
bool ViewerHandOffGroup::OnUpdate(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
    // Comes first so that it overrides the rules below: a command ruled out while the plug-in view
    // shows the item stays disabled whatever else would allow it.
    if (m_host.PlugInViewShowsItem() && DisabledWhilePlugInViewShows(command)) {
        event.Enable(false);
        return true;
    }
    if (command == kPlugInSettingsMenuPlaceholder || (command >= 2673 && command <= 2678)) {
        event.Enable(true);
        return true;
    }
    if (command >= kPlugInSettingsFirst && command <= kPlugInSettingsLast) {
        // The same test OnCommand makes, so an enabled item has a plug-in behind it when it is
        // chosen.
        event.Enable(ResolvePlugInSettingsCommand(command, PlugInCounts()).has_value());
        return true;
    }
    if (HelpCallFor(command, m_host.Modes().editMode, HelpPane::none)) {
        // Without the program's help book the help commands have nothing to open.
        event.Enable(fs::exists(win::PathOfWide(HelpBookPath(ProgramHelpFile().c_str()))));
        return true;
    }
    if (IsWallpaperCommand(command)) {
        // Restoring needs no picture, while the other wallpaper commands need a loaded one with a
        // format id other than 0. Edit mode or a missing wallpaper backend disables them all.
        const bool restore = command == kWallpaperRestoreCommand;
        event.Enable(!m_host.Modes().editMode && HaveWallpaperBackend() && (restore || (image && image->GetFormatIDRaw() != 0)));
        return true;
    }
    if (const BatchCommandRow* row = FindBatchCommand(command)) {
        // Three conditions have to meet: the viewer is not editing, the batch service offers the
        // operation, and the current item suits the row.
        event.Enable(!m_host.Modes().editMode && m_batch->Offers(row->operation) && IsBatchCommandEnabled(*row, BatchFacts()));
        return true;
    }
    if (IsViewerCmdExtCommand(command)) {
        event.Enable(item != nullptr);
        return true;
    }
    if (const int mode = PlugInViewModeOf(command)) {
        UpdatePlugInViewMode(event, mode);
        return true;
    }
    switch (command) {
    case kPlugInManagerSettingsCommand:
        event.Enable(PlugIns() != nullptr);
        return true;
    case kShellOpenCommand:
    case kShellEditCommand: event.Enable(!m_host.Modes().editMode && item); return true;
    case kAssociationsCommand:
        // Builds the same path that PerformAssociations reads, so the two must be changed
        // together.
        event.Enable(fs::exists(shell::AssociationCheck::ProgramFolder() / "Resources" / win::PathOfWide(kAssociationFile)));
        return true;
    case kSlideShowCommand:
    case kSlideShowSettingsCommand:
        // When no image is loaded, its page count is passed as 0 and the decision rests on the
        // list.
        event.Enable(!m_host.Modes().editMode &&
                     CanStartSlideShow(m_host.Images().GetCount(), image ? image->GetPageCount() : 0));
        return true;
    case kPrintListCommand: {
        bool any = false;
        // Stops at the first item that can be printed. Only a list without one is walked to its
        // end.
        for (int i = 0; i < m_host.Images().GetCount() && !any; ++i) any = CanPrintItem(m_host.Images().Items(), i);
        event.Enable(!m_host.Modes().editMode && m_printer->Available() && any);
        return true;
    }
    case kViewerStartupWizardCommand: event.Enable(m_host.Owner() != nullptr); return true;
    case kViewerUploaderManagerCommand:
        event.Enable(!m_host.Modes().editMode && item && m_host.Owner() && m_host.Owner()->CanShareFromViewer(&m_host.Frame()));
        return true;
    case kOptionsCommand: event.Enable(CanShowOptionsDialog()); return true;
    case kColourManagementCommand: {
        event.Enable(true);
        bool on = false;
        // The check mark needs a monitor profile, an input profile and the switch itself. With the
        // switch on but the input profile empty the item shows unchecked. The options lock may
        // come back empty, hence the test on lock.Get().
        if (m_host.ColorManager() && m_host.Options() && !m_host.ColorManager()->GetMonitorProfile().empty()) {
            auto colour = m_host.Options()->GetColorMgtOptions();
            auto lock = colour.Lock();
            on = lock.Get() && !lock->m_inputProfile.empty() && lock->m_enabled;
        }
        event.Check(on);
        return true;
    }
    case kScreenCaptureCommand: {
        const ILumvueApp* app = GetLumvueApp();
        event.Enable(app && app->CanOpenScreenCapture());
        return true;
    }
    default: return false;
    }
}

// Counted from the names, not from the manager's own getters, so that a settings id resolves
// against the same lists the menu was filled from.
std::array<int, kPlugInKinds> ViewerHandOffGroup::PlugInCounts() const {
    std::array<int, kPlugInKinds> counts{};
    const auto names = PlugInNames();
    for (size_t k = 0; k < counts.size(); ++k) counts[k] = int(names[k].size());
    return counts;
}

void ViewerHandOffGroup::ShowPlugInSettings(const PlugInSettingsTarget& target) {
    CPlugInManager* plugIns = PlugIns();
    // The target holds only a kind and an index, so the plug-in is looked up again here. Nothing
    // opens when the manager is gone or the index has no plug-in.
    PlugIn* plugIn = plugIns ? PlugInOfKind(*plugIns, target.range->kind, target.index) : nullptr;
    if (!plugIn) return;
    m_host.SetModalDialogOpen(true);
    // The plug-in's dialog runs behind the plug-in gate: a crash there is the journal's entry.
    const int result = plugIn->ShowPlugInDialog(static_cast<wxWindow*>(&m_host.Frame()));
    // Shown while the modal flag is still set, as the message is a dialog too.
    if (ShowsNoDialogMessage(target, result))
        MessageBoxIDs(m_host.Resources(), &m_host.Frame(), kNoPlugInDialogText, kNoPlugInDialogCaption, MB_OK);
    m_host.SetModalDialogOpen(false);
}

void ViewerHandOffGroup::RunCmdExtCommand(int command) {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (m_host.Images().GetCount() == 0 || !item) return;
    // The list of commands is made once, when the first of them runs.
    if (m_bCmdExtPending) {
        // The list object is made even without a plug-in manager, so that the call below has
        // something to run on; only filling it needs the manager.
        m_cmdExtList = std::make_unique<CCmdExtList>(PlugIns());
        if (PlugIns()) m_cmdExtList->Build();
        m_bCmdExtPending = false;
    }
    m_host.SetModalDialogOpen(true);
    // The cast to 16 bits loses nothing for the ids of this group, as CommandRanges stops at
    // 0xFFFF.
    m_cmdExtList->RunCommand(static_cast<wxWindow*>(&m_host.Frame()), {CCmdExtFile{item->GetPath(), 0}}, uint16_t(command),
                             &m_host.Browser());
    m_host.SetModalDialogOpen(false);
}

void ViewerHandOffGroup::UpdatePlugInViewMode(wxUpdateUIEvent& event, int mode) {
    // A media file the plug-in view shows: nothing else has a window to take the mode.
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    // The item is tested before it is dereferenced, and the plug-in view before it is used below,
    // so every part of this condition guards something later.
    const bool on = item && itemquery::HasMediaType(*item.GetPointer()) && m_host.PlugInView() && m_host.PlugInViewShowsItem();
    event.Enable(on);
    int32_t current = 0;
    // The address of the local variable travels as a number, and the view writes its mode through
    // it. This holds only because the message is answered before SendToView returns; posting it
    // would leave the address dangling.
    if (on) m_host.PlugInView()->SendToView(kPlugInViewGetModeMessage, reinterpret_cast<uintptr_t>(&current), 0);
    // A current mode of 0 means that none was reported, and then no mode item is checked.
    event.Check(on && current > 0 && current == mode);
}

HelpPane ViewerHandOffGroup::FocusedHelpPane() const {
    const wxWindow* focus = wxWindow::FindFocus();
    // Climbs from the focused window through its parents, so focus on a child control counts for
    // the pane around it. A pane that does not exist is null and never matches, because the loop
    // ends before w becomes null.
    auto within = [focus](const wxWindow* pane) {
        for (const wxWindow* w = focus; w; w = w->GetParent())
            if (w == pane) return true;
        return false;
    };
    if (!focus) return HelpPane::none;
    if (within(m_host.PaneWindow(kViewerSurveyCommand))) return HelpPane::survey;
    if (within(m_host.PaneWindow(kViewerHistogramCommand))) return HelpPane::histogram;
    if (within(m_host.PaneWindow(kViewerMagnifierCommand))) return HelpPane::magnifier;
    return HelpPane::none;
}

void ViewerHandOffGroup::RunShellCommand(const wchar_t* verb) {
    if (m_host.Modes().editMode) return;
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    const std::wstring path = item ? item->GetPath(true) : std::wstring();
    // Covers both no item and an item without a path.
    if (path.empty()) return;
    // The busy cursor lasts until the method returns. Only the result that says no program is
    // associated leads to the chooser; other results are not reported here.
    const wxBusyCursor busy;
    // The path goes to the desktop as one argument: no command line is ever built from it.
    if (shell::RunShellVerb(&m_host.Frame(), path, {}, verb) == shell::kShellVerbNoAssociation) ChooseApplicationFor(&m_host.Frame(), path);
}

void ViewerHandOffGroup::PerformAssociations() {
    ILumvueApp* app = GetLumvueApp();
    CGlobalOptions* global = app ? app->GetGlobalOptions() : nullptr;
    // Without global options the check starts from 1. The flag is passed by address, so the run
    // can change this local copy.
    int flag = global ? global->m_verifyFileAssocs : 1;
    const fs::path programFolder = shell::AssociationCheck::ProgramFolder();
    // A question set on this object takes precedence; otherwise one is made that bears the
    // application's display name.
    const shell::AssociationQuestion ask =
        m_askAssociations ? m_askAssociations : AssociationQuestionFor(wxTheApp->GetAppDisplayName().ToStdWstring());
    m_host.SetModalDialogOpen(true);
    const int answer = shell::PerformAssociations(programFolder / "Resources" / win::PathOfWide(kAssociationFile), 1,
                                                  programFolder / "Glimvex", &flag, ask);
    m_host.SetModalDialogOpen(false);
    // The changed flag is kept only after an answer of 0; with another answer the setting stays as
    // it was.
    if (answer == 0 && global) global->m_verifyFileAssocs = flag;
}

void ViewerHandOffGroup::SetWallpaperFromViewer(int command) {
    if (m_host.Modes().editMode) return;
    Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
    // The facts are gathered here and the choice is left to ChooseWallpaperRequest. Alt and Shift
    // are read at this moment, so they count as they are held when the command runs. No request
    // means that nothing happens.
    WallpaperFacts facts;
    facts.alt = wxGetKeyState(WXK_ALT);
    facts.shift = wxGetKeyState(WXK_SHIFT);
    facts.recognisedFormat = image && image->GetFormatIDRaw() != 0;
    if (m_host.GetImageView()) facts.selection = m_host.GetImageView()->GetSelectionRect(1);
    const std::optional<WallpaperRequest> request = ChooseWallpaperRequest(command, facts);
    if (!request) return;
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    // A restore goes on with an empty path, while setting a picture needs a real one, so the next
    // line stops just the latter.
    const std::wstring path = request->restore || !item ? std::wstring() : item->GetPath(true);
    if (!request->restore && path.empty()) return;
    m_host.SetModalDialogOpen(true);
    // The setter writes its own copy of the picture: later edits of the file leave the desktop alone.
    if (!SetViewerWallpaper(m_host.Resources(), static_cast<wxWindow*>(&m_host.Frame()), *request, path))
        MessageBoxIDs(m_host.Resources(), &m_host.Frame(), kWallpaperFailureText, 100, MB_OK | MB_ICONWARNING);
    m_host.SetModalDialogOpen(false);
    m_host.Frame().SetFocus();
}

void ViewerHandOffGroup::PrintList() {
    if (m_host.Modes().editMode) return;
    // Stops before the checks below, so the advance ends even if there turns out to be nothing to
    // print, and it is not started again here.
    m_host.Advance().StopAutoAdvance();
    if (!m_host.GetImageView() || !m_host.GetImageView()->GetImage()) return;
    // Items that cannot be printed are dropped first. If none are left, no dialog opens.
    const CDirRefTable items = PrintableItems(m_host.Images().Items());
    if (items.GetCount() == 0 || !m_printer->Available()) return;
    m_host.SetModalDialogOpen(true);
    m_printer->PrintItems(static_cast<wxWindow*>(&m_host.Frame()), items);
    m_host.SetModalDialogOpen(false);
}

// Describes the current item and the view for IsBatchCommandEnabled. Without an item the facts
// about it stay false, while those about the plug-in view and the loaded image are still filled
// in.
BatchItemFacts ViewerHandOffGroup::BatchFacts() {
    BatchItemFacts facts;
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    facts.hasItem = item != nullptr;
    std::shared_ptr<CVirtualFolder> parent = item ? item->GetParentFolder() : nullptr;
    facts.hasParent = parent != nullptr;
    facts.plugInViewShows = m_host.PlugInViewShowsItem();
    facts.imageLoaded = m_host.GetImageView() && m_host.GetImageView()->GetImage();
    facts.isRaw = item && itemquery::IsRaw(*item.GetPointer());
    // Both facts share one rule: there is an item and it is not a folder.
    facts.timeStampAllowed = facts.metadataAllowed = item && !item->IsFolder(true, true);
    return facts;
}

void ViewerHandOffGroup::OnBatchCommand(const BatchCommandRow& row) {
    if (m_host.Modes().editMode || m_host.Modes().developMode) return;
    // The predicate passed in accepts real items only; null entries and folders fail it.
    const CDirRefTable input = BatchInputTable(row, m_host.CurrentItem(), [](const DirEntryRefCountPtr& item) {
        return item && !item->IsFolder(true, true);
    });
    // The wizard works on exactly one item, so neither an empty input nor a larger one gets
    // through.
    if (row.operation == BatchOperation::wizard && input.GetCount() != 1) return;
    // Run fills these. Processed feeds the follow-up through its count, and added is where a
    // renamed file is looked for.
    CDirRefTable processed, added, failed;
    bool completed = false;
    // The file is let go before it takes a new name: its decode ends.
    if (row.operation == BatchOperation::rename && m_host.GetImageView()) m_host.GetImageView()->StopDecodeThread();
    m_host.SetModalDialogOpen(true);
    const bool ran = m_batch->Run(row.operation, static_cast<wxWindow*>(&m_host.Frame()), input, processed, added, failed, completed);
    m_host.SetModalDialogOpen(false);
    if (!ran) return;
    // Done before the status bar and the title are refreshed, so that they speak of the item under
    // its new name.
    if (row.operation == BatchOperation::rename) FollowRenamedItem(added);
    const BatchFollowUp follow = BatchFollowUpOf(row, processed.GetCount(), completed);
    if (follow.refreshStatus) {
        m_host.UpdateStatusBar();
        m_host.UpdateTitle();
    }
    // The whole input is announced, not just the entries that were processed.
    if (follow.tellFrames) m_host.OnDirEntriesChanged(input);
    // Either reason causes one reload, never two. The fit comes after it, so that it is worked out
    // for the reloaded picture.
    if (follow.reloadAndRefit || follow.redisplay) {
        m_host.RunCommand(kViewerReloadCommand);
        if (follow.reloadAndRefit) m_host.Zoom().ApplyFit();
    }
}

void ViewerHandOffGroup::FollowRenamedItem(const CDirRefTable& renamed) {
    const DirEntryRefCountPtr current = m_host.CurrentItem();
    // An item the rename moved along in place is followed already.
    if (!current || fs::exists(win::PathOfWide(current->GetPath()))) return;
    // When a.jpg becomes b.jpg with b.jpg.xmp beside it, the companion's extension is .xmp and it
    // is passed over, while b.jpg matches. The comparison is exact, so .JPG and .jpg count as
    // different. If nothing matches, the list stays as it is.
    const fs::path extension = win::PathOfWide(current->GetPath()).extension();
    for (int i = 0; i < renamed.GetCount(); ++i) {
        // The picture, not a companion of it ("a.jpg.xmp"): its kind of file is the same.
        if (!renamed.GetAt(i) || win::PathOfWide(renamed.GetAt(i)->GetPath()).extension() != extension) continue;
        const int index = m_host.Images().Current();
        // The index is taken before the entry is removed, so the new entry lands in the old one's
        // place: item 4 is still item 4. It is then made current again, whatever the two edits did
        // to the current position.
        m_host.Images().RemoveAt(index);
        m_host.Images().InsertAt(index, renamed.GetAt(i));
        m_host.Images().SetCurrent(index);
        m_host.ShowItemAt(index, 0);
        m_host.UpdateFilmstrip(0);
        return;
    }
}

// ---- Options ----

ViewerOptionSnapshot ViewerHandOffGroup::OptionSnapshot() const {
    ViewerOptionSnapshot s;
    if (!m_host.Options()) return s;
    {
        // The values are copied out under the lock, and the block releases it before the next
        // group is locked. The snapshot can then be compared later without holding any options.
        auto viewer = m_host.Options()->GetViewerOptions();
        auto v = viewer.Lock();
        s.alwaysOnTop = v->m_alwaysOnTop;
        s.autoShrink = v->m_autoShrink;
        s.autoZoom = v->m_autoZoom;
        s.fullScreenMode = v->m_fullScreenMode;
        s.sharpen = v->m_sharpen;
        s.readAhead = v->m_ssReadAhead;
        s.cacheBehind = v->m_ssCacheBehind;
        s.zoomMode = v->m_zoomMode;
    }
    {
        auto display = m_host.Options()->GetDisplayOptions();
        auto d = display.Lock();
        s.dither8 = d->m_dither8;
        s.dither16 = d->m_dither16;
        s.useGamma = d->m_useGamma;
        s.gamma = d->m_gammaVal;
        s.useImageAnimation = d->m_useImageAnimation;
        s.resampleLevel = d->m_viewingResampleLevel;
    }
    auto colour = m_host.Options()->GetColorMgtOptions();
    // This lock can come back without options behind it; the snapshot then keeps its default for
    // colour management.
    if (auto c = colour.Lock(); c.Get()) s.colourManagement = c->m_enabled;
    return s;
}

// Expects a snapshot taken before the change and options that already hold the new values, because
// it takes the second snapshot itself. Called before the options are written, it would find no
// difference between the two.
void ViewerHandOffGroup::ApplyOptionChanges(const ViewerOptionSnapshot& before, uint32_t flags) {
    Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
    // Counts bits per pixel, not per channel: an 8-bit picture is not deep, a 24-bit one is.
    const bool deep = image && image->GetPageBitsPerPixel() > 8;
    const ViewerOptionSnapshot after = OptionSnapshot();
    const OptionChangeActions a = DiffOptionChanges(before, after, flags, deep, m_host.Frame().IsShown());
    // The cached documents are released even when there is no image view; everything after the
    // next return needs one.
    if (a.dropCachedPrevious) m_host.Documents().ReleaseKeptDocument();
    if (a.dropReadAhead) m_host.Documents().ReleaseReadAheadDocument();
    if (!m_host.GetImageView()) return;
    // Only what changed is handed on: each setting the view takes again costs it a repaint.
    const bool gammaSet = a.gamma != m_host.GetImageView()->GetGamma();
    if (gammaSet) m_host.GetImageView()->SetGamma(a.gamma);  // paints through the new gamma at once
    if (after.useImageAnimation != before.useImageAnimation) m_host.GetImageView()->SetAnimate(after.useImageAnimation);
    if (after.resampleLevel != before.resampleLevel) m_host.GetImageView()->SetResampleMode(m_host.Zoom().DisplayResampling());
    if (a.rebuildBackground) m_host.ApplyBackground(m_host.Frame().IsFullScreen());
    if (a.toggleFullScreen) m_host.ToggleFullScreen();
    if (after.alwaysOnTop != before.alwaysOnTop) m_host.ApplyAlwaysOnTop();
    // Follows the full-screen switch, so that the fit is worked out for the size the frame has
    // afterwards.
    if (a.refit || a.resetAutoFit) {
        m_host.Zoom().State().ChooseFit(a.fitMode);
        m_host.Zoom().ApplyFit();
    }
    if (a.setupColourSpace) m_host.ApplyColorManagement(image);
    m_host.UpdateStatusBar();
    // Several reasons lead to a single redraw, and none is made if the new gamma has already
    // painted the view.
    if ((a.redisplay || a.repaint || a.releaseDisplayCopy) && !gammaSet) m_host.GetImageView()->Redraw();
    // Sharpening shows on the next whole paint of a reduced picture, once the view's worker is done.
    if (m_host.GetImageView()->IsEnhancementOn() != a.sharpen) m_host.GetImageView()->SetEnhancement(a.sharpen);
}

bool ViewerHandOffGroup::CanShowOptionsDialog() const {
    // Either source of a dialog will do. ShowOptionsDialog relies on this test when it uses
    // GetOptionsDialogs without checking it again.
    return m_host.Options() && (m_optionsDialog || GetOptionsDialogs());
}

void ViewerHandOffGroup::ShowOptionsDialog(int page) {
    if (!CanShowOptionsDialog()) return;
    m_host.Options()->SaveAll();
    const bool advancing = m_host.Advance().IsRunning();
    if (advancing) m_host.Advance().StopAutoAdvance();
    // Has to be taken before the dialog runs: the dialog is given the live options, so the old
    // values could not be read afterwards.
    const ViewerOptionSnapshot before = OptionSnapshot();
    m_host.SetModalDialogOpen(true);
    // The dialog set on this object gets the page as it is, -1 included. The shared one gets 0 in
    // place of a negative page.
    const OptionsDialogOutcome outcome =
        m_optionsDialog ? m_optionsDialog(m_host.Browser(), *m_host.Options(), page)
                        : GetOptionsDialogs()->RunOptions(m_host.Browser(), *m_host.Options(), 0, page < 0 ? 0 : page);
    m_host.SetModalDialogOpen(false);
    // On another result nothing is applied, broadcast or saved here.
    if (outcome.result == kOptionsDlgOK) {
        const uint32_t flags = uint32_t(outcome.changeFlags);
        // The viewer applies the change here; its own broadcast is marked so it is not applied twice.
        if (flags & (kChangeViewerGroups | kChangeDisplayGroups)) ApplyOptionChanges(before, flags);
        // Comes after the changes are applied, so the picture is loaded again under the new
        // settings.
        if (flags & kChangeImageReload) {
            m_host.RunCommand(kViewerReloadCommand);
        }
        m_host.Notify(std::make_unique<OptionsUpdatedUT>(flags | kChangeFromViewer, m_host.Options(), &m_host.Browser()));
        m_host.Options()->SaveAll();
    }
    // The advance was stopped above, so Toggle starts it again, and only if it was running when
    // the dialog was asked for.
    if (advancing) m_host.Advance().Toggle();
}

void ViewerHandOffGroup::ToggleColorManagement() {
    // Without a monitor profile there is nothing to manage colours for, so the switch is left
    // alone.
    if (m_host.Modes().developMode || !m_host.ColorManager() || !m_host.Options() || m_host.ColorManager()->GetMonitorProfile().empty()) return;
    // Taken before the flip, and outside the block below because OptionSnapshot locks the same
    // colour options.
    const ViewerOptionSnapshot before = OptionSnapshot();
    {
        // The block ends the lock before the notice goes out and before ApplyOptionChanges reads
        // these options again. An empty input profile leaves the switch and the picture untouched.
        auto colour = m_host.Options()->GetColorMgtOptions();
        auto lock = colour.Lock();
        if (!lock.Get() || lock->m_inputProfile.empty()) return;
        lock->m_enabled = lock->m_enabled ? 0 : 1;
        lock->Save();
    }
    // The notice carries the viewer's mark, as the change is applied directly on the next line.
    m_host.Notify(std::make_unique<OptionsUpdatedUT>(kChangeColourManagement | kChangeFromViewer, m_host.Options(), &m_host.Browser()));
    ApplyOptionChanges(before, kChangeColourManagement);
    if (m_host.GetImageView()) m_host.ApplyColorManagement(m_host.GetImageView()->GetImage());
    if (m_host.ImageWindow()) m_host.ImageWindow()->Refresh();
}
