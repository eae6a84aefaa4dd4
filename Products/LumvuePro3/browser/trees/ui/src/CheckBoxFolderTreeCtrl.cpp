#include "BrowserTreesUI/CheckBoxFolderTreeCtrl.h"

#include <wx/dcmemory.h>
#include <wx/renderer.h>

#include "Data/DirEntry.h"

namespace {
constexpr int kBoxSize = 16;
}  // namespace

CCheckBoxFolderTreeCtrl::CCheckBoxFolderTreeCtrl(wxWindow* parent, IBrowser* frame, CDirEntryTree* model,
                                                 wxWindow* companion, int styleFlags, int checkedIndex,
                                                 int uncheckedIndex, wxWindowID id, const wxPoint& pos,
                                                 const wxSize& size)
    : CBaseFolderTreeCtrl(parent, frame, model, companion, styleFlags, id, pos, size),
      m_checked(checkedIndex), m_unchecked(uncheckedIndex) {
    // Double clicks open nothing here.
    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [](wxDataViewEvent&) {});
}

CCheckBoxFolderTreeCtrl::~CCheckBoxFolderTreeCtrl() {
    SetStateImageList(nullptr);
}

void CCheckBoxFolderTreeCtrl::InitStateImages() {
    // The boxes are the theme's own check boxes, drawn once at every index the derived tree
    // may use: unticked below the checked index, ticked at it.
    const int count = std::max(m_checked, m_unchecked) + 1;
    m_stateImages = std::make_unique<wxImageList>(kBoxSize, kBoxSize, true, count);
    for (int i = 0; i < count; ++i) {
        wxBitmap bitmap(kBoxSize, kBoxSize, 32);
        bitmap.UseAlpha();
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(GetBackgroundColour()));
            dc.Clear();
            if (i == m_checked || i == m_unchecked)
                wxRendererNative::Get().DrawCheckBox(this, dc, wxRect(1, 1, kBoxSize - 2, kBoxSize - 2),
                                                     i == m_checked ? int(wxCONTROL_CHECKED) : 0);
        }
        m_stateImages->Add(bitmap);
    }
    SetStateImageList(m_stateImages.get());
}

bool CCheckBoxFolderTreeCtrl::IsItemChecked(const TreeItem& item) const {
    return item && int((GetItemState(item, kTreeStateImageMask) & kTreeStateImageMask) >> 12) == m_checked;
}

CCheckBoxFolderTreeCtrl::CStateStorage* CCheckBoxFolderTreeCtrl::FindStateStorage(const DirEntryRefCountPtr& entry) const {
    if (!entry) return nullptr;
    const auto it = m_records.find(entry->GetUniqueID());
    return it == m_records.end() ? nullptr : it->second.get();
}

void CCheckBoxFolderTreeCtrl::AddStateStorage(const TreeItem& item, const DirEntryRefCountPtr& entry, unsigned bits) {
    if (!entry) return;
    std::unique_ptr<CStateStorage> record = CreateStateStorage(item);
    if (!record) return;
    record->SetState(bits);
    m_records[entry->GetUniqueID()] = std::move(record);
}

unsigned CCheckBoxFolderTreeCtrl::GetInitialItemState(CDirEntryTreeNode* node, const DirEntryRefCountPtr& entry) {
    if (IsExcludedFolder(entry)) return 0;
    if (const CStateStorage* record = FindStateStorage(entry)) return record->GetState();
    // The nearest ancestor with a record gives its state.
    for (CDirEntryTreeNode* up = node ? node->Parent() : nullptr; up; up = up->Parent())
        if (const CStateStorage* record = FindStateStorage(GetModel()->GetDirEntry(up))) return record->GetState();
    return UncheckedBits();
}

void CCheckBoxFolderTreeCtrl::SetItemCheckState(const TreeItem& item, unsigned bits) {
    if (!item) return;
    const DirEntryRefCountPtr entry = GetItemDirEntry(item);
    if (CStateStorage* record = FindStateStorage(entry))
        record->SetState(bits);
    else
        AddStateStorage(item, entry, bits);
    SetItemState(item, bits, kTreeStateImageMask);
    for (TreeItem child = GetChildItem(item); child; child = GetNextSiblingItem(child))
        if (!IsExcludedFolder(GetItemDirEntry(child))) SetItemCheckState(child, bits);
}

bool CCheckBoxFolderTreeCtrl::OnLeftPress(const wxPoint& point, const wxMouseEvent&) {
    unsigned flags = 0;
    const TreeItem item = HitTest(point, &flags);
    if (item && (flags & kTreeHitOnStateIcon) && (GetItemState(item, kTreeStateImageMask) & kTreeStateImageMask))
        SetItemCheckState(item, IsItemChecked(item) ? UncheckedBits() : CheckedBits());
    // The expander is the toolkit's; every other press selects nothing.
    return !(flags & kTreeHitOnButton);
}
