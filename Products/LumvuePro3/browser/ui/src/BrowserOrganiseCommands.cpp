// The frame's commands that organise images without moving them (ratings, captions, keywords,
// categories, the properties pane's tabs, rotation, automatic rotation, exclusion, the image
// basket, tagged items, colour management) and those that open images in the viewer's develop
// or edit mode or put developed images and originals back. Each reads the active pane and its
// selection; the decisions are OrganiseRules'.
#include <ctime>
#include <filesystem>
#include <string_view>

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/textentry.h>
#include <wx/utils.h>

#include "BatchUI/BatchProcessFinishLog.h"
#include "Browser/FrameRules.h"
#include "Browser/OrganiseRules.h"
#include "Browser/Rotate.h"
#include "Browser/SelectionProperties.h"
#include "Browser/ViewCommands.h"
#include "BrowserTreesUI/CategoryTreeBar.h"
#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "BrowserTreesUI/FolderTreeBar.h"
#include "BrowserUI/AutoLevelsCommand.h"
#include "BrowserUI/Browser.h"
#include "BrowserCommandHost.h"
#include "BrowserUI/BrowserOrganiseCommands.h"
#include "BrowserUI/ImageBasket.h"
#include "BatchBackground/BackgroundEngine.h"
#include "BrowserUI/SetCaptionDlg.h"
#include "BrowserUI/StorageModelWarningDlg.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/ModeBar.h"
#include "ControlsUI/NoShowMessageBox.h"
#include "Data/Asset.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/ImageCache.h"
#include "Data/ImageProxyUtil.h"
#include "Data/ItemQueries.h"
#include "Data/MetadataValue.h"
#include "Data/Mounts.h"
#include "Data/Originals.h"
#include "Data/VirtualFolder.h"
#include "Develop/DevelopSettingsDocument.h"
#include "DevelopModeUI/DevelopPageServices.h"
#include "EditUI/DevelopSettingsClipboard.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "FileListUI/FileListWindows.h"
#include "FoundationUI/ProgressWindow.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "Options/DisplayOptions.h"
#include "Options/GenericOptions.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"
#include "PropertiesUI/PropertyBar2.h"
#include "Viewer/Filmstrip.h"
#include "Win/WidePath.h"

namespace {

// A text of the language bundle, or ours where the bundle has none.
wxString Text(unsigned id, const wchar_t* fallback) {
    // An empty text in the bundle counts as none, so a caller gets a blank string only if its
    // fallback is blank.
    const std::wstring text = LoadResourceString(nullptr, UINT(id));
    return text.empty() ? wxString(fallback) : wxString(text);
}

MenuItem Check(int command, const wchar_t* text) {
    MenuItem item = MenuItem::Command(command, text);
    item.checkable = true;
    return item;
}

// An image the viewer opens: no sound or film, a picture a decoder reads, not read-only.
bool IsOpenableImage(const DirEntryRefCountPtr& item) {
    // Null and folder are answered first, because enableForAny passes table entries here without
    // looking at them.
    if (!item || item->IsFolder(true, true)) return false;
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    return asset && asset->IsReadableImage() && !asset->HasFormatFlag4Or8() && !item->IsRestricted();
}

bool IsDeveloped(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    // Two answers are needed: the call can succeed and still report through its argument that the
    // picture is not developed.
    bool developed = false;
    return asset && asset->IsDeveloped(developed, 0) && developed;
}

bool HasOriginal(const DirEntryRefCountPtr& item) {
    return item && !item->IsFolder() && COriginalsController::HasOriginal(item->GetPath(true));
}

// An edited picture whose develop settings can be applied to its kept original again.
bool IsRestorableDeveloped(const DirEntryRefCountPtr& item) {
    // The command's rule is on when some selected item passes this test, and
    // RestoreDevelopedImages then keeps just the items that pass, so a mixed selection is worked
    // on in part.
    if (!item || item->IsFolder(true, true)) return false;
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    return asset && asset->IsReadableImage() && !asset->HasFormatFlag4Or8() && asset->IsEditable() &&
           IsDeveloped(item) && HasOriginal(item);
}

}  // namespace

// Looks among top-level popups only, for the exact text with its ampersand. The pointer goes into
// the vector of menus and is dangling after a top-level menu is inserted or erased, so fetch it
// again after such a change. Null means there is no such menu, and callers have to test for it.
MenuItem* FindMenu(MenuModel& menus, const std::wstring& text) {
    for (MenuItem& menu : menus.menus)
        if (menu.popup && menu.text == text) return &menu;
    return nullptr;
}

// A menu that is not in the model is passed over with all its additions, so the function can be
// used on a model that has only some of them.
void AddOrganiseMenus(MenuModel& menus) {
    if (MenuItem* edit = FindMenu(menus, L"&Edit")) {
        std::vector<MenuItem> ratings;
        const wchar_t* names[] = {L"&No Rating", L"&1 Star", L"&2 Stars", L"&3 Stars", L"&4 Stars", L"&5 Stars"};
        // The rating commands are consecutive ids: kRatingZeroCommand + 3 is the entry for three
        // stars, and the handler subtracts the same base to get 3 back. Neither the ids nor the
        // names may be reordered alone.
        for (int r = 0; r <= 5; ++r) ratings.push_back(MenuItem::Command(kRatingZeroCommand + r, names[r]));
        edit->items.push_back(MenuItem::Separator());
        edit->items.push_back(MenuItem::Popup(L"Ra&te", ratings));
        edit->items.push_back(MenuItem::Command(kAddToImageBasketCommand, L"Add to Image &Basket"));
        edit->items.push_back(MenuItem::Command(kSelectTaggedCommand, L"Select Ta&gged"));
        edit->items.push_back(MenuItem::Command(kSetKeywordsCommand, L"Set &Keywords"));
        edit->items.push_back(MenuItem::Separator());
        edit->items.push_back(MenuItem::Command(kNewCategoryCommand, L"Ne&w Category\u2026"));
        edit->items.push_back(MenuItem::Command(kRemoveCategoryCommand, L"De&lete Category"));
    }
    if (MenuItem* view = FindMenu(menus, L"&View")) {
        view->items.push_back(MenuItem::Separator());
        view->items.push_back(MenuItem::Popup(L"Properties Pane Tabs",
                                              {MenuItem::Command(kNextPropertyTabCommand, L"&Next Tab"),
                                               MenuItem::Command(kPreviousPropertyTabCommand, L"&Previous Tab")}));
    }
    if (MenuItem* tools = FindMenu(menus, L"&Tools")) {
        // After the two rotations.
        const size_t at = std::min<size_t>(tools->items.size(), 2);
        const std::vector<MenuItem> added = {
            MenuItem::Command(kAutoRotateCommand, L"&Automatic Rotation"),
            MenuItem::Separator(),
            MenuItem::Command(kDevelopModeCommand, L"Open in &Develop Mode"),
            MenuItem::Command(kEditModeCommand, L"Open in Edi&t Mode"),
            MenuItem::Command(kRestoreOriginalCommand, L"Restore Ori&ginal"),
            MenuItem::Command(kRestoreDevelopedCommand, L"Restore De&veloped"),
            MenuItem::Command(kAutoExposureCommand, L"A&uto Exposure"),
            Check(kColorManagementCommand, L"Colour &Management"),
            MenuItem::Separator()};
        tools->items.insert(tools->items.begin() + long(at), added.begin(), added.end());
    }
}

// Null when the pane is not found or is a bar of another type, as dynamic_cast passes a null
// pointer through. The basket belongs to its bar, so callers ask again each time and do not keep
// the pointer.
CImageBasket* CBrowser::CommandHost::ImageBasket() {
    auto* bar = dynamic_cast<CImageBasketBar*>(frame_.layout_->FindDockingPane("ImageBasket"));
    return bar ? bar->GetBasket() : nullptr;
}

CCategoryTreeCtrl* CBrowser::CommandHost::CategoryTreeIfMade() {
    auto* bar = dynamic_cast<CCategoryTreeBar*>(frame_.layout_->FindDockingPane("CategoryTree"));
    return bar ? bar->GetTreeCtrl() : nullptr;
}

void COrganiseCommands::RemoveFromImageBasket(const CDirRefTable& items) {
    if (CImageBasket* basket = host_.ImageBasket(); basket && items.GetCount() > 0) basket->RemoveItems(items);
}

bool COrganiseCommands::IsInImageBasket(const DirEntryRefCountPtr& item) {
    CImageBasket* basket = host_.ImageBasket();
    // A null item is refused before the table is built, so ContainsAll gets a real item from here.
    if (!basket || !item) return false;
    CDirRefTable one;
    one.Add(item);
    return basket->ContainsAll(one);
}

COrganiseCommands::COrganiseCommands(IBrowserCommandHost& host) : CBoundCommandGroup(host, "organise") {
    // The rules copy this small closure, and it reads the selection again whenever a rule runs; no
    // facts are held between two updates.
    auto facts = [this] { return FactsOf(host_.FileListSelection()); };
    // On while some selected item passes `test`.
    auto enableForAny = [this](int command, bool (*test)(const DirEntryRefCountPtr&)) {
        // The loop ends at the first item that passes, so a long selection is walked to its end
        // only when none does. The test is a plain function pointer, which is why a lambda given
        // to this helper may not capture anything.
        Bind(wxEVT_UPDATE_UI,
             [this, test](wxUpdateUIEvent& e) {
                 const CDirRefTable selected = host_.SelectedListItems();
                 bool any = false;
                 for (int i = 0; i < selected.GetCount() && !any; ++i) any = test(selected.GetAt(i));
                 e.Enable(any);
             },
             command);
    };

    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { RateSelection(e.GetId() - kRatingZeroCommand); }, kRatingZeroCommand,
         kRatingFiveCommand);
    Bind(wxEVT_UPDATE_UI, [facts](wxUpdateUIEvent& e) { e.Enable(CanRateOrCaption(facts())); }, kRatingZeroCommand,
         kRatingFiveCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunCaptionDialog(); }, kCaptionCommand);
    Bind(wxEVT_UPDATE_UI, [facts](wxUpdateUIEvent& e) { e.Enable(CanRateOrCaption(facts())); }, kCaptionCommand);

    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowKeywordsField(); }, kSetKeywordsCommand);
    Bind(wxEVT_MENU,
         [this](wxCommandEvent& e) {
             CPropertyBar2* properties = host_.PropertyBar();
             if (!properties) return;
             if (e.GetId() == kNextPropertyTabCommand) properties->SelectNextTab();
             else properties->SelectPreviousTab();
         },
         kNextPropertyTabCommand, kPreviousPropertyTabCommand);
    // New and delete category are the category tree's own, with its rules; off without the tree.
    for (const int command : {kNewCategoryCommand, kRemoveCategoryCommand}) {
        Bind(wxEVT_MENU,
             [this](wxCommandEvent& e) {
                 if (CCategoryTreeCtrl* tree = host_.CategoryTreeIfMade()) tree->RunCommand(e.GetId());
             },
             command);
        Bind(wxEVT_UPDATE_UI,
             [this](wxUpdateUIEvent& e) {
                 CCategoryTreeCtrl* tree = host_.CategoryTreeIfMade();
                 // The tree may have no answer for the command; that counts as off, the same as
                 // having no tree.
                 e.Enable(tree && tree->CommandState(e.GetId()).value_or(false));
             },
             command);
    }

    // A quarter turn counterclockwise is asked for as 270 degrees clockwise.
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { RotateSelection(e.GetId() == kRotateCwCommand ? 90 : 270); },
         kRotateCwCommand, kRotateCcwCommand);
    Bind(wxEVT_UPDATE_UI, [facts](wxUpdateUIEvent& e) { e.Enable(CanRotate(facts())); }, kRotateCwCommand,
         kRotateCcwCommand);
    Bind(wxEVT_MENU,
         [this](wxCommandEvent&) {
             const CDirRefTable selected = host_.SelectedListItems();
             if (selected.GetCount() != 1 || !host_.FileListSelection().GetAllImages()) return;
             int warn = 1;
             {
                 // The option is copied out in a scope of its own, so its lock is gone before
                 // AutoRotateItem runs: that method locks the same options again when the user
                 // ticks the box that ends the question.
                 auto generic = host_.Browser().GetOptions()->GetGenericOptions();
                 warn = generic.Lock()->m_autoRotateBrowserWarning;
             }
             AutoRotateItem(selected.GetAt(0), warn != 0, false);
         },
         kAutoRotateCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanAutoRotateSelection()); }, kAutoRotateCommand);

    Bind(wxEVT_UPDATE_UI,
         [this, facts](wxUpdateUIEvent& e) {
             TreeFolderFacts tree;
             DirEntryRefCountPtr folder;
             host_.Browser().GetCurrentFolder(folder);
             // Without a current folder the facts keep their initial values, and the rule decides
             // from those and the active pane.
             if (folder) {
                 tree.hasFolder = true;
                 tree.excluded = folder->IsExcluded();
                 tree.fixedDrive = folder->IsOnFixedMedia();
             }
             e.Enable(CanExcludeFromCatalog(PaneKind(host_.FocusedPaneKind()), facts(), tree));
         },
         kExcludeCommand);
    Bind(wxEVT_MENU,
         [this](wxCommandEvent&) {
             // The folder tree's folder while the tree is active, else the list's selected folders.
             const PaneKind active = PaneKind(host_.FocusedPaneKind());
             DirEntryRefCountPtr current;
             host_.Browser().GetCurrentFolder(current);
             CDirRefTable folders;
             // The two tests exclude each other, so the table is filled from one source at most.
             // With any other pane active it stays empty and nothing is excluded.
             if (active == kPaneFolderTree && current) folders.Add(current);
             if (active == kPaneFileList) folders = host_.SelectedListItems();
             if (folders.GetCount() > 0) host_.Browser().SetFoldersExcluded(host_.Window(), 1, folders, 1, 0);
         },
         kExcludeCommand);

    Bind(wxEVT_MENU, [this](wxCommandEvent&) { AddSelectionToImageBasket(); }, kAddToImageBasketCommand);
    Bind(wxEVT_UPDATE_UI,
         [this, facts](wxUpdateUIEvent& e) {
             CImageBasket* basket = host_.ImageBasket();
             const CDirRefTable selected = host_.SelectedListItems();
             // The last argument tells that the whole selection is already in the basket. The
             // count is tested first, so an empty selection is not taken for one that is already
             // there.
             e.Enable(CanAddToImageBasket(PaneKind(host_.FocusedPaneKind()), facts(), basket != nullptr,
                                          basket && selected.GetCount() > 0 && basket->ContainsAll(selected)));
         },
         kAddToImageBasketCommand);

    Bind(wxEVT_MENU,
         [this](wxCommandEvent&) {
             // The basket handles the command itself while it is the focused pane; from any other
             // pane the command goes to the file list, which then also gets the keyboard focus.
             if (PaneKind(host_.FocusedPaneKind()) == kPaneImageBasket) {
                 if (CImageBasket* basket = host_.ImageBasket()) basket->SelectTagged();
                 return;
             }
             CFileListController* list = host_.FileListController();
             if (!list) return;
             list->SelectTagged();
             if (FileListWindows* windows = list->GetWindows(); windows && windows->list) windows->list->SetFocus();
         },
         kSelectTaggedCommand);

    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ToggleColorManagement(); }, kColorManagementCommand);
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& e) {
             std::wstring input;
             int enabled = 0;
             {
                 // Both values are copied out under the lock and used after it is released. When
                 // the lock holds no options they keep their defaults: no profile, not enabled.
                 auto colour = host_.Browser().GetOptions()->GetColorMgtOptions();
                 auto lock = colour.Lock();
                 if (lock.Get()) input = lock->m_inputProfile, enabled = lock->m_enabled;
             }
             CLumvueColorManager* colors = host_.Browser().GetColorManager();
             const CommandState state = ColorManagementRule(true, colors != nullptr, colors && colors->HasSettings(),
                                                            input, enabled);
             e.Enable(state.enabled);
             e.Check(state.checked);
         },
         kColorManagementCommand);

    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OpenInViewerMode(e.GetId() == kDevelopModeCommand ? 1 : 2); },
         kDevelopModeCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OpenInViewerMode(2); }, kEditModeCommand);
    // The mode bar's develop-or-edit button: the start item's original decides.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OpenInViewerMode(0); }, kModeEditCommand);
    enableForAny(kDevelopModeCommand, IsOpenableImage);
    enableForAny(kEditModeCommand, IsOpenableImage);

    // The burn basket's commands are its own; with no burn basket they are taken and stay off.
    for (const auto& [first, last] : {std::pair{3881, 3883}, {10405, 10417}, {10465, 10516}, {10528, 10528},
                                      {11170, 11172}}) {
        Bind(wxEVT_MENU,
             [](wxCommandEvent& e) {
                 // The bound ranges may hold ids for which BurnBasketRule has no answer. Skip lets
                 // wxWidgets go on looking for another handler for those; an id with an answer is
                 // consumed here without effect.
                 if (!BurnBasketRule(e.GetId(), nullptr)) e.Skip();
             },
             first, last);
        Bind(wxEVT_UPDATE_UI,
             [](wxUpdateUIEvent& e) {
                 const std::optional<CommandState> state = BurnBasketRule(e.GetId(), nullptr);
                 // Tested before the value is read, because the optional is empty for ids that are
                 // none of the burn basket's.
                 if (!state) return e.Skip();
                 // Without a burn basket nothing is ticked either.
                 e.Enable(state->enabled);
             },
             first, last);
    }

    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RestoreDevelopedImages(); }, kRestoreDevelopedCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RebuildDevelopedThumbnails(); }, kRebuildDevelopedThumbnailsCommand);
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& e) {
             const CSelectionProperties& selection = host_.ActiveListSelection();
             e.Enable(selection.GetAnyRaw() != 0 && selection.GetAllExcluded() == 0);
         },
         kRebuildDevelopedThumbnailsCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { CopyDevelopSettings(); }, kCopyDevelopCommand);
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& e) {
             e.Enable(CanCopyDevelopSettings(host_.SelectedListItems().GetCount(), IsDeveloped(host_.FocusedListItem())));
         },
         kCopyDevelopCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { PasteDevelopSettings(); }, kPasteDevelopCommand);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(IsDevelopSettingsOnClipboard() != 0); }, kPasteDevelopCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { ApplyDevelopPreset(e.GetId()); }, kFirstPresetCommand,
         kLastPresetCommand);
    Bind(wxEVT_UPDATE_UI,
         [this, facts](wxUpdateUIEvent& e) {
             // The presets are loaded before they are counted, as this rule may run before
             // anything else has needed them. With three presets, the ids kFirstPresetCommand to
             // kFirstPresetCommand + 2 can be enabled and the next one cannot.
             presets_.LoadIfNeeded();
             e.Enable(size_t(e.GetId() - kFirstPresetCommand) < presets_.GetCount() && CanApplyDevelopPreset(facts()));
         },
         kFirstPresetCommand, kLastPresetCommand);
    enableForAny(kRestoreDevelopedCommand, IsRestorableDeveloped);
    BindAutoLevelsCommand(host_, *this);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RestoreOriginals(); }, kRestoreOriginalCommand);
    // Either condition is enough, matching the two ways back in RestoreOriginals: a kept original
    // file, or develop settings on the picture.
    enableForAny(kRestoreOriginalCommand,
                 [](const DirEntryRefCountPtr& item) { return HasOriginal(item) || IsDeveloped(item); });
}

void COrganiseCommands::RateSelection(int rating) {
    CDirRefTable items;
    // The items come from the focused pane, yet the rating is applied by the list's controller, so
    // without a file list nothing is rated in any pane.
    host_.Browser().GetItems(kSourceFocusedPane, items, true);
    CFileListController* list = host_.FileListController();
    if (items.GetCount() == 0 || !list) return;
    wxBusyCursor wait;
    list->ApplyRating(rating, items);
}

void COrganiseCommands::RunCaptionDialog() {
    CDirRefTable items;
    host_.Browser().GetItems(kSourceFocusedPane, items, true);
    if (items.GetCount() == 0) return;
    // The dialog is made for each item: the earlier one's choices do not carry over.
    RunCaptionLoop(
        items.GetCount(),
        [&](int index, bool offerAll) -> std::optional<CaptionAnswer> {
            // Called once per item shown. Returning no value means the dialog was not confirmed;
            // otherwise the answer carries the caption and whether it is meant for the remaining
            // items too.
            const DirEntryRefCountPtr item = items.GetAt(index);
            std::wstring caption;
            if (const std::shared_ptr<CAsset> asset = item->GetAsset()) asset->GetCaption(caption, 0);
            CSetCaptionDlg dialog(host_.Window(), host_.KeyPath());
            dialog.SetCaption(caption);
            dialog.SetLabel(L"&Caption of \"" + item->GetName() + L"\":");
            dialog.SetShowApplyToAll(offerAll ? 1 : 0);
            // When the hook is set it stands in for the modal dialog, and true from it counts as
            // OK.
            if (captionDialogHook_ ? !captionDialogHook_(dialog) : dialog.ShowModal() != wxID_OK) return std::nullopt;
            CaptionAnswer answer;
            dialog.GetCaption(answer.caption);
            answer.applyToAll = dialog.GetApplyToAll() != 0;
            return answer;
        },
        [&](int index, const std::wstring& caption) {
            if (const std::shared_ptr<CAsset> asset = items.GetAt(index)->GetAsset()) asset->SetCaption(caption, 0);
        });
    // Reached after a cancelled dialog as well, because captions confirmed for earlier items may
    // already be stored and have to be shown.
    host_.Browser().OnDirEntriesChanged(items);
}

// Shows the pane, brings its catalog tab to the front and then moves the focus to the keywords
// box. The order matters, because showing the pane and changing its tab move the focus themselves;
// the last step is therefore put off with CallAfter.
void COrganiseCommands::ShowKeywordsField() {
    for (const DockingPaneSpec& pane : DockingPanes())
        if (std::string_view(pane.name) == "Properties" && !host_.IsPaneVisible(pane)) host_.ShowPane(pane, true, true);
    // The box is asked for first: a pane that was never shown builds its pages for it.
    CPropertyBar2* properties = host_.PropertyBar();
    if (!properties || !properties->GetKeywordsEdit()) return;
    properties->SelectCatalogTab();
    // Without a selection the pane has no catalog tab: nothing to type into.
    if (properties->GetCurrentTab() != kTabCatalog) return;
    // After the pane's own showing and tab change, which move the focus to the pane. From a menu
    // the frame gives the focus back to its pane when it is active again: to this one, whose
    // last focused window is the box.
    host_.SetFocusPane(kPaneProperties);
    // Runs once the current event has been dealt with. The pane and its box are looked up again
    // inside, since either may have gone by then.
    host_.Window()->CallAfter([this] {
        CPropertyBar2* bar = host_.PropertyBar();
        wxWindow* box = bar ? bar->GetKeywordsEdit() : nullptr;
        if (!box) return;
        box->SetFocus();
        if (auto* text = dynamic_cast<wxTextEntryBase*>(box)) text->SetInsertionPointEnd();
        // With the frame already active the focus has just been set, so the pane remembered above
        // is cleared. Otherwise it is left in place for when the frame becomes active.
        if (auto* frame = dynamic_cast<wxTopLevelWindow*>(host_.Window()); frame && frame->IsActive())
            host_.SetFocusPane(kPaneNone);
    });
}

void COrganiseCommands::RotateSelection(unsigned angle) {
    const CSelectionProperties& selection = host_.FileListSelection();
    // Read-only files are the one obstacle the user is told about; the other unsuitable selections
    // end quietly below.
    if (selection.HasRestrictedItems()) {
        wxMessageBox(Text(kRestrictedText, L"The file is read-only: it cannot be changed."),
                     Text(kRotateCaption, L"Rotate"), wxOK | wxICON_EXCLAMATION, host_.Window());
        return;
    }
    const CDirRefTable selected = host_.SelectedListItems();
    // Exactly one picture is turned per call, and it must also pass the delete check, since
    // turning it writes the file anew.
    if (!selection.GetAllImages() || selected.GetCount() != 1 || !selection.GetAllCanDelete()) return;
    RotateItemFile(selected.GetAt(0), angle);
}

bool COrganiseCommands::RotateItemFile(const DirEntryRefCountPtr& item, unsigned angle) {
    // The frame's own write: the folder's watch would report it as another program's.
    host_.Browser().StopFolderWatchers();
    const bool rotated = CRotate::RotateFile(item, angle, 0, 1, nullptr, nullptr, 1, 1) != 0;
    // Started again before the result is looked at, so the watchers are back on after a failure
    // too, and are not off for as long as the error box stays open.
    host_.Browser().StartFolderWatchers();
    if (!rotated) {
        wxMessageBox(Text(kRotateFailedText, L"The picture could not be rotated."), Text(kRotateCaption, L"Rotate"),
                     wxOK | wxICON_ERROR, host_.Window());
        return false;
    }
    // Without this the list would go on showing the picture cached from before the turn.
    host_.RefreshChangedFile(item);
    return true;
}

// Goes by the focused row rather than the selection, and answers false when nothing is focused,
// when a folder is, or when the turn failed.
bool COrganiseCommands::RotateFocusedItem(unsigned angle) {
    const DirEntryRefCountPtr item = host_.FocusedListItem();
    if (!item || item->IsFolder()) return false;
    return RotateItemFile(item, angle);
}

bool COrganiseCommands::CanAutoRotateSelection() {
    const CDirRefTable selected = host_.SelectedListItems();
    AutoRotateFacts f;
    f.selected = selected.GetCount();
    f.allImages = host_.FileListSelection().GetAllImages() != 0;
    // Leaves before GetAt(0) is used on a table that might be empty, and spares the lookups below
    // for selections that cannot qualify anyway.
    if (f.selected != 1 || !f.allImages) return false;
    const DirEntryRefCountPtr item = selected.GetAt(0);
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    f.raw = asset && asset->IsRawFile();
    if (const std::shared_ptr<CVirtualFolder> parent = item->GetParentFolder()) f.offline = parent->IsOfflineMedia();
    // The folder is cut from the item's own path: for /a/b/c.jpg it is /a/b.
    const std::wstring folder = win::WideOfPath(win::PathOfWide(item->GetPath(true)).parent_path());
    // Without a data manager the entry stays null, and both facts below come out false instead of
    // failing.
    const DirEntryRefCountPtr folderItem = host_.DataManager() ? host_.DataManager()->GetDirEntry(folder) : DirEntryRefCountPtr();
    f.folderExists = folderItem && folderItem->Exists(false);
    f.opticalDrive = folderItem && folderItem->GetDriveType() == kDriveCdRom;
    // An item without a readable orientation leaves the text as it was initialised, and
    // CanAutoRotate has to judge that case.
    if (const std::optional<int> orientation = itemquery::Orientation(*item.GetPointer(), 0, true))
        f.orientation = std::to_wstring(*orientation);
    return CanAutoRotate(f);
}

// Answers whether the click was used up. A null item is described as empty and still goes through
// DecideOverlayClick, so the decision is made in one place.
bool COrganiseCommands::OnOrientationMarkClicked(const DirEntryRefCountPtr& item, bool selectionClick) {
    OverlayItemFacts facts;
    facts.empty = !item;
    if (item) {
        facts.orientationKind1 = itemquery::Orientation(*item.GetPointer(), 0, true).has_value();
        // A file that is there to be turned.
        facts.failsFurtherTests = !item->IsFolder(false, false) && !item->IsUnavailable();
        const std::shared_ptr<CVirtualFolder> parent = item->GetParentFolder();
        facts.parentUsable = parent && !parent->IsOfflineMedia();
    }
    facts.selectionCount = host_.SelectedListItems().GetCount();
    switch (DecideOverlayClick(kOrientationMarkKind, selectionClick, facts)) {
        case OverlayAction::kRotateFlipCommand:
            // The command is queued, not run: wxWidgets takes ownership of the event and delivers
            // it later, after the click's own handling has finished.
            host_.Window()->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, kRotateFlipCommand));
            return true;
        case OverlayAction::kAutoRotate: {
            int warn = 1;
            {
                auto generic = host_.Browser().GetOptions()->GetGenericOptions();
                warn = generic.Lock()->m_autoRotateBrowserWarning;
            }
            // The mark passes force as true where the menu command passes false, which
            // AutoRotateAngle takes into account. The click counts as used whether or not the
            // picture was turned.
            AutoRotateItem(item, warn != 0, true);
            return true;
        }
        default: return false;
    }
}

bool COrganiseCommands::AutoRotateItem(DirEntryRefCountPtr item, bool warn, bool force) {
    if (!item) return false;
    DirEntryRefCountPtr target = item;
    if (item->IsShortcut()) {
        // For a shortcut the file that gets written is its target; one that leads nowhere ends the
        // call.
        target = item->ResolveShortcut();
        if (!target) return false;
    }
    const std::optional<int> number = itemquery::Orientation(*item.GetPointer(), 0, true);
    const bool read = number.has_value();
    const std::wstring orientation = read ? std::to_wstring(*number) : std::wstring();
    // Comes before the test of the orientation, so a read-only file is reported even when it has
    // no orientation to act on.
    if (target->IsRestricted()) {
        wxMessageBox(Text(kRestrictedText, L"The file is read-only: it cannot be changed."),
                     Text(kRotateCaption, L"Rotate"), wxOK | wxICON_EXCLAMATION, host_.Window());
        return false;
    }
    if (!read) return false;
    const std::optional<unsigned> angle = AutoRotateAngle(orientation, force, GetExifRotateSetting());
    // No angle means there is nothing to turn. It is not an error, so no message is shown.
    if (!angle) return false;
    if (warn) {
        COkCancelNoShowMessageBox box(kAutoRotateQuestion, kDontAskAgainText, kRotateCaption, IDI_QUESTION_ID, FALSE,
                                      host_.Window(), FALSE, FALSE);
        if (box.DoModal() != 1) return false;  // 1: OK
        // The choice is stored only after OK: cancelling with the box ticked keeps the question
        // for next time.
        if (box.GetDontShowAgain()) {
            auto generic = host_.Browser().GetOptions()->GetGenericOptions();
            generic.Lock()->m_autoRotateBrowserWarning = 0;
        }
    }
    host_.Browser().StopFolderWatchers();
    const bool rotated = CRotate::RotateFile(target, *angle, 0, 1, nullptr, nullptr, 1, 1) != 0;
    host_.Browser().StartFolderWatchers();
    if (!rotated) {
        wxMessageBox(Text(kRotateFailedText, L"The picture could not be rotated."), Text(kRotateCaption, L"Rotate"),
                     wxOK | wxICON_ERROR, host_.Window());
        return false;
    }
    host_.RefreshChangedFile(item);
    return true;
}

void COrganiseCommands::AddSelectionToImageBasket() {
    CDirRefTable selected;
    host_.Browser().GetItems(kSourceFileList, selected, true);
    CDirRefTable images;
    for (int i = 0; i < selected.GetCount(); ++i) {
        const DirEntryRefCountPtr item = selected.GetAt(i);
        const std::shared_ptr<CAsset> asset = item && !item->IsFolder(true, true) ? item->GetAsset() : nullptr;
        // Looser than IsOpenableImage: one format flag excludes instead of two, and read-only
        // pictures are let in, because collecting them changes no file.
        if (asset && asset->IsReadableImage() && !asset->HasFormatFlag8()) images.Add(item);
    }
    host_.AddToImageBasket(images);
}

void COrganiseCommands::ToggleColorManagement() {
    CLumvueColorManager* colors = host_.Browser().GetColorManager();
    if (!colors || !colors->HasSettings()) return;
    bool wasOn = false, preview = false, embedded = false;
    {
        auto colour = host_.Browser().GetOptions()->GetColorMgtOptions();
        auto lock = colour.Lock();
        // Without an input profile the switch is refused before anything is changed, so the option
        // is not turned on with nothing to work from.
        if (!lock.Get() || lock->m_inputProfile.empty()) return;
        wasOn = lock->m_enabled != 0;
        lock->m_enabled = wasOn ? 0 : 1;
        // These two are copied out because they are needed after the lock is released, when the
        // thumbnails are dealt with.
        preview = lock->m_enabledPreview != 0;
        embedded = lock->m_useEmbedded != 0;
        lock->Save();
    }
    // Managed thumbnails of embedded profiles are made again: the listing stops first.
    const bool remake = preview && embedded;
    // A listing still running could put thumbnails made under the earlier setting back into the
    // cache after it was emptied.
    if (remake) host_.CancelBrowsing();
    if (remake) {
        if (host_.Browser().GetImageCache()) host_.Browser().GetImageCache()->RemoveAll();
        host_.Browser().RefreshView();
    }
    // Sent after the lock above has ended, as observers may want to read the same options.
    host_.Browser().OnOptionsUpdated(0x20000, false);
    if (CFileListController* list = host_.FileListController()) list->InvalidateList();
}

// Mode 1 asks for develop and 2 for edit; 0 leaves the choice to PlanViewerOpen. The method picks
// a source of items, describes them, lets the plan drop what cannot be opened, and asks about the
// original before an edited picture is developed.
void COrganiseCommands::OpenInViewerMode(int mode) {
    const CDirRefTable selected = host_.SelectedListItems();
    // A single unsuitable item gets its own message. Larger selections go on, and the plan sorts
    // out their unsuitable members.
    if (selected.GetCount() == 1) {
        DirEntryRefCountPtr one = selected.GetAt(0);
        if (one->IsShortcut() && one->ResolveShortcut()) one = one->ResolveShortcut();
        if (!IsOpenableImage(one)) {
            wxMessageBox(Text(kCannotOpenOneText, L"The selected item is no picture that can be opened."),
                         wxTheApp->GetAppDisplayName(), wxOK, host_.Window());
            return;
        }
    }
    CImageBasket* basket = host_.ImageBasket();
    CDirRefTable chosen;
    const OpenSource source = ChooseOpenSource(selected.GetCount(), PaneKind(host_.FocusedPaneKind()), basket && basket->Count() > 0);
    switch (source) {
        case OpenSource::kSelection: chosen = selected; break;
        case OpenSource::kImageBasket:
            // The basket is used without a test here, so ChooseOpenSource may give this answer
            // only when it was told that the basket holds something.
            for (int i = 0; i < basket->Count(); ++i) chosen.Add(basket->GetItem(i));
            break;
        case OpenSource::kTreeFolder: {
            DirEntryRefCountPtr folder;
            host_.Browser().GetCurrentFolder(folder);
            if (folder) folder->EnumerateItems(chosen, false);
            break;
        }
        case OpenSource::kFileList: chosen = host_.ListedItems(); break;
    }
    std::vector<OpenCandidate> candidates;
    for (int i = 0; i < chosen.GetCount(); ++i) {
        const DirEntryRefCountPtr item = chosen.GetAt(i);
        // Candidates are added in the order of the chosen table, one for each item, because
        // plan.kept holds indexes that are used on both. The items are dereferenced unchecked, so
        // the source must not contain null entries.
        candidates.push_back({item->GetUniqueID(), IsOpenableImage(item), HasOriginal(item)});
    }
    const DirEntryRefCountPtr focused = host_.FocusedListItem();
    const ViewerOpenPlan plan = PlanViewerOpen(candidates, focused ? focused->GetUniqueID() : 0, mode);
    if (plan.message) {
        wxMessageBox(Text(plan.message, L"None of the items is a picture that can be opened."),
                     wxTheApp->GetAppDisplayName(), wxOK, host_.Window());
        return;
    }
    CDirRefTable kept;
    for (int index : plan.kept) kept.Add(chosen.GetAt(index));
    // Two steps of indexing: plan.start counts within the kept items, and plan.kept gives the
    // place among the candidates. With kept {1, 3} and start 1 the candidate asked about is number
    // 3.
    if (plan.mode == 1 && candidates[size_t(plan.kept[size_t(plan.start)])].hasOriginal) {
        // Developing an edited picture: the user chooses to go on or to develop a copy instead.
        CStorageModelWarningDlg dialog(host_.Window());
        std::wstring other;
        const int answer = ConfirmStorageModel(dialog, kept.GetAt(plan.start), host_.Window(), other, 1);
        // Zero means the user gave up, and nothing is opened.
        if (answer == 0) return;
        if (!other.empty() && host_.DataManager()) {
            if (const DirEntryRefCountPtr copy = host_.DataManager()->GetDirEntry(other)) {
                CDirRefTable withCopy;
                for (int i = 0; i < kept.GetCount(); ++i) {
                    withCopy.Add(kept.GetAt(i));
                    // The copy goes in right behind its picture and is the one opened: from A, B,
                    // C with start 1 comes A, B, copy, C, and the viewer starts at 2.
                    if (i == plan.start) withCopy.Add(copy);
                }
                kept = withCopy;
                host_.Browser().OpenViewer(kept, plan.start + 1, source == OpenSource::kSelection, plan.mode == 2, 0, 0, plan.mode == 1);
                return;
            }
        }
    }
    // Also reached when the user chose a copy for which the data manager has no entry; the picture
    // itself is then opened.
    host_.Browser().OpenViewer(kept, plan.start, source == OpenSource::kSelection, plan.mode == 2, 0, 0, plan.mode == 1);
}

// Handles two kinds of item. Developed pictures that are not editable are reset in the loop
// through their settings; items with a kept original are put back by the controller afterwards.
// One confirmation covers both.
void COrganiseCommands::RestoreOriginals() {
    if (!host_.DataManager()) return;
    CDirRefTable items;
    host_.Browser().GetItems(kSourceFocusedPane, items, true);
    COriginalsController originals(host_.DataManager());
    if (!originals.AnyItemHasOriginal(&items, true)) return;
    if (!originals.ConfirmRestore(host_.Window())) return;
    bool changed = false;
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
        // Editable pictures are left to the controller below, which works on their files.
        if (!asset || asset->IsEditable() || !IsDeveloped(item)) continue;
        asset->SetDevelopSettings(L"", host_.Browser().GetImageCache());
        changed = true;
    }
    if (originals.AnyItemHasOriginal(&items, false)) {
        // The restored files are the frame's own writes, so the watchers are off meanwhile and do
        // not report them as changes from outside.
        host_.Browser().StopFolderWatchers();
        originals.RestoreOriginals(&items, true);
        host_.Browser().StartFolderWatchers();
        host_.Browser().RefreshView();
    } else if (changed) {
        // With no file to put back, the view is refreshed only if the loop changed some settings;
        // in neither case is it refreshed twice.
        host_.Browser().RefreshView();
    }
}

// Runs the step for the items in order on the calling thread. Cancelling is looked at between
// items, so a step that has begun is finished and the items after it are left untouched.
void COrganiseCommands::ForEachWithDevelopProgress(
    const CDirRefTable& items, const std::function<void(const DirEntryRefCountPtr&, ProgressWindow&)>& step) {
    ProgressWindow progress(nullptr, host_.Window(), 0, 0, 0, 0, 1);
    progress.SetTitle(Text(kDevelopProgressTitle, L"Developing Pictures").wc_str());
    progress.Show();
    const std::wstring format = Text(kDevelopProgressFormat, L"%1 %2 %3 %4").ToStdWstring();
    const std::wstring word = Text(kDevelopProgressItem, L"Picture").ToStdWstring();
    const std::wstring of = Text(kDevelopProgressOf, L"of").ToStdWstring();
    for (int i = 0; i < items.GetCount() && !progress.IsCancelled(); ++i) {
        // The text is set before the step and the bar moves after it. With the fallback texts the
        // third of eight items reads "Picture 3 of 8", while the bar still stands at 2 of 8.
        progress.SetText(
            filmstrip::FormatInserts(format, {word, std::to_wstring(i + 1), of, std::to_wstring(items.GetCount())})
                .c_str());
        step(items.GetAt(i), progress);
        progress.SetProgress(i + 1, items.GetCount());
    }
}

std::pair<int, int> COrganiseCommands::ThumbnailWidthAndQuality() {
    int width = host_.ThumbnailWidth(), quality = 0;
    auto thumbnails = host_.Browser().GetOptions()->GetThumbnailOptions();
    auto lock = thumbnails.Lock();
    // If the lock holds no options the result is the host's own thumbnail width with quality 0.
    if (lock.Get()) width = lock->GetThumbSize(0).cx, quality = lock->GetThumbHighQualityScaling();
    return {width, quality};
}

void COrganiseCommands::MakeDevelopedThumbnail(const DirEntryRefCountPtr& item, ProgressWindow& progress) {
    const auto [width, quality] = ThumbnailWidthAndQuality();
    // The progress window is passed by address to the callback, so it must outlive this call;
    // ForEachWithDevelopProgress keeps it for the whole loop.
    CImageProxyUtil(host_.DataManager()).MakeProxy(item, width, quality, 0, 0, ProgressCallback, &progress);
}

void COrganiseCommands::QueueDevelopedThumbnail(const DirEntryRefCountPtr& item) {
    const auto hook = GetDataManagerHooks().GetBackgroundEngine;
    // The hook's result is cast without a check, so whoever installs the hook must hand out a
    // CBackgroundEngine. With no hook or no engine nothing is queued and nobody is told.
    CBackgroundEngine* engine = hook ? static_cast<CBackgroundEngine*>(hook()) : nullptr;
    if (!engine) return;
    const auto [width, quality] = ThumbnailWidthAndQuality();
    engine->QueueRipGeneration(item, width, quality, 0, 0);
}

int COrganiseCommands::RebuildDevelopedThumbnails() {
    CDirRefTable selected;
    host_.Browser().GetItems(kSourceFocusedPane, selected, true);
    const auto hook = GetDataManagerHooks().GetBackgroundEngine;
    // Found out once for the whole selection, as it is an input to the decision for each picture.
    const bool engineRuns = hook && hook();
    CDevelopedController developed(host_.DataManager());
    int queued = 0;
    for (int i = 0; i < selected.GetCount(); ++i) {
        const DirEntryRefCountPtr item = selected.GetAt(i);
        const std::shared_ptr<CAsset> asset = item && !item->IsFolder(true, true) ? item->GetAsset() : nullptr;
        if (!asset) continue;
        DevelopedThumbnailFacts facts;
        std::wstring settings;
        // Without settings the file itself is its picture: no developed version is made of it.
        facts.hasStoredSettings = asset->GetDevelopSettings(settings, 1) && !settings.empty();
        facts.raw = asset->IsRawFile();
        // Has to follow the GetDevelopSettings call above, which fills the string tested here.
        facts.settingsEmpty = settings.empty();
        facts.hasDevelopedCopy = developed.HasDevelopedVersion(item, false);
        if (!NeedsDevelopedThumbnailRebuild(facts, engineRuns)) continue;
        QueueDevelopedThumbnail(item);
        ++queued;
    }
    // Counts the pictures handed on for rendering, not the finished ones, since the work is done
    // later in the background.
    return queued;
}

void COrganiseCommands::RestoreDevelopedImages() {
    CDirRefTable selected;
    host_.Browser().GetItems(kSourceFocusedPane, selected, true);
    CDirRefTable items;
    for (int i = 0; i < selected.GetCount(); ++i)
        if (IsRestorableDeveloped(selected.GetAt(i))) items.Add(selected.GetAt(i));
    // Left before the progress window is made, so it does not flash up for a selection with
    // nothing to restore.
    if (items.GetCount() == 0) return;
    ForEachWithDevelopProgress(items, [&](const DirEntryRefCountPtr& item, ProgressWindow& progress) {
        // The settings kept with the original, stored again, put the developed picture back
        // over later edits. Empty settings would delete them: those are left alone.
        const std::shared_ptr<CAsset> asset = item->GetAsset();
        std::wstring settings;
        if (asset && asset->GetOriginalDevelopSettings(settings) && !settings.empty())
            asset->SetDevelopSettings(settings, host_.Browser().GetImageCache());
        // The thumbnail is made for an item whose settings were left alone as well, so each
        // picture passed over by the loop ends with a fresh one.
        MakeDevelopedThumbnail(item, progress);
    });
    host_.Browser().RefreshView();
}

void COrganiseCommands::CopyDevelopSettings() {
    const DirEntryRefCountPtr item = host_.FocusedListItem();
    if (!item || item->IsFolder()) return;
    CDevelopParams params;
    const std::wstring text = ReadItemDevelopSettings(item);
    // Missing or unreadable settings end the call before the dialog, and the clipboard keeps what
    // it held.
    if (text.empty() || !ReadDevelopSettingsXmlAll(text.c_str(), params)) return;
    // The dialog opens with the groups chosen the last time. They are kept in packed form, and
    // only a confirmed choice replaces them.
    DevelopGroupSelection groups = UnpackDevelopGroups(copyGroups_);
    if (!CDevelopDialogs(host_.Window()).ChooseCopyGroups(groups)) return;
    copyGroups_ = PackDevelopGroups(groups);
    CopyDevelopSettingsToClipboard(&params, &groups);
}

void COrganiseCommands::PasteDevelopSettings() {
    CDevelopParams params;
    DevelopGroupSelection groups;
    // The group choice travels on the clipboard together with the values, so pasting needs no
    // dialog.
    if (ReadDevelopSettingsFromClipboard(&params, &groups)) ApplyDevelopSettings(params, groups);
}

std::vector<std::wstring> COrganiseCommands::DevelopPresetNames() {
    presets_.LoadIfNeeded();
    std::vector<std::wstring> names;
    // The names come in the order of the presets, so the name at index i belongs to the command
    // kFirstPresetCommand + i.
    for (size_t i = 0; i < presets_.GetCount(); ++i) names.push_back(presets_.GetAt(i)->name);
    return names;
}

void COrganiseCommands::ApplyDevelopPreset(int command) {
    // The range is tested before the subtraction below, where a smaller id would wrap round to a
    // huge index once converted to size_t.
    if (command < kFirstPresetCommand || command > kLastPresetCommand) return;
    presets_.LoadIfNeeded();
    const DevelopPreset* preset = presets_.GetAt(size_t(command - kFirstPresetCommand));
    if (!preset || preset->settings.empty()) return;
    // A preset carries the groups its document holds; one that does not read changes nothing.
    CDevelopParams params;
    DevelopGroupSelection groups;
    if (ReadDevelopSettingsXml(preset->settings.c_str(), params, groups)) ApplyDevelopSettings(params, groups);
}

// Sorts the selection in two. Editable pictures are stored and rendered at once behind a progress
// window; the others are stored here and rendered in the background. Read-only pictures and failed
// stores are gathered in a log that is shown once at the end, so one failure does not stop the
// rest.
void COrganiseCommands::ApplyDevelopSettings(const CDevelopParams& params, const DevelopGroupSelection& groups) {
    CDirRefTable selected;
    host_.Browser().GetItems(kSourceFocusedPane, selected, true);
    // Pictures a decoder reads, not sounds or films; savable ones first, at once.
    CDirRefTable savable, others;
    // What was left as it was, with why: read-only pictures, and stores that failed.
    CBatchOutputOption log;
    const std::wstring error = Text(kDevelopLogErrorText, L"Error").ToStdWstring();
    for (int i = 0; i < selected.GetCount(); ++i) {
        const DirEntryRefCountPtr item = selected.GetAt(i);
        if (!item || item->IsFolder(true, true)) continue;
        const std::shared_ptr<CAsset> asset = item->GetAsset();
        // Folders, sounds and films are passed over without a log entry; a read-only picture gets
        // one, because it is a picture the settings could have been meant for.
        if (!asset || !asset->IsReadableImage() || asset->HasFormatFlag4Or8()) continue;
        if (item->IsRestricted())
            log.AddLogItem(error, item->GetPath(true), Text(kDevelopRefusedText, L"The picture is read-only.").ToStdWstring(),
                           Text(kNotDevelopableText, L"Develop settings can be given only to a picture that can be developed.")
                               .ToStdWstring());
        else
            (asset->IsEditable() ? savable : others).Add(item);
    }
    // The chosen groups go over each picture's own settings (ones that do not read count as the
    // defaults); its other groups stay as they were.
    const auto store = [&](const DirEntryRefCountPtr& item) {
        CDevelopParams merged, present;
        const std::wstring text = ReadItemDevelopSettings(item);
        // Settings are read into a separate object and taken over only when the whole text could
        // be read, so a failed read cannot leave half of its values in merged.
        if (!text.empty() && ReadDevelopSettingsXmlAll(text.c_str(), present)) merged = present;
        // Only the chosen groups are overwritten: if the picture has its own values in two groups
        // and one of them was chosen, that one comes from params and the other keeps the picture's
        // values.
        CopyDevelopGroups(params, merged, groups);
        std::wstring written;
        // Empty output counts as a failure even when the writer reports success, so it is never
        // stored over the picture's present settings.
        if (WriteDevelopSettingsXmlAll(merged, written) && !written.empty() &&
            StoreItemDevelopSettings(host_.DataManager(), host_.Browser().GetImageCache(), item, written))
            return true;
        log.AddLogItem(error, item->GetPath(true), L"The develop settings could not be stored.",
                       L"The picture and its thumbnail are as they were.");
        return false;
    };
    if (savable.GetCount() > 0)
        ForEachWithDevelopProgress(savable, [&](const DirEntryRefCountPtr& item, ProgressWindow& progress) {
            // A thumbnail is made only after a successful store. Cancelling leaves the remaining
            // pictures as they were, with no log entry for them.
            if (store(item)) MakeDevelopedThumbnail(item, progress);
        });
    // The others' (RAW pictures') thumbnails are rendered from their new settings in the background.
    for (int i = 0; i < others.GetCount(); ++i)
        if (store(others.GetAt(i))) QueueDevelopedThumbnail(others.GetAt(i));
    // The entries are held in a local because the dialog is given their address and needs them
    // until ShowModal returns.
    if (const std::vector<CBatchOutputOption::_LogItem> entries = log.GetLogItems(); !entries.empty()) {
        CBatchProcessFinishLog dialog(host_.Window());
        dialog.SetTitle(Text(kDevelopLogCaption, L"Develop Settings Not Applied").ToStdWstring());
        dialog.SetEntries(&entries);
        dialog.ShowModal();
    }
    // The view is refreshed once, after both groups, and also when some of the stores failed; a
    // selection without suitable pictures causes no refresh.
    if (savable.GetCount() + others.GetCount() > 0) host_.Browser().RefreshView();
}

// Brings the frame up to date after a file was rewritten: the cached picture is dropped, the item
// catalogued again, a new picture decoded from the file, and then the observers are told. The
// cache and the browse manager may both be absent, and their steps are then left out.
void CBrowser::CommandHost::RefreshChangedFile(const DirEntryRefCountPtr& item) {
    if (!item) return;
    // Dropped before the scan, so that the scan cannot come upon the picture from before the
    // change.
    if (frame_.imageCache_) frame_.imageCache_->Remove(item);
    CDirRefTable table;
    table.Add(item);
    if (frame_.browseManager_) {
        // The frame's listing settings, reported to nobody: the item is catalogued again here.
        CScanParam param = frame_.scanParam_;
        // The parameters are a copy, so clearing these two leaves the frame's own settings as they
        // are.
        param.visibleRange = nullptr;
        param.context = nullptr;
        frame_.browseManager_->ScanNow(&param, &frame_.browseWindow_, &table, false,
                                       CThreadStore::QuitPtr(new CThreadStore::CQuitThread));
    }
    // The list's picture comes from the changed file itself (the decoder scales it in the DCT),
    // never from a thumbnail kept from before the change.
    if (frame_.imageCache_) {
        // Removed a second time because the scan above may have stored a picture of its own for
        // the item.
        frame_.imageCache_->Remove(item);
        Image picture(item->GetPath(true).c_str());
        ImageLoadOptions options;
        options.width = frame_.thumbSize_.cx;
        options.height = frame_.thumbSize_.cy;
        // A file that does not decode leaves the cache without a picture for this item, rather
        // than with the outdated one.
        if (picture.Decode(options)) frame_.imageCache_->StoreFromSource(item, picture, true, true, false);
    }
    // The notices come last, so that a pane which repaints in answer to them finds the new picture
    // already in the cache.
    frame_.OnDirEntriesUpdated(table);
    frame_.OnSelectionChanged(table);
    if (frame_.fileListController_) frame_.fileListController_->RedrawItems(table);
}
