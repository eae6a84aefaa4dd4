#include "BrowserTreesUI/FolderTreeBar.h"

#include "Browser/IBrowser.h"
#include "BrowserTrees/FolderTree.h"
#include "BrowserTreesUI/FolderTreeCtrl.h"
#include "BrowserTreesUI/TreeCtrlSelector.h"
#include "Data/DataManager.h"
#include "Data/FolderFactory.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"

CFolderTreeBar::CFolderTreeBar(wxWindow* parent, IBrowser* frame)
    : CLumvueDockingControlBar(parent, "FolderTree"), m_frame(frame) {
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Arrange();
        event.Skip();
    });
}

CFolderTreeBar::~CFolderTreeBar() {
    // The windows go before their model.
    delete m_strip;
    m_strip = nullptr;
    delete m_tree;
    m_tree = nullptr;
}

void CFolderTreeBar::CreateContent() {
    int showArchives = 0, showHidden = 0;
    if (COptions* options = m_frame ? m_frame->GetOptions() : nullptr) {
        if (auto browser = options->GetBrowserOptions(); !!browser) showArchives = browser.Lock()->m_showArchivesInTree;
        if (auto list = options->GetFileListOptions(); !!list) showHidden = list.Lock()->m_showHiddenFiles;
        if (auto tree = options->GetFolderTreeOptions(); !!tree) m_easySelect = tree.Lock()->m_showEasySelect != 0;
    }
    CDataManager* manager = m_frame ? m_frame->GetDataManager() : nullptr;
    const DirEntryRefCountPtr root =
        manager ? manager->GetFolderFactory().GetSpecialEntry(CFolderFactory::kTopRootEntry) : DirEntryRefCountPtr();
    if (!root) return;
    m_model = std::make_unique<CFolderTree>(root, showArchives, 1, showHidden, 0);
    m_strip = new CTreeCtrlSelector(this, wxID_ANY, nullptr, wxPoint(0, 0), wxSize(kStripWidth, -1));
    m_tree = new CFolderTreeCtrl(this, m_frame, m_model.get(), m_strip);
    m_strip->SetTree(m_tree);
    Arrange();
    if (!m_pendingFolder && m_frame) m_frame->GetCurrentFolder(m_pendingFolder);
    if (m_pendingFolder) m_tree->ShowFolder(m_pendingFolder);
    m_pendingFolder = {};
}

void CFolderTreeBar::ShowEasySelect(bool show) {
    m_easySelect = show;
    Arrange();
}

void CFolderTreeBar::ShowFolder(const DirEntryRefCountPtr& folder) {
    if (m_tree)
        m_tree->ShowFolder(folder);
    else
        m_pendingFolder = folder;
}

void CFolderTreeBar::Arrange() {
    if (!m_tree) return;
    const wxSize size = GetClientSize();
    const int left = m_easySelect ? kStripWidth : 0;
    m_strip->Show(m_easySelect);
    m_strip->SetSize(0, 0, kStripWidth, size.y);
    m_tree->SetSize(left, 0, std::max(0, size.x - left), size.y);
}
