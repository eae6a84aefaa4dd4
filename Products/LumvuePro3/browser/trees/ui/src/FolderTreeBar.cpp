/*
 * Hosts the folder tree in a docking bar, with a narrow selector strip at its left, and creates
 * both late. Until CreateContent has run there is no tree, so a folder to show, a saved state, the
 * menu hook and the disc sources are kept in members and applied once the tree exists. Commands
 * and queries are passed on to the tree and answer false, zero or null without it. The bar also
 * observes the frame, so that a changed option shows or hides the strip.
 */
#include "BrowserTreesUI/FolderTreeBar.h"

#include "Browser/IBrowser.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserTrees/FolderTree.h"
#include "BrowserTreesUI/FolderTreeCtrl.h"
#include "BrowserTreesUI/FolderTreeState.h"
#include "Notify/ViewerUpdates.h"
#include "BrowserTreesUI/TreeCtrlSelector.h"
#include "Data/DataManager.h"
#include "Data/FolderFactory.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"

CFolderTreeBar::CFolderTreeBar(wxWindow* parent, IBrowser* frame)
    : CLumvueDockingControlBar(parent, "FolderTree"), m_frame(frame) {
    // Skip lets the docking bar's own size handling run after the children have been placed.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Arrange();
        event.Skip();
    });
    // The content waits for the first showing only when the frame starts in its last folder and
    // has none yet (or has no catalog to list from yet).
    int startInLastDir = 0;
    if (COptions* options = m_frame ? m_frame->GetOptions() : nullptr)
        if (auto browser = options->GetBrowserOptions(); !!browser) startInLastDir = browser.Lock()->m_startInLastDir;
    CViewFilter* filter = m_frame ? m_frame->GetViewFilter() : nullptr;
    const bool noFolder = !filter || filter->GetFolderCount() <= 0;
    // With the option set and no folder in the filter the content waits; with the option off, or
    // one folder already there, it is made now. Without a data manager it waits in either case.
    if (m_frame && m_frame->GetDataManager() && !(noFolder && startInLastDir)) EnsureContent();
}

CFolderTreeBar::~CFolderTreeBar() { DestroyContent(); }

void CFolderTreeBar::DestroyContent() {
    // m_observing is set only where m_frame was tested, so the frame needs no test here. Clearing
    // the flag and the pointers lets this run again without harm.
    if (m_observing) m_frame->RemoveObserver(this);
    m_observing = false;
    // The windows go before their model.
    delete m_strip;
    m_strip = nullptr;
    delete m_tree;
    m_tree = nullptr;
    m_model.reset();
}

// Builds the model first, then the strip and the tree, and applies what was kept while no tree
// existed.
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
    // Without a root entry nothing is built and the kept folder and state stay for a later
    // attempt.
    if (!root) return;
    m_model = std::make_unique<CFolderTree>(root, showArchives, 1, showHidden, 0);
    // The strip comes first because the tree takes it as its companion; it learns of the tree
    // afterwards through SetTree.
    m_strip = new CTreeCtrlSelector(this, wxID_ANY, nullptr, wxPoint(0, 0), wxSize(kStripWidth, -1));
    m_tree = new CFolderTreeCtrl(this, m_frame, m_model.get(), m_strip);
    m_tree->SetMenuHook(m_menuHook);
    if (m_discSources) m_tree->SetDiscCommandSources(*m_discSources);
    m_strip->SetTree(m_tree);
    if (m_frame) m_observing = m_frame->AddObserverRanked(this, kFrameObserverRankFolderTree) != 0;
    Arrange();
    // The saved state goes in before the folder is shown, so the folder is located in the restored
    // tree and has the last word.
    if (m_pendingState) m_pendingState->Restore(*m_tree, *m_model, manager);
    m_pendingState.reset();
    // A folder asked for earlier wins over the one the frame is in.
    if (!m_pendingFolder && m_frame) m_frame->GetCurrentFolder(m_pendingFolder);
    if (m_pendingFolder) m_tree->ShowFolder(m_pendingFolder);
    m_pendingFolder = {};
}

void CFolderTreeBar::SetMenuHook(MenuHook hook) {
    m_menuHook = std::move(hook);
    if (m_tree) m_tree->SetMenuHook(m_menuHook);
}

void CFolderTreeBar::SetDiscCommandSources(DiscCommandSources sources) {
    m_discSources = std::move(sources);
    if (m_tree) m_tree->SetDiscCommandSources(*m_discSources);
}

void CFolderTreeBar::ShowEasySelect(bool show) {
    // Without a tree just the flag changes, and CreateContent reads the option over it when the
    // frame has options.
    m_easySelect = show;
    Arrange();
}

void CFolderTreeBar::ShowFolder(const DirEntryRefCountPtr& folder) {
    // Before the tree exists only the latest folder is kept.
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
    // The strip is sized even while hidden, so it fits at once when shown.
    m_strip->SetSize(0, 0, kStripWidth, size.y);
    // A bar narrower than the strip gives the tree no width instead of a negative one: were the
    // strip 20 wide and the bar 12, max(0, -8) gives 0.
    m_tree->SetSize(left, 0, std::max(0, size.x - left), size.y);
}

// Returns 0 for updates of other kinds and 1 for an options update, even one that changes nothing
// here.
int32_t CFolderTreeBar::Update(Observable*, UpdateType* update) {
    if (!update || update->kind != kUpdateOptions) return 0;
    auto* options = dynamic_cast<OptionsUpdatedUT*>(update);
    if (!m_tree || !options || !(options->changedFlags & kOptionsChangedFolderTree)) return 1;
    if (COptions* all = m_frame ? m_frame->GetOptions() : nullptr)
        if (auto tree = all->GetFolderTreeOptions(); !!tree) m_easySelect = tree.Lock()->m_showEasySelect != 0;
    Arrange();
    return 1;
}

DirEntryRefCountPtr CFolderTreeBar::GetSelectedFolder() const {
    return m_tree ? m_tree->GetItemDirEntry(m_tree->GetSelectedOrCaretItem(nullptr)) : DirEntryRefCountPtr();
}

bool CFolderTreeBar::CreateNewFolder() { return m_tree && m_tree->CreateNewFolder(); }

bool CFolderTreeBar::Paste() { return m_tree && m_tree->PasteIntoCaretFolder(); }

bool CFolderTreeBar::CanPaste() const { return m_tree && m_tree->HasCaretFolder(); }

bool CFolderTreeBar::Rename() { return m_tree && m_tree->Rename(); }

bool CFolderTreeBar::DeleteFolder() { return m_tree && m_tree->DeleteFolder(); }

bool CFolderTreeBar::NewShortcut(wxWindow* owner) { return m_tree && m_tree->NewShortcut(owner); }

bool CFolderTreeBar::ToggleExclusion() { return m_tree && m_tree->ToggleExclusion(); }

int CFolderTreeBar::ImportDiscFiles() { return m_tree ? m_tree->ImportDiscFiles() : 0; }

const CSelectionProperties* CFolderTreeBar::GetSelectionProperties() const {
    // Null until the tree exists, so callers have to test it.
    return m_tree ? &m_tree->GetSelectionProperties() : nullptr;
}

bool CFolderTreeBar::AddToFavorites(const CDirRefTable& items) { return m_tree && m_tree->AddToFavorites(items); }

void CFolderTreeBar::ClearCutMarks() {
    if (m_tree) m_tree->ClearAllCutMarks();
}

bool CFolderTreeBar::IsEditingLabel() const { return m_tree && m_tree->IsEditingLabel(); }

std::unique_ptr<FolderTreeStateBase> CFolderTreeBar::SaveTreeState() const {
    return CaptureState<FolderTreeState>(m_tree, m_model.get());
}

void CFolderTreeBar::RestoreTreeState(const FolderTreeStateBase& state) {
    // m_pendingState goes along so that a state arriving before the tree can wait there for
    // CreateContent.
    RestoreOrKeepState(state, m_tree, m_model.get(), m_frame ? m_frame->GetDataManager() : nullptr, m_pendingState);
}
