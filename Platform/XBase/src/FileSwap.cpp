// The intent record of a replacement of a table's files, and its completion at the next open.
#include "FileSwap.h"

#include "Engine.h"
#include "OsFile.h"
#include "Steps.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sstream>
#include <strings.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace xbase {

namespace {

constexpr const char* kIntentHead = "xbase file swap 1";
constexpr const char* kIntentExt = ".intent";

std::string Folder(const std::string& dbfPath) {
    fs::path folder = fs::path(dbfPath).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

std::string In(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

// Opens `path` (a file or a folder, by `how`) and syncs it. 0 or errno.
int SyncPath(const std::string& path, int how) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | how);
    if (fd < 0) return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

int SyncFolder(const std::string& folder) { return SyncPath(folder, O_DIRECTORY); }

// A name the record can hold: one entry of the folder, without the record's separators.
bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\t\n") == std::string::npos;
}

std::string Encode(const FileSwap& swap) {
    std::string text = std::string(kIntentHead) + "\n";
    for (const auto& [from, to] : swap.renames) text += "R\t" + from + "\t" + to + "\n";
    for (const auto& name : swap.removals) text += "D\t" + name + "\n";
    return text + "end\n";
}

// A whole record (its last line written) naming only `stem`'s scratch and live files.
bool Decode(const std::string& text, const std::string& stem, FileSwap& swap) {
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kIntentHead) return false;
    const std::string scratchPrefix = "." + stem + "_xb";
    auto live = [&](const std::string& name) {
        const fs::path p(name);
        const std::string ext = p.extension().string();
        return PlainName(name) && ::strcasecmp(p.stem().c_str(), stem.c_str()) == 0 &&
               (::strcasecmp(ext.c_str(), ".dbf") == 0 || ::strcasecmp(ext.c_str(), ".fpt") == 0 ||
                ::strcasecmp(ext.c_str(), ".cdx") == 0);
    };
    while (std::getline(lines, line)) {
        if (line == "end") return !std::getline(lines, line);
        const size_t a = line.find('\t');
        if (a != 1) return false;
        const std::string rest = line.substr(2);
        if (line[0] == 'D' && live(rest)) {
            swap.removals.push_back(rest);
        } else if (line[0] == 'R') {
            const size_t b = rest.find('\t');
            if (b == std::string::npos) return false;
            std::string from = rest.substr(0, b), to = rest.substr(b + 1);
            if (!PlainName(from) || from.rfind(scratchPrefix, 0) != 0 || !live(to)) return false;
            swap.renames.emplace_back(std::move(from), std::move(to));
        } else {
            return false;
        }
    }
    return false;
}

// Carries out a decided swap; a rename whose scratch file is gone was done before (by an
// earlier try, or by another process finishing the same record). `intent`, when given, is
// removed once the folder holds the result.
int Carry(const FileSwap& swap, const std::string& intent) {
    for (const auto& [from, to] : swap.renames) {
        if (::rename(In(swap.folder, from).c_str(), In(swap.folder, to).c_str()) != 0 && errno != ENOENT) return errno;
        PassStep(("renamed " + to).c_str());
    }
    for (const auto& name : swap.removals) {
        if (::unlink(In(swap.folder, name).c_str()) != 0 && errno != ENOENT) return errno;
        PassStep(("removed " + name).c_str());
    }
    if (int err = SyncFolder(swap.folder)) return err;
    PassStep("folder synced");
    if (intent.empty()) return 0;
    if (::unlink(intent.c_str()) != 0 && errno != ENOENT) return errno;
    // A record that came back after a power loss would remove files made since.
    if (int err = SyncFolder(swap.folder)) return err;
    PassStep("intent removed");
    return 0;
}

bool Alive(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

bool ReadSmallFile(const std::string& path, std::string& text) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[8192];
    ssize_t n;
    while (text.size() < (1u << 16) && (n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return true;
}

}  // namespace

std::string ScratchName(const std::string& dbfPath) {
    const fs::path p(dbfPath);
    return In(Folder(dbfPath), "." + p.stem().string() + "_xb" + std::to_string(::getpid()) + "_" + RandomName());
}

int SyncFile(const std::string& path) { return SyncPath(path, O_NOFOLLOW); }

int CommitSwap(const std::string& dbfPath, FileSwap swap, bool& decided) {
    decided = false;
    swap.folder = Folder(dbfPath);
    PassStep("new files synced");
    for (const auto& [from, to] : swap.renames)
        if (!PlainName(from) || !PlainName(to)) return EINVAL;
    for (const auto& name : swap.removals)
        if (!PlainName(name)) return EINVAL;
    const std::string intent = ScratchName(dbfPath) + kIntentExt;
    OsFile record;
    if (int err = record.create(intent, true)) return err;
    PassStep("intent begun");
    const std::string text = Encode(swap);
    int err = record.writeAt(0, text.data(), text.size()) && record.sync() ? 0 : (errno ? errno : EIO);
    record.close();
    if (!err) err = SyncFolder(swap.folder);
    if (err) {
        ::unlink(intent.c_str());
        return err;
    }
    decided = true;
    PassStep("intent written");
    return Carry(swap, intent);
}

namespace {

// A folder as a comparable name: no "." or ".." steps, no separator at the end.
std::string FolderKey(const std::string& folder) {
    std::string key = fs::path(folder).lexically_normal().string();
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

}  // namespace

int TidyBeforeOpen(CODE4* c, const std::string& dbfPath) {
    const std::string folder = Folder(dbfPath), stem = fs::path(dbfPath).stem().string();
    const std::string prefix = "." + stem + "_xb";
    if (c->folderScanned && c->scannedFolder == FolderKey(folder) &&
        std::none_of(c->scannedNames.begin(), c->scannedNames.end(),
                     [&](const std::string& name) { return name.rfind(prefix, 0) == 0; }))
        return 0;
    struct Entry {
        std::string name, rest;  // rest: what follows the pid
        pid_t pid;
    };
    std::vector<Entry> found;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name.rfind(prefix, 0) != 0) continue;
            size_t end = prefix.size();
            while (end < name.size() && end - prefix.size() < 9 && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
            if (end == prefix.size()) continue;
            found.push_back({name, name.substr(end), static_cast<pid_t>(std::stol(name.substr(prefix.size(), end - prefix.size())))});
        }
        ::closedir(dir);
    }
    if (found.empty()) return 0;
    auto unfinished = [&](int err) {
        return Fail(c, e4open, dbfPath + ": an interrupted replacement of the table's files cannot be finished: " + std::strerror(err), dbfPath);
    };
    auto isIntent = [](const Entry& e) { return e.rest.size() >= 7 && e.rest.compare(e.rest.size() - 7, 7, kIntentExt) == 0; };
    for (const Entry& e : found) {
        if (!isIntent(e)) continue;
        std::string text;
        FileSwap swap;
        swap.folder = folder;
        const std::string path = In(folder, e.name);
        if (ReadSmallFile(path, text) && Decode(text, stem, swap)) {
            if (int err = Carry(swap, path)) return unfinished(err);
        } else if (!Alive(e.pid)) {
            ::unlink(path.c_str());  // begun but never written: nothing was decided
        }
    }
    // Earlier versions removed each live file before renaming the new one over it, without a
    // record: a missing data file beside a dead writer's complete scratch table means that
    // swap was under way. The data file goes last, so a crash here leaves the same state.
    std::error_code ec;
    if (!fs::exists(dbfPath, ec)) {
        for (const Entry& e : found) {
            if (e.rest != "s.dbf" || Alive(e.pid)) continue;
            FileSwap swap;
            swap.folder = folder;
            const std::string base = e.name.substr(0, e.name.size() - 4);
            for (const char* ext : {".fpt", ".cdx", ".dbf"})
                if (fs::exists(In(folder, base + ext), ec))
                    swap.renames.emplace_back(base + ext, fs::path(ResolveCaseInsensitive(fs::path(dbfPath).replace_extension(ext).string())).filename().string());
            if (int err = Carry(swap, {})) return unfinished(err);
            break;
        }
    }
    for (const Entry& e : found)
        if (!isIntent(e) && !Alive(e.pid)) ::unlink(In(folder, e.name).c_str());
    return 0;
}

}  // namespace xbase

int code4folderScan(CODE4* c, const char* folder) {
    if (!c) return e4parm;
    c->folderScanned = false;
    c->scannedNames.clear();
    if (!folder) return 0;
    DIR* dir = ::opendir(folder);
    if (!dir) return 0;  // each open reads the folder itself, as without the scan
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() > 1 && name[0] == '.' && name.find("_xb") != std::string::npos) c->scannedNames.push_back(name);
    }
    ::closedir(dir);
    c->scannedFolder = xbase::FolderKey(folder);
    c->folderScanned = true;
    return 0;
}
