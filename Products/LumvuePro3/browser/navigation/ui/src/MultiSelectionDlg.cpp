#include "BrowserNavigationUI/MultiSelectionDlg.h"

#include <algorithm>
#include <string>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Data/AssetStore.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManager.h"
#include "Foundation/ResourceModule.h"

namespace {

// The dialog's texts in the language bundle.
enum : UINT { kTitleString = 21591, kAvailableString = 21592, kChosenString = 21593, kAddString = 21594,
              kRemoveString = 21595 };

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

wxListCtrl* MakeList(wxWindow* parent, int id) {
    auto* list = new wxListCtrl(parent, id, wxDefaultPosition, wxSize(200, 220), wxLC_REPORT | wxLC_NO_HEADER);
    list->AppendColumn(wxString());
    return list;
}

// Whether any item is selected (the generic list's selected count is not kept up to date by
// deletions of selected items).
bool HasSelection(const wxListCtrl* list) { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) != -1; }

void Append(wxListCtrl* list, const wxString& text, wxUIntPtr id) {
    const long at = list->InsertItem(list->GetItemCount(), text);
    list->SetItemPtrData(at, id);
}

// The lookup list the two integers name: the catalog keeps them as its name and key name.
int64_t FindList(CAssetStore& store, int32_t first, int32_t second) {
    std::vector<CDBLookupListRec> lists;
    if (store.GetCatalog().GetLookupListList(lists) != 513) return 0;
    for (const CDBLookupListRec& list : lists)
        if (list.Name == std::to_wstring(first) && list.KeyName == std::to_wstring(second)) return list.ID;
    return 0;
}

}  // namespace

CMultiSelectionDlg::CMultiSelectionDlg(CDataManager* manager, int32_t first, int32_t second,
                                       std::vector<uint32_t>& chosen, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, Text(kTitleString), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_manager(manager), m_result(chosen), m_first(first), m_second(second) {
    m_available = MakeList(this, kAvailable);
    m_chosen = MakeList(this, kChosen);
    m_add = new wxButton(this, kAdd, Text(kAddString));
    m_remove = new wxButton(this, kRemove, Text(kRemoveString));

    auto* lists = new wxFlexGridSizer(2, 3, 4, 8);
    lists->AddGrowableCol(0);
    lists->AddGrowableCol(2);
    lists->AddGrowableRow(1);
    lists->Add(new wxStaticText(this, wxID_ANY, Text(kAvailableString)));
    lists->AddSpacer(0);
    lists->Add(new wxStaticText(this, wxID_ANY, Text(kChosenString)));
    lists->Add(m_available, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_add, 0, wxEXPAND | wxBOTTOM, 6);
    buttons->Add(m_remove, 0, wxEXPAND);
    buttons->AddStretchSpacer();
    lists->Add(buttons, 0, wxEXPAND);
    lists->Add(m_chosen, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(lists, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(m_available, m_chosen); }, kAdd);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(m_chosen, m_available); }, kRemove);
    Bind(wxEVT_BUTTON, &CMultiSelectionDlg::OnOk, this, wxID_OK);
    for (wxListCtrl* list : {m_available, m_chosen}) {
        list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { UpdateButtons(), e.Skip(); });
        list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) { UpdateButtons(), e.Skip(); });
        // One column as wide as the list.
        list->Bind(wxEVT_SIZE, [list](wxSizeEvent& e) {
            list->SetColumnWidth(0, list->GetClientSize().x);
            e.Skip();
        });
    }
    Fill();
    UpdateButtons();
}

void CMultiSelectionDlg::Fill() {
    CAssetStore* store = m_manager ? m_manager->GetAssetStore() : nullptr;
    if (!store) return;
    const int64_t list = FindList(*store, m_first, m_second);
    std::vector<CDBLookupListItemRec> items;
    if (list == 0 || !store->GetLookupListItems(list, items)) return;
    for (const CDBLookupListItemRec& item : items) {
        // The caller's identifiers are 32-bit: only an item with a zero high part can be one of them.
        const auto id = uint64_t(item.ID);
        const bool chosen = (id >> 32) == 0 && std::find(m_result.begin(), m_result.end(), uint32_t(id)) != m_result.end();
        Append(chosen ? m_chosen : m_available, item.Value, wxUIntPtr(id));
    }
}

void CMultiSelectionDlg::MoveSelected(wxListCtrl* from, wxListCtrl* to) {
    Freeze();
    for (long at = from->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); at != -1;) {
        Append(to, from->GetItemText(at), from->GetItemData(at));
        from->DeleteItem(at);
        at = from->GetNextItem(at - 1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    }
    Thaw();
    UpdateButtons();
}

void CMultiSelectionDlg::UpdateButtons() {
    m_add->Enable(HasSelection(m_available));
    m_remove->Enable(HasSelection(m_chosen));
}

void CMultiSelectionDlg::OnOk(wxCommandEvent&) {
    m_result.clear();
    // An item whose identifier does not fit the caller's 32 bits cannot be handed back (cut short
    // it would name another item); it could not have come in as chosen either.
    for (long i = 0; i < m_chosen->GetItemCount(); ++i)
        if (const uint64_t id = m_chosen->GetItemData(i); (id >> 32) == 0) m_result.push_back(uint32_t(id));
    EndModal(wxID_OK);
}
