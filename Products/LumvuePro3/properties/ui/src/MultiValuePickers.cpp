#include "PropertiesUI/MultiValuePickers.h"

#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include <algorithm>

#include "Browser/IBrowser.h"
#include "ControlsUI/ResourceImages.h"
#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"

namespace {

constexpr int kImageSize = 16;
constexpr UINT kHeldByAllIcon = 359, kHeldBySomeIcon = 358;
constexpr UINT kMessageCaption = 1034, kWriteFailedOne = 870;
constexpr DWORD kHelpContext = 150;

wxString Str(UINT id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? wxString(fallback) : wxString(text);
}

// The bundle's icon, or the theme's check box: checked for every item, undetermined for some.
wxBitmap HolderImage(wxWindow* window, UINT id, int flags) {
    const wxColour white(255, 255, 255);
    const wxBitmap icon = LoadResourceBitmap(nullptr, id, &white);
    if (icon.IsOk() && icon.GetWidth() == kImageSize && icon.GetHeight() == kImageSize) return icon;
    wxBitmap bitmap(kImageSize, kImageSize, 32);
    bitmap.UseAlpha();
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxTRANSPARENT_BRUSH);
        dc.Clear();
        wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(1, 1, 14, 14), flags);
    }
    return bitmap;
}

wxString Caption(const wchar_t* format, const wxString& title) {
    wxString text(format);
    text.Replace("%s", title);
    return text;
}

void FitColumn(wxListCtrl* list) {
    list->SetColumnWidth(0, std::max(list->GetClientSize().x, 40));
}

}  // namespace

// ---- CMultiValueListCtrl ----

CMultiValueListCtrl::CMultiValueListCtrl(wxWindow* parent, wxWindowID id, const MultiValueRows* rows)
    : wxListCtrl(parent, id, wxDefaultPosition, wxSize(180, 220),
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxBORDER_THEME),
      m_rows(rows) {
    AppendColumn("MultiValue");
}

void CMultiValueListCtrl::Reload() {
    SetItemCount(long(m_rows->size()));
    for (const int32_t row : GetSelectedRows()) SetItemState(row, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    Refresh();
}

std::vector<int32_t> CMultiValueListCtrl::GetSelectedRows() const {
    std::vector<int32_t> rows;
    for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
         i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(int32_t(i));
    return rows;
}

void CMultiValueListCtrl::SelectOnly(int32_t row) {
    for (const int32_t r : GetSelectedRows()) SetItemState(r, 0, wxLIST_STATE_SELECTED);
    if (row < 0 || row >= GetItemCount()) return;
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(row);
}

wxString CMultiValueListCtrl::OnGetItemText(long item, long) const {
    return item >= 0 && size_t(item) < m_rows->size() ? wxString((*m_rows)[size_t(item)].name) : wxString();
}

int CMultiValueListCtrl::OnGetItemImage(long item) const {
    return item >= 0 && size_t(item) < m_rows->size() ? (*m_rows)[size_t(item)].image : -1;
}

// ---- CMultiValuePickerDialog ----

CMultiValuePickerDialog::CMultiValuePickerDialog(IBrowser* frame, const CDirRefTable& files, int32_t group,
                                                 int32_t fieldIndex, wxWindow* parent, CMultiValueOwner* owner,
                                                 int32_t fromList, const wxString& title, CDataManager* manager)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_frame(frame),
      m_dataManager(manager ? manager : frame ? frame->GetDataManager() : nullptr),
      m_files(files),
      m_group(group),
      m_fieldIndex(fieldIndex),
      m_owner(owner),
      m_fromList(fromList),
      m_title(title) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_description = new wxStaticText(this, kDescription,
        L"Move the %s to give the files from the list on the left to the list on the right; the %s on the right are "
        L"those the files will hold.");
    m_description->Wrap(420);
    top->Add(m_description, 0, wxALL | wxEXPAND, 8);

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, wxString(L"Available:")), 0, wxBOTTOM, 3);
    m_availableList = new CMultiValueListCtrl(this, kAvailableList, &m_model.Available());
    left->Add(m_availableList, 1, wxEXPAND);
    lists->Add(left, 1, wxEXPAND);

    auto* middle = new wxBoxSizer(wxVERTICAL);
    m_add = new wxButton(this, kAddButton, wxString(L"Add >"));
    m_remove = new wxButton(this, kRemoveButton, wxString(L"< Remove"));
    middle->AddStretchSpacer();
    middle->Add(m_add, 0, wxEXPAND | wxBOTTOM, 4);
    middle->Add(m_remove, 0, wxEXPAND);
    middle->AddStretchSpacer();
    lists->Add(middle, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, wxString(L"Assigned:")), 0, wxBOTTOM, 3);
    m_assignedList = new CMultiValueListCtrl(this, kAssignedList, &m_model.Assigned());
    right->Add(m_assignedList, 1, wxEXPAND);
    lists->Add(right, 1, wxEXPAND);
    top->Add(lists, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

    m_unreadNote = new wxStaticText(this, kUnreadNote, wxString());
    top->Add(m_unreadNote, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    // The legend: the two icons and what they mean, and the button that gives a value to all.
    auto* legend = new wxBoxSizer(wxHORIZONTAL);
    m_legend.push_back(new wxStaticBitmap(this, kLegendFirst, HolderImage(this, kHeldByAllIcon, wxCONTROL_CHECKED)));
    m_legend.push_back(new wxStaticText(this, kLegendFirst + 1, wxString(L"Held by every file")));
    m_legend.push_back(
        new wxStaticBitmap(this, kLegendFirst + 2, HolderImage(this, kHeldBySomeIcon, wxCONTROL_UNDETERMINED)));
    m_legend.push_back(new wxStaticText(this, kLegendFirst + 3, wxString(L"Held by some files")));
    for (size_t i = 0; i < m_legend.size(); ++i)
        legend->Add(m_legend[i], 0, wxALIGN_CENTER_VERTICAL | (i % 2 ? wxRIGHT : wxRIGHT), i % 2 ? 14 : 4);
    legend->AddStretchSpacer();
    m_assignAll = new wxButton(this, kAssignAllButton, wxString(L"Assign to all"));
    legend->Add(m_assignAll, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(legend, 0, wxEXPAND | wxALL, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_editList = new wxButton(this, kEditListButton, wxString(L"Edit list..."));
    buttons->Add(m_editList, 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, wxString(L"OK")), 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, wxString(L"Cancel")), 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, wxID_HELP, wxString(L"Help")), 0, wxLEFT, 6);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(top);

    Bind(wxEVT_INIT_DIALOG, &CMultiValuePickerDialog::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CMultiValuePickerDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(true); }, kAddButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(false); }, kRemoveButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditList(); }, kEditListButton);
    Bind(wxEVT_BUTTON, &CMultiValuePickerDialog::OnAssignToAll, this, kAssignAllButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpContext, this); }, wxID_HELP);
    m_availableList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { MoveSelected(true); });
    m_assignedList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { MoveSelected(false); });
    m_assignedList->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& e) {
        if (e.GetKeyCode() == WXK_DELETE) MoveSelected(false);
        else e.Skip();
    });
    m_assignedList->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CMultiValuePickerDialog::OnRightClick, this);
    for (CMultiValueListCtrl* list : {m_availableList, m_assignedList}) {
        list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { UpdateButtons(), e.Skip(); });
        list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) { UpdateButtons(), e.Skip(); });
        list->Bind(wxEVT_LIST_ITEM_FOCUSED, [this](wxListEvent& e) { UpdateButtons(), e.Skip(); });
    }
}

// The lists tell of deselected rows while they are destroyed: no handler may look at them then.
CMultiValuePickerDialog::~CMultiValuePickerDialog() {
    m_closing = true;
    m_assignedList->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    DestroyChildren();
}

int CMultiValuePickerDialog::ShowMessage(const wxString& text) {
    return wxMessageBox(text, Str(kMessageCaption, L"Lumvue Pro"), wxOK, this);
}

int CMultiValuePickerDialog::TrackContextMenu(wxMenu& menu) {
    return GetPopupMenuSelectionFromUser(menu);
}

int CMultiValuePickerDialog::RunMasterDialog(CMasterMultiValuePickerDialog& dialog) { return dialog.ShowModal(); }

void CMultiValuePickerDialog::OnInitDialog(wxInitDialogEvent&) {
    if (m_fromList) {
        m_description->Hide();
        FindWindow(wxID_HELP)->Hide();
        if (m_hideLegend) {
            for (wxWindow* w : m_legend) w->Hide();
            m_assignAll->Hide();
        } else {
            m_images = std::make_unique<wxImageList>(kImageSize, kImageSize, false, 4);
            m_images->Add(HolderImage(this, kHeldByAllIcon, wxCONTROL_CHECKED));
            m_images->Add(HolderImage(this, kHeldBySomeIcon, wxCONTROL_UNDETERMINED));
            m_assignedList->SetImageList(m_images.get(), wxIMAGE_LIST_SMALL);
        }
    } else {
        for (wxWindow* w : m_legend) w->Hide();
        m_assignAll->Hide();
        CMetadataHandler* handler = m_dataManager ? m_dataManager->GetMetadataHandler() : nullptr;
        wxString name = handler ? wxString(handler->GetFieldName(m_fieldIndex)).Lower() : wxString();
        wxString text = m_description->GetLabel();
        text.Replace("%s", name);
        // Names come from the catalog: shown as they are, never as markup.
        m_description->SetLabelText(text);
        m_description->Wrap(420);
    }
    Populate();
    SetTitle(Caption(L"Assign %s", m_title));
    GetSizer()->SetSizeHints(this);
    Layout();
    FitColumn(m_availableList);
    m_assignedList->SetColumnWidth(0, m_availableList->GetColumnWidth(0));
}

void CMultiValuePickerDialog::Populate() {
    if (m_owner) m_owner->Reload(m_dataManager);
    CMultiValueOwner none(m_fieldIndex);
    m_model.Fill(m_files, m_fieldIndex, m_owner ? *m_owner : none);
    const int32_t unread = m_model.GetUnreadCount();
    m_unreadNote->SetLabelText(
        unread == 0 ? wxString()
                    : wxString::Format(wxString(L"%d of the files could not be read and are left as they are."), unread));
    m_unreadNote->Show(unread != 0);
    ReloadLists();
}

void CMultiValuePickerDialog::ReloadLists() {
    m_availableList->Reload();
    m_assignedList->Reload();
    UpdateButtons();
}

void CMultiValuePickerDialog::MoveSelected(bool toAssigned) {
    CMultiValueListCtrl* source = toAssigned ? m_availableList : m_assignedList;
    CMultiValueListCtrl* target = toAssigned ? m_assignedList : m_availableList;
    const size_t before = m_model.Assigned().size();
    const int32_t next = m_model.Move(toAssigned, source->GetSelectedRows());
    if (m_model.Assigned().size() == before) return;
    source->Reload();
    target->Reload();
    source->SelectOnly(next);
    target->SelectOnly(int32_t(target->GetItemCount()) - 1);
    UpdateButtons();
}

void CMultiValuePickerDialog::UpdateButtons() {
    if (m_closing) return;
    m_add->Enable(m_availableList->GetSelectedItemCount() > 0);
    m_remove->Enable(m_assignedList->GetSelectedItemCount() > 0);
    bool allSome = true;
    for (const int32_t row : m_assignedList->GetSelectedRows())
        allSome = allSome && m_model.Assigned()[size_t(row)].image == MultiValueAssignment::kHeldBySome;
    m_assignAll->Enable(allSome);
}

void CMultiValuePickerDialog::OnAssignToAll(wxCommandEvent&) {
    for (const int32_t row : m_assignedList->GetSelectedRows()) m_model.SetHeldByAll(row);
    m_assignedList->Refresh();
    UpdateButtons();
}

void CMultiValuePickerDialog::OnRightClick(wxListEvent& event) {
    const long row = event.GetIndex();
    if (row < 0 || size_t(row) >= m_model.Assigned().size() ||
        m_model.Assigned()[size_t(row)].image != MultiValueAssignment::kHeldBySome)
        return;
    wxMenu menu;
    menu.Append(kHeldByAllCommand, wxString(L"Give to every file"));
    if (TrackContextMenu(menu) == kHeldByAllCommand) {
        m_model.SetHeldByAll(int32_t(row));
        m_assignedList->RefreshItem(row);
        UpdateButtons();
    }
}

void CMultiValuePickerDialog::OnOk(wxCommandEvent&) {
    if (!Validate() || !TransferDataFromWindow()) return;
    m_valueText = m_model.GetValueText();
    WriteValues();
    EndDialog(wxID_OK);
}

void CMultiValuePickerDialog::WriteValues() {
    m_written = m_model.Write(m_owner, m_dataManager, dynamic_cast<IFolderWatchControl*>(m_frame));
    if (m_written.failed == 1) {
        wxString text = Str(kWriteFailedOne, L"The values could not be written to \"%s\".");
        std::wstring name;
        for (int32_t i = 0, readable = 0; i < m_model.GetItemCount(); ++i) {
            if (m_model.IsUnread(i)) continue;
            if (readable++ == m_written.firstFailed) name = m_files.GetAt(i)->GetDisplayName();
        }
        text.Replace("%s", name);
        ShowMessage(text);
    } else if (m_written.failed > 1) {
        ShowMessage(wxString::Format(wxString(L"The values could not be written to %d of the files."), m_written.failed));
    }
}

void CMultiValuePickerDialog::OnEditList() {
    if (!m_owner) return;
    CMasterMultiValuePickerDialog dialog(m_dataManager, this, m_group, m_fieldIndex, m_fromList, m_owner, m_title);
    if (RunMasterDialog(dialog) != wxID_OK) return;
    m_model.Refill(*m_owner);
    ReloadLists();
}

// ---- CMasterMultiValuePickerDialog ----

CMasterMultiValuePickerDialog::CMasterMultiValuePickerDialog(CDataManager* manager, wxWindow* parent, int32_t group,
                                                             int32_t fieldIndex, int32_t fromList,
                                                             CMultiValueOwner* owner, const wxString& title)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_dataManager(manager),
      m_group(group),
      m_fieldIndex(fieldIndex),
      m_fromList(fromList),
      m_owner(owner),
      m_title(title) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* entry = new wxBoxSizer(wxHORIZONTAL);
    m_name = new wxTextCtrl(this, kNameEdit, wxString(), wxDefaultPosition, wxSize(220, -1));
    m_addButton = new wxButton(this, kAddButton, wxString(L"Add"));
    entry->Add(m_name, 1, wxALIGN_CENTER_VERTICAL);
    entry->Add(m_addButton, 0, wxLEFT, 6);
    top->Add(entry, 0, wxEXPAND | wxALL, 8);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxListCtrl(this, kValueList, wxDefaultPosition, wxSize(220, 240),
                            wxLC_REPORT | wxLC_NO_HEADER | wxBORDER_THEME | (fromList ? wxLC_EDIT_LABELS : 0));
    m_list->AppendColumn("MultiValue");
    body->Add(m_list, 1, wxEXPAND);
    auto* side = new wxBoxSizer(wxVERTICAL);
    m_renameButton = new wxButton(this, kRenameButton, wxString(L"Rename"));
    m_deleteButton = new wxButton(this, kDeleteButton, wxString(L"Delete"));
    side->Add(m_renameButton, 0, wxEXPAND | wxBOTTOM, 4);
    side->Add(m_deleteButton, 0, wxEXPAND);
    body->Add(side, 0, wxLEFT, 6);
    top->Add(body, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, wxString(L"OK")), 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, wxString(L"Cancel")), 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, wxID_HELP, wxString(L"Help")), 0, wxLEFT, 6);
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizer(top);

    Bind(wxEVT_INIT_DIALOG, &CMasterMultiValuePickerDialog::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CMasterMultiValuePickerDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kAddButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kDeleteButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const std::vector<int32_t> rows = SelectedRows();
        if (!rows.empty()) m_list->EditLabel(rows.front());
    }, kRenameButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpContext, this); }, wxID_HELP);
    m_name->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateButtons(); });
    m_list->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, &CMasterMultiValuePickerDialog::OnBeginEdit, this);
    m_list->Bind(wxEVT_LIST_END_LABEL_EDIT, &CMasterMultiValuePickerDialog::OnEndEdit, this);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { UpdateButtons(), e.Skip(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) { UpdateButtons(), e.Skip(); });
}

CMasterMultiValuePickerDialog::~CMasterMultiValuePickerDialog() {
    m_closing = true;
    DestroyChildren();
}

int CMasterMultiValuePickerDialog::ShowMessage(const wxString& text) {
    return wxMessageBox(text, Str(kMessageCaption, L"Lumvue Pro"), wxOK, this);
}

void CMasterMultiValuePickerDialog::OnInitDialog(wxInitDialogEvent&) {
    if (m_owner) m_model.Load(*m_owner);
    ReloadList(-1);
    if (m_fromList) {
        FindWindow(wxID_HELP)->Hide();
    } else {
        m_renameButton->Hide();
        m_deleteButton->Hide();
    }
    SetTitle(Caption(L"Edit the %s list", m_title));
    GetSizer()->SetSizeHints(this);
    Layout();
    FitColumn(m_list);
    UpdateButtons();
}

void CMasterMultiValuePickerDialog::ReloadList(int32_t select) {
    m_list->DeleteAllItems();
    const auto& rows = m_model.Rows();
    for (size_t i = 0; i < rows.size(); ++i) m_list->InsertItem(long(i), wxString(rows[i].name));
    if (select >= 0 && select < m_list->GetItemCount()) {
        m_list->SetItemState(select, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_list->EnsureVisible(select);
    }
    UpdateButtons();
}

std::vector<int32_t> CMasterMultiValuePickerDialog::SelectedRows() const {
    std::vector<int32_t> rows;
    for (long i = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
         i = m_list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(int32_t(i));
    return rows;
}

void CMasterMultiValuePickerDialog::UpdateButtons() {
    if (m_closing) return;
    m_addButton->Enable(!TrimSpaces(m_name->GetValue().ToStdWstring()).empty());
    const bool selected = m_list->GetSelectedItemCount() > 0;
    m_renameButton->Enable(selected && m_fromList);
    m_deleteButton->Enable(selected && m_fromList);
}

void CMasterMultiValuePickerDialog::ShowAnswer(int32_t answer, const wxString& name) {
    switch (answer) {
    case MasterValueList::kUsedNoRename:
        ShowMessage(Str(156, L"This value is used by files in the catalog and cannot be renamed."));
        break;
    case MasterValueList::kUsedNoDelete: {
        wxString text = Str(157, L"\"%s\" is used by files in the catalog and cannot be deleted.");
        text.Replace("%s", name);
        ShowMessage(text);
        break;
    }
    case MasterValueList::kRenameDuplicate:
        ShowMessage(Str(642, L"A value of this name is in the list already."));
        break;
    case MasterValueList::kRenameEmpty:
        ShowMessage(Str(643, L"The name cannot be empty."));
        break;
    case MasterValueList::kAddDuplicate:
        ShowMessage(Str(1086, L"This value is in the list already."));
        break;
    case MasterValueList::kAddSeparator:
        ShowMessage(Str(1536, L"A value cannot contain \",\" or \";\"."));
        break;
    default:
        break;
    }
}

void CMasterMultiValuePickerDialog::OnAdd() {
    const std::wstring text = m_name->GetValue().ToStdWstring();
    if (TrimSpaces(text).empty()) return;
    const int32_t answer = m_model.Add(text);
    if (answer == MasterValueList::kDone) {
        ReloadList(-1);
        const long row = m_list->GetItemCount() - 1;
        m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_list->EnsureVisible(row);
    } else {
        ShowAnswer(answer);
    }
    m_name->Clear();
    m_name->SetFocus();
    UpdateButtons();
}

void CMasterMultiValuePickerDialog::OnDelete() {
    if (!m_owner || !m_fromList) return;
    std::wstring stopped;
    int32_t last = -1;
    const int32_t answer = m_model.Delete(SelectedRows(), *m_owner, m_dataManager, &stopped, &last);
    if (last >= 0) ReloadList(std::min(last, int32_t(m_model.Rows().size()) - 1));
    ShowAnswer(answer, stopped);
}

void CMasterMultiValuePickerDialog::OnBeginEdit(wxListEvent& event) {
    const int32_t answer = m_owner ? m_model.CanRename(int32_t(event.GetIndex()), *m_owner, m_dataManager)
                                   : MasterValueList::kRefusedSilently;
    if (answer == MasterValueList::kDone) return;
    event.Veto();
    if (answer != MasterValueList::kRefusedSilently) CallAfter([this, answer] { ShowAnswer(answer); });
}

void CMasterMultiValuePickerDialog::OnEndEdit(wxListEvent& event) {
    // The list shows the model's trimmed name, never the typed text as it stands.
    event.Veto();
    if (event.IsEditCancelled()) return;
    const int32_t row = int32_t(event.GetIndex());
    const int32_t answer = m_model.Rename(row, event.GetLabel().ToStdWstring());
    if (answer == MasterValueList::kDone) {
        m_list->SetItemText(row, wxString(m_model.Rows()[size_t(row)].name));
        return;
    }
    CallAfter([this, answer] { ShowAnswer(answer); });
}

void CMasterMultiValuePickerDialog::OnOk(wxCommandEvent&) {
    if (!Validate() || !TransferDataFromWindow()) return;
    const int32_t failed = m_owner ? m_model.Apply(*m_owner, m_dataManager) : 0;
    if (failed > 0)
        ShowMessage(wxString::Format(wxString(L"%d changes of the list could not be saved in the catalog."), failed));
    EndDialog(wxID_OK);
}
