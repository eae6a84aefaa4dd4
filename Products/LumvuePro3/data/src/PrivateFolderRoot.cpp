#include "Data/PrivateFolderRoot.h"

#include <algorithm>

#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// Moves the typed text into a UTF-8 password and wipes the wide copy.
std::string TakePassword(std::wstring& typed) {
    std::string password = win::WideToUtf8(typed);
    std::fill(typed.begin(), typed.end(), L'\0');
    typed.clear();
    return password;
}

void Forget(std::string& password) {
    std::fill(password.begin(), password.end(), '\0');
    password.clear();
}

}  // namespace

int CPrivateFolderRoot::ListItems(CDirRefTable& table, bool, bool, const std::atomic<bool>* cancel) {
    for (const fs::path& archive : m_store.ListItemArchives()) {
        if (cancel && cancel->load()) return 0;
        if (DirEntryRefCountPtr entry = m_manager.GetDirEntry(archive.wstring())) table.Add(entry);
    }
    return 1;
}

bool CPrivateFolderRoot::HasSubfolders() {
    CDirRefTable table(4);
    return ListItems(table, false, false, nullptr) && table.GetCount() > 0;
}

bool CPrivateFolderRoot::Unlock(void* owner) {
    if (m_store.IsUnlocked()) return true;
    const PrivateFolderDialogHooks& hooks = GetPrivateFolderDialogHooks();
    if (!hooks.ReportWrongPassword) return false;
    for (;;) {
        std::wstring typed;
        int32_t createNew = 0;
        hooks.ReportWrongPassword(&typed, &createNew, owner);
        std::string password = TakePassword(typed);
        if (createNew) {
            Forget(password);
            return CreateNew(owner);
        }
        if (password.empty()) return false;
        const bool opened = CPrivateFolderStore::CheckPassword(password) == CPrivateFolderStore::kPasswordOK &&
                            m_store.Unlock(password);
        Forget(password);
        if (opened) return true;
        // Asked again: the hook says the last password opened nothing.
    }
}

bool CPrivateFolderRoot::CreateNew(void* owner) {
    const PrivateFolderDialogHooks& hooks = GetPrivateFolderDialogHooks();
    if (!hooks.CreatePrivateFolder) return false;
    for (;;) {
        std::wstring typed;
        hooks.CreatePrivateFolder(&typed, owner);
        std::string password = TakePassword(typed);
        if (password.empty()) return false;
        const bool made = CPrivateFolderStore::CheckPassword(password) == CPrivateFolderStore::kPasswordOK &&
                          m_store.CreateNew(password);
        Forget(password);
        if (made) return true;
    }
}

std::wstring CPrivateFolderRoot::GetSourcePath(const std::wstring& itemPath) {
    if (!m_store.IsUnlocked()) return {};
    const std::wstring opened = m_store.GetOpenedPath().wstring() + L"/";
    if (itemPath.compare(0, opened.size(), opened) != 0) return {};
    const std::wstring rest = itemPath.substr(opened.size());
    const size_t slash = rest.find(L'/');
    const std::wstring archive = rest.substr(0, slash);
    if (win::FoldCase(fs::path(archive).extension().wstring()) != win::FoldCase(L".zip")) return {};
    return m_store.GetSourcePath(archive, slash == std::wstring::npos ? L"" : rest.substr(slash + 1));
}
