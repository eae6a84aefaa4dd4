// Importing the catalog a catalogued disc carries: its "ver.bin" decides whether it is read
// as it is or first converted into a private temporary catalog.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "Data/AssetStoreParts.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManager.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

namespace {

// Brings a disc's catalog into the program's own in up to three steps: find its version kind,
// convert an older kind into a temporary folder, then import from whichever folder holds the
// readable form. Kind 0 means unsupported and stops the import before anything is created. The
// temporary folder passes from the conversion to the import, which deletes it whether or not the
// import worked. The cleanup functions at the end remove files and links but never descend into
// subfolders.
constexpr size_t kVersionFileSize = 8;

std::string Utf8(const std::wstring& text) { return win::WideToUtf8(text); }

std::wstring WithoutTrailingSlashes(std::wstring path) {
    while (path.size() > 1 && path.back() == L'/') path.pop_back();
    return path;
}

enum class VersionFile { Read, Missing, Broken };

// Reads the two little-endian numbers of "ver.bin"; it must be a regular file of exactly 8 bytes.
VersionFile ReadVersionFile(const std::wstring& folder, uint32_t& major, uint32_t& minor) {
    const std::string path = Utf8(WithoutTrailingSlashes(folder) + L"/ver.bin");
    // O_NONBLOCK keeps the open from waiting on a pipe of that name, which the regular-file test
    // then rejects.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    // Only a file that isn't there counts as Missing; a link or a refused open is Broken, which
    // ends the import.
    if (fd < 0) return errno == ENOENT ? VersionFile::Missing : VersionFile::Broken;
    struct stat info {};
    // The spare byte shows a file that grew after fstat: the read then returns 9 and is rejected.
    uint8_t bytes[kVersionFileSize + 1];
    ssize_t got = -1;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == off_t(kVersionFileSize))
        got = pread(fd, bytes, sizeof bytes, 0);
    close(fd);
    if (got != ssize_t(kVersionFileSize)) return VersionFile::Broken;
    win::ByteCursor cursor(bytes, kVersionFileSize, win::ByteOrder::Little);
    const auto first = cursor.u32(), second = cursor.u32();
    if (!first || !second) return VersionFile::Broken;
    major = *first;
    minor = *second;
    return VersionFile::Read;
}

// A fresh private folder (0700) for one conversion: under $XDG_RUNTIME_DIR, else $TMPDIR.
bool MakeConversionFolder(std::wstring& folder) {
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    if (!base || !*base) base = std::getenv("TMPDIR");
    if (!base || !*base) base = "/tmp";
    std::string pattern = std::string(base) + "/lumvue-convdb-XXXXXX";
    // mkdtemp writes the chosen name over the X's in pattern, so pattern is the real path
    // afterwards.
    if (!mkdtemp(pattern.data())) return false;
    folder = win::Utf8ToWide(pattern) + L"/";
    return true;
}

}  // namespace

// Turns a version into the converter's kind: 1.3 gives 7, and major 0 gives 3 whatever the minor.
// Unlisted pairs such as 1.1 give 0, which the import refuses.
int32_t CDiscCatalogImport::VersionKind(uint32_t major, uint32_t minor) {
    if (major == 0) return 3;
    if (major != 1) return 0;
    switch (minor) {
    case 0: return 4;
    case 2: return 5;
    case 3: return 7;
    case 4: return 8;
    case 5: return 9;
    case 6: return 11;
    case 7: return kPresentCatalogKind;
    default: return 0;
    }
}

void CDiscCatalogImport::FillConverterIDs(CDBConverterIDs& ids) {
    ids = {};
    CMetadataHandler* handler = m_link.manager ? m_link.manager->GetMetadataHandler() : nullptr;
    if (!handler) return;
    // Order matters, as the IDs are filled by position: these 14 take slots 0 to 13, the two
    // groups 14 and 15, the linked IDs 16 and 17. An unknown field stores 0 rather than being
    // skipped, so later ones keep their slots.
    static constexpr int32_t kFields[] = {17, 39, 18, 19, 76, 8, 10, 41, 40, 22, 20, 42, 43, 44};
    int n = 0;
    for (int32_t id : kFields) {
        const MetadataField* field = handler->GetField(id);
        ids.IDs[n++] = field ? field->GetDBID() : 0;
    }
    ids.IDs[n++] = handler->GetGroupDBID(1);
    ids.IDs[n++] = handler->GetGroupDBID(2);
    for (int32_t id : {22, 43}) {
        const MetadataField* field = handler->GetField(id);
        ids.IDs[n++] = field ? field->GetLinkedDBID() : 0;
    }
}

// On success the caller owns the folder named by tempPath and must delete it; on failure tempPath
// is empty and nothing is left for the caller to remove.
bool CDiscCatalogImport::ConvertToTempCatalog(const std::wstring& source, int32_t kind, const CDBConverterIDs& ids,
                                       std::wstring& tempPath) {
    tempPath.clear();
    std::wstring folder;
    if (!MakeConversionFolder(folder)) return false;
    bool converted = false;
    if (m_link.catalog.CreateCatalog(folder) == kCatalogCreated &&
        m_link.catalog.HoldConnection(folder, kHoldFirst, 0) == kCatalogCreated) {
        converted = m_link.catalog.ConvertDatabase(folder, kind, ids, source) == kCatalogCreated;
        // Released whether or not the conversion worked, but only if the hold succeeded, and
        // before the folder's files may be deleted below.
        m_link.catalog.ReleaseConnection(folder, kHoldFirst);
    }
    if (!converted) {
        DeleteFolderFiles(folder);  // a half-made catalog is never imported
        return false;
    }
    tempPath = folder;
    return true;
}

bool CDiscCatalogImport::ImportNorrithCatalog(const std::wstring& folder, const std::wstring& discName,
                                       const std::wstring& discID, const std::wstring& volumeLabel) {
    int32_t kind = 0;
    uint32_t major = 0, minor = 0;
    switch (ReadVersionFile(folder, major, minor)) {
    case VersionFile::Read:
        kind = VersionKind(major, minor);
        break;
    case VersionFile::Missing:
        // With no version file, the catalog itself is asked for its kind.
        if (m_link.catalog.GetNorrithVersion(folder, kind) != kCatalogCreated) return false;
        break;
    case VersionFile::Broken:
        return false;
    }
    if (kind <= 0) return false;

    std::wstring readFrom = folder, tempPath;
    // Version 1.7 yields kPresentCatalogKind itself, so such a disc skips this and is read in
    // place.
    if (kind < kPresentCatalogKind) {
        CDBConverterIDs ids;
        FillConverterIDs(ids);
        if (!ConvertToTempCatalog(folder, kind, ids, tempPath)) return false;
        readFrom = tempPath;
    }

    CDBFolderRootRec root;
    root.Name = discName;
    root.DiscID = discID;
    root.RootType = L"Norrith";
    root.SysPath = discName;
    root.VolumeLabel = volumeLabel;
    const int32_t status = m_link.catalog.ImportCatalogFromCD(readFrom, root, 0);
    // tempPath is empty when the disc was read directly, so the disc's own folder is never handed
    // to the deletion.
    if (!tempPath.empty()) DeleteFolderFiles(tempPath);
    return status == kCatalogCreated;
}

// Returns 1 when the folder is missing or each entry other than a subfolder is gone, else 0.
// Subfolders left behind don't count as failure.
int EmptyFolder(const std::wstring& folder) {
    const std::string path = Utf8(WithoutTrailingSlashes(folder));
    const int dirFd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Missing is empty; a symbolic link or a file in its place is nothing of ours to empty.
    if (dirFd < 0) return errno == ENOENT ? 1 : 0;
    bool all = true;
    // closedir closes the descriptor given to fdopendir, so the listing gets a duplicate and dirFd
    // stays open for the calls below.
    const int listFd = dup(dirFd);
    if (DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr) {
        // Names are gathered first because deleting while readdir runs may change what it returns.
        std::vector<std::string> names;
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
        for (const std::string& name : names) {
            // A symbolic link is removed itself; a subfolder stays.
            struct stat info {};
            if (fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) continue;
            // An entry that has vanished in the meantime counts as removed; other failures are
            // remembered while the loop goes on.
            if (unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT) all = false;
        }
    } else {
        // A failed fdopendir doesn't take over the descriptor, so it is closed here.
        if (listFd >= 0) close(listFd);
        all = false;
    }
    close(dirFd);
    return all ? 1 : 0;
}

void DeleteFolderFiles(const std::wstring& folder) {
    // The result isn't needed: if anything is left, rmdir fails and the folder stays.
    EmptyFolder(folder);
    // Refused for a link or a folder that kept a subfolder.
    rmdir(Utf8(WithoutTrailingSlashes(folder)).c_str());
}
