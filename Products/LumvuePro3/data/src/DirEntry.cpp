#include "Data/DirEntry.h"

#include <atomic>

#include "Data/FileOperation.h"

namespace {
std::atomic<int32_t> g_nextUniqueID{1};
}

CDirEntry::CDirEntry(std::wstring path, const FindData& data, CDataManager* owner)
    : m_uniqueID(g_nextUniqueID.fetch_add(1, std::memory_order_relaxed)),
      m_owner(owner),
      m_path(std::move(path)),
      m_data(data) {}

int32_t CDirEntry::DoFileOperation(CFileOperationRequest* request) {
    if (!IsFolder()) return kFileOpNoFolder;
    return request->run ? request->run(request, m_path) : kFileOpNoFolder;
}
