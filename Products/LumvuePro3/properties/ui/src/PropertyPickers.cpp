#include "PropertiesUI/PropertyPickers.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ControlsUI/ResourceImages.h"
#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Foundation/ResourceModule.h"

namespace {

constexpr int kStateImageSize = 16;
constexpr UINT kStateBitmapID = 518;
constexpr UINT kPromptID = 3776;
constexpr UINT kMultipleTitle = 1376, kMultiplePrompt = 1375;
constexpr UINT kSingleTitle = 1377, kSinglePrompt = 1378;
constexpr UINT kCatalogGroupName = 17063;

wxString Str(UINT id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? wxString(fallback) : wxString(text);
}

// The state images: 0 and 1 empty, 2 a checked box, 3 an unchecked one. The bundle's strip is
// used when it has them; otherwise the theme draws the boxes.
wxImageList* MakeStateImages(wxWindow* window) {
    auto* images = new wxImageList(kStateImageSize, kStateImageSize, true, 4);
    const wxColour white(255, 255, 255);
    const wxBitmap strip = LoadResourceBitmap(nullptr, kStateBitmapID, &white);
    if (strip.IsOk() && strip.GetWidth() >= 4 * kStateImageSize && strip.GetHeight() >= kStateImageSize) {
        images->Add(strip, white);
        return images;
    }
    const int flags[] = {-1, -1, wxCONTROL_CHECKED, 0};
    for (int f : flags) {
        wxBitmap bitmap(kStateImageSize, kStateImageSize);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            if (f >= 0) wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(1, 1, 14, 14), f);
        }
        images->Add(bitmap, white);
    }
    return images;
}

}  // namespace

// ---- CMultiplePropertyPickerDialogTree ----

CMultiplePropertyPickerDialogTree::CMultiplePropertyPickerDialogTree(wxWindow* parent, wxWindowID id,
                                                                     const wxSize& size)
    : CTreeCtrl(parent, id, wxDefaultPosition, size, wxBORDER_THEME) {
    Bind(wxEVT_CHAR_HOOK, &CMultiplePropertyPickerDialogTree::OnCharHook, this);
}

CMultiplePropertyPickerDialogTree::~CMultiplePropertyPickerDialogTree() { SetStateImageList(nullptr); }

void CMultiplePropertyPickerDialogTree::Initialize(IMultiplePropertyPickerController* controller) {
    m_checkedCount = 0;
    m_states.reset(MakeStateImages(this));
    SetStateImageList(m_states.get());
    const int textHeight = GetCharHeight();
    if (GetItemHeight() < textHeight) SetItemHeight(textHeight);
    m_controller = controller;
}

void CMultiplePropertyPickerDialogTree::Populate(CPickerTree& model) {
    m_model = &model;
    SetRedraw(false);
    DeleteAllItems();
    m_checkedCount = model.GetCheckedCount();
    AddItems(model.GetRoot(), {});
    SetRedraw(true);
}

void CMultiplePropertyPickerDialogTree::AddItems(PickerNode* node, const TreeItem& parent) {
    for (const auto& child : node->children) {
        TreeItemSpec spec;
        spec.text = child->text;
        spec.data = reinterpret_cast<uintptr_t>(child.get());
        const TreeItem item = InsertItem(spec, parent);
        if (child->hasCheckBox)
            SetItemState(item, unsigned(child->checked ? kChecked : kUnchecked) << 12, kTreeStateImageMask);
        AddItems(child.get(), item);
    }
}

PickerNode* CMultiplePropertyPickerDialogTree::NodeOf(const TreeItem& item) const {
    return item ? reinterpret_cast<PickerNode*>(GetItemData(item)) : nullptr;
}

TreeItem CMultiplePropertyPickerDialogTree::ItemOf(const PickerNode* node) const {
    for (TreeItem item = GetRootItem(); item; item = GetNextItem(item))
        if (NodeOf(item) == node) return item;
    return {};
}

TreeItem CMultiplePropertyPickerDialogTree::GetNextItem(const TreeItem& item) const {
    if (!item) return {};
    if (const TreeItem child = GetChildItem(item)) return child;
    for (TreeItem up = item; up; up = GetParentItem(up))
        if (const TreeItem next = GetNextSiblingItem(up)) return next;
    return {};
}

bool CMultiplePropertyPickerDialogTree::IsChecked(const TreeItem& item) const {
    return ((GetItemState(item, kTreeStateImageMask) & kTreeStateImageMask) >> 12) == unsigned(kChecked);
}

TreeItem CMultiplePropertyPickerDialogTree::GetFirstCheckedItem() const {
    const TreeItem first = GetRootItem();
    if (!first || IsChecked(first)) return first;
    return GetNextCheckedItem(first);
}

TreeItem CMultiplePropertyPickerDialogTree::GetNextCheckedItem(const TreeItem& item) const {
    for (TreeItem next = GetNextItem(item); next; next = GetNextItem(next))
        if (IsChecked(next)) return next;
    return {};
}

void CMultiplePropertyPickerDialogTree::GetCheckedItems(std::vector<TreeItem>& items) const {
    for (TreeItem item = GetFirstCheckedItem(); item; item = GetNextCheckedItem(item)) items.push_back(item);
}

bool CMultiplePropertyPickerDialogTree::ToggleItem(const TreeItem& item) {
    PickerNode* node = NodeOf(item);
    if (!node || !node->hasCheckBox) return false;
    if (m_model) m_model->Toggle(node);
    else node->checked = !node->checked;
    const bool checked = !IsChecked(item);
    SetItemState(item, unsigned(checked ? kChecked : kUnchecked) << 12, kTreeStateImageMask);
    m_checkedCount += checked ? 1 : -1;
    if (m_controller) m_controller->OnCheckedItemsChanged(m_checkedCount > 0);
    return true;
}

bool CMultiplePropertyPickerDialogTree::OnLeftPress(const wxPoint& point, const wxMouseEvent&) {
    unsigned flags = 0;
    const TreeItem item = HitTest(point, &flags);
    SetFocus();
    if (item && (flags & kTreeHitOnStateIcon)) ToggleItem(item);
    return true;  // a click elsewhere neither selects nor toggles
}

void CMultiplePropertyPickerDialogTree::OnCaretChanged(const TreeItem& item) {
    if (m_controller) m_controller->OnTreeSelectionChanged(item);
}

void CMultiplePropertyPickerDialogTree::OnCharHook(wxKeyEvent& event) {
    const TreeItem caret = GetCaretItem();
    if (event.GetKeyCode() == WXK_SPACE && caret && m_controller && m_controller->CanCheckItem(caret)) {
        ToggleItem(caret);
        return;
    }
    event.Skip();
}

// ---- CMultiplePropertyPickerDialog ----

CMultiplePropertyPickerDialog::CMultiplePropertyPickerDialog(CDataManager* manager, wxWindow* parent, int mask,
                                                             UINT titleID, bool hideGroup)
    : wxDialog(parent, kTemplateID, Str(kMultipleTitle, L"Choose Fields"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    const CMetadataHandler& handler = *manager->GetMetadataHandler();
    m_model = std::make_unique<CMultiplePickerModel>(
        handler, uint32_t(mask), hideGroup ? LoadResourceString(nullptr, kCatalogGroupName) : std::wstring());
    auto* prompt = new wxStaticText(this, kPromptID, Str(kMultiplePrompt, L"Check the fields to use:"));
    m_tree = new CMultiplePropertyPickerDialogTree(this, kTreeID, FromDIP(wxSize(300, 360)));
    m_tree->Initialize(this);
    m_tree->Populate(m_model->Tree());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(prompt, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(m_tree, 1, wxEXPAND | wxALL, 8);
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    m_ok = static_cast<wxButton*>(FindWindow(wxID_OK));
    m_ok->Disable();  // nothing is checked yet
    if (titleID) SetTitle(LoadResourceString(nullptr, titleID));
    Bind(wxEVT_BUTTON, &CMultiplePropertyPickerDialog::OnOK, this, wxID_OK);
    CentreOnParent();
}

CMultiplePropertyPickerDialog::~CMultiplePropertyPickerDialog() = default;

void CMultiplePropertyPickerDialog::OnCheckedItemsChanged(bool anyChecked) { m_ok->Enable(anyChecked); }

bool CMultiplePropertyPickerDialog::CanCheckItem(const TreeItem& item) { return !m_tree->ItemHasChildren(item); }

void CMultiplePropertyPickerDialog::OnOK(wxCommandEvent& event) {
    m_model->GetResult(m_resultGroups, m_resultFields);
    event.Skip();
}

// ---- CSinglePropertyPickerDialog ----

class CSinglePropertyPickerDialog::Tree : public CTreeCtrl {
public:
    Tree(CSinglePropertyPickerDialog* owner, const wxSize& size)
        : CTreeCtrl(owner, kTreeID, wxDefaultPosition, size, wxBORDER_THEME), m_owner(owner) {
        Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent& event) {
            // A double click on a group only expands or collapses it.
            const TreeItem caret = GetCaretItem();
            if (!caret || ItemHasChildren(caret)) {
                event.Skip();
                return;
            }
            if (m_owner->StoreChoice()) m_owner->EndModal(wxID_OK);
        });
    }

protected:
    void OnCaretChanged(const TreeItem&) override { m_owner->RefreshOk(); }

private:
    CSinglePropertyPickerDialog* m_owner;
};

CSinglePropertyPickerDialog::CSinglePropertyPickerDialog(CDataManager* manager, wxWindow* parent, int mask,
                                                         UINT titleID)
    : wxDialog(parent, kTemplateID, Str(kSingleTitle, L"Choose a Field"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    m_model = std::make_unique<CMultiplePickerModel>(*manager->GetMetadataHandler(), uint32_t(mask), std::wstring(),
                                                     true);
    auto* prompt = new wxStaticText(this, kPromptID, Str(kSinglePrompt, L"Select the field to use:"));
    m_tree = new Tree(this, FromDIP(wxSize(300, 360)));
    std::function<void(PickerNode*, const TreeItem&)> add = [&](PickerNode* node, const TreeItem& parent) {
        for (const auto& child : node->children) {
            TreeItemSpec spec;
            spec.text = child->text;
            spec.data = reinterpret_cast<uintptr_t>(child.get());
            add(child.get(), m_tree->InsertItem(spec, parent));
        }
    };
    add(m_model->Tree().GetRoot(), {});
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(prompt, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(m_tree, 1, wxEXPAND | wxALL, 8);
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    m_ok = static_cast<wxButton*>(FindWindow(wxID_OK));
    m_ok->Disable();
    if (titleID) SetTitle(LoadResourceString(nullptr, titleID));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        StoreChoice();
        event.Skip();
    }, wxID_OK);
    CentreOnParent();
}

CSinglePropertyPickerDialog::~CSinglePropertyPickerDialog() = default;

void CSinglePropertyPickerDialog::RefreshOk() {
    const TreeItem caret = m_tree->GetCaretItem();
    m_ok->Enable(caret && !m_tree->ItemHasChildren(caret));
}

bool CSinglePropertyPickerDialog::StoreChoice() {
    const TreeItem caret = m_tree->GetCaretItem();
    const auto* node = caret ? reinterpret_cast<const PickerNode*>(m_tree->GetItemData(caret)) : nullptr;
    return CMultiplePickerModel::Choose(node, m_resultGroup, m_resultField);
}
