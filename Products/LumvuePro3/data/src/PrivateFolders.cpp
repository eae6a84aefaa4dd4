#include "Data/PrivateFolders.h"

#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "PlugIns/PlugInKinds.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kRestoreArchive = "Restore.zip";
constexpr const char* kCheckEntry = "Restore.txt";
constexpr size_t kCheckBytes = 32;

// Hands the password to the plug-in; a second question means it was wrong.
int32_t AnswerPassword(void* data, uint32_t flags, const char*, uint32_t size, char* buffer) {
    const auto* password = static_cast<const std::string*>(data);
    if ((flags & AMP_PASSWORD_RETRY) || password->empty() || password->size() >= size) return AMP_E_NO_PASSWORD;
    std::memset(buffer, 0, size);
    std::memcpy(buffer, password->data(), password->size());
    return 0;
}

void Wipe(std::string& secret) {
    if (!secret.empty()) explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

bool MakePrivateFolder(const fs::path& path) {
    if (::mkdir(path.c_str(), 0700) != 0) return false;
    return ::chmod(path.c_str(), 0700) == 0;  // whatever the umask
}

// The first path of `format` (with one number) from `first` on that does not exist.
fs::path FirstFree(const fs::path& folder, const char* format, int first) {
    for (int n = first;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, format, n);
        std::error_code ec;
        if (!fs::exists(folder / name, ec) && !fs::is_symlink(folder / name, ec)) return folder / name;
    }
}

// A file only this user may read, removed when the scope ends.
struct ScratchFile {
    explicit ScratchFile(fs::path p) : path(std::move(p)) {}
    ~ScratchFile() {
        std::error_code ec;
        fs::remove(path, ec);
    }
    bool Write(const void* data, size_t size) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        ::chmod(path.c_str(), 0600);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        return static_cast<bool>(out.flush());
    }
    fs::path path;
};

}  // namespace

struct CPrivateFolderStore::Archive {
    AM_PlugIn* zip = nullptr;
    int32_t handle = 0;
    std::string password;
    Archive() = default;
    Archive(Archive&& other) noexcept : zip(other.zip), handle(other.handle), password(std::move(other.password)) {
        other.zip = nullptr;
    }
    Archive& operator=(Archive&&) = delete;
    ~Archive() {
        Close();
        Wipe(password);
    }
    int32_t Close() {
        if (!zip) return 0;
        AMP_CloseInfo info{};
        const int32_t rc = zip->CloseArchive(handle, &info);
        zip = nullptr;
        return rc;
    }
    // The members as the archive lists them now.
    std::vector<AMP_FileInfo> Members() {
        AMP_ArchiveInfo info{};
        if (zip->GetArchiveInfo(handle, &info) != 0 || !info.members) return {};
        return std::vector<AMP_FileInfo>(info.members, info.members + info.count);
    }
    std::optional<AMP_FileInfo> Find(const std::string& name) {
        const std::wstring key = win::FoldCase(win::Utf8ToWide(name));
        for (const AMP_FileInfo& m : Members())
            if (win::FoldCase(win::Utf8ToWide(std::string(m.name, strnlen(m.name, sizeof m.name)))) == key) return m;
        return std::nullopt;
    }
    std::optional<std::string> Read(const AMP_FileInfo& member) {
        if (member.flags & AMP_FILE_LARGE) return std::nullopt;
        std::string bytes(member.size, '\0');
        AMP_DecodeInfo decode{};
        decode.buffer = bytes.data();
        if (zip->FileDecode(handle, &member, &decode) != 0) return std::nullopt;
        return bytes;
    }
};

CPrivateFolderStore::CPrivateFolderStore(AM_PlugIn* zip, fs::path dataFolder)
    : m_zip(zip), m_data(std::move(dataFolder)) {}

fs::path CPrivateFolderStore::DefaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return fs::path(xdg) / "lumvue" / "data";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/") / ".local" / "share" / "lumvue" / "data";
}

CPrivateFolderStore::PasswordCheck CPrivateFolderStore::CheckPassword(const std::string& utf8) {
    if (utf8.empty()) return kPasswordEmpty;
    return utf8.size() > kMaxPasswordBytes ? kPasswordTooLong : kPasswordOK;
}

bool CPrivateFolderStore::EnsureDataFolder() {
    std::error_code ec;
    if (!fs::is_directory(m_data, ec)) {
        fs::create_directories(m_data.parent_path(), ec);
        if (!MakePrivateFolder(m_data) && !fs::is_directory(m_data, ec)) return false;
    }
    return ::chmod(m_data.c_str(), 0700) == 0;
}

std::optional<CPrivateFolderStore::Archive> CPrivateFolderStore::OpenArchive(const fs::path& path,
                                                                             const std::string& password) {
    if (!m_zip) return std::nullopt;
    Archive archive;
    archive.password = password;
    const std::string utf8 = path.string();
    AMP_OpenInfo info{AMP_OPEN_PASSWORD_CALLBACK, utf8.c_str(), AnswerPassword, &archive.password};
    if (m_zip->OpenArchive(&info, &archive.handle) != 0) return std::nullopt;
    archive.zip = m_zip;
    return archive;
}

bool CPrivateFolderStore::AddFile(Archive& archive, const fs::path& source, const std::string& name,
                                  const std::string& password) {
    return AddFiles(archive, {{source, name}}, password);
}

bool CPrivateFolderStore::AddFiles(Archive& archive, const std::vector<std::pair<fs::path, std::string>>& files,
                                   const std::string& password) {
    AMP_AddParams params{};
    uint32_t size = sizeof params;
    if (m_zip->GetDefaultAddParams(AMP_FORMAT_ZIP, &size, &params) != 0) return false;
    params.encryption = AMP_ENCRYPT_AES256;  // never the traditional cipher
    std::memcpy(params.password, password.data(), std::min(password.size(), sizeof params.password - 1));
    // One call for all: the archive is written once.
    std::vector<std::string> paths;
    std::vector<const char*> sources, names;
    paths.reserve(files.size());
    for (const auto& [path, name] : files) {
        sources.push_back(paths.emplace_back(path.string()).c_str());
        names.push_back(name.c_str());
    }
    sources.push_back(nullptr);
    names.push_back(nullptr);
    AMP_AddInfo info{0, sources.data(), names.data(), nullptr, nullptr};
    int32_t added = 0;
    const int32_t rc = m_zip->AddFiles(archive.handle, &params, &info, &added);
    explicit_bzero(params.password, sizeof params.password);
    return rc == 0 && added == static_cast<int32_t>(files.size());
}

std::optional<fs::path> CPrivateFolderStore::FindFolderByPassword(const std::string& password) {
    if (!m_zip || CheckPassword(password) != kPasswordOK || !EnsureDataFolder()) return std::nullopt;
    std::vector<fs::path> folders;
    std::error_code ec;
    for (fs::directory_iterator it(m_data, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec)) folders.push_back(it->path());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        // A folder that does not open with this password belongs to another one: go on.
        auto archive = OpenArchive(folder / kRestoreArchive, password);
        if (!archive) continue;
        auto check = archive->Find(kCheckEntry);
        auto bytes = check ? archive->Read(*check) : std::nullopt;  // in memory, never to a file
        if (bytes && !bytes->empty()) return folder;
    }
    return std::nullopt;
}

std::optional<fs::path> CPrivateFolderStore::CreateFolderWithPassword(const std::string& password) {
    if (!m_zip || CheckPassword(password) != kPasswordOK || !EnsureDataFolder()) return std::nullopt;
    const fs::path folder = FirstFree(m_data, "%d", 1);
    if (!MakePrivateFolder(folder)) return std::nullopt;
    uint8_t random[kCheckBytes];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return std::nullopt;
    ScratchFile check(folder / kCheckEntry);
    Archive archive;
    archive.password = password;
    const std::string path = (folder / kRestoreArchive).string();
    AMP_CreateInfo info{AMP_OPEN_PASSWORD_CALLBACK, path.c_str(), AMP_FORMAT_ZIP, AnswerPassword, &archive.password};
    bool ok = check.Write(random, sizeof random) && m_zip->CreateArchive(&info, &archive.handle) == 0;
    if (ok) {
        archive.zip = m_zip;
        ok = AddFile(archive, check.path, kCheckEntry, password) && archive.Close() == 0;
    }
    explicit_bzero(random, sizeof random);
    if (!ok) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        return std::nullopt;
    }
    return folder;
}

CPrivateFolderStore::Opened::~Opened() { Wipe(password); }

std::shared_ptr<const CPrivateFolderStore::Opened> CPrivateFolderStore::State() const {
    std::lock_guard lock(m_stateLock);
    return m_state;
}

void CPrivateFolderStore::SetState(std::shared_ptr<const Opened> state) {
    std::shared_ptr<const Opened> old;  // wiped once its last reader is done
    std::lock_guard lock(m_stateLock);
    old = std::exchange(m_state, std::move(state));
}

std::filesystem::path CPrivateFolderStore::GetOpenedPath() const {
    const auto s = State();
    return s ? s->folder : fs::path();
}

bool CPrivateFolderStore::Unlock(const std::string& password) {
    if (IsUnlocked()) return true;
    auto folder = FindFolderByPassword(password);
    if (!folder) return false;
    SetState(std::make_shared<const Opened>(password, *folder));
    return true;
}

bool CPrivateFolderStore::CreateNew(const std::string& password) {
    Lock();
    if (FindFolderByPassword(password)) return false;  // the password is in use
    auto folder = CreateFolderWithPassword(password);
    if (!folder) return false;
    SetState(std::make_shared<const Opened>(password, *folder));
    return true;
}

void CPrivateFolderStore::Lock() { SetState(nullptr); }

int CPrivateFolderStore::CreateItemArchive(fs::path& out, const std::wstring& sourceParent) {
    const auto s = State();
    if (!m_zip || !s) return kNotPossible;
    const fs::path path = FirstFree(s->folder, "%d.zip", 0);
    Archive archive;
    archive.password = s->password;
    const std::string utf8 = path.string();
    AMP_CreateInfo info{AMP_OPEN_PASSWORD_CALLBACK, utf8.c_str(), AMP_FORMAT_ZIP, AnswerPassword, &archive.password};
    // An archive without members is written at close.
    bool ok = m_zip->CreateArchive(&info, &archive.handle) == 0;
    if (ok) {
        archive.zip = m_zip;
        ok = archive.Close() == 0 && fs::exists(path);
    }
    if (!ok) {
        std::error_code ec;
        fs::remove(path, ec);
        return kArchiveFailed;
    }
    ::chmod(path.c_str(), 0600);
    if (!sourceParent.empty() && !WriteRestoreRecord(win::WideOfPath(path.filename()), sourceParent)) {
        std::error_code ec;
        fs::remove(path, ec);
        return kArchiveFailed;
    }
    out = path;
    return kOK;
}

bool CPrivateFolderStore::WriteRestoreRecord(const std::wstring& archiveName, const std::wstring& text) {
    const auto s = State();
    if (!m_zip || !s) return false;
    auto archive = OpenArchive(s->folder / kRestoreArchive, s->password);
    if (!archive) return false;
    const std::string entry = win::WideToUtf8(archiveName) + ".txt";
    ScratchFile record(s->folder / entry);
    const std::string utf8 = win::WideToUtf8(text);
    if (!record.Write(utf8.data(), utf8.size())) return false;
    if (auto old = archive->Find(entry)) {
        const AMP_FileInfo* members[] = {&*old};
        AMP_DeleteInfo remove{0, 1, members, nullptr, nullptr};
        if (m_zip->DeleteFiles(archive->handle, &remove) != 0) return false;
    }
    return AddFile(*archive, record.path, entry, s->password) && archive->Close() == 0;
}

std::optional<std::wstring> CPrivateFolderStore::ReadRestoreRecord(const std::wstring& archiveName) {
    const auto s = State();
    if (!m_zip || !s) return std::nullopt;
    auto archive = OpenArchive(s->folder / kRestoreArchive, s->password);
    if (!archive) return std::nullopt;
    auto member = archive->Find(win::WideToUtf8(archiveName) + ".txt");
    auto bytes = member ? archive->Read(*member) : std::nullopt;
    if (!bytes) return std::nullopt;
    return win::Utf8ToWide(*bytes);
}

std::wstring CPrivateFolderStore::GetSourcePath(const std::wstring& archiveName, const std::wstring& innerPath) {
    auto record = ReadRestoreRecord(archiveName);
    if (!record || record->empty()) return {};
    if (innerPath.empty()) return *record;
    std::wstring inner = innerPath;
    std::replace(inner.begin(), inner.end(), L'\\', L'/');
    while (!inner.empty() && inner.front() == L'/') inner.erase(0, 1);
    return record->back() == L'/' ? *record + inner : *record + L'/' + inner;
}

std::vector<fs::path> CPrivateFolderStore::ListItemArchives() const {
    const auto s = State();
    std::vector<fs::path> archives;
    if (!s) return archives;
    const std::wstring zip = win::FoldCase(L".zip"), restore = win::FoldCase(win::Utf8ToWide(kRestoreArchive));
    std::error_code ec;
    for (fs::directory_iterator it(s->folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (it->is_regular_file(ec) && !it->is_symlink(ec) && win::FoldCase(win::WideOfPath(p.extension())) == zip &&
            win::FoldCase(win::WideOfPath(p.filename())) != restore)
            archives.push_back(p);
    }
    std::sort(archives.begin(), archives.end());
    return archives;
}

std::optional<std::vector<std::wstring>> CPrivateFolderStore::ListArchive(const fs::path& archive) {
    const auto s = State();
    if (!m_zip || !s || archive.parent_path() != s->folder) return std::nullopt;
    auto open = OpenArchive(archive, s->password);
    if (!open) return std::nullopt;
    std::vector<std::wstring> names;
    for (const AMP_FileInfo& m : open->Members())
        names.push_back(win::Utf8ToWide(std::string(m.name, strnlen(m.name, sizeof m.name))));
    return names;
}

// The files and folders to add for `item` with their names inside the archive (below `prefix`,
// "" for the top): a folder keeps the paths below it, its empty folders included.
int CPrivateFolderStore::CollectItem(const fs::path& item, const std::string& prefix,
                                     std::vector<std::pair<fs::path, std::string>>& files) {
    const std::string name = item.filename().string();
    if (name.empty() || name.find_first_of("*?\"<>|") != std::string::npos) return kBadName;
    std::error_code ec;
    const auto status = fs::symlink_status(item, ec);
    if (ec || !(fs::is_regular_file(status) || fs::is_directory(status))) return kNotPossible;
    const std::string top = prefix.empty() ? name : prefix + "/" + name;
    files.emplace_back(item, top);
    if (fs::is_directory(status)) {
        for (fs::recursive_directory_iterator it(item, ec), end; !ec && it != end; it.increment(ec)) {
            // Links are left out: a link's target may lie anywhere.
            if (it->is_symlink(ec) || !(it->is_regular_file(ec) || it->is_directory(ec))) continue;
            files.emplace_back(it->path(), top + "/" + fs::relative(it->path(), item).generic_string());
        }
        if (ec) return kNotPossible;
    }
    return kOK;
}

int CPrivateFolderStore::MoveItemIn(const fs::path& item, bool move, fs::path* archivePath, bool* created) {
    const auto s = State();
    if (created) *created = false;
    if (!m_zip || !s) return kNotPossible;
    std::vector<std::pair<fs::path, std::string>> files;
    if (const int collected = CollectItem(item, {}, files); collected != kOK) return collected;

    // The archive that already holds an item of the name, else a new one.
    fs::path target;
    const std::wstring key = win::FoldCase(win::Utf8ToWide(item.filename().string()));
    const auto holds = [&](const std::wstring& member) {
        const std::wstring folded = win::FoldCase(member);
        return folded == key || (folded.size() > key.size() && folded.starts_with(key) &&
                                 (folded[key.size()] == L'\\' || folded[key.size()] == L'/'));
    };
    for (const fs::path& candidate : ListItemArchives()) {
        const auto members = ListArchive(candidate);
        if (members && std::any_of(members->begin(), members->end(), holds)) {
            target = candidate;
            break;
        }
    }
    if (target.empty()) {
        if (const int made = CreateItemArchive(target, win::Utf8ToWide(item.parent_path().string())); made != kOK)
            return made;
        if (created) *created = true;
    }
    if (archivePath) *archivePath = target;
    return AddItemTo(target, item, move, std::move(files));
}

int CPrivateFolderStore::AddItemAt(const fs::path& archive, const std::string& folder, const fs::path& item, bool move) {
    const auto s = State();
    if (!m_zip || !s || archive.parent_path() != s->folder) return kNotPossible;
    std::vector<std::pair<fs::path, std::string>> files;
    if (const int collected = CollectItem(item, folder, files); collected != kOK) return collected;
    return AddItemTo(archive, item, move, std::move(files));
}

int CPrivateFolderStore::CreateFolderIn(const fs::path& archive, const std::string& folder) {
    const auto s = State();
    if (!m_zip || !s || archive.parent_path() != s->folder || folder.empty()) return kNotPossible;
    if (folder.find_first_of("*?\"<>|") != std::string::npos) return kBadName;
    auto open = OpenArchive(archive, s->password);
    if (!open) return kArchiveFailed;
    if (open->Find(folder + "/") || open->Find(folder + "\\") || open->Find(folder)) return kNotPossible;
    // A folder source adds one empty folder member; the opened folder serves as that source.
    if (!AddFiles(*open, {{s->folder, folder}}, s->password) || open->Close() != 0) return kArchiveFailed;
    return kOK;
}

int CPrivateFolderStore::AddItemTo(const fs::path& target, const fs::path& item, bool move,
                                   std::vector<std::pair<fs::path, std::string>> files) {
    const auto s = State();
    if (!s) return kNotPossible;
    auto archive = OpenArchive(target, s->password);
    if (!archive) return kArchiveFailed;
    // The folder member that already stands for a folder of the name is kept.
    std::erase_if(files, [&](const std::pair<fs::path, std::string>& file) {
        return fs::is_directory(file.first) && (archive->Find(file.second + "/") || archive->Find(file.second + "\\"));
    });
    if (!files.empty() && !AddFiles(*archive, files, s->password)) return kArchiveFailed;
    if (archive->Close() != 0) return kArchiveFailed;
    std::error_code ec;
    if (move) fs::remove_all(item, ec);  // remove_all removes a link itself, never its target
    return kOK;
}

int CPrivateFolderStore::DeleteEmptyArchive(const fs::path& archive, bool* deleted) {
    const auto s = State();
    if (deleted) *deleted = false;
    if (!s || archive.parent_path() != s->folder) return kOK;
    const auto members = ListArchive(archive);
    if (!members || !members->empty()) return kOK;
    std::error_code ec;
    const bool removed = fs::remove(archive, ec);
    if (deleted) *deleted = removed;
    return kOK;
}

bool CPrivateFolderStore::DeleteAll() {
    const auto s = State();
    if (!s) return false;
    std::error_code ec;
    std::vector<fs::path> items;
    for (fs::directory_iterator it(s->folder, ec), end; !ec && it != end; it.increment(ec)) items.push_back(it->path());
    bool ok = !ec;
    for (const fs::path& item : items) ok = fs::remove_all(item, ec) != static_cast<std::uintmax_t>(-1) && ok;
    return fs::remove(s->folder, ec) && ok;
}
