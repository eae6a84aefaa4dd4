// Picks several values of a catalog lookup list (keywords, categories, ...) for the advanced
// search by moving them between an available list and a chosen one. Modal; on OK the caller's
// list holds the chosen identifiers in the chosen list's order, on Cancel it is left as it was.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/dialog.h>

class CDataManager;
class wxButton;
class wxListCtrl;
class wxListEvent;

class CMultiSelectionDlg : public wxDialog {
public:
    enum { kTemplate = 215, kAvailable = 3806, kChosen = 3807, kAdd = 3808, kRemove = 3738 };

    // The lookup list is the one named by `first` and `second`; `chosen` is read now and
    // replaced on OK. `manager` may be null (both lists stay empty).
    CMultiSelectionDlg(CDataManager* manager, int32_t first, int32_t second, std::vector<uint32_t>& chosen,
                       wxWindow* parent);

    wxListCtrl* Available() const { return m_available; }
    wxListCtrl* Chosen() const { return m_chosen; }
    wxButton* AddButton() const { return m_add; }
    wxButton* RemoveButton() const { return m_remove; }

    // What the buttons do: the selected items of one list, in their order, to the end of the other.
    void MoveSelected(wxListCtrl* from, wxListCtrl* to);

private:
    void Fill();
    void UpdateButtons();
    void OnOk(wxCommandEvent& event);

    CDataManager* m_manager;
    wxListCtrl* m_available = nullptr;
    wxListCtrl* m_chosen = nullptr;
    wxButton* m_add = nullptr;
    wxButton* m_remove = nullptr;
    std::vector<uint32_t>& m_result;
    int32_t m_first, m_second;
};
