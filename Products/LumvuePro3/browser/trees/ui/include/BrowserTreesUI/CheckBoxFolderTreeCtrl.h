// A folder tree whose rows carry check boxes instead of a selection. A tick given to a folder
// spreads to every shown descendant; folders that appear later take the state of their nearest
// ancestor with a record. Each folder whose state was set keeps a record, made by the derived
// tree, so it can keep more than the state.
#pragma once

#include <wx/imaglist.h>

#include <memory>
#include <unordered_map>

#include "BrowserTreesUI/BaseFolderTreeCtrl.h"

class CCheckBoxFolderTreeCtrl : public CBaseFolderTreeCtrl {
public:
    // The record of one folder: its state bits (state image index << 12).
    class CStateStorage {
    public:
        virtual ~CStateStorage() = default;
        virtual unsigned GetState() const = 0;
        virtual void SetState(unsigned bits) = 0;
    };

    // `checkedIndex` and `uncheckedIndex` are the state images of a ticked and an unticked box.
    CCheckBoxFolderTreeCtrl(wxWindow* parent, IBrowser* frame, CDirEntryTree* model, wxWindow* companion,
                            int styleFlags, int checkedIndex, int uncheckedIndex, wxWindowID id = wxID_ANY,
                            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~CCheckBoxFolderTreeCtrl() override;

    // Gives the tree its check boxes.
    void InitStateImages();
    bool IsItemChecked(const TreeItem& item) const;
    // Sets the state and spreads it to every inserted descendant that is not an excluded folder.
    virtual void SetItemCheckState(const TreeItem& item, unsigned bits);
    // The record of a file item; null when it has none.
    CStateStorage* FindStateStorage(const DirEntryRefCountPtr& entry) const;
    unsigned CheckedBits() const { return unsigned(m_checked) << 12; }
    unsigned UncheckedBits() const { return unsigned(m_unchecked) << 12; }

    bool CanSelectItem(const TreeItem&) const override { return false; }

protected:
    virtual std::unique_ptr<CStateStorage> CreateStateStorage(const TreeItem& item) = 0;
    void AddStateStorage(const TreeItem& item, const DirEntryRefCountPtr& entry, unsigned bits);

    unsigned GetInitialItemState(CDirEntryTreeNode* node, const DirEntryRefCountPtr& entry) override;
    unsigned GetInitialItemStateMask() override { return kTreeStateImageMask; }
    bool OnLeftPress(const wxPoint& point, const wxMouseEvent& event) override;
    bool OnItemClicked(const TreeItem&) override { return false; }

private:
    std::unordered_map<int32_t, std::unique_ptr<CStateStorage>> m_records;  // by the item's unique ID
    int m_checked, m_unchecked;
    std::unique_ptr<wxImageList> m_stateImages;
};
