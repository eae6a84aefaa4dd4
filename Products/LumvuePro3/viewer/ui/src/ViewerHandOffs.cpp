// The viewer's commands that hand work to the rest of the suite or to the desktop: the plug-in
// settings, the plug-in view, help, the slide show, the context menu, opening with the desktop's
// programs, the file associations, the wallpaper, printing the list, the options dialog, the
// colour-management toggle and the batch operations. Subsystems the suite does not have yet stay
// behind their null forms: their commands are disabled, or say so as the browser's do.
#include "ViewerUI/Viewer.h"

#include <filesystem>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "Browser/ColorManager.h"
#include "BrowserUI/Browser.h"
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
#include "LumvueApp/ILumvueApp.h"
#include "Notify/ViewerUpdates.h"
#include "Options/GlobalOptions.h"
#include "Options/Options.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "PlugIns/CmdExtList.h"
#include "PlugIns/PlugInManager.h"
#include "Shell/AssociationCheck.h"
#include "Shell/Associations.h"
#include "Shell/ShellVerb.h"
#include "ShellUI/ShellContextMenu.h"
#include "Viewer/HandOffs.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerPanesUI/PlugInView.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

// Each of these ids has a case in both OnHandOffCommand and UpdateHandOffCommand. A command added
// here needs both, or it runs without its enabled state being set, or the reverse.
constexpr int kShellOpenCommand = 2233, kShellEditCommand = 2334, kAssociationsCommand = 2287,
              kScreenCaptureCommand = 2396;
// UpdateHandOffCommand looks for this file in the Resources folder to enable the command, and
// PerformAssociations reads it from the same place, so the two paths must stay alike.
constexpr const wchar_t* kAssociationFile = L"LumvuePro.sip";

// An empty string from the resources counts as missing and gives the fallback. The fallback must
// not be null, because a std::wstring is built from it.
std::wstring Text(const ResourceModule* module, unsigned id, const wchar_t* fallback) {
    std::wstring text = LoadResourceString(module, id);
    return text.empty() ? fallback : text;
}

// Whether a slide-show engine can run here: none is built yet, so its commands are off.
bool SlideShowEnginesAvailable() { return false; }

// The program's help book, beside the program.
std::wstring HelpFilePath() { return win::WideOfPath(shell::AssociationCheck::ProgramFolder() / "LumvuePro3.chm"); }

// The toolkit's menus have no default item: its label is drawn bold, keeping its access letter.
void DrawAsDefaultItem(wxMenu& menu, int command) {
    // Each lookup may come back empty: the command may not be in this menu, or its widget may hold
    // something other than a plain label. The menu is then left as it is, only without the bold
    // item.
    wxMenuItem* item = menu.FindItem(command);
    GtkWidget* widget = item ? item->GetMenuItem() : nullptr;
    GtkWidget* label = widget ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
    if (!label || !GTK_IS_LABEL(label)) return;
    std::wstring mnemonic;  // "&&" is one '&', "&x" underlines x, '_' stands for itself
    // The text after the tab is the shortcut, which is not part of the label and would otherwise
    // be drawn inside it.
    const std::wstring text = item->GetItemLabel().BeforeFirst('\t').ToStdWstring();
    for (size_t i = 0; i < text.size(); ++i) {
        // The condition moves i past the ampersand before either branch reads text[i]. "A && &B_c"
        // becomes "A & _B__c". A single '&' at the very end has nothing after it to underline, so
        // it falls to the else branch and is kept as it stands.
        if (text[i] == L'&' && i + 1 < text.size()) mnemonic += text[++i] == L'&' ? L"&" : std::wstring(L"_") + text[i];
        else mnemonic += text[i] == L'_' ? L"__" : std::wstring(1, text[i]);
    }
    // The label is parsed as markup below, so a plain '&' or '<' in it has to be escaped first or
    // the parse fails. The escaped copy is allocated by GLib and belongs to this function until
    // g_free.
    gchar* escaped = g_markup_escape_text(wxString(mnemonic).utf8_str(), -1);
    gtk_label_set_markup_with_mnemonic(GTK_LABEL(label), (std::string("<b>") + escaped + "</b>").c_str());
    g_free(escaped);
}

}  // namespace

// ---- Menus ----

void Viewer::AddHandOffMenuFillers() {
    // The plug-in settings pop-up is filled when it opens, from the plug-ins loaded then.
    m_wndMenuBar->AddMenuFiller([this](std::vector<MenuItem>& popup) {
        // Every pop-up passed to this filler is searched, and one without the placeholder is left
        // untouched.
        const auto placeholder = std::ranges::find(popup, kPlugInSettingsMenuPlaceholder, &MenuItem::command);
        if (placeholder == popup.end()) return;
        popup.erase(placeholder);
        // The names are read afresh on each run, so the entries and the indexes that
        // OnHandOffCommand later resolves come from the same lists as long as no plug-in is loaded
        // or removed in between.
        const std::vector<MenuItem> kinds = PlugInSettingsMenu(
            PlugInNames(), [this](unsigned id, const wchar_t* fallback) { return Text(m_resources, id, fallback); });
        popup.insert(popup.begin(), kinds.begin(), kinds.end());
    });
    // The built-in command extensions' items stay only while their extension is loaded.
    m_wndMenuBar->AddMenuFiller([this](std::vector<MenuItem>& popup) {
        CPlugInManager* plugIns = PlugIns();
        // The predicate answers whether the extension with this file name is loaded, ignoring
        // case. Without a plug-in manager the loop never runs and each extension asked about
        // counts as unloaded.
        DropUnloadedCmdExtItems(popup, [plugIns](const wchar_t* file) {
            for (int i = 0; plugIns && i < plugIns->GetCommandExtensionCount(); ++i)
                if (const PlugIn* ext = plugIns->GetCommandExtension(i); ext && win::EqualsNoCase(ext->GetFileName(), file))
                    return true;
            return false;
        });
    });
}

// The data manager's own plug-in manager wins, and the image library's is used only when there is
// none. Callers must be ready for null and check it before use.
CPlugInManager* Viewer::PlugIns() const {
    CPlugInManager* own = m_pDataManager ? m_pDataManager->GetPlugInManager() : nullptr;
    return own ? own : GetImagePlugInManager();
}

// Slot k holds the names for kPlugInSettingsRanges[k], and a name's position in its slot is the
// index PlugInOfKind takes. Each inner loop has no count of its own: it ends when PlugInOfKind
// gives null for an index past the last plug-in.
std::array<std::vector<std::wstring>, kPlugInKinds> Viewer::PlugInNames() const {
    std::array<std::vector<std::wstring>, kPlugInKinds> names;
    CPlugInManager* plugIns = PlugIns();
    if (!plugIns) return names;
    for (size_t k = 0; k < names.size(); ++k)
        for (int i = 0; const PlugIn* plugIn = PlugInOfKind(*plugIns, kPlugInSettingsRanges[k].kind, i); ++i)
            names[k].push_back(win::Utf8ToWide(plugIn->GetName()));
    return names;
}

// Any index outside the kind's count, negative ones included, gives null rather than reaching the
// manager. PlugInNames uses that null as its end marker, and ShowPlugInSettings uses it to drop a
// target that no longer exists.
PlugIn* Viewer::PlugInOfKind(const CPlugInManager& plugIns, PlugInKind kind, int index) {
    auto in = [index](int count) { return index >= 0 && index < count; };
    switch (kind) {
    case PlugInKind::decoder: return in(plugIns.GetDecoderCount()) ? plugIns.GetDecoder(index) : nullptr;
    case PlugInKind::encoder: {
        // The encoders in the table the encoder commands index.
        Table<IE_PlugIn, IE_PlugIn*> encoders;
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

bool Viewer::ShowInPlugInView(const DirEntryRefCountPtr& item) {
    // The tests run left to right, so ShowEntry is asked only of a view that said it can show the
    // item, and only its result 0 counts as shown. Anything else falls through to the part that
    // puts the image window back, and the false result tells the caller the plug-in view did not
    // take the item.
    if (m_pPlugInView && item && m_pPlugInView->CanShowEntry(item) && m_pPlugInView->ShowEntry(item) == 0) {
        // The panes' visibility has to be read before they are hidden below, as this is what lets
        // Leave bring the same ones back. The branch also runs when the plug-in view is already
        // active and moves on to another item.
        const ViewerPaneVisibility visible{PaneShown(PaneWindow(kViewerMagnifierCommand)),
                                           PaneShown(PaneWindow(kViewerHistogramCommand)),
                                           PaneShown(PaneWindow(kViewerSurveyCommand))};
        // Enter must come before PositionPlugInView, which reads IsActive to decide which window
        // to show. ShowRememberedPanes only marks the panes, and the Update in PositionPlugInView
        // then lays out the panes and the swapped windows in one go.
        ShowRememberedPanes(m_plugInViewState.Enter(visible), false);
        PositionPlugInView();
        return true;
    }
    // This undoes the swap once, when an item the plug-in view does not take follows one it
    // showed. While the view is inactive nothing is touched, so moving between ordinary pictures
    // costs no layout.
    if (m_plugInViewState.IsActive()) {
        m_pPlugInView->Clear();
        ShowRememberedPanes(m_plugInViewState.Leave(), true);
        PositionPlugInView();
        if (m_wndImageView) m_wndImageView->Refresh();
    }
    return false;
}

// The result is true when the plug-in view now holds the place. It is false when the image window
// does, and also when either window does not exist, in which case the layout is not changed.
bool Viewer::PositionPlugInView() {
    if (!m_pPlugInView || !m_wndImageView) return false;
    // The plug-in view takes the image window's place in the layout, so that every resize of the
    // frame places it there too.
    const bool active = m_plugInViewState.IsActive();
    m_manager.GetPane(m_wndImageView).Show(!active);
    m_manager.GetPane(m_pPlugInView).Show(active);
    m_manager.Update();
    return active;
}

// Only panes whose flag is set are touched, whichever way show points. With magnifier true and the
// other two false, hiding and later showing affect the magnifier alone, so a histogram the user
// had closed stays closed. The caller must update the layout manager afterwards.
void Viewer::ShowRememberedPanes(const ViewerPaneVisibility& panes, bool show) {
    const std::pair<bool, int> rows[] = {{panes.magnifier, kViewerMagnifierCommand},
                                         {panes.histogram, kViewerHistogramCommand},
                                         {panes.survey, kViewerSurveyCommand}};
    for (const auto& [remembered, command] : rows)
        if (wxWindow* pane = PaneWindow(command); remembered && pane) m_manager.GetPane(pane).Show(show);
}

// ---- The context menu ----

bool Viewer::IsCommandEnabled(int command) {
    // The command is asked through the same handler that updates the menus, so the context menu
    // cannot disagree with the menu bar. GetSetEnabled is false when no handler called Enable, and
    // such a command counts as disabled.
    wxUpdateUIEvent update(command);
    update.SetEventObject(this);
    OnUpdateCommand(update);
    return update.GetSetEnabled() && update.GetEnabled();
}

// The menu depends on where the click fell: inside the selection it is the selection's own menu,
// elsewhere the general one. An empty result means there is no menu to open, which MakeContextMenu
// passes on as null.
std::vector<MenuItem> Viewer::ContextMenuItems(const wxPoint& screen) {
    const wxPoint inView = m_pImageView && m_pImageView->GetWindow() ? m_pImageView->GetWindow()->ScreenToClient(screen)
                                                                     : wxPoint();
    const RECT s = m_pImageView ? m_pImageView->GetSelectionRect(0) : RECT{};
    // The right and bottom edges are outside. With left 10 and right 50, x = 10 is in the
    // selection and x = 50 is not. Without a view, or without a selection, the rectangle is empty
    // and the general menu is chosen.
    const bool inSelection = s.right > s.left && inView.x >= s.left && inView.x < s.right && inView.y >= s.top &&
                             inView.y < s.bottom;
    const MenuModel menu = LoadMenuModel(inSelection ? kViewerSelectionMenu : kViewerContextMenu);
    if (menu.menus.empty()) return {};
    const bool hasImage = m_pImageView && m_pImageView->GetImage();
    return ViewerContextMenuItems(menu.menus[0].items, hasImage, [this](int command) { return IsCommandEnabled(command); });
}

// The caller owns the menu and must keep it until PopupMenu has returned.
std::unique_ptr<wxMenu> Viewer::MakeContextMenu(const wxPoint& screen) {
    const std::vector<MenuItem> items = ContextMenuItems(screen);
    if (items.empty()) return nullptr;
    std::unique_ptr<wxMenu> menu(CLumvueMenuBar::BuildMenu(items));
    DrawAsDefaultItem(*menu, kContextMenuDefaultCommand);
    return menu;
}

void Viewer::OnContextMenu(wxContextMenuEvent& event) {
    wxPoint at = event.GetPosition();
    // A click's menu comes from the image window when the right button goes up, so that a drag
    // with that button never opens it; the toolkit's own at the press is left alone.
    const bool fromKeyboard = at == wxDefaultPosition;  // the menu key or Shift+F10
    if (!fromKeyboard && event.GetEventObject() != m_wndImageView) return;
    // An event from the keyboard carries no position, so the menu opens at the mouse pointer, and
    // the selection test in ContextMenuItems uses that point too.
    if (fromKeyboard) at = wxGetMousePosition();
    if (m_bEditMode) return;
    const wxMouseState keys = wxGetMouseState();
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    // F10 is asked of the display only when it decides: each question is a round trip.
    const bool f10Held = keys.ShiftDown() && !keys.ControlDown() && wxGetKeyState(WXK_F10);
    // Once the desktop's menu is wanted, the viewer's own is not opened as a substitute: a failure
    // only sounds the bell. Without a current item there is no path to offer, so the viewer's menu
    // opens whatever keys are held.
    if (item && WantsShellContextMenu(keys.ControlDown(), keys.ShiftDown(), f10Held)) {
        if (!ShowShellContextMenu(this, {item->GetPath(true)}, at.x, at.y)) wxBell();
        return;
    }
    const std::unique_ptr<wxMenu> menu = MakeContextMenu(at);
    if (!menu) return;
    // PopupMenu returns only when the menu has closed, so the flag is set for exactly as long as
    // the menu is up, including for events handled in the meantime.
    m_contextMenuOpen = true;
    PopupMenu(menu.get(), ScreenToClient(at));
    m_contextMenuOpen = false;
}

// ---- Commands ----

bool Viewer::OnHandOffCommand(int command) {
    // The counts are taken anew for each command, so an id is matched against the plug-ins loaded
    // now and not against those present when the menu was filled.
    if (const auto target = ResolvePlugInSettingsCommand(command, PlugInCounts())) {
        ShowPlugInSettings(*target);
        return true;
    }
    if (command >= kPlugInSettingsFirst && command <= kPlugInSettingsLast) return true;  // past the list: nothing
    // The pane with the focus takes part in the choice of topic, so the help key can lead to the
    // survey, histogram or magnifier page. The result holds either a request for the contents or a
    // context number.
    if (const auto help = HelpCallFor(command, m_bEditMode, FocusedHelpPane())) {
        HtmlHelpW(nullptr, HelpFilePath().c_str(), help->contents ? HH_DISPLAY_TOC : HH_HELP_CONTEXT,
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
    // A result of 0 means the command is not a view mode, so a real mode is never 0.
    // UpdatePlugInViewMode relies on the same rule.
    if (const int mode = PlugInViewModeOf(command)) {
        // Posted: the plug-in takes its new mode once the menu has closed.
        CallAfter([this, mode] {
            // The view and its item are tested again here because this runs later from the event
            // loop, when the plug-in view may have been cleared.
            if (m_pPlugInView && PlugInViewShowsItem()) m_pPlugInView->SendToView(kPlugInViewSetModeMessage, 0, mode);
        });
        return true;
    }
    switch (command) {
    case kPlugInManagerSettingsCommand:
        if (CPlugInManager* plugIns = PlugIns()) {
            // A modal dialog runs its own event loop, so the viewer goes on receiving events while
            // it is open. The flag marks that time, and the other dialogs in this file are
            // bracketed in the same way. An early return between the two assignments would leave
            // the viewer believing a dialog is still open.
            m_bModalDialogOpen = true;
            ILumvueApp* app = GetLumvueApp();
            plugIns->ShowSettingsDialog(m_resources, static_cast<wxWindow*>(this), app ? app->GetHelpCallback() : nullptr, -1);
            m_bModalDialogOpen = false;
        }
        return true;
    case kShellOpenCommand:
    case kShellEditCommand: RunShellCommand(command == kShellOpenCommand ? L"open" : L"edit"); return true;
    case kAssociationsCommand: PerformAssociations(); return true;
    case kSlideShowCommand:
    case kSlideShowSettingsCommand:
        if (SlideShowEnginesAvailable()) return true;
        m_bModalDialogOpen = true;
        MessageBoxIDs(m_resources, this, kNoSlideShowEngineText, kSlideShowEngineCaption, MB_OK | MB_ICONINFORMATION);
        m_bModalDialogOpen = false;
        return true;
    case kPrintListCommand: PrintList(); return true;
    case kOptionsCommand: ShowOptionsDialog(-1); return true;
    case kColourManagementCommand: ToggleColorManagement(); return true;
    case kScreenCaptureCommand: return true;  // the capture tool is not built: its command is disabled
    default: return false;
    }
}

// The tests follow the order of OnHandOffCommand, so a command is enabled by the same branch that
// will run it. True means the state has been set here, and false leaves the event to the caller.
bool Viewer::UpdateHandOffCommand(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr;
    // This comes first so that it overrides the rules below: a command that makes no sense for an
    // item in the plug-in view is off even if its own conditions hold.
    if (PlugInViewShowsItem() && DisabledWhilePlugInViewShows(command)) {
        event.Enable(false);
        return true;
    }
    if (command == kPlugInSettingsMenuPlaceholder || (command >= 2673 && command <= 2678)) {
        event.Enable(true);
        return true;
    }
    if (command >= kPlugInSettingsFirst && command <= kPlugInSettingsLast) {
        // An id in the range with no loaded plug-in behind it is disabled, which matches
        // OnHandOffCommand, where such an id does nothing.
        event.Enable(ResolvePlugInSettingsCommand(command, PlugInCounts()).has_value());
        return true;
    }
    // Only whether the command is a help command matters here, so the focus is not looked up for
    // every menu update.
    if (HelpCallFor(command, m_bEditMode, HelpPane::none)) {
        // Without the program's help book the help commands have nothing to open.
        event.Enable(fs::exists(win::PathOfWide(HelpBookPath(HelpFilePath().c_str()))));
        return true;
    }
    if (IsWallpaperCommand(command)) {
        const bool restore = command == kWallpaperRestoreCommand;
        // Restoring needs no picture, so it is allowed with an empty viewer. The other wallpaper
        // commands need a loaded image whose format number is not 0, the same test
        // SetWallpaperFromViewer puts in its facts.
        event.Enable(!m_bEditMode && HaveWallpaperBackend() && (restore || (image && image->GetFormatIDRaw() != 0)));
        return true;
    }
    if (const BatchCommandRow* row = FindBatchCommand(command)) {
        // Three conditions must hold together: the viewer is not editing, the batch side offers
        // this operation, and the current item suits the row. BatchFacts is gathered last, only
        // when the first two have passed.
        event.Enable(!m_bEditMode && m_batch->Offers(row->operation) && IsBatchCommandEnabled(*row, BatchFacts()));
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
    case kShellEditCommand: event.Enable(!m_bEditMode && item); return true;
    case kAssociationsCommand:
        event.Enable(fs::exists(shell::AssociationCheck::ProgramFolder() / "Resources" / win::PathOfWide(kAssociationFile)));
        return true;
    case kSlideShowCommand:
    case kSlideShowSettingsCommand:
        // Without an engine the slide show stays off, as printing and the batch operations do.
        event.Enable(!m_bEditMode && SlideShowEnginesAvailable() &&
                     CanStartSlideShow(m_list.GetCount(), image ? image->GetPageCount() : 0));
        return true;
    case kPrintListCommand: {
        bool any = false;
        // The search stops at the first printable item, since one is enough to enable the command.
        // A long list is walked to its end only when nothing before the end can be printed.
        for (int i = 0; i < m_list.GetCount() && !any; ++i) any = CanPrintItem(m_list.Items(), i);
        event.Enable(!m_bEditMode && m_printer->Available() && any);
        return true;
    }
    case kOptionsCommand: event.Enable(m_pOptions != nullptr); return true;
    // The command stays enabled in every state and the check mark tells the rest. It is set only
    // with a monitor profile, an input profile and the option itself on. ToggleColorManagement
    // asks for the same two profiles, so without them a click changes nothing.
    case kColourManagementCommand: {
        event.Enable(true);
        bool on = false;
        if (m_pColorManager && m_pOptions && !m_pColorManager->GetMonitorProfile().empty()) {
            auto colour = m_pOptions->GetColorMgtOptions();
            auto lock = colour.Lock();
            on = lock.Get() && !lock->m_inputProfile.empty() && lock->m_enabled;
        }
        event.Check(on);
        return true;
    }
    case kScreenCaptureCommand: event.Enable(false); return true;
    default: return false;
    }
}

// The counts are taken from the name lists rather than from the manager, so a command id resolves
// against exactly the entries the menu is built from.
std::array<int, kPlugInKinds> Viewer::PlugInCounts() const {
    std::array<int, kPlugInKinds> counts{};
    const auto names = PlugInNames();
    for (size_t k = 0; k < counts.size(); ++k) counts[k] = int(names[k].size());
    return counts;
}

// The target is an index and not a pointer, so the plug-in is looked up again here and the command
// ends quietly if it is gone.
void Viewer::ShowPlugInSettings(const PlugInSettingsTarget& target) {
    CPlugInManager* plugIns = PlugIns();
    PlugIn* plugIn = plugIns ? PlugInOfKind(*plugIns, target.range->kind, target.index) : nullptr;
    if (!plugIn) return;
    m_bModalDialogOpen = true;
    // The plug-in's dialog runs behind the plug-in gate: a crash there is the journal's entry.
    const int result = plugIn->ShowPlugInDialog(static_cast<wxWindow*>(this));
    // The result decides, together with the kind of target, whether the user is told that there is
    // no dialog. The message box is modal too, so the flag is cleared only after it.
    if (ShowsNoDialogMessage(target, result))
        MessageBoxIDs(m_resources, this, kNoPlugInDialogText, kNoPlugInDialogCaption, MB_OK);
    m_bModalDialogOpen = false;
}

void Viewer::RunCmdExtCommand(int command) {
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    if (m_list.GetCount() == 0 || !item) return;
    // The list of commands is made once, when the first of them runs.
    if (m_bCmdExtPending) {
        m_cmdExtList = std::make_unique<CCmdExtList>(PlugIns());
        if (PlugIns()) m_cmdExtList->Build();
        m_bCmdExtPending = false;
    }
    m_bModalDialogOpen = true;
    // The command is passed on as 16 bits, so the ids of command extensions must stay below 65536.
    // The list receives just the current item, and the viewer stands in for the browser.
    m_cmdExtList->RunCommand(static_cast<wxWindow*>(this), {CCmdExtFile{item->GetPath(), 0}}, uint16_t(command),
                             static_cast<IBrowser*>(this));
    m_bModalDialogOpen = false;
}

void Viewer::UpdatePlugInViewMode(wxUpdateUIEvent& event, int mode) {
    // A media file the plug-in view shows: nothing else has a window to take the mode.
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    const bool on = item && itemquery::HasMediaType(*item.GetPointer()) && m_pPlugInView && PlugInViewShowsItem();
    event.Enable(on);
    int32_t current = 0;
    // The view writes its mode through the address passed as a number, so current must stay alive
    // until the call returns. If the view does not answer, current stays 0 and no mode is checked.
    // With an answer of 2, only the item whose mode is 2 gets the mark.
    if (on) m_pPlugInView->SendToView(kPlugInViewGetModeMessage, reinterpret_cast<uintptr_t>(&current), 0);
    event.Check(on && current > 0 && current == mode);
}

// The focus is usually on a child deep inside a pane, so the search climbs from it through the
// parents. A pane that does not exist gives a null window, which never matches because the climb
// ends at null first.
HelpPane Viewer::FocusedHelpPane() const {
    const wxWindow* focus = wxWindow::FindFocus();
    auto within = [focus](const wxWindow* pane) {
        for (const wxWindow* w = focus; w; w = w->GetParent())
            if (w == pane) return true;
        return false;
    };
    if (!focus) return HelpPane::none;
    if (within(PaneWindow(kViewerSurveyCommand))) return HelpPane::survey;
    if (within(PaneWindow(kViewerHistogramCommand))) return HelpPane::histogram;
    if (within(PaneWindow(kViewerMagnifierCommand))) return HelpPane::magnifier;
    return HelpPane::none;
}

void Viewer::RunShellCommand(const wchar_t* verb) {
    if (m_bEditMode) return;
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    const std::wstring path = item ? item->GetPath(true) : std::wstring();
    if (path.empty()) return;
    // The busy cursor lasts until the function returns, so it also covers the choice of an
    // application when the verb finds no association.
    const wxBusyCursor busy;
    // The path goes to the desktop as one argument: no command line is ever built from it.
    if (shell::RunShellVerb(this, path, {}, verb) == shell::kShellVerbNoAssociation) ChooseApplicationFor(this, path);
}

void Viewer::PerformAssociations() {
    ILumvueApp* app = GetLumvueApp();
    CGlobalOptions* global = app ? app->GetGlobalOptions() : nullptr;
    // The flag goes in as the stored choice, or 1 when there are no global options, and may be
    // changed through its address. It is stored again only when the result is 0, so any other
    // outcome leaves the saved setting as it was.
    int flag = global ? global->m_verifyFileAssocs : 1;
    const fs::path programFolder = shell::AssociationCheck::ProgramFolder();
    // A question set in m_askAssociations replaces the normal one, so the command can run without
    // its usual window.
    const shell::AssociationQuestion ask =
        m_askAssociations ? m_askAssociations : AssociationQuestionFor(wxTheApp->GetAppDisplayName().ToStdWstring());
    m_bModalDialogOpen = true;
    const int answer = shell::PerformAssociations(programFolder / "Resources" / win::PathOfWide(kAssociationFile), 1,
                                                  programFolder / "Glimvex", &flag, ask);
    m_bModalDialogOpen = false;
    if (answer == 0 && global) global->m_verifyFileAssocs = flag;
}

void Viewer::SetWallpaperFromViewer(int command) {
    if (m_bEditMode) return;
    Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr;
    WallpaperFacts facts;
    facts.alt = wxGetKeyState(WXK_ALT);
    facts.shift = wxGetKeyState(WXK_SHIFT);
    facts.recognisedFormat = image && image->GetFormatIDRaw() != 0;
    if (m_pImageView) facts.selection = m_pImageView->GetSelectionRect(1);
    // The command, the held keys, the format and the selection are turned into one request. No
    // request means the command ends without a message.
    const std::optional<WallpaperRequest> request = ChooseWallpaperRequest(command, facts);
    if (!request) return;
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    // Restoring the wallpaper uses no file, so it goes on with an empty path. For any other
    // request an empty path means there is no current item or no file to use, and the next test
    // ends the command.
    const std::wstring path = request->restore || !item ? std::wstring() : item->GetPath(true);
    if (!request->restore && path.empty()) return;
    m_bModalDialogOpen = true;
    // The setter writes its own copy of the picture: later edits of the file leave the desktop alone.
    if (!SetViewerWallpaper(m_resources, static_cast<wxWindow*>(this), *request, path))
        MessageBoxIDs(m_resources, this, kWallpaperFailureText, 100, MB_OK | MB_ICONWARNING);
    m_bModalDialogOpen = false;
    SetFocus();
}

void Viewer::PrintList() {
    if (m_bEditMode) return;
    // The automatic advance is stopped before the remaining checks and is not started again here,
    // so it stays off even when nothing gets printed. ShowOptionsDialog, by contrast, resumes it.
    m_advance->StopAutoAdvance();
    if (!m_pImageView || !m_pImageView->GetImage()) return;
    const CDirRefTable items = PrintableItems(m_list.Items());
    if (items.GetCount() == 0 || !m_printer->Available()) return;
    m_bModalDialogOpen = true;
    m_printer->PrintItems(static_cast<wxWindow*>(this), items);
    m_bModalDialogOpen = false;
}

// With no current item, each fact drawn from the item is false, and only the plug-in view and the
// loaded image still count. The time stamp and the metadata follow one rule: the item must exist
// and not be a folder.
BatchItemFacts Viewer::BatchFacts() {
    BatchItemFacts facts;
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    facts.hasItem = item != nullptr;
    std::shared_ptr<CVirtualFolder> parent = item ? item->GetParentFolder() : nullptr;
    facts.hasParent = parent != nullptr;
    facts.plugInViewShows = PlugInViewShowsItem();
    facts.imageLoaded = m_pImageView && m_pImageView->GetImage();
    facts.isRaw = item && itemquery::IsRaw(*item.GetPointer());
    facts.timeStampAllowed = facts.metadataAllowed = item && !item->IsFolder(true, true);
    return facts;
}

void Viewer::OnBatchCommand(const BatchCommandRow& row) {
    if (m_bEditMode || m_bDevelopMode) return;
    const CDirRefTable input = BatchInputTable(row, GetCurrentDirEntry(), [](const DirEntryRefCountPtr& item) {
        return item && !item->IsFolder(true, true);
    });
    // The wizard works on exactly one item, so neither an empty table nor one with several entries
    // starts it.
    if (row.operation == BatchOperation::wizard && input.GetCount() != 1) return;
    CDirRefTable processed, added, failed;
    bool completed = false;
    m_bModalDialogOpen = true;
    const bool ran = m_batch->Run(row.operation, static_cast<wxWindow*>(this), input, processed, added, failed, completed);
    m_bModalDialogOpen = false;
    if (!ran) return;
    // The follow-up depends on the row, on how many items were processed and on whether the run
    // completed. It is worked out only if the operation ran at all, so a refused run leaves the
    // picture alone.
    const BatchFollowUp follow = BatchFollowUpOf(row, processed.GetCount(), completed);
    if (follow.refreshStatus) UpdateStatusBar();
    if (follow.tellFrames) OnDirEntriesChanged(input);
    if (follow.reloadAndRefit || follow.redisplay) {
        // The reload goes through OnCommand, as if chosen from the menu, so it follows the normal
        // path. The fit comes after it because it has to be computed for the reloaded picture.
        wxCommandEvent reload(wxEVT_MENU, kViewerReloadCommand);
        OnCommand(reload);
        if (follow.reloadAndRefit) ApplyFit();
    }
}

// ---- Options ----

ViewerOptionSnapshot Viewer::OptionSnapshot() const {
    ViewerOptionSnapshot s;
    if (!m_pOptions) return s;
    {
        auto viewer = m_pOptions->GetViewerOptions();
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
        auto display = m_pOptions->GetDisplayOptions();
        auto d = display.Lock();
        s.dither8 = d->m_dither8;
        s.dither16 = d->m_dither16;
        s.useGamma = d->m_useGamma;
        s.gamma = d->m_gammaVal;
        s.useImageAnimation = d->m_useImageAnimation;
        s.resampleLevel = d->m_viewingResampleLevel;
    }
    auto colour = m_pOptions->GetColorMgtOptions();
    // The colour group may give an empty lock, and the snapshot then keeps its default for it.
    if (auto c = colour.Lock(); c.Get()) s.colourManagement = c->m_enabled;
    return s;
}

// The caller takes the first snapshot before the options change and calls this afterwards. The
// second snapshot is read here, and the difference between the two decides what is done. Called
// before the change, it would compare two equal snapshots.
void Viewer::ApplyOptionChanges(const ViewerOptionSnapshot& before, uint32_t flags) {
    Image* image = m_pImageView ? m_pImageView->GetImage() : nullptr;
    // Deep means more than 8 bits per pixel: a 24-bit picture qualifies, while an 8-bit one does
    // not, nor does an empty viewer.
    const bool deep = image && image->GetPageBitsPerPixel() > 8;
    const ViewerOptionSnapshot after = OptionSnapshot();
    const OptionChangeActions a = DiffOptionChanges(before, after, flags, deep, IsShown());
    // The kept documents are released before the test for a view, since they can be out of date
    // even when no picture is shown.
    if (a.dropCachedPrevious) m_documents->ReleaseKeptDocument();
    if (a.dropReadAhead) m_documents->ReleaseReadAheadDocument();
    if (!m_pImageView) return;
    // Only what changed is handed on: each setting the view takes again costs it a repaint.
    const bool gammaSet = a.gamma != m_pImageView->GetGamma();
    if (gammaSet) m_pImageView->SetGamma(a.gamma);  // paints through the new gamma at once
    if (after.useImageAnimation != before.useImageAnimation) m_pImageView->SetAnimate(after.useImageAnimation);
    if (after.resampleLevel != before.resampleLevel) m_pImageView->SetResampleMode(DisplayResampling());
    if (a.rebuildBackground) ApplyBackground(IsFullScreen());
    if (a.toggleFullScreen) OnToggleFullScreen();
    if (after.alwaysOnTop != before.alwaysOnTop) ApplyAlwaysOnTop();
    if (a.refit || a.resetAutoFit) {
        m_zoom.ChooseFit(a.fitMode);
        ApplyFit();
    }
    if (a.setupColourSpace) ApplyColorManagement(image);
    UpdateStatusBar();
    // SetGamma has already painted the picture, so a second whole paint is skipped when the gamma
    // changed. The other reasons are joined in one test so that they cost a single redraw.
    if ((a.redisplay || a.repaint || a.releaseDisplayCopy) && !gammaSet) m_pImageView->Redraw();
    // Sharpening shows on the next whole paint of a reduced picture, once the view's worker is done.
    if (m_pImageView->IsEnhancementOn() != a.sharpen) m_pImageView->SetEnhancement(a.sharpen);
}

// A negative page means no particular one: the normal dialog opens at page 0, while a dialog set
// in m_optionsDialog receives the number unchanged. The snapshot must be taken before the dialog
// opens, because the dialog works on the same options object.
void Viewer::ShowOptionsDialog(int page) {
    if (!m_pOptions) return;
    m_pOptions->SaveAll();
    const bool advancing = m_advance->IsRunning();
    if (advancing) m_advance->StopAutoAdvance();
    const ViewerOptionSnapshot before = OptionSnapshot();
    m_bModalDialogOpen = true;
    const OptionsDialogOutcome outcome =
        m_optionsDialog ? m_optionsDialog(*this, *m_pOptions, page) : RunOptionsDialog(*this, *m_pOptions, 0, page < 0 ? 0 : page);
    m_bModalDialogOpen = false;
    if (outcome.result == kOptionsDlgOK) {
        const uint32_t flags = uint32_t(outcome.changeFlags);
        // The viewer applies the change here; its own broadcast is marked so it is not applied twice.
        if (flags & (kChangeViewerGroups | kChangeDisplayGroups)) ApplyOptionChanges(before, flags);
        if (flags & kChangeImageReload) {
            wxCommandEvent reload(wxEVT_MENU, kViewerReloadCommand);
            OnCommand(reload);
        }
        // The other windows are told only after the viewer has applied the change itself, and the
        // flags they receive include the mark of its origin.
        Notify(std::make_unique<OptionsUpdatedUT>(flags | kChangeFromViewer, m_pOptions, this));
        m_pOptions->SaveAll();
    }
    // This runs after a cancel as well, so an advance that was going before the dialog goes on
    // afterwards. Toggle starts it only because it was stopped above.
    if (advancing) m_advance->Toggle();
}

void Viewer::ToggleColorManagement() {
    if (m_bDevelopMode || !m_pColorManager || !m_pOptions || m_pColorManager->GetMonitorProfile().empty()) return;
    // The snapshot has to be taken before the option is flipped, so that ApplyOptionChanges sees
    // the colour setting differ.
    const ViewerOptionSnapshot before = OptionSnapshot();
    {
        // The block ends the lock before the notification and before ApplyOptionChanges, whose own
        // snapshot locks the same group again. Any value other than 0 counts as on and becomes 0,
        // and 0 becomes 1, so the stored option is left as 0 or 1.
        auto colour = m_pOptions->GetColorMgtOptions();
        auto lock = colour.Lock();
        if (!lock.Get() || lock->m_inputProfile.empty()) return;
        lock->m_enabled = lock->m_enabled ? 0 : 1;
        lock->Save();
    }
    Notify(std::make_unique<OptionsUpdatedUT>(kChangeColourManagement | kChangeFromViewer, m_pOptions, this));
    ApplyOptionChanges(before, kChangeColourManagement);
    if (m_pImageView) ApplyColorManagement(m_pImageView->GetImage());
    if (m_wndImageView) m_wndImageView->Refresh();
}
