#include "PlugIns/CrashJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Shell/Folders.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

namespace {

// One slot: state (0 free, 1 taken), the kind's fault code, the UTF-8 file name (NUL-ended).
struct Slot {
    uint32_t state;
    int32_t faultCode;
    char name[248];
};
static_assert(sizeof(Slot) == 256);
constexpr size_t kSize = sizeof(Slot) * CrashJournal::kSlots;

// Reads the names a journal of an ended program holds; the file is outside data.
void ReadLeft(int fd, std::vector<CrashJournal::Entry>& left) {
    std::vector<uint8_t> bytes(kSize);
    const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
    if (n <= 0) return;
    win::ByteCursor in(bytes.data(), size_t(n));
    while (in.has(sizeof(Slot))) {
        const auto state = in.u32();
        const auto code = in.i32();
        const auto name = in.bytes(sizeof(Slot::name));
        if (!state || !code || !name || *state != 1) continue;
        const auto* text = reinterpret_cast<const char*>(name->data());
        const std::string utf8(text, strnlen(text, name->size()));
        if (!utf8.empty() && utf8.find('/') == std::string::npos) left.push_back({win::Utf8ToWide(utf8), *code});
    }
}

}  // namespace

CrashJournal::~CrashJournal() { Close(); }

std::string CrashJournal::DefaultFolder() {
    std::error_code error;
    const std::filesystem::path base = shell::BaseFolderPath(shell::BaseFolder::State, error);
    return base.empty() ? std::string() : (base / "lumvue/PlugInJournal").string();
}

bool CrashJournal::Open(const std::string& folder, std::vector<Entry>& left) {
    Close();
    if (folder.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Journals of programs that ended: their lock is free.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().filename().string().rfind("journal-", 0) != 0) continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ReadLeft(fd, left);
            std::filesystem::remove(entry.path(), ec);
        }
        ::close(fd);
    }
    std::string path = (std::filesystem::path(folder) / "journal-XXXXXX").string();
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return false;
    void* map = MAP_FAILED;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ftruncate(fd, kSize) == 0)
        map = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        ::close(fd);
        std::filesystem::remove(path, ec);
        return false;
    }
    fd_ = fd, map_ = map, path_ = path;
    return true;
}

void CrashJournal::Close() {
    if (!map_) return;
    ::munmap(map_, kSize);
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    ::close(fd_);
    fd_ = -1, map_ = nullptr, path_.clear();
}

int CrashJournal::Enter(const std::wstring& fileName, int32_t faultCode) {
    if (!map_) return -1;
    auto* slots = static_cast<Slot*>(map_);
    for (int i = 0; i < kSlots; ++i) {
        uint32_t expected = 0;
        // Claimed first, filled after: a crash between the two leaves an empty name, read as nothing.
        if (!std::atomic_ref<uint32_t>(slots[i].state).compare_exchange_strong(expected, 2)) continue;
        const std::string name = win::WideToUtf8(fileName);
        const size_t n = std::min(name.size(), sizeof slots[i].name - 1);
        std::memcpy(slots[i].name, name.data(), n);
        slots[i].name[n] = '\0';
        slots[i].faultCode = faultCode;
        std::atomic_ref<uint32_t>(slots[i].state).store(1, std::memory_order_release);
        return i;
    }
    return -1;
}

void CrashJournal::Leave(int slot) {
    if (!map_ || slot < 0 || slot >= kSlots) return;
    auto* slots = static_cast<Slot*>(map_);
    std::atomic_ref<uint32_t>(slots[slot].state).store(0, std::memory_order_release);
}
