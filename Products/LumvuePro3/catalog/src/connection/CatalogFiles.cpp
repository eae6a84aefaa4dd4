/*
 * Swaps, copies and merges whole catalog folders, and clears up what a crash left half done. A
 * merge flushes its staged files before it renames them into the target, and the target folder
 * after, so a name does not reach the disk ahead of its data. A restore leaves a record beside the
 * catalog, and SettleLeftovers compares the inode in it with the folders it finds to tell how far
 * the restore got. The functions share no state in memory: what one leaves for another is on disk.
 */
#include "CatalogFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "Win/AtomicFile.h"

namespace fs = std::filesystem;

namespace catalogfiles {

namespace {

// A read-only descriptor is enough for fsync, so files without write permission can be flushed
// too.
bool SyncFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    return synced;
}

}  // namespace

int ExchangeFolders(const fs::path& a, const fs::path& b) {
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

bool CopyDurably(const fs::path& from, const fs::path& to, std::error_code& ec) {
    fs::copy(from, to, fs::copy_options::recursive, ec);
    if (ec) return false;
    // The copy is complete before this walk starts, so each folder already has its entries when it
    // is flushed, although it comes ahead of its files.
    for (auto it = fs::recursive_directory_iterator(to, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory()) {
            SyncFolder(it->path());
            continue;
        }
        if (!SyncFile(it->path())) {
            ec.assign(errno ? errno : EIO, std::generic_category());
            return false;
        }
    }
    SyncFolder(to);
    return !ec;
}

int MoveStagedFiles(const fs::path& staging, const fs::path& target) {
    // One flush of the file system makes every staged file durable before any is moved.
    const int dir = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dir >= 0 && ::syncfs(dir) == 0;
    // Taken before close, which may set errno itself.
    const int error = synced ? 0 : (errno ? errno : EIO);
    if (dir >= 0) ::close(dir);
    if (!synced) return error;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(staging, ec))
        if (::rename(entry.path().c_str(), (target / entry.path().filename()).c_str()) != 0) return errno;
    if (ec) return ec.value();
    SyncFolder(target);
    // The files are in place by now, so a staging folder that cannot be removed does not turn the
    // result into a failure.
    fs::remove_all(staging, ec);
    return 0;
}

namespace {

fs::path RecordOf(const fs::path& catalog) {
    return catalog.parent_path() / ("." + catalog.filename().string() + ".restore");
}

// Gives 0 when the path cannot be read. A rename keeps the inode, which is why it can identify a
// folder after a move or an exchange.
ino_t InodeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
}

}  // namespace

std::string MergeStagingTemplate(const fs::path& catalog) {
    return (catalog.parent_path() / ("." + catalog.filename().string() + ".merge-XXXXXX")).string();
}

// Must run while movedFrom is still at its old path, since its inode is read here.
bool WriteRestoreRecord(const fs::path& catalog, const fs::path& staged, const fs::path& movedFrom) {
    std::ostringstream text;
    // The folder's inode: the one moved in, or the one made for the copy.
    text << staged.string() << '\n' << InodeOf(movedFrom.empty() ? staged : movedFrom) << '\n' << movedFrom.string()
         << '\n';
    std::error_code ec;
    return WriteFileAtomically(RecordOf(catalog), text.str(), ec);
}

void RemoveRestoreRecord(const fs::path& catalog) {
    std::error_code ec;
    if (fs::remove(RecordOf(catalog), ec)) SyncFolder(catalog.parent_path());
}

void SettleLeftovers(const fs::path& catalog) {
    std::error_code ec;
    const fs::path parent = catalog.parent_path();
    const std::string prefix = "." + catalog.filename().string() + ".merge-";
    for (const auto& entry : fs::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        // The six characters are those mkdtemp puts in place of XXXXXX: for a catalog "Photos" the
        // prefix has 14 characters, so only names of 20 match.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
            entry.is_directory(ec) && !entry.is_symlink(ec))
            fs::remove_all(entry.path(), ec);
    }
    std::ifstream in(RecordOf(catalog));
    std::string staged, inode, movedFrom;
    if (!in || !std::getline(in, staged) || !std::getline(in, inode)) return;
    std::getline(in, movedFrom);
    const fs::path stagedPath(staged);
    // Only a folder beside this catalog that is still the one recorded.
    if (stagedPath.parent_path() == parent && stagedPath != catalog && fs::is_directory(stagedPath, ec) &&
        !fs::is_symlink(stagedPath, ec)) {
        // The recorded inode at the catalog's own path means the exchange took place; at the
        // staged path, that it did not. With neither, both folders are left alone.
        if (std::to_string(InodeOf(catalog)) == inode) {
            fs::remove_all(stagedPath, ec);  // exchanged: the staged folder holds the old catalog
        } else if (std::to_string(InodeOf(stagedPath)) == inode) {
            // Not exchanged: the restored folder goes back where it was, a copy of it goes.
            if (movedFrom.empty()) fs::remove_all(stagedPath, ec);
            else if (!fs::exists(movedFrom, ec)) ::rename(stagedPath.c_str(), movedFrom.c_str());
        }
    }
    // Flushed before the record goes: after a crash in between, the record is still there and the
    // next run settles again.
    SyncFolder(parent);
    RemoveRestoreRecord(catalog);
}

}  // namespace catalogfiles
