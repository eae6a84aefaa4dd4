#include "BrowserTreesUI/FolderTreeCtrl.h"

#include "Browser/IBrowser.h"
#include "BrowserTrees/FolderTree.h"

CFolderTreeCtrl::CFolderTreeCtrl(wxWindow* parent, IBrowser* frame, CDirEntryTree* model, wxWindow* companion,
                                 wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CBaseFolderTreeCtrl(parent, frame, model, companion, kTopDesktop | kTopFavorites | kTopOfflineMedia, id, pos,
                          size),
      m_browseTimer(this, kBrowseTimerID) {
    Bind(wxEVT_TIMER, &CFolderTreeCtrl::OnBrowseTimer, this, kBrowseTimerID);
}

CFolderTreeCtrl::~CFolderTreeCtrl() { m_browseTimer.Stop(); }

void CFolderTreeCtrl::ShowFolder(const DirEntryRefCountPtr& folder) {
    auto* folders = dynamic_cast<CFolderTree*>(GetModel());
    if (!folder || !folders) return;
    m_listedPath = folder->GetPath();
    CDirRefTable items;
    items.Add(folder);
    folders->OnFoldersUpdated(items, 0, 0, 1);
}

bool CFolderTreeCtrl::IsListed(const TreeItem& item) const {
    const DirEntryRefCountPtr entry = GetItemDirEntry(item);
    return entry && !m_listedPath.empty() && entry->GetPath() == m_listedPath;
}

bool CFolderTreeCtrl::OnItemClicked(const TreeItem& item) {
    m_clicked = CBaseFolderTreeCtrl::OnItemClicked(item);
    return m_clicked;
}

bool CFolderTreeCtrl::OnLeftPress(const wxPoint& point, const wxMouseEvent& event) {
    m_clicked = false;
    const bool handled = CBaseFolderTreeCtrl::OnLeftPress(point, event);
    if (m_clicked) {
        m_clicked = false;
        Browse();
    }
    return handled;
}

void CFolderTreeCtrl::OnCaretChanged(const TreeItem& item) {
    CBaseFolderTreeCtrl::OnCaretChanged(item);
    // Back on the listed folder (or the click's own caret move): nothing to wait for.
    if (IsListed(item))
        m_browseTimer.Stop();
    else
        m_browseTimer.StartOnce(kKeyboardRestMs);
}

void CFolderTreeCtrl::OnBrowseTimer(wxTimerEvent&) { Browse(); }

void CFolderTreeCtrl::Browse() {
    m_browseTimer.Stop();
    if (const DirEntryRefCountPtr entry = GetItemDirEntry(GetCaretItem())) m_listedPath = entry->GetPath();
    BrowseSelection();
}
