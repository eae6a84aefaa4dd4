// The saved-searches folder: its path from the options, and the files of the saved searches.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>

#include "BrowserSearch/SavedSearch.h"
#include "Options/GlobalOptions.h"
#include "Shell/FileOperations.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = ".search";

fs::path PathOf(const std::wstring& path) { return fs::path(win::WideToUtf8(path)); }

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

bool EndsWithExtension(std::string_view name) {
    if (name.size() < kExtension.size()) return false;
    const std::string_view tail = name.substr(name.size() - kExtension.size());
    for (size_t i = 0; i < tail.size(); ++i)
        if (char(tail[i] | 0x20) != kExtension[i]) return false;  // extensions compare without case
    return true;
}

// Regular file, following a link as opening the file would.
bool IsRegularAt(int dirFd, const char* name, unsigned char type) {
    if (type == DT_REG) return true;
    if (type != DT_UNKNOWN && type != DT_LNK) return false;
    struct stat st;
    return fstatat(dirFd, name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        bytes.resize(size_t(st.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += size_t(n);
        }
        bytes.resize(done);  // a file that shrank meanwhile is read as it now is
    }
    close(fd);
    return ok;
}

}  // namespace

SavedSearchFolder::SavedSearchFolder(const CGlobalOptions& options)
    : SavedSearchFolder([&] {
          std::wstring path;
          options.GetSavedSearchesFolder(path);
          return path;
      }()) {}

SavedSearchFolder::SavedSearchFolder(const std::wstring& optionPath) {
    size_t begin = 0, end = optionPath.size();
    while (begin < end && IsBlank(optionPath[begin])) ++begin;
    // Only the end loses its separators: a leading "/" is the root here.
    while (end > begin && (IsBlank(optionPath[end - 1]) || IsSeparator(optionPath[end - 1]))) --end;
    if (begin == end) {
        // Nothing left: a folder of "/" or of nothing would put the files anywhere.
        return;
    }
    m_path = optionPath.substr(begin, end - begin) + L"/";
    // With the folders above it: the data folder of a new user may have no vendor folder yet.
    // A failure shows in later operations.
    std::error_code error;
    fs::create_directories(PathOf(m_path), error);
}

bool SavedSearchFolder::IsValidName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    for (wchar_t c : name)
        if (c == L'/' || c == L'\0') return false;
    return win::WideToUtf8(name).size() + kExtension.size() <= NAME_MAX;
}

void SavedSearchFolder::List(std::vector<std::wstring>& names) const {
    if (m_path.empty()) return;
    DIR* dir = opendir(PathOf(m_path).c_str());
    if (!dir) return;
    bool matched = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!EndsWithExtension(name)) continue;
        if (!matched) {
            names.clear();
            matched = true;
        }
        if (!IsRegularAt(dirfd(dir), entry->d_name, entry->d_type) || !win::IsValidUtf8(name)) continue;
        const size_t dot = name.rfind('.');
        names.push_back(win::Utf8ToWide(name.substr(0, dot)));
    }
    closedir(dir);
}

bool SavedSearchFolder::Exists(const std::wstring& name) const {
    if (m_path.empty() || !IsValidName(name)) return false;
    struct stat st;
    return stat(PathOf(GetFilePath(name)).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool SavedSearchFolder::Delete(const std::wstring& name) const {
    if (m_path.empty() || !IsValidName(name)) return false;
    return unlink(PathOf(GetFilePath(name)).c_str()) == 0;
}

bool SavedSearchFolder::ConfirmDelete(const std::wstring& name, void* parentWindow,
                                      const SavedSearchPrompt& prompt) const {
    if (name.empty() || !prompt || !prompt(kConfirmDeleteMessage, parentWindow)) return false;
    Delete(name);
    return true;
}

bool SavedSearchFolder::Rename(const std::wstring& oldName, const std::wstring& newName) const {
    if (oldName == newName) return true;
    if (m_path.empty() || !IsValidName(oldName) || !IsValidName(newName)) return false;
    // One move that replaces the target, so no failure leaves both files gone.
    return shell::MoveReplacing(PathOf(GetFilePath(oldName)), PathOf(GetFilePath(newName))) == 0;
}

bool SavedSearchFolder::Write(const std::wstring& name, const SavedSearch& record) const {
    if (m_path.empty() || !IsValidName(name)) return false;
    const std::vector<uint8_t> bytes = EncodeSavedSearch(record);
    AtomicFile file;
    std::error_code error;
    if (!file.Open(PathOf(GetFilePath(name)), error)) return false;
    // The records first and the header last, as a file in place would be written.
    static const uint8_t kZeroHeader[12] = {};
    if (!WriteAllBytes(file.Descriptor(), kZeroHeader, 12) ||
        !WriteAllBytes(file.Descriptor(), bytes.data() + 12, bytes.size() - 12) ||
        pwrite(file.Descriptor(), bytes.data(), 12, 0) != 12)
        return false;  // the old file stays as it was
    return file.Commit(error);
}

bool SavedSearchFolder::Read(const std::wstring& name, SavedSearch& record) const {
    record.flags = record.scope = record.categoryFlags = 0;
    if (m_path.empty() || !IsValidName(name)) return false;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(PathOf(GetFilePath(name)), bytes)) return false;
    return DecodeSavedSearch(bytes, record);
}
