/*
 * Builds the modal dialogs in which a user picks metadata fields, either by ticking or selecting
 * leaves in a tree or by moving fields from a tree into an ordered list. A model object holds the
 * state, and the tree items carry raw PickerNode pointers into it, so the model has to stay alive
 * while its items are in use. The list dialogs work in a cycle: a command changes the model, then
 * ShowModel refills both panes from it. Choices are stored only when the user accepts, before the
 * dialog closes.
 */
#include "PropertiesUI/PropertyPickers.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <functional>

#include "ControlsUI/ResourceImages.h"
#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataUtility.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"

namespace {

constexpr int kStateImageSize = 16;
constexpr UINT kStateBitmapID = 518;
constexpr UINT kPromptID = 3776;
constexpr UINT kMultipleTitle = 1376, kMultiplePrompt = 1375;
constexpr UINT kSingleTitle = 1377, kSinglePrompt = 1378;
constexpr UINT kCatalogGroupName = 17063;

// Falls back to the built-in text when the resource is missing or empty, so captions still appear
// without the string table.
wxString Str(UINT id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? wxString(fallback) : wxString(text);
}

// The state images: 0 and 1 empty, 2 a checked box, 3 an unchecked one. The bundle's strip is
// used when it has them; otherwise the theme draws the boxes.
wxImageList* MakeStateImages(wxWindow* window) {
    // The caller takes ownership of the list; the tree keeps it in m_states.
    auto* images = new wxImageList(kStateImageSize, kStateImageSize, true, 4);
    const wxColour white(255, 255, 255);
    const wxBitmap strip = LoadResourceBitmap(nullptr, kStateBitmapID, &white);
    // Four 16 pixel images must fit side by side, so the strip is used only from 64 by 16 pixels
    // upwards. A single Add call splits it into the images and makes white transparent.
    if (strip.IsOk() && strip.GetWidth() >= 4 * kStateImageSize && strip.GetHeight() >= kStateImageSize) {
        images->Add(strip, white);
        return images;
    }
    // One entry per image index. -1 leaves the image blank, while 0 is a real flag value that
    // draws a box without a tick, which is why the test below is f >= 0 and not f != 0.
    const int flags[] = {-1, -1, wxCONTROL_CHECKED, 0};
    for (int f : flags) {
        wxBitmap bitmap(kStateImageSize, kStateImageSize);
        {
            // The inner block ends the DC's life before Add is called, because a bitmap must not
            // still be selected into a DC when the image list takes it.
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
    EnableSelectionVeto();
    Bind(wxEVT_CHAR_HOOK, &CMultiplePropertyPickerDialogTree::OnCharHook, this);
}

// The control only borrows the image list, which m_states frees. Detaching it here keeps the base
// class from holding a dead list while it is torn down after the members.
CMultiplePropertyPickerDialogTree::~CMultiplePropertyPickerDialogTree() { SetStateImageList(nullptr); }

// Call this before Populate: it resets the checked count to zero, and items filled in earlier
// would no longer match the count.
void CMultiplePropertyPickerDialogTree::Initialize(IMultiplePropertyPickerController* controller) {
    m_checkedCount = 0;
    m_states.reset(MakeStateImages(this));
    SetStateImageList(m_states.get());
    const int textHeight = GetCharHeight();
    // The row height is only ever raised, so that a large font is not cut off; a row that is
    // already tall enough keeps its height.
    if (GetItemHeight() < textHeight) SetItemHeight(textHeight);
    m_controller = controller;
}

// Replaces the whole content with the model's nodes. The model is kept by pointer and must outlive
// the items. The count is taken from the model and not from zero, since nodes may already be
// checked when they are shown.
void CMultiplePropertyPickerDialogTree::Populate(CPickerTree& model) {
    m_model = &model;
    SetRedraw(false);
    DeleteAllItems();
    m_checkedCount = model.GetCheckedCount();
    AddItems(model.GetRoot(), {});
    SetRedraw(true);
}

// Inserts the children of a node below parent and recurses, so items end up in the model's order.
// An empty parent puts them at the top level, and the model's root itself gets no item.
void CMultiplePropertyPickerDialogTree::AddItems(PickerNode* node, const TreeItem& parent) {
    for (const auto& child : node->children) {
        TreeItemSpec spec;
        spec.text = child->text;
        spec.data = reinterpret_cast<uintptr_t>(child.get());
        const TreeItem item = InsertItem(spec, parent);
        // The state image index is stored from bit 12 of the item state upwards, hence the shift.
        // Nodes without a check box are left without a state image.
        if (child->hasCheckBox)
            SetItemState(item, unsigned(child->checked ? kChecked : kUnchecked) << 12, kTreeStateImageMask);
        AddItems(child.get(), item);
    }
}

PickerNode* CMultiplePropertyPickerDialogTree::NodeOf(const TreeItem& item) const {
    return item ? reinterpret_cast<PickerNode*>(GetItemData(item)) : nullptr;
}

// Walks the whole tree until the node turns up, so the cost grows with the number of items. The
// result is an empty item when the node is not shown.
TreeItem CMultiplePropertyPickerDialogTree::ItemOf(const PickerNode* node) const {
    for (TreeItem item = GetRootItem(); item; item = GetNextItem(item))
        if (NodeOf(item) == node) return item;
    return {};
}

// Steps through the tree in display order, whether or not groups are expanded: first child, else
// next sibling, else the next sibling of the nearest ancestor that has one. With group A holding
// a1 and a2, followed by group B, the order is A, a1, a2, B. After the last item the result is
// empty, which ends the loops built on this.
TreeItem CMultiplePropertyPickerDialogTree::GetNextItem(const TreeItem& item) const {
    if (!item) return {};
    if (const TreeItem child = GetChildItem(item)) return child;
    for (TreeItem up = item; up; up = GetParentItem(up))
        if (const TreeItem next = GetNextSiblingItem(up)) return next;
    return {};
}

// Reads the state image back from the control, not from the node, by undoing the shift that was
// used to store it.
bool CMultiplePropertyPickerDialogTree::IsChecked(const TreeItem& item) const {
    return ((GetItemState(item, kTreeStateImageMask) & kTreeStateImageMask) >> 12) == unsigned(kChecked);
}

// GetNextCheckedItem starts after the item it is given, so the first item needs its own test here.
// An empty tree returns the empty item.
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

// Appends to the vector without clearing it, so the caller decides whether to start empty.
void CMultiplePropertyPickerDialogTree::GetCheckedItems(std::vector<TreeItem>& items) const {
    for (TreeItem item = GetFirstCheckedItem(); item; item = GetNextCheckedItem(item)) items.push_back(item);
}

// Flips one check box and keeps four things in step: the node, the state image, the running count
// and the controller. Returns false and changes nothing for an empty item or a node without a
// check box.
bool CMultiplePropertyPickerDialogTree::ToggleItem(const TreeItem& item) {
    PickerNode* node = NodeOf(item);
    if (!node || !node->hasCheckBox) return false;
    if (m_model) m_model->Toggle(node);
    else node->checked = !node->checked;
    // The new state comes from the item's image, which still shows the old one at this point.
    // Reading it after SetItemState would give the opposite answer and move the count the wrong
    // way.
    const bool checked = !IsChecked(item);
    SetItemState(item, unsigned(checked ? kChecked : kUnchecked) << 12, kTreeStateImageMask);
    m_checkedCount += checked ? 1 : -1;
    test_events::Event("field picker checked")
        .Add("field", win::WideToUtf8(node->text))
        .Add("checked", checked)
        .Add("count", m_checkedCount);
    // The controller learns only whether anything is checked. Going from one checked field to none
    // passes false, which lets the dialog disable OK.
    if (m_controller) m_controller->OnCheckedItemsChanged(m_checkedCount > 0);
    return true;
}

// Only a hit on the check box image toggles; a hit on the label or the expander just gives the
// tree the focus.
bool CMultiplePropertyPickerDialogTree::OnLeftPress(const wxPoint& point, const wxMouseEvent&) {
    unsigned flags = 0;
    const TreeItem item = HitTest(point, &flags);
    SetFocus();
    if (item && (flags & kTreeHitOnStateIcon)) ToggleItem(item);
    return true;  // a click elsewhere neither selects nor toggles
}

void CMultiplePropertyPickerDialogTree::OnCaretChanged(const TreeItem& item) {
    // The test avoids the text conversion when events are off. The caret may be an empty item, in
    // which case the field is reported as an empty string.
    if (test_events::Enabled()) {
        const PickerNode* node = NodeOf(item);
        test_events::Event("field picker caret")
            .Add("field", node ? win::WideToUtf8(node->text) : std::string())
            .Add("group", ItemHasChildren(item));
    }
    if (m_controller) m_controller->OnTreeSelectionChanged(item);
}

// Space toggles the caret item if the controller allows it, and the key is then consumed. In other
// cases, a missing controller included, the event is skipped so that normal key handling goes on.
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
    // With hideGroup set, the model is given the group's name as loaded from the resources;
    // otherwise it is given an empty name.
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
    // The button exists only once CreateSeparatedButtonSizer has run, so the lookup has to come
    // after the layout. OnCheckedItemsChanged relies on this pointer.
    m_ok = static_cast<wxButton*>(FindWindow(wxID_OK));
    m_ok->Disable();  // nothing is checked yet
    // A titleID of 0 keeps the default title that was passed to the base class.
    if (titleID) SetTitle(LoadResourceString(nullptr, titleID));
    Bind(wxEVT_BUTTON, &CMultiplePropertyPickerDialog::OnOK, this, wxID_OK);
    CentreOnParent();
}

CMultiplePropertyPickerDialog::~CMultiplePropertyPickerDialog() = default;

void CMultiplePropertyPickerDialog::OnCheckedItemsChanged(bool anyChecked) { m_ok->Enable(anyChecked); }

// Groups are refused, so the space key acts on leaves only.
bool CMultiplePropertyPickerDialog::CanCheckItem(const TreeItem& item) { return !m_tree->ItemHasChildren(item); }

// Copies the result out of the model first; skipping the event then lets wxDialog close with
// wxID_OK. Cancel does not come through here and leaves the result members as they were.
void CMultiplePropertyPickerDialog::OnOK(wxCommandEvent& event) {
    m_model->GetResult(m_resultGroups, m_resultFields);
    event.Skip();
}

// ---- CSinglePropertyPickerDialog ----

class CSinglePropertyPickerDialog::Tree : public CTreeCtrl {
public:
    Tree(CSinglePropertyPickerDialog* owner, const wxSize& size)
        : CTreeCtrl(owner, kTreeID, wxDefaultPosition, size, wxBORDER_THEME), m_owner(owner) {
        // Activating a leaf accepts the dialog at once, but only if StoreChoice succeeds;
        // otherwise the dialog stays open.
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
    // Each caret move re-evaluates OK, since the caret item is the choice in this dialog.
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
    // A std::function is used because the lambda calls itself: it captures its own variable by
    // reference, which a lambda held in a plain auto variable could not do. Each child's subtree
    // goes under the item just inserted for it.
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
    // The return value is not needed here, because RefreshOk keeps the button enabled only while
    // the caret is on an item without children.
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

// Turns the caret item back into its node and lets the model fill in the group and field. Without
// a caret item, Choose is called with null.
bool CSinglePropertyPickerDialog::StoreChoice() {
    const TreeItem caret = m_tree->GetCaretItem();
    const auto* node = caret ? reinterpret_cast<const PickerNode*>(m_tree->GetItemData(caret)) : nullptr;
    return CMultiplePickerModel::Choose(node, m_resultGroup, m_resultField);
}

// ---- CPropertyPickerListCtrl ----

CPropertyPickerListCtrl::CPropertyPickerListCtrl(wxWindow* parent, wxWindowID id,
                                                 IMultiplePropertyPickerController* controller, long style)
    : wxListCtrl(parent, id, wxDefaultPosition, parent->FromDIP(wxSize(260, 360)),
                 wxLC_REPORT | wxBORDER_THEME | style),
      m_controller(controller) {
    // The event is skipped first so that the list keeps its own key handling, such as moving with
    // the arrows, next to the Delete command.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        event.Skip();
        if (event.GetKeyCode() == WXK_DELETE && m_controller) m_controller->RemoveSelectedItems();
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
        event.Skip();
        // GetFirstSelected gives -1 when no row is selected, so RemoveItem can be called with -1.
        if (m_controller) m_controller->RemoveItem(GetFirstSelected());
    });
    // One handler serves select, deselect and focus events. Events that name no row are dropped.
    // The controller reads the whole selection itself, so no row number is passed on.
    auto changed = [this](wxListEvent& event) {
        event.Skip();
        if (event.GetIndex() != -1 && m_controller) m_controller->OnListSelectionChanged();
    };
    Bind(wxEVT_LIST_ITEM_SELECTED, changed);
    Bind(wxEVT_LIST_ITEM_DESELECTED, changed);
    Bind(wxEVT_LIST_ITEM_FOCUSED, changed);
}

int CPropertyPickerListCtrl::GetFirstSelected() const {
    // Starting from -1 makes the search include row 0.
    return int(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

// ---- CFieldListPickerDialog ----

namespace {
constexpr UINT kPickerTitle = 1383, kTreeCaption = 1384, kListCaption = 1385, kColumnCaption = 252;
constexpr UINT kTreeCaptionID = 3011, kListCaptionID = 3012;
}  // namespace

// Creates just the two panes. The derived class has to call Build from its own constructor once
// its model exists, because Build shows the model straight away. A makeList function can supply a
// different list control.
CFieldListPickerDialog::CFieldListPickerDialog(wxWindow* parent, int templateID, const wxString& title,
                                               bool editLabels, const MakeList& makeList)
    : wxDialog(parent, templateID, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    m_tree = new CMultiplePropertyPickerDialogTree(this, kTreeID, FromDIP(wxSize(260, 360)));
    m_list = makeList ? makeList(this)
                      : new CPropertyPickerListCtrl(this, kListID, this, editLabels ? wxLC_EDIT_LABELS : wxLC_NO_HEADER);
}

// Finishes the dialog: fills in the layout, connects the commands and shows the model. The model
// is kept by pointer and stays owned by the derived class. extraButtons may be null; otherwise its
// buttons go below the standard ones.
void CFieldListPickerDialog::Build(CFieldListPicker& model, wxSizer* extraButtons) {
    m_model = &model;
    // Report mode shows item text in columns, so the column has to exist before ShowModel inserts
    // rows.
    m_list->AppendColumn(Str(kColumnCaption, L"Property"), wxLIST_FORMAT_LEFT, m_list->GetClientSize().x);
    m_tree->Initialize(this);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    const struct {
        int id;
        const wchar_t* text;
    } commands[] = {{kAddID, L"&Add >>"}, {kRemoveID, L"<< &Remove"}, {kDefaultsID, L"&Defaults"},
                    {kUpID, L"Move &Up"}, {kDownID, L"Move &Down"}};
    for (const auto& c : commands) buttons->Add(new wxButton(this, c.id, c.text), 0, wxEXPAND | wxBOTTOM, 6);
    if (extraButtons) buttons->Add(extraButtons, 0, wxEXPAND);
    auto column = [this](UINT captionID, UINT textID, const wchar_t* fallback, wxWindow* pane) {
        auto* s = new wxBoxSizer(wxVERTICAL);
        s->Add(new wxStaticText(this, int(captionID), Str(textID, fallback)), 0, wxBOTTOM, 4);
        s->Add(pane, 1, wxEXPAND);
        return s;
    };
    auto* panes = new wxBoxSizer(wxHORIZONTAL);
    panes->Add(column(kTreeCaptionID, kTreeCaption, L"Available fields:", m_tree), 1, wxEXPAND | wxRIGHT, 8);
    panes->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    panes->Add(column(kListCaptionID, kListCaption, L"Chosen fields:", m_list), 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panes, 1, wxEXPAND | wxALL, 8);
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Act(&CFieldListPicker::Add); }, kAddID);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelectedItems(); }, kRemoveID);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Act(&CFieldListPicker::Up); }, kUpID);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Act(&CFieldListPicker::Down); }, kDownID);
    // What the defaults are differs per dialog, so OnDefaults changes the model and the refresh is
    // done here for all of them.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        OnDefaults();
        ShowModel();
    }, kDefaultsID);
    ShowModel();
    CentreOnParent();
}

// Runs one model command and redraws. Taking a pointer to member lets the buttons share this path,
// so that no command forgets the refresh.
void CFieldListPickerDialog::Act(void (CFieldListPicker::*action)()) {
    (m_model->*action)();
    ShowModel();
}

void CFieldListPickerDialog::ShowModel() {
    // Filling the list raises selection events, and OnListSelectionChanged would copy the
    // half-filled list into the model. With rows A and B both selected, selecting A would fire
    // while B is not yet inserted, and B would lose its flag.
    m_syncing = true;
    // Groups open before stay open where they still exist.
    std::vector<const PickerNode*> open;
    for (TreeItem item = m_tree->GetRootItem(); item; item = m_tree->GetNextItem(item))
        if (m_tree->IsItemExpanded(item)) open.push_back(m_tree->NodeOf(item));
    // Populate deletes the items, so the open groups are remembered by node pointer and not by
    // item. The old pointers are only compared, never followed, and a node that is gone simply
    // finds no match.
    m_tree->Populate(m_model->Tree());
    for (TreeItem item = m_tree->GetRootItem(); item; item = m_tree->GetNextItem(item))
        if (std::find(open.begin(), open.end(), m_tree->NodeOf(item)) != open.end()) m_tree->Expand(item);
    m_list->DeleteAllItems();
    for (int i = 0; i < m_model->GetRowCount(); ++i) {
        const PickerNode& row = *m_model->Rows()[size_t(i)];
        m_list->InsertItem(i, row.rowText);
        if (row.selected) m_list->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    OnRowsShown();
    m_syncing = false;
    RefreshButtons();
}

void CFieldListPickerDialog::RefreshButtons() {
    const CFieldListPicker::Buttons b = m_model->GetButtons();
    GetButton(kAddID)->Enable(b.add);
    GetButton(kRemoveID)->Enable(b.remove);
    GetButton(kUpID)->Enable(b.up);
    GetButton(kDownID)->Enable(b.down);
}

// Copies the selection of each row into the model by index, which requires list and model to hold
// the same rows in the same order. The buttons then follow the new selection.
void CFieldListPickerDialog::OnListSelectionChanged() {
    if (m_syncing) return;
    for (int i = 0; i < m_model->GetRowCount(); ++i)
        m_model->SetSelected(i, m_list->GetItemState(i, wxLIST_STATE_SELECTED) != 0);
    RefreshButtons();
}

void CFieldListPickerDialog::RemoveSelectedItems() { Act(&CFieldListPicker::RemoveSelectedItems); }

// Returns false and leaves the list alone when the model does not remove the row.
bool CFieldListPickerDialog::RemoveItem(int row) {
    if (!m_model->RemoveItem(row)) return false;
    CallAfter([this] { ShowModel(); });  // the list is inside its own click handler
    return true;
}

// ---- CPropertyPickerDialog ----

CPropertyPickerDialog::CPropertyPickerDialog(CDataManager* manager, OptionsPtr<CFileListOptions> options,
                                             wxWindow* parent)
    : CFieldListPickerDialog(parent, kTemplateID, Str(kPickerTitle, L"Choose Fields"), false),
      m_options(std::move(options)) {
    std::vector<ColumnInfo> columns;
    std::vector<int> order, widths;
    {
        // The lock is held only while the settings are read, and is released before the dialog is
        // built. If the settings are gone, the vectors stay empty.
        auto lock = m_options.Lock();
        if (CFileListOptions* o = lock.Get()) CColumnPickerModel::Read(*o, columns, order, widths);
    }
    m_columns = std::make_unique<CColumnPickerModel>(*manager->GetMetadataHandler(), columns, order);
    Build(*m_columns);
    Bind(wxEVT_BUTTON, &CPropertyPickerDialog::OnOK, this, wxID_OK);
}

void CPropertyPickerDialog::OnDefaults() { m_columns->Defaults(); }

void CPropertyPickerDialog::OnOK(wxCommandEvent& event) {
    auto lock = m_options.Lock();
    if (CFileListOptions* o = lock.Get()) {
        std::vector<ColumnInfo> columns;
        std::vector<int> order, widths;
        // Columns and widths are read again under this lock, so the new set is built from the
        // settings as they are now and not as they were when the dialog opened. If the settings
        // are gone, nothing is written and the dialog still closes.
        CColumnPickerModel::Read(*o, columns, order, widths);
        CColumnPickerModel::Apply(*o, m_columns->BuildColumns(columns, widths));
    }
    event.Skip();
}

// ---- CGenericPropertyPickerDialog ----

CGenericPropertyPickerDialog::CGenericPropertyPickerDialog(CDataManager* manager, const std::vector<int32_t>& current,
                                                           wxWindow* parent, const std::vector<int32_t>* defaults,
                                                           bool showDefaults)
    : CFieldListPickerDialog(parent, kTemplateID, Str(kPickerTitle, L"Choose Fields"), false),
      m_hasDefaults(defaults != nullptr), m_tags(current) {
    if (defaults) m_defaults = *defaults;
    m_ordered = std::make_unique<COrderedPickerModel>(*manager->GetMetadataHandler(), current);
    Build(*m_ordered);
    GetButton(kDefaultsID)->Show(showDefaults);
    // Hiding the button does not move its neighbours; the sizers have to run again to close the
    // gap.
    Layout();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        m_tags = m_ordered->GetSelectedTags();
        event.Skip();
    }, wxID_OK);
}

void CGenericPropertyPickerDialog::OnDefaults() {
    if (m_hasDefaults) m_ordered->Defaults(m_defaults);
    else while (m_ordered->GetRowCount() > 0) m_ordered->RemoveItem(0);
}

// ---- CCustomPropsPickerDlg ----

namespace {
constexpr int kLayoutTemplateID = 10547;
}  // namespace

CChooseGroupTitleDlg::CChooseGroupTitleDlg(wxWindow* parent) : wxTextEntryDialog(parent, L"Title:", L"Add Title") {
    SetId(kTemplateID);
}

CCustomPropsPickerDlg::CCustomPropsPickerDlg(CDataManager* manager, OptionsPtr<CGenericOptions> options,
                                             wxWindow* parent)
    : CFieldListPickerDialog(parent, kLayoutTemplateID, Str(kPickerTitle, L"Choose Fields"), true),
      m_options(std::move(options)) {
    CPropertyPaneInfoTable layout;  // shares the settings' entries
    {
        auto lock = m_options.Lock();
        if (CGenericOptions* o = lock.Get()) o->GetPropertyPaneInfo(layout);
        // The model is created while the lock is held, because the entries in layout are shared
        // with the settings.
        m_layout = std::make_unique<CCustomLayoutModel>(*manager->GetMetadataHandler(), layout);
    }
    auto* extra = new wxBoxSizer(wxVERTICAL);
    extra->Add(new wxButton(this, kAddTitleID, L"Add &Title..."), 0, wxEXPAND);
    Build(*m_layout, extra);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CChooseGroupTitleDlg ask(this);
        // The panes are refreshed only if the title was confirmed and the model accepted it.
        if (ask.ShowModal() == wxID_OK && m_layout->AddTitle(ask.GetTitleText())) ShowModel();
    }, kAddTitleID);
    // Vetoing here stops the edit box from opening on rows the model does not let the user rename.
    m_list->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, [this](wxListEvent& event) {
        if (!m_layout->CanEditRow(int(event.GetIndex()))) event.Veto();
    });
    m_list->Bind(wxEVT_LIST_END_LABEL_EDIT, [this](wxListEvent& event) {
        // The list control shows the new label itself, so only the model is told and no refill is
        // needed.
        if (!event.IsEditCancelled()) m_layout->RenameTitle(int(event.GetIndex()), event.GetLabel().ToStdWstring());
    });
    Bind(wxEVT_BUTTON, &CCustomPropsPickerDlg::OnOK, this, wxID_OK);
}

void CCustomPropsPickerDlg::OnDefaults() { m_layout->Defaults(); }

// Adds the title styling to the normal button update. ShowModel deletes and reinserts the rows,
// which drops fonts and colours, so they are set again here after each refill.
void CCustomPropsPickerDlg::RefreshButtons() {
    CFieldListPickerDialog::RefreshButtons();
    if (!m_list) return;
    for (int i = 0; i < m_layout->GetRowCount(); ++i)
        if (m_layout->Rows()[size_t(i)]->isTitle) {
            wxFont bold = m_list->GetFont().Bold();
            m_list->SetItemFont(i, bold);
            m_list->SetItemTextColour(i, wxColour(0, 0, 200));
        }
}

void CCustomPropsPickerDlg::OnOK(wxCommandEvent& event) {
    CPropertyPaneInfoTable out;  // handed over to the settings
    // The layout is built before the lock is taken, which keeps the time under the lock short.
    m_layout->BuildLayout(out);
    auto lock = m_options.Lock();
    if (CGenericOptions* o = lock.Get()) o->SetPropertyPaneInfo(out);
    event.Skip();
}

// Asks for fields and returns them as condition tokens. The result is false without a manager or
// handler, or when the user cancels, and tokens then keeps its old content.
bool PickMetadataFieldTokens(CDataManager* manager, wxWindow* parent, std::wstring& tokens) {
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    if (!handler) return false;
    CMultiplePropertyPickerDialog picker(manager, parent);
    if (picker.ShowModal() != wxID_OK) return false;
    tokens.clear();
    CMetadataUtility::FormatMetadataConditionList(tokens, *handler, picker.m_resultGroups, picker.m_resultFields);
    return true;
}
