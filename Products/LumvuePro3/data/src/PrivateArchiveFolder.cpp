#include "Data/PrivateArchiveFolder.h"

#include "Data/ArchiveFolder.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Data/PrivateFolderRoot.h"
#include "Win/TextCodec.h"

void CPrivateArchiveFolder::SetInnerFolder(std::shared_ptr<CArchiveFolder> inner) {
    m_inner = std::move(inner);
    if (m_inner && m_root) m_root->HandPassword(*m_inner);
}

void CPrivateArchiveFolder::SetPath(const std::wstring& path) {
    if (m_inner) m_inner->SetPath(path);
}

void CPrivateArchiveFolder::Close() {
    if (m_inner) m_inner->Close();
}

int CPrivateArchiveFolder::ListItems(CDirRefTable& table, bool showHidden, bool preview,
                                     const std::atomic<bool>* cancel) {
    return m_inner && IsUnlocked() ? m_inner->ListItems(table, showHidden, preview, cancel) : 0;
}

bool CPrivateArchiveFolder::HasSubfolders() { return m_inner && IsUnlocked() && m_inner->HasSubfolders(); }

bool CPrivateArchiveFolder::Exists(const std::wstring& path) const {
    return m_inner && m_root && m_root->IsInside(path) && m_inner->Exists(path);
}

bool CPrivateArchiveFolder::CanCreateFiles(std::wstring*) {
    // Only an item archive of the opened folder itself is written, never one nested inside it.
    return m_inner && m_root && m_root->IsInside(GetPath()) && !m_inner->IsNested();
}

int32_t CPrivateArchiveFolder::DoFileOperation(CFileOperationRequest* request) {
    if (!m_inner) return kFileOpFailed;
    if (!request || !m_root || !m_root->IsInside(GetPath())) return kFileOpNoFolder;
    switch (request->operation) {
    case kFileOpCopy:
    case kFileOpMove: return CanCreateFiles() ? m_root->AddItems(*request, m_inner.get()) : kFileOpNoFolder;
    case kFileOpDelete:
    case kFileOpRename: return m_root->ChangeMembers(*request, GetPath());
    default: return kFileOpNoFolder;
    }
}

int CPrivateArchiveFolder::CreateFolderAt(std::wstring& path) {
    if (!CanCreateFiles()) return 0;
    const std::wstring here = GetPath() + L"/";
    if (path.size() <= here.size() || path.compare(0, here.size(), here) != 0 ||
        path.find(L'/', here.size()) != std::wstring::npos || m_inner->Exists(path))
        return 0;
    const std::wstring member = m_inner->GetMemberPath();
    const std::wstring folder = (member.empty() ? L"" : member + L"/") + path.substr(here.size());
    const bool made = m_root->Store().CreateFolderIn(win::WideToUtf8(m_inner->GetArchiveFilePath()),
                                                     win::WideToUtf8(folder)) == CPrivateFolderStore::kOK;
    m_inner->Reset();  // its members changed
    return made ? 1 : 0;
}

bool CPrivateArchiveFolder::IsUnlocked() const { return m_root && m_root->IsUnlocked(); }

std::shared_ptr<CPrivateArchiveFolder> MakePrivateArchiveFolder(CDataManager& manager, const std::wstring& path,
                                                                std::shared_ptr<CPrivateFolderRoot> root,
                                                                std::shared_ptr<CArchiveFolder> inner) {
    auto folder = std::make_shared<CPrivateArchiveFolder>(manager, path, std::move(root));
    folder->SetInnerFolder(inner ? std::move(inner) : std::make_shared<CArchiveFolder>(manager, path));
    return folder;
}

void CPrivateArchiveFolder::GetCapabilities(CDirEntry& item, ItemCapabilities& out) {
    out = ItemCapabilities();
    if (m_inner && m_root && m_root->IsInside(item.GetPath())) m_inner->GetCapabilities(item, out);
}
