#include "Data/PrivateArchiveFolder.h"

#include "Data/ArchiveFolder.h"
#include "Data/PrivateFolderRoot.h"

void CPrivateArchiveFolder::SetPath(const std::wstring& path) {
    if (m_inner) m_inner->SetPath(path);
}

void CPrivateArchiveFolder::Close() {
    if (m_inner) m_inner->Close();
}

int CPrivateArchiveFolder::ListItems(CDirRefTable& table, bool showHidden, bool preview,
                                     const std::atomic<bool>* cancel) {
    return m_inner ? m_inner->ListItems(table, showHidden, preview, cancel) : 0;
}

bool CPrivateArchiveFolder::Exists(const std::wstring& path) const {
    if (!m_inner || !IsUnlocked()) return false;
    const std::wstring opened = m_root->Store().GetOpenedPath().wstring() + L"/";
    return path.compare(0, opened.size(), opened) == 0 && m_inner->Exists(path);
}

bool CPrivateArchiveFolder::CanCreateFiles(std::wstring* message) {
    return m_inner && m_inner->CanCreateFiles(message);
}

bool CPrivateArchiveFolder::IsUnlocked() const { return m_root && m_root->IsUnlocked(); }

std::shared_ptr<CPrivateArchiveFolder> MakePrivateArchiveFolder(CDataManager& manager, const std::wstring& path,
                                                                std::shared_ptr<CPrivateFolderRoot> root) {
    auto folder = std::make_shared<CPrivateArchiveFolder>(manager, path, std::move(root));
    folder->SetInnerFolder(std::make_shared<CArchiveFolder>(manager, path));
    return folder;
}
