/*
 * Three dialogs: one names a new category, one renames an existing one, one asks how folders are
 * to be added. The first two share the same name rules, and their Accept runs them when OK is
 * pressed: trim, reject an empty name, reject an invalid one, reject one already used by a
 * sibling. Accept also makes the change in the tree, and the dialog closes with OK only when it
 * returns true. The create dialog builds its controls late, in Prepare, and its name proposal
 * follows the chosen place. The folder dialog changes no data; it only records which choice was
 * set.
 */
#include "BrowserTreesUI/CategoryDialogs.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "BrowserTreesUI/CategoryTreeCombo.h"
#include "DataUI/ValidateFileName.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"

namespace {

using Node = CCategoryTree::CCategoryTreeNode;

// The fallback keeps a label readable when no string loads: Text(3535, L"&Name:") then shows
// "&Name:".
wxString Text(unsigned id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? wxString(fallback) : wxString(text);
}

void Tell(wxWindow* owner, unsigned id) {
    ShowMessageBox(owner, LoadResourceString(nullptr, id), LoadResourceString(nullptr, 100), MB_OK | MB_ICONINFORMATION);
}

// OK follows the name box: enabled only for a name that is more than white space.
void BindOkToName(wxDialog& dialog, wxTextCtrl* name) {
    dialog.Bind(wxEVT_UPDATE_UI, [name](wxUpdateUIEvent& event) {
        event.Enable(!CategoryNames::Trim(name->GetValue().ToStdWstring()).empty());
    }, wxID_OK);
}

}  // namespace

// Works on a half-open range, so text that is all white space ends with first equal to last and
// gives an empty string. For two spaces, "My pics" and a tab, first stops at 2 and last at 9,
// which leaves the seven characters between; the inner space stays.
std::wstring CategoryNames::Trim(const std::wstring& text) {
    // Just these four characters count as white space. A no-break space is kept, and a name made
    // of it is not empty.
    const auto space = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    size_t first = 0, last = text.size();
    while (first < last && space(text[first])) ++first;
    while (last > first && space(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Both dialogs call this with a name that is already trimmed and not empty.
bool CategoryNames::IsValid(const std::wstring& name) { return ValidateFileName(nullptr, nullptr, name); }

// ---- create ----

CCategoryCreateDlg::CCategoryCreateDlg(wxWindow* owner, CCategoryTree* tree, Node* parent, unsigned defaultNameID)
    : wxDialog(owner, kTemplateID, Text(kTemplateID, L"New Category")), m_parent(parent), m_tree(tree) {
    m_defaultName = LoadResourceString(nullptr, defaultNameID);
    if (m_defaultName.empty()) m_defaultName = L"New Category";
    m_topName = Text(kTopLevelNameID, L"New Category").ToStdWstring();
    // Must come after both names are set, because ProposalFor reads one or the other.
    m_proposed = ProposalFor(m_parent);
}

// A null parent means the top level. MakeUniqueName changes the name in place; without a tree the
// plain name is returned.
std::wstring CCategoryCreateDlg::ProposalFor(Node* parent) const {
    // A category at the top is proposed as a category, whatever name the caller gave for one
    // below the parent.
    std::wstring name = parent ? m_defaultName : m_topName;
    if (m_tree) m_tree->MakeUniqueName(parent, name);
    return name;
}

void CCategoryCreateDlg::FollowPlace() {
    // A name the user typed stays; only the dialog's own proposal moves with the place.
    if (!m_name || m_name->GetValue().ToStdWstring() != m_proposed) return;
    // The radio buttons and the list must already hold their new state here, since ChosenParent
    // reads them. The stored proposal is renewed together with the box, or the next move would
    // take the dialog's own text for a typed name.
    m_proposed = ProposalFor(ChosenParent());
    m_name->ChangeValue(m_proposed);
    m_name->SelectAll();
}

// The controls do not exist until the first call, so they are built before the modal loop starts.
int CCategoryCreateDlg::ShowModal() {
    Prepare();
    return wxDialog::ShowModal();
}

// ShowModal and Accept both call this, so Accept also works on a dialog that was not shown. The
// flag keeps a second call from adding a second set of controls.
void CCategoryCreateDlg::Prepare() {
    if (m_prepared) return;
    m_prepared = true;
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, Text(3535, L"&Name:")), 0, wxLEFT | wxRIGHT | wxTOP, 12);
    m_name = new wxTextCtrl(this, kNameID, wxEmptyString, wxDefaultPosition, wxSize(FromDIP(300), -1));
    m_name->SetMaxLength(CategoryNames::kMaxLength);
    column->Add(m_name, 0, wxEXPAND | wxALL, 12);
    // wxRB_GROUP starts the group and the next radio button joins it by being created after it, so
    // the order of creation matters.
    m_top = new wxRadioButton(this, kTopLevelID, Text(kTopLevelID, L"&Top-level category"), wxDefaultPosition,
                              wxDefaultSize, wxRB_GROUP);
    column->Add(m_top, 0, wxLEFT | wxRIGHT, 12);
    m_sub = new wxRadioButton(this, kSubCategoryID, Text(kSubCategoryID, L"&Sub-category of:"));
    column->Add(m_sub, 0, wxLEFT | wxRIGHT | wxTOP, 12);
    if (m_comboMode) {
        // The list of every category takes the parent's text's place.
        m_combo = new CCategoryTreeCombo(this, kComboID, wxDefaultPosition, wxSize(FromDIP(280), -1), wxCB_READONLY);
        m_combo->LoadIcons();
        if (m_tree) m_combo->Fill(*m_tree);
        m_combo->FitDropWidth();
        // The first entry is only the default. It stays when there is no parent or the parent's ID
        // is not found in the list.
        if (m_combo->GetCount() > 0) m_combo->SetSelection(0);
        if (m_parent)
            for (unsigned i = 0; i < m_combo->GetCount(); ++i)
                if (const CategoryComboItem* entry = m_combo->GetEntry(i);
                    entry && entry->id == CCategoryTree::GetNodeCategory(m_parent)->GetID()) {
                    m_combo->SetSelection(int(i));
                    break;
                }
        column->Add(m_combo, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
        m_combo->MoveAfterInTabOrder(m_sub);
    } else {
        m_parentText = new wxStaticText(this, kParentTextID, m_parent ? wxString(CCategoryTree::GetNodeName(m_parent))
                                                                      : wxString());
        column->Add(m_parentText, 0, wxLEFT | wxRIGHT | wxTOP, 30);
    }
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(column);
    CentreOnParent();

    // Without a parent the sub-category choice needs the list to pick one from.
    if (!m_parent) m_sub->Enable(m_comboMode);
    (m_parent ? m_sub : m_top)->SetValue(true);
    // Setting a radio button from code sends no event, so the dependent control is brought in line
    // by hand.
    FollowRadios();
    // The proposal was made for m_parent, which is also the place the radio buttons start with, so
    // the first FollowPlace finds the box untouched.
    m_name->ChangeValue(m_proposed);
    m_name->SelectAll();
    m_name->SetFocus();
    BindOkToName(*this, m_name);
    // Command events travel up from the controls, so one handler on the dialog serves both radio
    // buttons.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        FollowRadios();
        FollowPlace();
    });
    if (m_combo) m_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { FollowPlace(); });
    // The event is not skipped, so the default OK handling does not close the dialog and a refused
    // name leaves it open.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (Accept()) EndModal(wxID_OK);
    }, wxID_OK);
}

// Prepare makes either the parent's text or the list, so one of the two pointers is null.
void CCategoryCreateDlg::FollowRadios() {
    const bool sub = m_sub->GetValue();
    if (m_parentText) m_parentText->Enable(sub);
    if (m_combo) m_combo->Enable(sub);
}

// Null stands for the top level. With the sub-category button set, the selected list entry wins;
// if nothing is selected or its ID is no longer in the tree, the parent given to the constructor
// is used.
Node* CCategoryCreateDlg::ChosenParent() const {
    if (!m_sub || !m_sub->GetValue()) return nullptr;
    if (m_combo && m_tree) {
        const int chosen = m_combo->GetSelection();
        if (const CategoryComboItem* entry = chosen >= 0 ? m_combo->GetEntry(unsigned(chosen)) : nullptr)
            if (Node* node = m_tree->FindByID(m_tree->GetRoot(), entry->id, true)) return node;
    }
    return m_parent;
}

bool CCategoryCreateDlg::Accept() {
    Prepare();
    if (!m_tree) return false;
    const std::wstring name = CategoryNames::Trim(m_name->GetValue().ToStdWstring());
    if (name.empty()) return false;
    if (!CategoryNames::IsValid(name)) {
        Tell(this, CategoryNames::kInvalidText);
        return false;
    }
    // The duplicate test looks where the category would go: the parent picked in the list.
    Node* parent = ChosenParent();
    if (m_tree->FindChildByName(parent, name)) {
        // The replacement comes from the default name, not from what was typed: a second "Trips"
        // is replaced by "New Category" or a unique form of it when that is the default. Storing
        // it as the proposal lets FollowPlace move it later.
        const std::wstring unique = m_proposed = ProposalFor(parent);
        m_name->ChangeValue(unique);
        m_name->SelectAll();
        Tell(this, CategoryNames::kDuplicateText);
        return false;
    }
    // If the tree makes no node, the dialog stays open without a message.
    m_created = m_tree->AddCategory(parent, name, 0);
    return m_created != nullptr;
}

// ---- rename ----

CCategoryEditDlg::CCategoryEditDlg(wxWindow* owner, CCategoryTree* tree, Node* node)
    : wxDialog(owner, kTemplateID, Text(kTemplateID, L"Rename Category")), m_tree(tree), m_node(node),
      m_oldName(CCategoryTree::GetNodeName(node)), m_topLevel(tree && tree->IsTopCategory(node)) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, Text(3535, L"&Name:")), 0, wxLEFT | wxRIGHT | wxTOP, 12);
    // The old name is kept beside the box, both to detect an unchanged name and to restore the
    // text after a duplicate.
    m_name = new wxTextCtrl(this, kNameID, m_oldName, wxDefaultPosition, wxSize(FromDIP(300), -1));
    m_name->SetMaxLength(CategoryNames::kMaxLength);
    column->Add(m_name, 0, wxEXPAND | wxALL, 12);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(column);
    CentreOnParent();
    m_name->SelectAll();
    m_name->SetFocus();
    BindOkToName(*this, m_name);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (Accept()) EndModal(wxID_OK);
    }, wxID_OK);
}

bool CCategoryEditDlg::Accept() {
    if (!m_tree || !m_node) return false;
    m_newName = CategoryNames::Trim(m_name->GetValue().ToStdWstring());
    if (m_newName.empty()) return false;
    if (!CategoryNames::IsValid(m_newName)) {
        Tell(this, CategoryNames::kInvalidText);
        return false;
    }
    // Compared after trimming and with case, so "Trips " for "Trips" closes with OK and leaves the
    // tree alone.
    if (m_newName == m_oldName) return true;
    // The category is not its own duplicate: a change of case alone is a rename.
    if (Node* same = m_tree->FindChildByName(CCategoryTree::GetParent(m_node), m_newName); same && same != m_node) {
        m_name->ChangeValue(m_oldName);
        m_name->SelectAll();
        Tell(this, CategoryNames::kDuplicateText);
        return false;
    }
    return m_tree->RenameCategory(m_node, m_newName) != 0;
}

// ---- folders ----

CCategoriesAddFolderDlg::CCategoriesAddFolderDlg(wxWindow* owner)
    : wxDialog(owner, kTemplateID, Text(kTemplateID, L"Add Folders to Category")) {
    static const wchar_t* const kFallbacks[3] = {L"Add the &pictures of the folders to the category",
                                                 L"Make a sub-category for each folder and &each subfolder",
                                                 L"Make a sub-category for each &folder"};
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, Text(3813, L"The items hold folders. How should they be added?")), 0,
                wxLEFT | wxRIGHT | wxTOP, 12);
    for (int i = 0; i < 3; ++i) {
        // Only the first button opens a group, which makes the three exclude one another.
        m_radios[i] = new wxRadioButton(this, kRadioIDs[i], Text(unsigned(kRadioIDs[i]), kFallbacks[i]),
                                        wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        column->Add(m_radios[i], 0, wxLEFT | wxRIGHT | wxTOP, 12);
    }
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(column);
    CentreOnParent();
    m_radios[2]->SetValue(true);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        for (int i = 0; i < 3; ++i)
            if (m_radios[i]->GetValue()) m_choice = i;
        // Unlike in the other two dialogs nothing can be refused here, so the event goes on to the
        // default handling, which closes the dialog.
        event.Skip();
    }, wxID_OK);
}

// An index outside 0 to 2 is ignored and the present choice stays.
void CCategoriesAddFolderDlg::Choose(int choice) {
    if (choice >= 0 && choice < 3) m_radios[choice]->SetValue(true);
}
