#include "BrowserTreesUI/CategoryTreeChooserDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "AppInterface/ILumvueApp.h"
#include "Browser/IBrowser.h"
#include "BrowserTreesUI/BaseCategoryTreeCtrl.h"
#include "Foundation/ResourceModule.h"

namespace {
std::wstring Text(int id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, unsigned(id), fallback); }
}  // namespace

CCategoryTreeChooserDlg::CCategoryTreeChooserDlg(IBrowser* frame, wxWindow* parent, std::shared_ptr<CCategoryTree> tree)
    : wxDialog(parent, kTemplateID, Text(kTemplateID, L"Choose Category"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_frame(frame), m_categories(std::move(tree)) {
    if (!m_categories)
        if (ILumvueApp* app = GetLumvueApp(); app && frame && frame->GetDataManager()) {
            // The pane's tree when it has one; a dialog opened before the pane builds its own.
            m_categories = app->GetCategoryTree(frame->GetDataManager(), false);
            if (!m_categories) m_categories = app->GetCategoryTree(frame->GetDataManager(), true);
        }

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, kPromptTextID, Text(kPromptTextID, L"Choose the category to add:")), 0,
               wxLEFT | wxRIGHT | wxTOP, 15);
    // The categories head alone; a click on a category selects it, as the native tree would.
    m_tree = new CBaseCategoryTreeCtrl(this, frame, m_categories, nullptr,
                                       CBaseCategoryTreeCtrl::kCategoriesHead | CBaseCategoryTreeCtrl::kClickSelects,
                                       kTreeID, wxDefaultPosition, wxSize(300, 340));
    m_tree->BuildTree();
    for (TreeItem top = m_tree->GetRootItem(); top; top = m_tree->GetNextSiblingItem(top)) m_tree->ExpandAll(top);
    sizer->Add(m_tree, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 15);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    if (wxWindow* ok = FindWindow(wxID_OK)) ok->Enable(false);
    // Whatever changed the selection (a click, a key, the program), OK follows it.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanTake()); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        if (!CanTake()) return;
        m_chosen = m_tree->GetSelectedCategory();
        event.Skip();
    }, wxID_OK);
    m_tree->SetFocus();
}

CCategoryTreeChooserDlg::~CCategoryTreeChooserDlg() {
    // The window goes before the tree it shows.
    delete m_tree;
    m_tree = nullptr;
}

bool CCategoryTreeChooserDlg::CanTake() const {
    const TreeItem caret = m_tree ? m_tree->GetCaretItem() : TreeItem();
    return caret.IsOk() && m_tree->IsItemSelected(caret) && !m_tree->IsFullRowItem(caret) &&
           m_tree->GetSelectedCategory() != nullptr;
}
