// The quick and basic search groups.
#include "BrowserSearchUI/SearchGroupDlgs.h"

#include <algorithm>
#include <optional>

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/textdlg.h>
#include <wx/artprov.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include "AppInterface/ILumvueApp.h"
#include "Browser/IBrowser.h"
#include "BrowserNavigation/CatalogRequest.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserSearch/SavedSearchRun.h"
#include "BrowserSearch/SearchUpdated.h"
#include "BrowserTrees/CategoryTree.h"
#include "BrowserTreesUI/CategoryTreeChooserDlg.h"
#include "BrowserTreesUI/FolderTreeChooserDlg.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/LinkControls.h"
#include "ControlsUI/VykRadioButton.h"
#include "ControlsUI/lists/ChoiceWindow.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Foundation/BitmapHelpers.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WxComboList.h"
#include "SearchOptionsLock.h"

namespace {

wxString Text(UINT id) { return LoadResourceString(nullptr, id); }

// The quick options in the order of their bits 0 to 7; bit 6 is the second button's only item.
constexpr UINT kQuickItems[] = {1213, 1214, 1215, 1217, 1216, 1218, 1379};
// Entry i is the bit number of row i in the options list, so this array and kQuickItems must keep
// the same length and order. The last row jumps over bit 6: row 6 gives 1 << 7, which is 128.
constexpr int kQuickBitOfItem[] = {0, 1, 2, 3, 4, 5, 7};

// Enter anywhere in a group starts the search (a drop-down's own Enter included).
void BindEnter(wxWindow* dialog, const std::function<void()>& run) {
    // wxEVT_CHAR_HOOK reaches the dialog before the focused child sees the key. An Enter that is
    // not skipped stops here, so the combo boxes and list boxes do not act on it as well. Other
    // keys must be skipped or typing would stop working.
    dialog->Bind(wxEVT_CHAR_HOOK, [run](wxKeyEvent& event) {
        const bool enter = event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER;
        if (!enter || !run) return event.Skip();
        run();
    });
}

// The option buttons' mark: a small arrow that says a list drops down.
void ShowOptionsMark(CChoiceWindowBtn* button) {
    button->SetBitmap(wxArtProvider::GetBitmap(wxART_GO_DOWN, wxART_BUTTON, wxSize(12, 12)));
}

// The frame's category tree as the saved searches' paths read it.
class CategoryPaths : public ISearchCategoryTree {
public:
    // Holds a reference and does not own the tree, so the caller must keep the tree alive as long
    // as this object. The users below hold it through a shared_ptr declared earlier.
    explicit CategoryPaths(const CCategoryTree& tree) : m_tree(tree) {}
    const CTree::Node* GetRoot() const override { return m_tree.GetRoot(); }
    const CCategory* GetNodeCategory(const CTree::Node* node) const override {
        // The root is answered with null and is not passed to GetNodeCategory, so a path search
        // sees it as a node without a category.
        return node == m_tree.GetRoot() ? nullptr : CCategoryTree::GetNodeCategory(node);
    }
    // Leaves the phrase vector as it was: this adapter serves the lookup of paths, not the
    // building of queries.
    void AppendMetadataValuePhrases(const std::vector<const CTree::Node*>&, int32_t,
                                    std::vector<CDBQueryPhraseRec>&) const override {}

private:
    const CCategoryTree& m_tree;
};

// The colours are read from the scheme at the moment of the call, so a button keeps the old ones
// until this runs again.
void ColourButtons(std::initializer_list<CVykButtonST*> buttons) {
    for (CVykButtonST* button : buttons)
        button->SetColorScheme(GetUiColorEntry(56), GetUiColorEntry(59), GetUiColorEntry(61), GetUiColorEntry(120), true);
}

}  // namespace

// -- Quick search --

CSearchQuickDlg::CSearchQuickDlg(IBrowser* frame, wxWindow* parent) : CResizingPanel(kTemplate, parent), m_frame(frame) {
    SetClientSize(220, 178);
    new wxStaticText(this, kTextLabel, _("Words to find:"), wxPoint(6, 4), wxSize(170, 16));
    m_text = new wxComboBox(this, kText, wxEmptyString, wxPoint(6, 20), wxSize(174, 28));
    m_options = new CChoiceWindowBtn(this, kOptions, wxEmptyString, wxPoint(184, 20), wxSize(30, 28));
    new wxStaticText(this, kFileNameLabel, _("File name:"), wxPoint(6, 52), wxSize(170, 16));
    m_fileName = new wxComboBox(this, kFileName, wxEmptyString, wxPoint(6, 68), wxSize(174, 28));
    m_fileName->SetMaxLength(CSearchQuickModel::kMaxFileName);
    m_assetOption = new CChoiceWindowBtn(this, kAssetOption, wxEmptyString, wxPoint(184, 68), wxSize(30, 28));
    m_whole = new CVykRadioButton();
    // wxRB_GROUP starts the radio group and the next button joins it, which makes the two scopes
    // exclude each other. Creating another radio button between them would change the grouping.
    m_whole->Create(this, kWholeCatalog, _("The whole catalog"), wxPoint(6, 100), wxSize(208, 20), wxRB_GROUP);
    m_basic = new CVykRadioButton();
    m_basic->Create(this, kBasicScope, _("The chosen folders and categories"), wxPoint(6, 120), wxSize(208, 34));
    m_link = new CMyHyperLink(this, kBrowserSelectionLink, _("Take what is browsed now"), wxPoint(26, 156),
                              wxSize(188, 18));
    m_link->SetNotifyParent(true);
    m_link->EnableToolTip(true);
    m_link->SetToolTipText(Text(1326));
    for (CChoiceWindowBtn* button : {m_options, m_assetOption}) ShowOptionsMark(button);
    m_assetOption->AddChoice(Text(1212), 0);
    // Rows are appended in the order of kQuickItems; GetFlags and SetFlags find a row's bit by its
    // position alone.
    for (UINT id : kQuickItems) m_options->AddChoice(Text(id), 0);
    m_text->SetToolTip(_("Separate words by blanks"));
    m_options->SetToolTip(_("Search options"));
    m_assetOption->SetToolTip(Text(1212));

    const std::wstring key = KeyPath();
    if (!key.empty()) {
        WxComboList text(m_text), name(m_fileName);
        LoadSearchHistory(text, key, CSearchQuickModel::kTextHistory);
        LoadSearchHistory(name, key, CSearchQuickModel::kFileNameHistory);
    }
    // These values stand when the options cannot be locked: the default flags and scope 0, the
    // whole catalog.
    int32_t stored = CSearchQuickModel::kDefaultFlags, scope = 0;
    // The lock ends with this block, before SetScope takes one of its own to write the scope back.
    if (SearchOptionsLock lock(m_frame); lock) {
        stored = lock->m_quickFlags;
        scope = lock->m_searchType;
    }
    m_model.SetFlags(stored);
    ShowValues();
    SetScope(scope);  // a fresh dialog counts as changed

    // Bound after the first fill, so loading the history and showing the stored values does not
    // run this handler. Skipping the event lets the combo box and other handlers still process it.
    auto changed = [this](wxCommandEvent& e) {
        m_model.SetChanged(true);
        e.Skip();
    };
    for (wxComboBox* combo : {m_text, m_fileName}) {
        combo->Bind(wxEVT_TEXT, changed);
        combo->Bind(wxEVT_COMBOBOX, changed);
    }
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        // Other controls' notifications and other messages of the link are skipped, so that
        // handlers further up can still get them.
        if (event.Message() != CMyHyperLink::NotifyClicked || event.First() != kBrowserSelectionLink) return event.Skip();
        if (takeBrowserSelection) takeBrowserSelection();
    });
    // The link's colours are computed from the scheme and set on the control, so they have to be
    // computed again when the system colours change.
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        ColourLink();
        event.Skip();
    });
    m_whole->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetScope(0); });
    m_basic->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetScope(1); });
    BindEnter(this, [this] {
        if (runSearch) runSearch();
    });
}

// GetFlags reads the option buttons, which still exist at this point because wxWidgets deletes
// child windows in the base class destructor. Options ticked without running a search are
// therefore kept too.
CSearchQuickDlg::~CSearchQuickDlg() {
    if (SearchOptionsLock lock(m_frame); lock) lock->m_quickFlags = GetFlags();
}

void CSearchQuickDlg::OnInitDialog() {
    CResizingPanel::OnInitDialog();
    HideGrip();
    for (int id : {int(kTextLabel), int(kText), int(kWholeCatalog), int(kBasicScope), int(kFileNameLabel), int(kFileName),
                   int(kBrowserSelectionLink)})
        AddAnchor(id, kAnchorStretch, kAnchorFixed);
    // The combo boxes end at x = 180 and the option buttons begin at 184. The boxes stretch with
    // the panel, so the buttons have to move along or a wider box would cover them.
    AddAnchor(kOptions, kAnchorMove, kAnchorFixed);
    AddAnchor(kAssetOption, kAnchorMove, kAnchorFixed);
}

// An empty result also stands for options that could not be locked; callers then leave the search
// history alone.
std::wstring CSearchQuickDlg::KeyPath() const {
    SearchOptionsLock lock(m_frame);
    return lock ? lock->GetKeyPath() : std::wstring();
}

// More than a getter: it builds the bits from the ticked rows and writes them into the model,
// replacing the flags held there. With rows 0 and 6 ticked the result is 1 | 128 = 129, and the
// second button adds kQuickAssetType.
int32_t CSearchQuickDlg::GetFlags() {
    int32_t bits = 0;
    for (int i = 0; i < m_options->GetChoiceCount(); ++i)
        if (m_options->GetChoiceCheck(i)) bits |= 1 << kQuickBitOfItem[i];
    if (m_assetOption->GetChoiceCheck(0)) bits |= kQuickAssetType;
    m_model.SetFlags(bits);
    return bits;
}

// The reverse of GetFlags, setting model and buttons together. For 129, row 0 tests (129 >> 0) & 1
// and row 6 tests (129 >> 7) & 1, so both are ticked and the rows between are cleared.
void CSearchQuickDlg::SetFlags(int32_t flags) {
    m_model.SetFlags(flags);
    for (int i = 0; i < m_options->GetChoiceCount(); ++i)
        m_options->SetChoiceCheck(i, (flags >> kQuickBitOfItem[i]) & 1);
    m_assetOption->SetChoiceCheck(0, (flags & kQuickAssetType) ? 1 : 0);
}

// Brings the model up to date with the controls, which it lags behind while the user types. Flags
// and text are stored before the file name is checked, so they are already in the model when this
// returns false.
bool CSearchQuickDlg::TakeValues() {
    GetFlags();
    m_model.SetText(m_text->GetValue().ToStdWstring());
    // The combo box limits what can be typed, but not what code puts into it, so the length is
    // checked here as well. Focus goes to the field that needs correcting.
    if (!m_model.SetFileName(m_fileName->GetValue().ToStdWstring())) {
        wxMessageBox(wxString::Format(_("A file name has at most %u characters."), unsigned(CSearchQuickModel::kMaxFileName)),
                     wxTheApp->GetAppDisplayName(), wxOK | wxICON_WARNING, this);
        m_fileName->SetFocus();
        return false;
    }
    return true;
}

void CSearchQuickDlg::ShowValues() {
    // The flag is remembered first because SetFlags below writes to the model. A model that was
    // unchanged on entry leaves unchanged, so merely showing values never counts as an edit.
    const bool changed = m_model.IsChanged();
    SetFlags(m_model.GetFlags());
    // ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so the handler that marks the model as
    // changed stays quiet.
    m_text->ChangeValue(m_model.GetText());
    m_fileName->ChangeValue(m_model.GetFileName());
    (m_model.GetScope() == 1 ? m_basic : m_whole)->SetValue(true);
    ColourLink();
    if (!changed) m_model.SetChanged(false);
}

// The one path for a scope picked by radio button. After the model has taken the value it is read
// back with GetScope, so the stored option and the radio buttons follow what the model holds. The
// callback comes last and finds all of them up to date.
void CSearchQuickDlg::SetScope(int32_t scope) {
    m_model.SetScope(scope);
    if (SearchOptionsLock lock(m_frame); lock) lock->m_searchType = m_model.GetScope();
    (m_model.GetScope() == 1 ? m_basic : m_whole)->SetValue(true);
    ColourLink();
    if (scopeChanged) scopeChanged();
}

void CSearchQuickDlg::ColourLink() {
    // The link takes folders and categories for the basic search: only while that is the scope.
    const bool basic = m_model.GetScope() == 1;
    m_link->Enable(basic);
    // While disabled, the link is drawn halfway between its own colour and the panel's, so it
    // looks faded.
    m_link->SetNormalColor(basic ? GetUiSearchLinkColor() : BlendColors(GetUiSearchLinkColor(), GetUiSearchPanelColor(), 0.5));
    m_link->SetHoverColor(GetUiTreeHotTextColor());
    m_link->Refresh();
}

// The check comes first: a file name that is too long returns false before the history, the stored
// flags or the record are touched. On success the order is history, options, then record.
bool CSearchQuickDlg::FillSearch(SearchUpdatedUT& record) {
    if (!TakeValues()) return false;
    if (const std::wstring key = KeyPath(); !key.empty()) {
        WxComboList text(m_text), name(m_fileName);
        SaveSearchHistory(text, key, CSearchQuickModel::kTextHistory);
        SaveSearchHistory(name, key, CSearchQuickModel::kFileNameHistory);
    }
    if (SearchOptionsLock lock(m_frame); lock) lock->m_quickFlags = m_model.GetFlags();
    CSearchQuickModel::Fields fields;
    // Without a frame, a data manager or a metadata handler the fields keep their initial values,
    // and the record is filled all the same.
    if (CDataManager* data = m_frame ? m_frame->GetDataManager() : nullptr; data && data->HasMetadataHandler()) {
        const CMetadataHandler* handler = data->GetMetadataHandler();
        fields.slot19 = handler->GetSlotDBID(19);
        fields.slot20 = handler->GetSlotDBID(20);
        fields.slot22 = handler->GetSlotDBID(22);
    }
    m_model.FillSearch(record, fields);
    return true;
}

void CSearchQuickDlg::Reset() {
    m_model.Reset();
    ShowValues();
}

// Reads the controls directly and not through TakeValues, so saving the state never brings up the
// message about a long file name.
void CSearchQuickDlg::SaveState(QuickSearchState& state) {
    GetFlags();
    m_model.SetText(m_text->GetValue().ToStdWstring());
    m_model.SetFileName(m_fileName->GetValue().ToStdWstring());
    m_model.SaveState(state);
    // For an unchanged model the two text copies below are left as they are; RestoreState does not
    // touch the controls for such a state either.
    if (!state.changed) return;
    state.fileNameText = state.fileName;
    state.textFieldText = state.text;
}

void CSearchQuickDlg::RestoreState(const QuickSearchState& state) {
    m_model.RestoreState(state);
    if (!state.changed) return;
    ShowValues();
    // ShowValues sets the radio buttons but neither stores the scope nor reports it, so both are
    // done here, as SetScope would do them.
    if (SearchOptionsLock lock(m_frame); lock) lock->m_searchType = m_model.GetScope();
    if (scopeChanged) scopeChanged();
}

void CSearchQuickDlg::Focus() { m_fileName->SetFocus(); }

// -- Basic search --

CSearchBasicDlg::CSearchBasicDlg(IBrowser* frame, wxWindow* parent) : CResizingPanel(kTemplate, parent), m_frame(frame) {
    SetClientSize(220, 196);
    m_categoryCount = new wxStaticText(this, kCategoryCount, wxEmptyString, wxPoint(6, 4), wxSize(120, 16));
    m_categoryOption = new CChoiceWindowBtn(this, kCategoryOption, wxEmptyString, wxPoint(130, 0), wxSize(24, 22));
    m_addCategory = new CVykButtonST();
    m_addCategory->Create(this, kAddCategory, _("Add"), wxPoint(156, 0), wxSize(28, 22));
    m_removeCategory = new CVykButtonST();
    m_removeCategory->Create(this, kRemoveCategory, _("Remove"), wxPoint(186, 0), wxSize(28, 22));
    // wxLB_EXTENDED allows several rows to be selected at once, which is why the code reads
    // selections with GetSelections and removes rows in a loop.
    m_categoryList = new wxListBox(this, kCategories, wxPoint(6, 24), wxSize(208, 64), 0, nullptr, wxLB_EXTENDED);
    m_folderCount = new wxStaticText(this, kFolderCount, wxEmptyString, wxPoint(6, 100), wxSize(120, 16));
    m_folderOptions = new CChoiceWindowBtn(this, kFolderOptions, wxEmptyString, wxPoint(130, 96), wxSize(24, 22));
    m_addFolder = new CVykButtonST();
    m_addFolder->Create(this, kAddFolder, _("Add"), wxPoint(156, 96), wxSize(28, 22));
    m_removeFolder = new CVykButtonST();
    m_removeFolder->Create(this, kRemoveFolder, _("Remove"), wxPoint(186, 96), wxSize(28, 22));
    m_folderList = new wxListBox(this, kFolders, wxPoint(6, 120), wxSize(208, 70), 0, nullptr, wxLB_EXTENDED);
    // The buttons are 28 wide and show a sign in place of the word they were created with; the
    // tooltips below carry the meaning.
    m_addCategory->SetLabel("+");
    m_removeCategory->SetLabel(L"\u2212");
    m_addFolder->SetLabel("+");
    m_removeFolder->SetLabel(L"\u2212");
    m_addCategory->SetToolTip(_("Add a category"));
    m_removeCategory->SetToolTip(_("Remove the selected categories"));
    m_addFolder->SetToolTip(_("Add a folder"));
    m_removeFolder->SetToolTip(_("Remove the selected folders"));
    for (CChoiceWindowBtn* button : {m_categoryOption, m_folderOptions}) ShowOptionsMark(button);
    // The position decides the meaning: row 0 of this button is kBasicFolderOption and row 1 is
    // kBasicFastSearch in GetFlags and SetFlags. A new choice belongs at the end.
    m_folderOptions->AddChoice(Text(1219), 1);
    m_folderOptions->AddChoice(Text(1490), 1);
    m_categoryOption->AddChoice(Text(1220), 1);
    ColourButtons({m_addCategory, m_removeCategory, m_addFolder, m_removeFolder});

    // Has to come before the stored flags are applied, because ClearLists also sets the option
    // buttons from the model's flags and would overwrite them.
    ClearLists();
    int32_t basic = 3, fast = 1;
    if (SearchOptionsLock lock(m_frame); lock) {
        basic = lock->m_basicFlags;
        fast = lock->m_fastDBSearch;
    }
    // Fast search is kept in an option of its own, so either source turns it on: a nonzero
    // m_fastDBSearch, or the bit inside m_basicFlags. With m_fastDBSearch at 1 and the bit clear,
    // the result still has kBasicFastSearch.
    SetFlags((basic & (kBasicCategoryOption | kBasicFolderOption)) |
             ((fast != 0 || (basic & kBasicFastSearch)) ? kBasicFastSearch : 0));
    // Setting up the stored options is no edit by the user, so the mark is cleared once they are
    // in place.
    m_model.SetChanged(false);

    // The model reports through this callback. A handler set on the dialog replaces the message
    // box; it is looked up at each call, so it can be set after construction.
    m_model.showMessage = [this](UINT id) {
        if (showMessage) return showMessage(id);
        wxMessageBox(Text(id), wxTheApp->GetAppDisplayName(),
                     wxOK | (id == kBasicDuplicateMessage ? wxICON_WARNING : wxICON_INFORMATION), this);
    };
    m_addFolder->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddFolders(); });
    m_addCategory->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddCategories(); });
    m_removeFolder->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveFolder(); });
    m_removeCategory->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveCategory(); });
    // A click changes no rows, but the remove buttons must follow the selection; -2 twice updates
    // them without refilling the lists, which would lose the selection.
    m_folderList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowRows(-2, -2); });
    m_categoryList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowRows(-2, -2); });
    BindEnter(this, [this] {
        if (runSearch) runSearch();
    });
}

// Stores just the fast search option, read from the button while it still exists. The other option
// bits are stored by FillSearch, when a search is run.
CSearchBasicDlg::~CSearchBasicDlg() {
    if (SearchOptionsLock lock(m_frame); lock) {
        lock->m_fastDBSearch = IsFastSearch() ? 1 : 0;
    }
}

void CSearchBasicDlg::OnInitDialog() {
    CResizingPanel::OnInitDialog();
    HideGrip();
    for (int id : {int(kCategoryCount), int(kCategories), int(kFolderCount), int(kFolders)})
        AddAnchor(id, kAnchorStretch, kAnchorFixed);
    for (int id : {int(kCategoryOption), int(kAddCategory), int(kRemoveCategory), int(kFolderOptions), int(kAddFolder),
                   int(kRemoveFolder)})
        AddAnchor(id, kAnchorMove, kAnchorFixed);
}

// Rebuilds the flags from the three ticks and writes them to the model, so a bit without a tick of
// its own is not carried over.
int32_t CSearchBasicDlg::GetFlags() {
    int32_t bits = 0;
    if (m_categoryOption->GetChoiceCheck(0)) bits |= kBasicCategoryOption;
    if (m_folderOptions->GetChoiceCheck(0)) bits |= kBasicFolderOption;
    if (m_folderOptions->GetChoiceCheck(1)) bits |= kBasicFastSearch;
    m_model.SetFlags(bits);
    return bits;
}

void CSearchBasicDlg::SetFlags(int32_t flags) {
    m_model.SetFlags(flags);
    m_categoryOption->SetChoiceCheck(0, (flags & kBasicCategoryOption) ? 1 : 0);
    m_folderOptions->SetChoiceCheck(0, (flags & kBasicFolderOption) ? 1 : 0);
    m_folderOptions->SetChoiceCheck(1, (flags & kBasicFastSearch) ? 1 : 0);
}

// Each argument has three cases: a row from 0 up refills that list and selects the row, -1 refills
// it with nothing selected, and -2 leaves it alone. ShowRows(row, -2) after adding a category thus
// keeps the selection in the folder list.
void CSearchBasicDlg::ShowRows(int selectCategory, int selectFolder) {
    // -2 keeps the list as it is (only the buttons follow the selection).
    if (selectCategory != -2) {
        // The list is refilled in the model's order, so a row number is also the index in the
        // model. RemoveCategory and SaveState rely on that.
        m_categoryList->Clear();
        for (const CCategory& category : m_model.Categories()) m_categoryList->Append(category.GetName());
        if (selectCategory >= 0) m_categoryList->SetSelection(selectCategory);
    }
    if (selectFolder != -2) {
        m_folderList->Clear();
        for (const DirEntryRefCountPtr& folder : m_model.Folders()) m_folderList->Append(folder->GetPath());
        if (selectFolder >= 0) {
            m_folderList->SetSelection(selectFolder);
            m_folderList->EnsureVisible(selectFolder);
        }
    }
    m_categoryCount->SetLabel(wxString::Format(_("Categories (%d)"), int(m_model.Categories().size())));
    m_folderCount->SetLabel(wxString::Format(_("Folders (%d)"), int(m_model.Folders().size())));
    wxArrayInt selected;
    m_removeCategory->Enable(m_categoryList->GetSelections(selected) > 0);
    m_removeFolder->Enable(m_folderList->GetSelections(selected) > 0);
}

void CSearchBasicDlg::ClearLists() {
    m_model.ClearLists();
    // The buttons take over whatever flags the model has after clearing. The changed mark is
    // cleared after this, since SetFlags writes to the model.
    SetFlags(m_model.GetFlags());
    m_model.SetChanged(false);
    ShowRows();
}

bool CSearchBasicDlg::IsFastSearch() {
    GetFlags();
    return m_model.IsFastSearch();
}

// Returns the row, or a negative number if the model refused the category. In that case the list
// is not redrawn and its selection stays.
int CSearchBasicDlg::AddCategory(const CCategory* category, bool report) {
    const int row = m_model.AddCategory(category, report);
    if (row >= 0) ShowRows(row, -2);
    return row;
}

int CSearchBasicDlg::AddFolder(const DirEntryRefCountPtr& item, bool report) {
    const int row = m_model.AddFolder(item, report);
    if (row >= 0) ShowRows(-2, row);
    return row;
}

// An empty pointer means that nothing was chosen and ends the loop in AddFolders. A chooseFolder
// callback takes the dialog's place.
DirEntryRefCountPtr CSearchBasicDlg::ChooseFolder() {
    if (chooseFolder) return chooseFolder();
    CFolderTreeChooserDlg dialog(m_frame, this);
    if (dialog.ShowModal() != wxID_OK) return {};
    return dialog.GetChosenFolder();
}

std::optional<CCategory> CSearchBasicDlg::ChooseCategory() {
    if (chooseCategory) return chooseCategory();
    CCategoryTreeChooserDlg dialog(m_frame, this);
    // OK with no category chosen counts the same as Cancel.
    if (dialog.ShowModal() != wxID_OK || !dialog.GetChosenCategory()) return std::nullopt;
    // A copy: the category belongs to the dialog's tree.
    return *dialog.GetChosenCategory();
}

// Can return null, without an application, a frame or a data manager, so callers test the result
// before using the tree.
std::shared_ptr<CCategoryTree> CSearchBasicDlg::CategoryTree() {
    if (categoryTree) return categoryTree();
    ILumvueApp* app = GetLumvueApp();
    CDataManager* data = m_frame ? m_frame->GetDataManager() : nullptr;
    return app && data ? app->GetCategoryTree(data, true) : nullptr;
}

// Kind 4 takes the folders among the items selected in the file list. The others read the view
// filter: 1 its folders, 2 its categories, 5 both, each if the filter has that mode. Refused
// entries are passed over without a message, since report is false.
void CSearchBasicDlg::AddFromBrowser(int kind) {
    bool added = false;
    if (kind == 4) {
        CDirRefTable selected;
        if (m_frame) m_frame->GetItems(kSourceFileList, selected, true);
        for (int i = 0; i < selected.GetCount(); ++i)
            if (selected.GetAt(i)->IsFolder(true, true)) added |= AddFolder(selected.GetAt(i), false) >= 0;
    } else if (CViewFilter* filter = m_frame ? m_frame->GetViewFilter() : nullptr) {
        if ((kind == 2 || kind == 5) && filter->HasMode(kModeCategories)) {
            std::vector<CCategory> categories;
            filter->GetCategories(categories);
            for (const CCategory& category : categories) added |= AddCategory(&category, false) >= 0;
        }
        if ((kind == 1 || kind == 5) && filter->HasMode(kModeFolders)) {
            CDirRefTable folders;
            filter->GetFolders(folders, false);
            for (int i = 0; i < folders.GetCount(); ++i) added |= AddFolder(folders.GetAt(i), false) >= 0;
        }
    }
    // One accepted entry is enough to mark the model; if everything was refused, the mark is left
    // as it was.
    if (added) m_model.SetChanged(true);
}

void CSearchBasicDlg::AddCategories() {
    // Again and again until Cancel or the first refused category.
    bool added = false;
    while (std::optional<CCategory> category = ChooseCategory()) {
        // The pointer refers to the loop's own copy, which lives until the end of this pass. Here
        // report is true, as the user picked the category by hand.
        if (AddCategory(&*category, true) < 0) break;
        added = true;
    }
    if (added) m_model.SetChanged(true);
    SetFocus();
}

void CSearchBasicDlg::AddFolders() {
    // Again and again until Cancel or the first refused folder.
    bool added = false;
    while (DirEntryRefCountPtr folder = ChooseFolder()) {
        if (AddFolder(folder, true) < 0) break;
        added = true;
    }
    if (added) m_model.SetChanged(true);
    SetFocus();
}

void CSearchBasicDlg::RemoveCategory() {
    wxArrayInt selected;
    int next = -1;
    // Removing a row moves the later ones up, so the selection is read again each time and its
    // first row taken. With rows 1 and 3 selected, row 1 goes first, old row 3 is then row 2, and
    // that goes next. The row has to leave the list box as well, or the loop would not end.
    while (m_categoryList->GetSelections(selected) > 0) {
        next = m_model.RemoveCategory(size_t(selected[0]));
        m_categoryList->Delete(unsigned(selected[0]));
    }
    // Refills the list from the model and selects the row the last removal returned. With nothing
    // selected at the start, next is still -1 and no row gets selected.
    ShowRows(next, -2);
    m_categoryList->SetFocus();
}

void CSearchBasicDlg::RemoveFolder() {
    wxArrayInt selected;
    int next = -1;
    // Works as in RemoveCategory: one row per pass, from model and list box together, so that
    // their indexes keep matching.
    while (m_folderList->GetSelections(selected) > 0) {
        next = m_model.RemoveFolder(size_t(selected[0]));
        m_folderList->Delete(unsigned(selected[0]));
    }
    ShowRows(-2, next);
    m_folderList->SetFocus();
}

bool CSearchBasicDlg::FillSearch(SearchUpdatedUT& record) {
    const int32_t bits = GetFlags();
    // The fast search bit is left out because it has its own option, m_fastDBSearch, which the
    // destructor writes.
    if (SearchOptionsLock lock(m_frame); lock) lock->m_basicFlags = bits & ~kBasicFastSearch;
    return m_model.FillSearch(record);
}

void CSearchBasicDlg::SaveState(BasicSearchState& state) {
    GetFlags();
    // Which rows are selected is known to the list boxes and not to the model, so the model asks
    // through this callback for each row.
    m_model.SaveState(state, [this](bool folder, size_t row) {
        return (folder ? m_folderList : m_categoryList)->IsSelected(int(row));
    });
}

void CSearchBasicDlg::RestoreState(const BasicSearchState& state) {
    // Categories come back by id from the frame's category tree; a gone one is skipped.
    const std::shared_ptr<CCategoryTree> tree = state.changed && !state.categories.empty() ? CategoryTree() : nullptr;
    m_model.RestoreState(state, [&tree](int64_t id) -> const CCategory* {
        return tree ? CCategoryTree::GetNodeCategory(tree->FindByID(tree->GetRoot(), id, true)) : nullptr;
    });
    SetFlags(m_model.GetFlags());
    // Refilling drops the selection, so the rows are selected again after this call.
    ShowRows();
    for (size_t i = 0; i < state.categories.size() && i < m_model.Categories().size(); ++i)
        if (state.categories[i].selected) m_categoryList->SetSelection(int(i));
    for (size_t i = 0; i < state.folders.size() && i < m_model.Folders().size(); ++i)
        if (state.folders[i].selected) m_folderList->SetSelection(int(i));
}

void CSearchQuickDlg::SaveToSavedSearch(SavedSearch& saved) {
    TakeValues();
    m_model.SaveToSavedSearch(saved);
}

// Loading replaces the scope too, so it is stored and reported afterwards, as in RestoreState.
void CSearchQuickDlg::LoadFromSavedSearch(const SavedSearch& saved) {
    m_model.LoadFromSavedSearch(saved);
    ShowValues();
    if (SearchOptionsLock lock(m_frame); lock) lock->m_searchType = m_model.GetScope();
    if (scopeChanged) scopeChanged();
}

void CSearchBasicDlg::SaveToSavedSearch(SavedSearch& saved) {
    // The bits are added to those already in categoryFlags and do not replace them.
    saved.categoryFlags |= GetFlags();
    if (!m_model.Categories().empty())
        if (const std::shared_ptr<CCategoryTree> tree = CategoryTree()) {
            const CategoryPaths paths(*tree);
            for (const CCategory& category : m_model.Categories())
                if (std::wstring path = search::CategoryPath(paths, category.GetID()); !path.empty())
                    saved.categories.push_back(std::move(path));
        }
    for (const DirEntryRefCountPtr& folder : m_model.Folders()) saved.folders.push_back(folder->GetPath());
    m_model.SetChanged(false);
}

void CSearchBasicDlg::LoadFromSavedSearch(const SavedSearch& saved) {
    CDataManager* data = m_frame ? m_frame->GetDataManager() : nullptr;
    const std::shared_ptr<CCategoryTree> tree = saved.categories.empty() ? nullptr : CategoryTree();
    // The adapter needs a tree to refer to, so it stays empty when there is none, and each
    // category path then finds nothing. Being declared after the tree, it is also destroyed before
    // it.
    std::optional<CategoryPaths> paths;
    if (tree) paths.emplace(*tree);
    m_model.LoadFromSavedSearch(
        saved, [&paths](const std::wstring& path) { return paths ? search::FindCategoryByPath(*paths, path) : nullptr; },
        [data](const std::wstring& path) { return data ? data->GetDirEntry(path) : DirEntryRefCountPtr(); });
    SetFlags(m_model.GetFlags());
    ShowRows();
}

// -- Saved searches --

CSavedSearchWnd::CSavedSearchWnd(const std::wstring& folder, ISavedSearchGroups& groups, wxWindow* parent)
    : CResizingPanel(kTemplate, parent), m_folder(folder) {
    SetClientSize(220, m_height);
    m_list = std::make_unique<CSavedSearchList>(m_folder, groups);
    m_names = new CFlatComboBox();
    m_names->Create(this, kNames, wxPoint(4, 4), wxSize(128, 26));
    m_menu = new CVykButtonST();
    m_menu->Create(this, kMenu, _("Save"), wxPoint(136, 4), wxSize(48, 26));
    m_menu->SetToolTip(_("Save the search"));
    m_delete = new CVykButtonST();
    m_delete->Create(this, kDelete, L"\u00D7", wxPoint(188, 4), wxSize(28, 26));
    m_delete->SetToolTip(_("Delete the chosen saved search"));
    ColourButtons({m_menu, m_delete});
    // The names in the scheme's list colours; a scheme switched later reaches them on a paint.
    auto colourNames = [this] {
        m_names->SetBackgroundColour(UiColour(GetUiColorEntry(52)));
        m_names->SetForegroundColour(UiColour(GetUiColorEntry(53)));
    };
    colourNames();
    // The lambda is captured by value because the local one is gone when the constructor returns.
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this, colourNames](wxSysColourChangedEvent& event) {
        colourNames();
        ColourButtons({m_menu, m_delete});
        event.Skip();
    });

    // The list does its work without knowing any windows and talks to the user through these
    // callbacks. Each looks at the window's own handler when called and falls back to a dialog if
    // none is set.
    m_list->showMessage = [this](UINT id) {
        if (showMessage) return showMessage(id);
        wxMessageBox(Text(id), wxTheApp->GetAppDisplayName(), wxOK | wxICON_WARNING, this);
    };
    m_list->ask = [this](UINT id) {
        if (ask) return ask(id);
        return wxMessageBox(Text(id), wxTheApp->GetAppDisplayName(), wxYES_NO | wxICON_QUESTION, this) == wxYES;
    };
    // An empty string is the answer for Cancel.
    m_list->askName = [this](const std::wstring& proposed) {
        if (askName) return askName(proposed);
        wxTextEntryDialog dialog(this, _("Name of the saved search:"), _("Save Search"), proposed);
        dialog.SetMaxLength(128);
        return dialog.ShowModal() == wxID_OK ? dialog.GetValue().ToStdWstring() : std::wstring();
    };
    m_list->announce = [this](SavedSearchUT& update) {
        if (announce) announce(update);
    };
    m_names->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        const int at = m_names->GetSelection();
        if (at < 0) return;
        const std::wstring name = m_names->GetString(unsigned(at)).ToStdWstring();
        m_list->Load(name, true);  // a failed read chooses nothing
        // Shows the list's own selection and not the clicked row, so after a failed read the box
        // goes back to showing no name.
        ShowNames();
    });
    m_menu->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxMenu menu;
        menu.Append(kSave, _("&Save"));
        menu.Append(kSaveAs, _("Save &As..."));
        menu.Bind(wxEVT_MENU, [this](wxCommandEvent& e) { RunCommand(e.GetId()); });
        // PopupMenu returns after the menu has closed, so the menu can live on the stack. It opens
        // at the button's lower left corner.
        PopupMenu(&menu, m_menu->GetPosition() + wxPoint(0, m_menu->GetSize().y));
    });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_list->DeleteSelected();
        ShowNames();
    });
    // Without a folder the whole panel is disabled, so none of its commands can be reached.
    if (folder.empty()) Disable();
    RefreshNames();
}

CSavedSearchWnd::~CSavedSearchWnd() = default;

void CSavedSearchWnd::OnInitDialog() {
    CResizingPanel::OnInitDialog();
    HideGrip();
    AddAnchor(kNames, kAnchorStretch, kAnchorFixed);
    AddAnchor(kMenu, kAnchorMove, kAnchorFixed);
    AddAnchor(kDelete, kAnchorMove, kAnchorFixed);
}

void CSavedSearchWnd::RefreshNames() {
    m_list->RefreshNames();
    ShowNames();
}

// Rebuilds the box from the list, since Clear also drops the selection. With the names A, B, C and
// B selected, the distance from the start gives row 1. A selected name that is not among them
// leaves the box without a selection.
void CSavedSearchWnd::ShowNames() {
    m_names->Clear();
    for (const std::wstring& name : m_list->Names()) m_names->Append(name);
    const auto& names = m_list->Names();
    const auto at = std::find(names.begin(), names.end(), m_list->Selected());
    if (at != names.end()) m_names->SetSelection(int(at - names.begin()));
    m_names->Enable(!names.empty());
    m_delete->Enable(!m_list->Selected().empty());
}

void CSavedSearchWnd::RunCommand(int command) {
    if (command == kSave) m_list->SaveSelected();
    else if (command == kSaveAs) m_list->SaveAs();
    // Saving can change both the names and the selected one, so the box is rebuilt after either
    // command.
    ShowNames();
}
