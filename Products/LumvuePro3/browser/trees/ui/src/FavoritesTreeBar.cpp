#include "BrowserTreesUI/FavoritesTreeBar.h"

#include <utility>

#include <wx/mstream.h>

#include "Browser/IBrowser.h"
#include "Browser/FrameRules.h"
#include "Browser/SelectionProperties.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserTrees/FolderTree.h"
#include "BrowserTreesUI/FavoritesTreeCtrl.h"
#include "BrowserTreesUI/FolderTreeState.h"
#include "BrowserTreesUI/PrivateFolderTreeCtrl.h"
#include "ChromeUI/LumvueToolBar.h"
#include "Controls/ResourceReaders.h"
#include "Data/DataManager.h"
#include "Data/FolderFactory.h"
#include "Data/PrivateFolderRoot.h"
#include "Foundation/ResourceModule.h"
#include "AppInterface/ILumvueApp.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"

CFavoritesTreeBar::CFavoritesTreeBar(wxWindow* parent, IBrowser* frame)
    : CFavoritesTreeBar(parent, frame, "Favorites", kFrameObserverRankFavoritesTree) {
    MakeContentUnlessWaiting();
}

CFavoritesTreeBar::CFavoritesTreeBar(wxWindow* parent, IBrowser* frame, const char* name, int observerRank)
    : CLumvueDockingControlBar(parent, name), m_frame(frame), m_observerRank(observerRank) {
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Arrange();
        event.Skip();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        if (m_tree) m_tree->SetFocus();
    });
}

CFavoritesTreeBar::~CFavoritesTreeBar() { DestroyContent(); }

void CFavoritesTreeBar::MakeContentUnlessWaiting() {
    // The content waits for the first showing only when the frame starts in its last folder and
    // has none yet.
    int startInLastDir = 0;
    if (COptions* options = m_frame ? m_frame->GetOptions() : nullptr)
        if (auto browser = options->GetBrowserOptions(); !!browser) startInLastDir = browser.Lock()->m_startInLastDir;
    CViewFilter* filter = m_frame ? m_frame->GetViewFilter() : nullptr;
    const bool noFolder = !filter || filter->GetFolderCount() <= 0;
    if (m_frame && m_frame->GetDataManager() && !(noFolder && startInLastDir)) EnsureContent();
}

void CFavoritesTreeBar::DestroyContent() {
    if (m_observing) m_frame->RemoveObserver(this);
    m_observing = false;
    delete m_tree;
    m_tree = nullptr;
    m_model.reset();
}

CFavoritesTreeCtrl* CFavoritesTreeBar::MakeTree(CFolderTree* model) { return new CFavoritesTreeCtrl(this, m_frame, model); }

void CFavoritesTreeBar::CreateContent() {
    int showArchives = 0, showHidden = 0;
    if (COptions* options = m_frame ? m_frame->GetOptions() : nullptr) {
        if (auto browser = options->GetBrowserOptions(); !!browser) showArchives = browser.Lock()->m_showArchivesInTree;
        if (auto list = options->GetFileListOptions(); !!list) showHidden = list.Lock()->m_showHiddenFiles;
    }
    CDataManager* manager = m_frame ? m_frame->GetDataManager() : nullptr;
    const DirEntryRefCountPtr root =
        manager ? manager->GetFolderFactory().GetSpecialEntry(CFolderFactory::kTopRootEntry) : DirEntryRefCountPtr();
    if (!root) return;
    if (m_frame) m_observing = m_frame->AddObserverRanked(this, m_observerRank) != 0;
    m_model = std::make_unique<CFolderTree>(root, showArchives, 1, showHidden, 0);
    m_tree = MakeTree(m_model.get());
    m_tree->SetMenuHook(m_menuHook);
    Arrange();
    if (m_pendingState) m_pendingState->Restore(*m_tree, *m_model, manager);
    m_pendingState.reset();
}

void CFavoritesTreeBar::SetMenuHook(MenuHook hook) {
    m_menuHook = std::move(hook);
    if (m_tree) m_tree->SetMenuHook(m_menuHook);
}

void CFavoritesTreeBar::Arrange() {
    if (m_tree) m_tree->SetSize(wxRect(wxPoint(0, 0), GetClientSize()));
}

int32_t CFavoritesTreeBar::Update(Observable*, UpdateType* update) {
    return update && update->kind == kUpdateOptions ? 1 : 0;
}

DirEntryRefCountPtr CFavoritesTreeBar::GetSelectedEntry() const {
    return m_tree ? m_tree->GetItemDirEntry(m_tree->GetSelectedOrCaretItem(nullptr)) : DirEntryRefCountPtr();
}

bool CFavoritesTreeBar::NewFolder() { return m_tree && m_tree->CreateNewFolder(); }
bool CFavoritesTreeBar::NewShortcut(wxWindow* owner) { return m_tree && m_tree->NewShortcut(owner); }
bool CFavoritesTreeBar::Cut() { return m_tree && m_tree->CopyCaretFolder(true); }
bool CFavoritesTreeBar::Copy() { return m_tree && m_tree->CopyCaretFolder(false); }
bool CFavoritesTreeBar::Paste() { return m_tree && m_tree->PasteIntoCaretFolder(); }
bool CFavoritesTreeBar::CanPaste() const { return m_tree && m_tree->CanPaste(); }
bool CFavoritesTreeBar::Delete() { return m_tree && m_tree->DeleteFolder(); }
bool CFavoritesTreeBar::Rename() { return m_tree && m_tree->Rename(); }
bool CFavoritesTreeBar::IsEditingLabel() const { return m_tree && m_tree->IsEditingLabel(); }

FileSelectionFacts CFavoritesTreeBar::FileCommandSelection() {
    CDirRefTable items;
    if (const DirEntryRefCountPtr entry = GetSelectedEntry()) items.Add(entry);
    CSelectionProperties properties(kPaneFavorites);
    properties.Evaluate(items, 0);
    return FileSelectionFactsOf(properties);
}

PaneAnswers CFavoritesTreeBar::FileCommandAnswers() {
    PaneAnswers answers;
    if (!m_tree) return answers;
    const DirEntryRefCountPtr entry = GetSelectedEntry();
    answers.folderExists = !entry.IsNull();
    answers.folderIsPrivateRoot = entry && entry->GetItemKind() == CDirEntry::kItemPrivateFolderRoot;
    answers.canCreateFolder = m_tree->CanCreateIn();
    answers.canDelete = m_tree->CanDelete();
    answers.canRename = m_tree->CanRename();
    answers.canCut = answers.canCopy = m_tree->HasCaretFolder();
    answers.canPaste = CanPaste();
    return answers;
}

void CFavoritesTreeBar::RunFileCommand(int command) {
    switch (command) {
    case kCmdNewFolder: NewFolder(); return;
    case kCmdNewShortcut: NewShortcut(wxGetTopLevelParent(this)); return;
    case kCmdCut: Cut(); return;
    case kCmdCopy: Copy(); return;
    case kCmdPaste: Paste(); return;
    case kCmdDelete: Delete(); return;
    case kCmdRename: Rename(); return;
    default: return;
    }
}

std::unique_ptr<FolderTreeStateBase> CFavoritesTreeBar::CaptureState() const {
    return ::CaptureState<FavoritesTreeState>(m_tree, m_model.get());
}

void CFavoritesTreeBar::RestoreState(const FolderTreeStateBase& state) {
    RestoreOrKeepState(state, m_tree, m_model.get(), m_frame ? m_frame->GetDataManager() : nullptr, m_pendingState);
}

// ---- the private folder's pane ----

namespace {
// The strip of a tool bar's images, as the toolkit reads a 32-bit bitmap file.
wxImage ReadStrip(UINT id) {
    std::vector<uint8_t> bytes;
    if (!LoadResourceBytes(nullptr, ResourceModule::Kind::Bitmap, id, bytes)) return {};
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxImage image;
    return image.LoadFile(in, wxBITMAP_TYPE_BMP) ? image : wxImage();
}
}  // namespace

CPrivateFolderTreeBar::CPrivateFolderTreeBar(wxWindow* parent, IBrowser* frame)
    : CFavoritesTreeBar(parent, frame, "PrivateFolders", kFrameObserverRankPrivateFolderTree) {
    MakeToolBar();
    MakeContentUnlessWaiting();
    // The bar's buttons and the tree's menu entries come here.
    auto command = [this](wxCommandEvent& event) {
        switch (event.GetId()) {
        case CPrivateFolderTreeCtrl::kOpenCommand: OpenPrivateFolder(); return;
        case CPrivateFolderTreeCtrl::kCloseCommand: CloseAllPrivateFolders(); return;
        default: ChangePassword(); return;
        }
    };
    Bind(wxEVT_MENU, command, CPrivateFolderTreeCtrl::kOpenCommand, CPrivateFolderTreeCtrl::kChangePasswordCommand);
    Bind(wxEVT_TOOL, command, CPrivateFolderTreeCtrl::kOpenCommand, CPrivateFolderTreeCtrl::kChangePasswordCommand);
}

void CPrivateFolderTreeBar::MakeToolBar() {
    const auto layout = LoadToolBarResource(nullptr, kToolBarID);
    const wxImage strip = ReadStrip(kToolBarID);
    if (!layout || !strip.IsOk()) return;
    m_toolBar = new CLumvueToolBar(this, wxID_ANY, wxAUI_TB_TEXT | wxAUI_TB_HORZ_TEXT | wxAUI_TB_PLAIN_BACKGROUND);
    int cell = 0;
    for (UINT command : layout->commands) {
        if (command == 0) {
            m_toolBar->AddSeparator();
            continue;
        }
        if (strip.GetWidth() < (cell + 1) * layout->imageWidth) break;
        const wxBitmap image(strip.GetSubImage(wxRect(cell++ * layout->imageWidth, 0, layout->imageWidth, layout->imageHeight)));
        const std::wstring text = LoadResourceString(nullptr, command);
        // The command's name beside its image.
        if (wxAuiToolBarItem* item = m_toolBar->AddCommand(int(command), wxBitmapBundle(image), text))
            if (const size_t line = text.find(L'\n'); line != std::wstring::npos) item->SetLabel(text.substr(line + 1));
    }
    m_toolBar->Realize();
}

CFavoritesTreeCtrl* CPrivateFolderTreeBar::MakeTree(CFolderTree* model) {
    return new CPrivateFolderTreeCtrl(this, m_frame, model);
}

CPrivateFolderTreeCtrl* CPrivateFolderTreeBar::GetPrivateTree() const {
    return static_cast<CPrivateFolderTreeCtrl*>(m_tree);
}

void CPrivateFolderTreeBar::Arrange() {
    const wxSize size = GetClientSize();
    int top = 0;
    if (m_toolBar) {
        top = m_toolBar->GetBestSize().y;
        m_toolBar->SetSize(0, 0, size.x, top);
    }
    if (m_tree) m_tree->SetSize(0, top, size.x, std::max(0, size.y - top));
}

void CPrivateFolderTreeBar::OpenPrivateFolder() {
    EnsureContent();
    CPrivateFolderTreeCtrl* tree = GetPrivateTree();
    if (tree && tree->Open()) ListOpenedFolder(*tree);
}

void CPrivateFolderTreeBar::ListOpenedFolder(CPrivateFolderTreeCtrl& tree) {
    CDirRefTable items;
    items.Add(tree.GetRootEntry());
    if (m_frame) m_frame->BrowseItems(items, 0, 0);
    tree.ReloadTree();
}

void CPrivateFolderTreeBar::ChangePassword() {
    EnsureContent();
    CPrivateFolderTreeCtrl* tree = GetPrivateTree();
    const std::shared_ptr<CPrivateFolderRoot> root = tree ? tree->GetRoot() : nullptr;
    if (!root || root->IsUnlocked()) return;
    wxWindow* owner = m_frame && m_frame->GetFrameWnd() ? m_frame->GetFrameWnd() : wxGetTopLevelParent(this);
    if (root->CreateNew(owner)) ListOpenedFolder(*tree);
}

void CPrivateFolderTreeBar::CloseAllPrivateFolders() {
    if (ILumvueApp* app = GetLumvueApp())
        app->ClosePrivateFolderInFrames();
    else
        ClosePrivateFolder();
}

void CPrivateFolderTreeBar::ClosePrivateFolder() {
    CPrivateFolderTreeCtrl* tree = GetPrivateTree();
    if (!tree) return;
    if (const auto root = tree->GetRoot()) root->Lock();
    tree->ReloadTree();
}

bool CPrivateFolderTreeBar::Paste() { return CanPaste() && CFavoritesTreeBar::Paste(); }

bool CPrivateFolderTreeBar::CanPaste() const {
    return m_tree && GetPrivateTree()->IsOpen() && CFavoritesTreeBar::CanPaste();
}

std::unique_ptr<FolderTreeStateBase> CPrivateFolderTreeBar::CaptureState() const {
    return ::CaptureState<PrivateFolderTreeState>(m_tree, m_model.get());
}
