#include "Data/FileFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Win/TextCodec.h"

int CFileFolder::EnumerateItems(CDirRefTable& table, bool showHidden, ListMode mode,
                                const std::atomic<bool>* cancel) const {
    const int fd = open(win::WideToUtf8(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        const int error = errno;
        close(fd);
        return error;
    }
    int added = 0;
    FindData data;
    while (const dirent* e = readdir(dir)) {
        if (cancel && cancel->load(std::memory_order_relaxed)) break;
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        if (e->d_name[0] == '.' && !showHidden) continue;
        if (ReadFindData(fd, e->d_name, data) != 0) continue;  // vanished meanwhile
        table.Add(m_manager.GetDirEntryForFindData(m_path, data));
        if (mode == kListPreview && ++added == kPreviewCount) break;
    }
    closedir(dir);
    return 0;
}
