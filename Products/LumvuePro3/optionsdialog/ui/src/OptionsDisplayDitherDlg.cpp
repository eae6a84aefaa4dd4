/*
 * Shows three choice lists whose entries depend on the screen's colour depth. Initialising runs in
 * two passes: the base builds the empty lists, then they are filled for the depth and the options
 * are loaded again to select the entries. At depths where the lists are disabled, the first entry
 * stays selected and loading leaves it alone. Values travel as entry positions, one per list, in
 * the order shared by labels, controls and stored entries.
 */
#include "OptionsDialogUI/OptionsDisplayDitherDlg.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/SystemUI.h"
#include "OptionsDialog/OptionsPageTable.h"

namespace {

const char* const kListLabels[kDitherListCount] = {"Viewer:", "Preview:", "Thumbnails:"};
// An entry is cut to one less than this, so at most 79 characters are shown.
constexpr int kEntryChars = 80;

}  // namespace

COptionsDisplayDitherDlg::COptionsDisplayDitherDlg(COptions* options)
    : COptionsDlgTemplate(kPageNumber, kNameId, options) {}

COptionsDisplayDitherDlg::~COptionsDisplayDitherDlg() = default;

void COptionsDisplayDitherDlg::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Dithering on screens with few colours");
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    for (int list = 0; list < kDitherListCount; ++list) {
        grid->Add(new wxStaticText(group->GetStaticBox(), wxID_ANY, kListLabels[list]), 0, wxALIGN_CENTER_VERTICAL);
        m_lists[list] = new wxChoice(group->GetStaticBox(), kDitherListControls[size_t(list)], wxDefaultPosition,
                                     wxSize(220, -1));
        grid->Add(m_lists[list], 0, wxEXPAND);
    }
    group->Add(grid, 0, wxALL, 6);
    column->Add(group, 0, wxEXPAND | wxALL, 3);
    SetSizer(column);
}

bool COptionsDisplayDitherDlg::OnInitDialog() {
    // The template's load finds the lists empty; they are filled for the depth, then loaded again.
    COptionsDlgTemplate::OnInitDialog();
    const int depth = GetScreenColorDepth();
    for (int list = 0; list < kDitherListCount; ++list) {
        for (UINT id : DitherListEntries(depth, list))
            m_lists[list]->Append(LoadResourceString(nullptr, id).substr(0, kEntryChars - 1));
        // The selection set here survives the LoadOptions call below, which returns before
        // touching disabled lists.
        if (!DitherListsEnabled(depth)) {
            m_lists[list]->SetSelection(0);
            m_lists[list]->Enable(false);
        }
    }
    LoadOptions();
    return true;
}

void COptionsDisplayDitherDlg::LoadOptions() {
    const CDitherPageValues::Entries entries = m_values.Load(*GetOptions(), GetScreenColorDepth());
    if (!DitherListsEnabled(m_values.LoadedDepth())) return;
    for (int list = 0; list < kDitherListCount; ++list) {
        const int entry = entries[size_t(list)];
        // A stored position outside the list leaves it blank: with three entries, 0 to 2 are
        // selected and 3 or -1 becomes wxNOT_FOUND.
        m_lists[list]->SetSelection(entry >= 0 && unsigned(entry) < m_lists[list]->GetCount() ? entry : wxNOT_FOUND);
    }
}

void COptionsDisplayDitherDlg::SaveOptions() {
    CDitherPageValues::Entries entries{};
    // A blank list yields wxNOT_FOUND, which is -1, and it goes to Save as it is.
    for (int list = 0; list < kDitherListCount; ++list) entries[size_t(list)] = m_lists[list]->GetSelection();
    if (m_values.Save(*GetOptions(), GetScreenColorDepth(), entries)) SetModified(1);
}

void COptionsDisplayDitherDlg::RestoreDefaults() {
    const int entry = DitherDefaultEntry(GetScreenColorDepth());
    // A negative entry means the depth has no default, and the lists keep their selections.
    if (entry < 0) return;
    for (wxChoice* list : m_lists)
        if (unsigned(entry) < list->GetCount()) list->SetSelection(entry);
}

void COptionsDisplayDitherDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeDither); }
