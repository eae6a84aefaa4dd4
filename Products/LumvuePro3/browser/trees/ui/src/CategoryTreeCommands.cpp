// The category pane's commands on the highlighted, else the caret row, their states, the
// context menu and the category menus. Every command clears the highlight when it ends.
#include <algorithm>

#include <wx/menu.h>
#include <wx/textdlg.h>

#include "Browser/IBrowser.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserSearch/SavedSearchList.h"
#include "BrowserTrees/CategoryAssignment.h"
#include "BrowserTreesUI/CategoryDialogs.h"
#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "Controls/menus/Menu.h"
#include "Controls/menus/MenuTemplate.h"
#include "ControlsUI/menus/TemplateMenu.h"
#include "Data/AssetStore.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"

namespace {

using Node = CCategoryTree::CCategoryTreeNode;
using K = CCategoryTreeBaseItem;

// The popups of menu 402.
enum : int { kCategoryPopup = 0, kFieldPopup = 1, kSavedSearchPopup = 2, kOptionsPopup = 3 };

// One popup of a template as a native menu: its first level, separators never first, last or twice.
std::unique_ptr<wxMenu> PopupOfTemplate(UINT id, int popup) { return PopupMenuFromTemplate(nullptr, id, popup); }

// A name as a menu text: an ampersand shows as itself.
wxString MenuText(const std::wstring& name) {
    // A single ampersand marks a shortcut letter in a wxWidgets menu, so "R&D" has to become
    // "R&&D".
    wxString text(name);
    text.Replace("&", "&&");
    return text;
}

// Tidies the menu in place, ends first and then the middle. Separator, A, separator, separator, B,
// separator becomes A, separator, B. The count is tested before each lookup, so a menu of nothing
// but separators ends up empty.
void DropSeparatorsAtTheEnds(wxMenu& menu) {
    while (menu.GetMenuItemCount() > 0 && menu.FindItemByPosition(0)->IsSeparator())
        menu.Destroy(menu.FindItemByPosition(0));
    while (menu.GetMenuItemCount() > 0 && menu.FindItemByPosition(menu.GetMenuItemCount() - 1)->IsSeparator())
        menu.Destroy(menu.FindItemByPosition(menu.GetMenuItemCount() - 1));
    // The index stays put after a removal, because the next entry has moved into that position and
    // must be compared too.
    for (size_t i = 1; i < menu.GetMenuItemCount();) {
        if (menu.FindItemByPosition(i)->IsSeparator() && menu.FindItemByPosition(i - 1)->IsSeparator())
            menu.Destroy(menu.FindItemByPosition(i));
        else
            ++i;
    }
}

}  // namespace

// The one place that decides whether a command may run now: RunCommand, the context menu, the head
// buttons and the docking pane ask it. A command the tree does not know gives nullopt, which those
// callers turn into false. An enabling rule changed here therefore changes in all of them.
std::optional<bool> CCategoryTreeCtrl::CommandState(int command) {
    // The highlighted row comes before the caret row, so a menu opened on one row is judged by
    // that row and not by the caret.
    const TreeItem item = GetSelectedOrCaretItem(nullptr);
    const CCategoryTreeBaseItem* special = SpecialOf(item);
    // Null unless the row is a category row, so each test of node below also rules out the other
    // kinds of row.
    const Node* node = IsCategoryRow(item) ? CategoryNodeOf(item) : nullptr;
    const bool editable = node && CCategoryTree::IsEditable(node);
    const bool clicksSelect = (GetStyle() & kClickSelects) != 0;
    const CMetadataFieldNode* field = FieldNodeOf(item);
    CMetadataTreeProvider* provider = GetMetadataTreeProvider();
    // A commonly used field leaves that group by delete too.
    const bool configuredField = field && provider && field->GetSetFlag() != 0;
    switch (command) {
    case kDeleteCommand:
    case kDeleteAndClearCommand: return editable || configuredField;
    // Edit, cut and copy need the kClickSelects style as well; delete and create work without it.
    case kEditCommand: return clicksSelect && editable;
    // The Categories head has no node, yet a category can be created from it; other special rows
    // refuse.
    case kCreateCommand: return node != nullptr || (special && item == GetHeadItem(kCategoriesText));
    case kCutCommand: return clicksSelect && editable;
    case kCopyCommand: return clicksSelect && node != nullptr;
    case kPasteCommand: return CanPaste();
    case kShowCategoryCommand: return true;
    case kAssignCommand:
    case kRemoveCommand: {
        // The kind is -1 for a row that is not special, such as a category. Of the special rows
        // only rating and tagged go on.
        const int kind = special ? special->GetKind() : -1;
        if (!item || (special && kind != K::kRating && kind != K::kTagged)) return false;
        CDirRefTable selection;
        GetItems(kSourceFocusedPane, selection, true);
        // Outside the tagged row one selected entry is enough. For the tagged row at least one
        // entry must also give a job item, so a selection with none is refused.
        if (kind != K::kTagged) return selection.GetCount() > 0;
        for (int i = 0; i < selection.GetCount(); ++i)
            if (CategoryAssignment::JobItem(selection.GetAt(i))) return true;
        return false;
    }
    // Any field row may be added (one already there is said to be); a field leaves the
    // commonly used fields from its row there or from its row among all fields.
    case kAddFieldCommand: return field && provider;
    case kRemoveFieldCommand: return field && provider && provider->IsConfigured(field);
    // A new search needs no row; the others act on a saved-search row.
    case kNewSavedSearchCommand: return m_savedSearches != nullptr;
    case kRunSavedSearchCommand:
    case kRenameSavedSearchCommand:
    case kDeleteSavedSearchCommand:
        // The test for a special row is also what lets RunCommand read SpecialOf(item)->GetText()
        // without a null check.
        return m_savedSearches && special && special->GetKind() == K::kSavedSearch;
    default: return std::nullopt;
    }
}

// The state is checked afresh, so a command from an outdated menu or another pane does no more
// than clear the highlight.
void CCategoryTreeCtrl::RunCommand(int command) {
    if (!CommandState(command).value_or(false)) {
        SelectDropTarget({});
        return;
    }
    // The row has to be fetched before the highlight is cleared; afterwards the same call would
    // fall back to the caret row.
    const TreeItem item = GetSelectedOrCaretItem(nullptr);
    switch (command) {
    case kDeleteCommand:
    case kDeleteAndClearCommand: DeleteSelected(); break;
    case kEditCommand: EditCategory(item); break;
    case kCreateCommand: CreateCategory(item); break;
    case kCutCommand: CutToClipboard(); break;
    case kCopyCommand: StartDragOrCopy(false); break;
    case kPasteCommand: Paste(); break;
    case kAssignCommand: ToggleAssignment(item, nullptr); break;
    case kRemoveCommand: RemoveAssignment(item, nullptr); break;
    case kAddFieldCommand: AddConfiguredField(item); break;
    case kRemoveFieldCommand: RemoveConfiguredField(item); break;
    case kRenameSavedSearchCommand: RenameSavedSearch(SpecialOf(item)->GetText()); break;
    case kDeleteSavedSearchCommand: DeleteSavedSearch(SpecialOf(item)->GetText()); break;
    // The search pane takes both up: it loads and runs the saved search, or begins a new one.
    case kRunSavedSearchCommand: TellSearchPane(4, SpecialOf(item)->GetText()); break;
    case kNewSavedSearchCommand: TellSearchPane(5, {}); break;
    // CommandState allows this one for any row, so the row itself is checked here, and one that
    // cannot be selected is passed over.
    case kShowCategoryCommand:
        // The category alone selected and listed.
        if (IsCategoryRow(item) && CanSelectItem(item)) {
            SelectDropTarget({});
            SelectByClick(item, false);
        }
        break;
    default: break;
    }
    // DeleteSelected has cleared the highlight itself, but the saved-search commands have not, so
    // it is cleared here for all of them.
    SelectDropTarget({});
}

// Until this is called m_savedSearches is null and CommandState refuses the saved-search commands.
// Another call replaces the folder, and the rows are refreshed from the new one.
void CCategoryTreeCtrl::SetSavedSearchFolder(const std::wstring& optionPath) {
    m_savedSearches = std::make_unique<SavedSearchFolder>(optionPath);
    RefreshSavedSearches();
}

std::vector<std::wstring> CCategoryTreeCtrl::ListSavedSearches() {
    std::vector<std::wstring> names;
    if (m_savedSearches) m_savedSearches->List(names);
    // Sorted without regard to case, so "beach" comes before "Car"; a plain comparison would put
    // the capitals first. With no folder set the list is empty.
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return wxString(a).CmpNoCase(wxString(b)) < 0; });
    return names;
}

// Needs m_savedSearches to be set, which CommandState has checked when the call comes from
// RunCommand. A successful rename is announced; the other ways out leave the rows as they are.
void CCategoryTreeCtrl::RenameSavedSearch(const std::wstring& name) {
    std::wstring newName;
    if (askSavedSearchName) {
        newName = askSavedSearchName(name);
    } else {
        wxTextEntryDialog dialog(this, _("Name of the saved search:"), _("Rename Saved Search"), name);
        dialog.SetMaxLength(128);
        // Blanks go from both ends: "  Beach " becomes "Beach", and a name of blanks alone becomes
        // empty, which ends the rename below just as Cancel does.
        if (dialog.ShowModal() == wxID_OK) newName = dialog.GetValue().Trim().Trim(false).ToStdWstring();
    }
    // This comparison minds the case, so "beach" to "Beach" still counts as a new name.
    if (newName.empty() || newName == name) return;
    // A name the folder cannot hold is refused before any file moves.
    const UINT refusal = CSavedSearchList::CheckName(newName);
    // CheckName gives the ID of its own message, or 0 when it has no objection. A name that passes
    // it but fails IsValidName gets the general kSavedSearchBadName text.
    if (refusal || !SavedSearchFolder::IsValidName(newName)) {
        ShowMessageBox(this, LoadResourceString(nullptr, refusal ? refusal : kSavedSearchBadName),
                       LoadResourceString(nullptr, 100), MB_OK | MB_ICONERROR);
        return;
    }
    if (!m_savedSearches->Rename(name, newName)) {
        ShowMessageBox(this, LoadResourceString(nullptr, kSavedSearchWriteFailed), LoadResourceString(nullptr, 100),
                       MB_OK | MB_ICONERROR);
        return;
    }
    // Reached only once the folder has taken the new name, so the rows and the search pane never
    // hear of a rename that failed.
    AnnounceSavedSearch(2, name, newName);
}

void CCategoryTreeCtrl::DeleteSavedSearch(const std::wstring& name) {
    // ConfirmDelete puts its question through this callback, so a set askSavedSearchDelete answers
    // in place of the message box. True stands for Yes.
    const SavedSearchPrompt prompt = [this](UINT question, void*) {
        if (askSavedSearchDelete) return askSavedSearchDelete(question);
        return ShowMessageBox(this, LoadResourceString(nullptr, question), LoadResourceString(nullptr, 100),
                              MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    if (m_savedSearches->ConfirmDelete(name, this, prompt)) AnnounceSavedSearch(3, name);
}

// Refreshes the tree's own rows first and then posts the change through the frame. It must be
// called after the folder has changed, or the refresh would list the old names. The callers here
// pass 2 for a rename and 3 for a deletion.
void CCategoryTreeCtrl::AnnounceSavedSearch(int32_t action, const std::wstring& name, const std::wstring& newName) {
    SavedSearchUT update(action, name, newName);
    update.fromTree = 1;
    RefreshSavedSearches();
    // The search pane lists the names too.
    if (GetFrame()) GetFrame()->PostUpdate(&update);
}

// Unlike AnnounceSavedSearch this leaves the rows alone, since running or beginning a search
// changes no names. Without a frame nothing happens.
void CCategoryTreeCtrl::TellSearchPane(int32_t action, const std::wstring& name) {
    SavedSearchUT update(action, name);
    update.fromTree = 1;
    if (GetFrame()) GetFrame()->PostUpdate(&update);
}

// Takes the first row whose name matches without regard to case, and selects it as a click would.
// With no head or no match the selection stays as it was.
void CCategoryTreeCtrl::SelectSavedSearch(const std::wstring& name) {
    const TreeItem head = GetHeadItem(kSavedSearchesText);
    for (TreeItem row = head ? GetChildItem(head) : TreeItem(); row; row = GetNextSiblingItem(row))
        if (const CCategoryTreeBaseItem* special = SpecialOf(row);
            special && special->GetKind() == K::kSavedSearch && wxString(special->GetText()).CmpNoCase(name) == 0) {
            SelectByClick(row, false);
            return;
        }
}

void CCategoryTreeCtrl::AddConfiguredField(const TreeItem& item) {
    const CMetadataFieldNode* field = FieldNodeOf(item);
    CMetadataTreeProvider* provider = GetMetadataTreeProvider();
    if (!field || !provider) return;
    if (provider->IsConfigured(field)) {
        ShowMessageBox(this, LoadResourceString(nullptr, kFieldAlreadyUsedText), LoadResourceString(nullptr, 100),
                       MB_OK | MB_ICONINFORMATION);
        return;
    }
    CMetadataTreeProvider::FieldNodePtr added = provider->FindConfiguredField(field);
    // A null node ends the command before anything is saved or shown.
    if (!added) return;
    provider->SaveConfiguredFields();
    // Redrawing is off while the row goes in, and one Refresh afterwards shows the result.
    SetRedraw(false);
    InsertFieldItems({added}, GetFieldGroupItem(true));
    SetRedraw(true);
    Refresh(false);
}

// The order matters: the values are copied, the row goes, then the provider's nodes, and the
// filter is told last from the copies.
void CCategoryTreeCtrl::RemoveConfiguredField(const TreeItem& item) {
    const CMetadataFieldNode* field = FieldNodeOf(item);
    CMetadataTreeProvider* provider = GetMetadataTreeProvider();
    if (!field || !provider || !provider->IsConfigured(field)) return;
    // The row among the commonly used fields, whichever row the command came from.
    const int32_t slot = field->GetFieldIndex();
    const TreeItem row = FindFieldItem(1, slot);
    const CMetadataFieldNode* configured = FieldNodeOf(row);
    // Its values leave the view filter with it: copies, the originals go with the provider's node.
    CMetadataTreeProvider::ValueTable removed;
    if (configured)
        if (const CMetadataTreeProvider::ValueTablePtr values = provider->GetValueNodes(configured))
            for (const CMetadataTreeProvider::ValueNodePtr& value : *values)
                removed.push_back(std::make_shared<CMetadataValueNode>(*value));
    if (row) DeleteItem(row);
    // The loop walks its own set, because RemoveConfiguredField changes the provider's configured
    // fields while it runs.
    CMetadataTreeProvider::FieldSet set = provider->GetConfiguredFieldMap();
    for (const CMetadataTreeProvider::FieldNodePtr& node : set)
        if (node->GetFieldIndex() == slot) provider->RemoveConfiguredField(node.get());
    provider->SaveConfiguredFields();
    if (GetFrame())
        if (CViewFilter* filter = GetFrame()->GetViewFilter()) filter->RemoveCategories({}, removed);
    RedrawCompanion();
    Refresh(false);
}

// Serves two kinds of row. A commonly used field is handed to RemoveConfiguredField; an editable
// category goes through the questions, the row, the catalog and then the views that show
// categories. Every way out clears the highlight.
void CCategoryTreeCtrl::DeleteSelected() {
    const std::shared_ptr<CCategoryTree>& tree = GetCategoryTree();
    const TreeItem item = GetSelectedOrCaretItem(nullptr);
    if (const CMetadataFieldNode* field = FieldNodeOf(item); field && field->GetSetFlag() != 0) {
        RemoveConfiguredField(item);
        SelectDropTarget({});
        return;
    }
    Node* node = IsCategoryRow(item) ? CategoryNodeOf(item) : nullptr;
    // The shared way out for the category branch: a message box may have taken the focus, so the
    // tree takes it back.
    const auto end = [this] {
        SetFocus();
        SelectDropTarget({});
    };
    if (!tree || !node || !CCategoryTree::IsEditable(node)) return end();
    // Both questions start switched on, so without options the user is still asked.
    int withChildren = 1, withFiles = 1;
    if (m_options)
        if (auto group = m_options->GetCategoryTreeOptions(); !!group) {
            withChildren = group.Lock()->m_confirmDelWithSubDirs;
            withFiles = group.Lock()->m_confirmDelWithAssigned;
        }
    const auto ask = [this](UINT text) {
        return ShowMessageBox(this, LoadResourceString(nullptr, text), LoadResourceString(nullptr, 100),
                              MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    // One question at most: a Yes to deleting the children covers the assigned files too. A
    // category with both gets only the first question, but with withChildren off it still gets the
    // second.
    bool asked = false;
    if (withChildren && CCategoryTree::GetFirstChild(node)) {
        if (!ask(kDeleteWithChildrenText)) return end();
        asked = true;
    }
    if (!asked && withFiles) {
        // The files of the category and of those below it, which all lose it.
        std::vector<CDBJoinCategoryAssetRec> joins;
        CDataManager* manager = tree->GetDataManager();
        // Without a store joins stays empty, and the deletion goes on without the question about
        // files.
        CAssetStore* store = manager ? manager->GetAssetStore() : nullptr;
        if (store) static_cast<ICategoryCatalog&>(store->GetCatalog()).GetCategoryAssetJoinList(
                       node->GetCategory()->GetID(), true, joins);
        if (!joins.empty() && !ask(kDeleteAssignedText)) return end();
    }
    // Copied while the node still exists: the view filter needs the category after DeleteCategory
    // has dealt with the node.
    const CCategory deleted = *node->GetCategory();
    // Kept in case the row has to be put back. A top category has the root as its parent, and null
    // is passed for that.
    Node* parent = CCategoryTree::GetParent(node);
    // The row goes before the node it shows, so that the tree does not redraw a row whose node is
    // gone.
    DeleteNodeItem(node);
    if (!tree->DeleteCategory(node, true)) {
        // The catalog kept it: its row comes back, and the user hears why.
        InsertCategorySubtree(node, parent == tree->GetRoot() ? nullptr : parent);
        ShowMessageBox(this, LoadResourceString(nullptr, kDeleteUnreadableText), LoadResourceString(nullptr, 100),
                       MB_OK | MB_ICONERROR);
        return end();
    }
    RefreshAssignmentMarks(1, 0);
    if (GetFrame()) {
        GetFrame()->RefreshCategories(0);
        // The filter would otherwise keep a category that the catalog no longer has.
        if (CViewFilter* filter = GetFrame()->GetViewFilter()) filter->RemoveCategories({deleted}, {});
    }
    RedrawCompanion();
    end();
}

void CCategoryTreeCtrl::CreateCategoryFromFrame() {
    const std::shared_ptr<CCategoryTree>& tree = GetCategoryTree();
    if (!tree) return;
    wxWindow* owner = GetFrame() && GetFrame()->GetFrameWnd() ? GetFrame()->GetFrameWnd() : this;
    CCategoryCreateDlg dialog(owner, tree.get(), nullptr, 1247);
    // Set before ShowModal, so the dialog opens in this mode.
    dialog.SetComboBoxMode(true);
    // OK alone is not enough: without a created node there is no row to show and nothing for the
    // frame to refresh.
    if (dialog.ShowModal() == wxID_OK && dialog.GetCreatedNode()) {
        ShowMovedNode(dialog.GetCreatedNode());
        if (GetFrame()) GetFrame()->RefreshCategories(0);
    }
}

// ---- menus ----

std::unique_ptr<wxMenu> CCategoryTreeCtrl::BuildContextMenu(const TreeItem& item) {
    // A null result means that the row has no menu, and the caller must test for it. That holds
    // for no row, a row without data, the kinds listed below, and a saved search in a tree without
    // a companion.
    if (!item || !GetItemData(item)) return nullptr;
    const CCategoryTreeBaseItem* special = SpecialOf(item);
    const int kind = special ? special->GetKind() : -1;
    switch (kind) {
    case K::kImageWell:
    case K::kEmbedPending:
    case K::kUncategorized:
    case K::kFieldGroup:
    case K::kMetadataValue:
    case K::kClickableText: return nullptr;
    default: break;
    }
    const bool companion = GetCompanion() != nullptr;
    std::unique_ptr<wxMenu> menu;
    if (kind == K::kMetadataField) {
        menu = PopupOfTemplate(kContextMenu, kFieldPopup);
        // A commonly used field offers to leave the group, any other to join it.
        const bool configured = static_cast<const CMetadataFieldNode*>(special)->GetSetFlag() != 0;
        if (wxMenuItem* other = menu->FindItem(configured ? kAddFieldCommand : kRemoveFieldCommand)) menu->Destroy(other);
    } else if (kind == K::kSavedSearch) {
        if (!companion) return nullptr;
        menu = PopupOfTemplate(kContextMenu, kSavedSearchPopup);
    } else {
        // With a companion, category rows and the Categories head keep the whole popup, while
        // other special rows keep its first three entries.
        menu = PopupOfTemplate(kContextMenu, kCategoryPopup);
        if (!companion) {
            // Runs from the end, so destroying an entry does not shift those still to be visited.
            // Three entries are visited as 2, 1, 0, and the test comes before the decrement, so
            // the unsigned index cannot wrap inside the loop.
            for (size_t i = menu->GetMenuItemCount(); i-- > 0;) {
                wxMenuItem* entry = menu->FindItemByPosition(i);
                if (entry->GetId() != kCreateCommand && entry->GetId() != kDeleteAndClearCommand) menu->Destroy(entry);
            }
        } else if (special && item != GetHeadItem(kCategoriesText)) {
            while (menu->GetMenuItemCount() > 3) menu->Destroy(menu->FindItemByPosition(3));
        }
    }
    // The removals above can leave separators at an end or side by side, so this has to come after
    // them.
    DropSeparatorsAtTheEnds(*menu);
    // CommandState looks at the highlighted or caret row and not at item, so the caller has to
    // highlight item first, as ShowContextMenu does.
    for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
        wxMenuItem* entry = menu->FindItemByPosition(i);
        if (!entry->IsSeparator()) entry->Enable(CommandState(entry->GetId()).value_or(false));
    }
    return menu;
}

void CCategoryTreeCtrl::ShowContextMenu(const wxPoint& point) {
    TreeItem item;
    wxPoint at = point;
    // wxWidgets gives this position when the menu is asked for from the keyboard. The menu then
    // opens in the middle of the caret row: a row at 10, 40 that is 100 wide and 20 high gives 60,
    // 50.
    if (point == wxDefaultPosition) {
        item = GetCaretItem();
        const wxRect row = item ? GetItemRect(item) : wxRect();
        at = wxPoint(row.x + row.width / 2, row.y + row.height / 2);
    } else {
        item = HitTest(point);
    }
    if (!item) return;
    SelectDropTarget(item);
    Refresh(false);
    std::unique_ptr<wxMenu> menu = BuildContextMenu(item);
    if (menu && menu->GetMenuItemCount() > 0) {
        // 0 stands for no choice. A set runMenu takes the place of the real popup, and a dismissed
        // popup's wxID_NONE is turned into 0 as well.
        int chosen = 0;
        if (runMenu) {
            chosen = runMenu(*menu, at);
        } else {
            chosen = GetPopupMenuSelectionFromUser(*menu, at);
            if (chosen == wxID_NONE) chosen = 0;
        }
        if (chosen > 0) RunCommand(chosen);
    }
    // Clears the highlight when the menu was empty or dismissed too, cases in which RunCommand
    // never ran.
    SelectDropTarget({});
    Refresh(false);
}

// Fills menu by recursion and records in commands which node each ID means. nextCommand is shared
// by all levels, so no ID is used twice: from 500, a root with A (child A1) and then B gives A
// 500, A1 501 and B 502. The map holds plain pointers, so it must not be used after the tree drops
// those nodes.
void CCategoryTreeCtrl::BuildCategoryMenu(const CCategoryTree& tree, const Node* node, wxMenu& menu,
                                          std::map<int, const Node*>& commands, int& nextCommand) {
    if (!node) return;
    size_t first = 0;
    // The root gets no entry of its own. Comparing IDs also catches a separate node object that
    // carries the root's ID.
    if (node != tree.GetRoot() && node->GetCategory()->GetID() != tree.GetRoot()->GetCategory()->GetID()) {
        commands[nextCommand] = node;
        // A submenu's title cannot be chosen as a command, so a category with children appears
        // again as the first entry inside its own submenu.
        menu.Append(nextCommand++, MenuText(CCategoryTree::GetNodeName(node)));
        menu.AppendSeparator();
        // The children are sorted in from position 2, after the category's own entry and the
        // separator.
        first = 2;
    }
    for (const Node* child = CCategoryTree::GetFirstChild(node); child; child = CCategoryTree::GetNextSibling(child)) {
        const wxString text = MenuText(CCategoryTree::GetNodeName(child));
        // Finds the place by name without regard to case. Equal names are passed over, so they
        // keep the order they have in the tree. Both sides of the comparison have their ampersands
        // doubled.
        size_t at = first;
        while (at < menu.GetMenuItemCount() && menu.FindItemByPosition(at)->GetItemLabel().CmpNoCase(text) <= 0) ++at;
        if (CCategoryTree::GetFirstChild(child)) {
            // The menu takes ownership of the submenu once it is inserted, so it is not deleted
            // here.
            auto* sub = new wxMenu;
            BuildCategoryMenu(tree, child, *sub, commands, nextCommand);
            menu.Insert(at, wxID_ANY, text, sub);
        } else {
            commands[nextCommand] = child;
            menu.Insert(at, nextCommand++, text);
        }
    }
}

// ---- the head buttons' menus ----

bool CCategoryTreeCtrl::IsButtonEnabled(int command) {
    // Create is judged by the tree alone, because CommandState would look at the highlighted or
    // caret row and not at the head that carries the button.
    switch (command) {
    case kCategoryOptionsMenuCommand:
    case kSavedSearchMatchMenuCommand: return true;
    case kCreateCommand: return GetCategoryTree() != nullptr;  // on its head: a new top category
    default: return CommandState(command).value_or(false);
    }
}

void CCategoryTreeCtrl::OnButtonClicked(CCategoryTreeButton& button) {
    // The command acts on the button's head, as on a highlighted row, and clears it at its end.
    SelectDropTarget(button.GetItem());
    CBaseCategoryTreeCtrl::OnButtonClicked(button);
}

// Builds the menu for either head button. Both share the match entries' IDs, so savedSearches
// decides which stored value is marked, and RunOptionsCommand needs the same flag to change the
// right one.
std::unique_ptr<wxMenu> CCategoryTreeCtrl::BuildOptionsMenu(bool savedSearches) {
    // Without options these zeros mark "match any" and leave the subcategories unticked.
    int matchAll = 0, savedMatchAll = 0, subCategories = 0;
    if (m_options)
        if (auto group = m_options->GetCategoryTreeOptions(); !!group) {
            auto lock = group.Lock();
            matchAll = lock->m_matchAll;
            savedMatchAll = lock->m_savedSearchesMatchAll;
            subCategories = lock->m_includeSubCategories;
        }
    const bool all = savedSearches ? savedMatchAll != 0 : matchAll != 0;
    // The template gives the texts and the order; the marks are the options'.
    const std::unique_ptr<wxMenu> plain = PopupOfTemplate(kContextMenu, kOptionsPopup);
    // A new menu is filled because an entry's kind, plain, radio or check, is given when it is
    // made; the template's popup serves only as a source.
    auto menu = std::make_unique<wxMenu>();
    for (size_t i = 0; i < plain->GetMenuItemCount(); ++i) {
        const wxMenuItem* entry = plain->FindItemByPosition(i);
        const int id = entry->GetId();
        // Exactly one of the two match entries gets marked. With all false, the match-all entry
        // compares false with true and stays off, while match-any compares false with false and is
        // on.
        const bool match = id == kMatchAllCommand || id == kMatchAnyCommand;
        // Separators match neither ID, so the saved-search menu drops them along with the other
        // entries.
        if (savedSearches && !match) continue;
        if (entry->IsSeparator())
            menu->AppendSeparator();
        else if (match)
            menu->AppendRadioItem(id, entry->GetItemLabel())->Check(all == (id == kMatchAllCommand));
        else if (id == kIncludeSubCategoriesCommand)
            menu->AppendCheckItem(id, entry->GetItemLabel())->Check(subCategories != 0);
        else
            menu->Append(id, entry->GetItemLabel());
    }
    DropSeparatorsAtTheEnds(*menu);
    return menu;
}

void CCategoryTreeCtrl::ShowButtonMenu(int button, wxMenu& menu) {
    // Below the button's lower left corner.
    const CCategoryTreeButton* at = FindButton(button);
    const wxRect rect = at ? at->GetRect() : wxRect();
    // GetBottom is the last line inside the button: y 10 and height 20 give 29, so the menu starts
    // at 30. A missing button leaves an empty rectangle and the corner 0, 0.
    const wxPoint corner(rect.x, rect.GetBottom() + 1);
    int chosen = 0;
    if (menu.GetMenuItemCount() > 0) {
        if (runMenu) {
            chosen = runMenu(menu, corner);
        } else {
            chosen = GetPopupMenuSelectionFromUser(menu, corner);
            if (chosen == wxID_NONE) chosen = 0;
        }
    }
    // The highlight goes before the command runs: the options commands act on the whole tree and
    // need no row.
    SelectDropTarget({});
    Refresh(false);
    // The button tells which match option is meant, since both menus send the same IDs.
    if (chosen > 0) RunOptionsCommand(chosen, button == kSavedSearchMatchMenuCommand);
}

void CCategoryTreeCtrl::ShowCategoryOptionsMenu() {
    const std::unique_ptr<wxMenu> menu = BuildOptionsMenu(false);
    ShowButtonMenu(kCategoryOptionsMenuCommand, *menu);
}

void CCategoryTreeCtrl::ShowSavedSearchMatchMenu() {
    const std::unique_ptr<wxMenu> menu = BuildOptionsMenu(true);
    ShowButtonMenu(kSavedSearchMatchMenuCommand, *menu);
}

void CCategoryTreeCtrl::RunOptionsCommand(int command, bool savedSearches) {
    switch (command) {
    case kMatchAllCommand:
    case kMatchAnyCommand:
        if (savedSearches)
            SetSavedSearchesMatchAll(command == kMatchAllCommand);
        else
            SetMatchAll(command == kMatchAllCommand);
        break;
    case kIncludeSubCategoriesCommand: ToggleIncludeSubCategories(); break;
    case kCategoryOptionsCommand:
        // The options dialog is the frame's.
        if (wxWindow* frame = GetFrame() ? GetFrame()->GetFrameWnd() : nullptr) {
            // Queued rather than handled at once, so the dialog opens after this menu has
            // finished. The queue owns the event it is given, so it gets a clone and not the local
            // one.
            wxCommandEvent open(wxEVT_MENU, kCategoryOptionsCommand);
            open.SetEventObject(this);
            wxQueueEvent(frame->GetEventHandler(), open.Clone());
        }
        break;
    default: break;
    }
}

namespace {

// One of the category tree's option values changed and kept.
bool StoreTreeOption(COptions* options, int CCategoryTreeOptions::*member, int value) {
    // True only when a value was changed and saved. The member pointer picks the option, so one
    // function serves all three setters below.
    if (!options) return false;
    auto group = options->GetCategoryTreeOptions();
    if (!group) return false;
    auto lock = group.Lock();
    CCategoryTreeOptions* values = lock.Get();
    // An equal value ends here without a save.
    if (!values || values->*member == value) return false;
    values->*member = value;
    lock->Save();
    return true;
}

}  // namespace

void CCategoryTreeCtrl::SetMatchAll(bool all) {
    StoreTreeOption(m_options, &CCategoryTreeOptions::m_matchAll, all ? 1 : 0);
    // The selection is listed again even if the value was the same. StoreTreeOption has returned
    // by now, so its lock on the options is gone.
    BrowseSelection();
}

// Stored apart from m_matchAll, so categories and saved searches can match in different ways.
void CCategoryTreeCtrl::SetSavedSearchesMatchAll(bool all) {
    StoreTreeOption(m_options, &CCategoryTreeOptions::m_savedSearchesMatchAll, all ? 1 : 0);
    BrowseSelection();
}

void CCategoryTreeCtrl::ToggleIncludeSubCategories() {
    // Options that are missing read as 0, and any other value than 0 turns to 0 when stored. The
    // lock taken for reading ends with its statement, before StoreTreeOption takes its own.
    int now = 0;
    if (m_options)
        if (auto group = m_options->GetCategoryTreeOptions(); !!group) now = group.Lock()->m_includeSubCategories;
    StoreTreeOption(m_options, &CCategoryTreeOptions::m_includeSubCategories, now ? 0 : 1);
    BrowseSelection();
}
