/*
 * Reads, lists and changes ZIP archives through libzip for a host that works with fixed-size
 * member records. Load turns the directory into members_ and rawNames_, two lists kept in step;
 * FindMemberLocked turns a host's record back into a MemberRef, and OpenMember opens that, trying
 * passwords as needed. Adding, deleting and renaming hand a callback to Rewrite, which applies it
 * to a separate libzip handle, writes the file and loads it again, so earlier indexes may no
 * longer fit. mutex_ guards the lists and the password, while a ZipReader's own mutex guards
 * reading through its libzip handle.
 */
#include "ZipArchive.h"

#include "MemberNames.h"
#include "ZipFileSource.h"
#include "ZipErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <zip.h>

#include "Win/AtomicFile.h"

namespace amzip {
namespace {

// At this limit the records alone take 4194304 * 368 = 1543503872 bytes. Load refuses larger
// archives before it reserves memory; the limit also lets a member's index fit the record's 32
// bits.
constexpr uint64_t kMaxMembers = 1u << 22;        // 4 Mi records of 368 bytes
// Applies to AES members in VerifyPassword. Members with the traditional cipher are read through
// whatever their size.
constexpr uint64_t kVerifyWholeMember = 1u << 20;  // password check reads members up to 1 MiB
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ull;

int32_t ErrorOf(zip_t* archive) {
    zip_error_t* error = zip_get_error(archive);
    return FromZipError(zip_error_code_zip(error), zip_error_code_system(error));
}

int32_t ErrorOf(zip_file_t* file) {
    zip_error_t* error = zip_file_get_error(file);
    return FromZipError(zip_error_code_zip(error), zip_error_code_system(error));
}

// The state of a path before libzip sees it: libzip's own errors lose errno.
int32_t CheckArchiveFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? AMP_E_MISSING_FILE : AMP_E_IO;
    }
    // stat follows symbolic links, so a link to a regular file is accepted; folders and devices
    // are not.
    if (!S_ISREG(st.st_mode)) return AMP_E_BAD_ARGUMENT;
    if (st.st_size < 22) return AMP_E_CORRUPT;  // smaller than an end-of-directory record
    return AMP_OK;
}

// Used only as the total for progress reports, so a failure may answer 0: Rewrite raises the total
// to at least 1.
int64_t FileSize(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

bool Terminated(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

// Zeroes the whole field first, so the text ends in a zero and no stale bytes follow it. Text
// longer than size - 1 bytes is cut.
void CopyText(char* out, size_t size, const std::string& text) {
    std::memset(out, 0, size);
    std::memcpy(out, text.data(), std::min(text.size(), size - 1));
}

// Converts Unix seconds to 100-nanosecond ticks counted from the FILETIME epoch: mtime 1 becomes
// 10000000 + 116444736000000000 = 116444736010000000, split into two 32-bit halves. A missing or
// negative time gives 0, 0.
AMP_FileTime ToFileTime(const zip_stat_t& st) {
    AMP_FileTime time{0, 0};
    if ((st.valid & ZIP_STAT_MTIME) == 0 || st.mtime < 0) return time;
    const uint64_t ticks = static_cast<uint64_t>(st.mtime) * 10000000ull + kFileTimeUnixEpoch;
    time.low = static_cast<uint32_t>(ticks);
    time.high = static_cast<uint32_t>(ticks >> 32);
    return time;
}

// Lives on Rewrite's stack and is shared by the two libzip callbacks below: OnProgress sets `stop`
// when the host answers 0, and OnCancel passes that on to libzip.
struct ProgressState {
    AMP_ProgressProc proc;
    void* data;
    int64_t total;
    bool stop = false;
};

void OnProgress(zip_t*, double fraction, void* state) {
    auto* s = static_cast<ProgressState*>(state);
    if (s->stop) return;
    const auto done = static_cast<int64_t>(fraction * static_cast<double>(s->total));
    // Turns libzip's fraction into bytes: 0.25 of a total of 4000 is reported as 1000. The clamp
    // keeps rounding from reporting more than the total. Once stopped, the host is not called
    // again.
    if (s->proc(s->data, std::clamp<int64_t>(done, 0, s->total), s->total) == 0) s->stop = true;
}

int OnCancel(zip_t*, void* state) { return static_cast<ProgressState*>(state)->stop ? 1 : 0; }

// Reads an opened member to its end, where libzip compares the CRC.
int32_t ReadToEnd(ZipReader& reader, zip_file_t* file) {
    std::vector<char> sink(64 * 1024);
    for (;;) {
        // The lock is taken anew for each 64 KiB block, so other readers of the same archive can
        // get in between blocks of a large member.
        std::lock_guard lock(reader.mutex);
        const zip_int64_t n = zip_fread(file, sink.data(), sink.size());
        if (n == 0) return AMP_OK;
        if (n < 0) return ErrorOf(file);
    }
}

// The stored name of a member must not have changed since it was listed.
int32_t CheckStillThere(zip_t* archive, const MemberRef& member) {
    const char* name = zip_get_name(archive, member.index, ZIP_FL_ENC_RAW);
    return name != nullptr && member.rawName == name ? AMP_OK : AMP_E_IO;
}

zip_uint16_t CipherOf(uint32_t encryption) {
    switch (encryption) {
    case AMP_ENCRYPT_TRADITIONAL: return ZIP_EM_TRAD_PKWARE;
    case AMP_ENCRYPT_AES128: return ZIP_EM_AES_128;
    case AMP_ENCRYPT_AES192: return ZIP_EM_AES_192;
    case AMP_ENCRYPT_AES256: return ZIP_EM_AES_256;
    default: return ZIP_EM_NONE;
    }
}

}  // namespace

// ZipReader is held by shared_ptr, from the archive and from each MemberRef, so the libzip handle
// closes only when the last of them goes. Discarding is right for a handle that is only read from.
ZipReader::~ZipReader() {
    if (archive != nullptr) zip_discard(archive);
}

int32_t PasswordSource::Ask(uint32_t flags, const std::string& prompt,
                            std::string& password) const {
    if (proc == nullptr) return AMP_E_NO_PASSWORD;
    char buffer[256] = {};
    int32_t rc = proc(data, flags, prompt.c_str(), sizeof buffer, buffer);
    buffer[sizeof buffer - 1] = 0;  // whatever the callback did
    // Only the bad-flags answer is passed on, because it tells of a wrong call; other failures,
    // and an empty answer, count as no password given.
    if (rc != AMP_OK) return rc == AMP_E_BAD_PASSWORD_FLAGS ? rc : AMP_E_NO_PASSWORD;
    if (buffer[0] == 0) return AMP_E_NO_PASSWORD;
    password = buffer;
    std::memset(buffer, 0, sizeof buffer);
    return AMP_OK;
}

// Builds the archive in a local object and hands it out only after both the listing and the
// password check succeed; on failure `archive` is left as it was.
int32_t ZipArchive::Open(const AMP_OpenInfo& info, std::shared_ptr<ZipArchive>& archive) {
    if (info.path == nullptr || info.path[0] == 0) return AMP_E_BAD_ARGUMENT;
    auto result = std::make_shared<ZipArchive>();
    result->path_ = info.path;
    if (info.flags & AMP_OPEN_PASSWORD_CALLBACK) {
        result->passwords_ = PasswordSource{info.passwordProc, info.passwordData};
    }
    if (int32_t rc = result->Load(); rc != AMP_OK) return rc;
    if (int32_t rc = result->VerifyPassword(); rc != AMP_OK) return rc;
    archive = std::move(result);
    return AMP_OK;
}

// Writes nothing yet: it checks that the folder exists and that nothing but a regular file is in
// the way, then marks the archive fresh. The file appears with the first rewrite or at Close.
int32_t ZipArchive::Create(const AMP_CreateInfo& info, std::shared_ptr<ZipArchive>& archive) {
    if (info.path == nullptr || info.path[0] == 0) return AMP_E_BAD_ARGUMENT;
    if (info.formatId != AMP_FORMAT_ZIP) return AMP_E_NOT_SUPPORTED;
    const std::string path = info.path;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return AMP_E_BAD_ARGUMENT;
    // The slash is kept in the folder, so "/a.zip" gives "/" and not an empty path.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return AMP_E_MISSING_FILE;

    auto result = std::make_shared<ZipArchive>();
    result->path_ = path;
    result->fresh_ = true;
    if (info.flags & AMP_OPEN_PASSWORD_CALLBACK) {
        result->passwords_ = PasswordSource{info.passwordProc, info.passwordData};
    }
    archive = std::move(result);
    return AMP_OK;
}

// Drops only the archive's own hold on the reader. A MemberRef still in use keeps its handle open
// until it is released.
int32_t ZipArchive::Close() {
    std::lock_guard lock(mutex_);
    int32_t rc = AMP_OK;
    if (fresh_) rc = WriteEmptyArchive(path_);  // a created archive exists after closing
    fresh_ = false;
    reader_.reset();
    members_.clear();
    rawNames_.clear();
    openWithPassword_.clear();
    std::fill(password_.begin(), password_.end(), '\0');
    return rc;
}

// Takes no lock: Open calls it before the object is shared, and Rewrite calls it with mutex_ held.
// The new lists are built in local variables and moved in at the end, so an error on the way
// leaves the old listing in place.
int32_t ZipArchive::Load() {
    if (int32_t rc = CheckArchiveFile(path_); rc != AMP_OK) return rc;
    int error = 0;
    zip_t* archive = zip_open(path_.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) return FromZipError(error, 0);
    // From here the reader owns the libzip handle, so each early return below closes it.
    auto reader = std::make_shared<ZipReader>();
    reader->archive = archive;

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) return AMP_E_CORRUPT;
    if (static_cast<uint64_t>(count) > kMaxMembers) return AMP_E_UNSUPPORTED_VARIANT;

    std::vector<AMP_FileInfo> members;
    std::vector<std::string> rawNames;
    members.reserve(static_cast<size_t>(count));
    bool anyEncrypted = false;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(archive, index, 0, &st) != 0 || (st.valid & ZIP_STAT_NAME) == 0) {
            return AMP_E_CORRUPT;
        }
        // The name as stored, without conversion. It can differ from the listed name, and
        // CheckStillThere and RenameFiles need the exact bytes.
        const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
        if (raw == nullptr) return AMP_E_CORRUPT;

        bool changed = false;
        const std::string listed = ListedName(st.name, AMP_NAME_SIZE - 1, changed);
        // Skipped members leave gaps, so a member's place in members_ can differ from its index in
        // the archive. The index still rises along the list, which the binary search in
        // FindMemberLocked relies on.
        if (listed.empty()) continue;  // a name with nothing usable ("/", "..")

        AMP_FileInfo m;
        std::memset(&m, 0, sizeof m);
        m.flags = (listed.back() == '\\' ? AMP_FILE_FOLDER : 0) | (changed ? AMP_FILE_RENAMED : 0);
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            m.flags |= AMP_FILE_ENCRYPTED;
            m.encryption = st.encryption_method;
            anyEncrypted = true;
        }
        const uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        const uint64_t compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        m.index = static_cast<uint32_t>(index);
        // Sizes beyond 32 bits put a ceiling in the low field. A member of 5368709120 bytes gets
        // size 4294967295, sizeHigh 1 and the large flag.
        if (size > UINT32_MAX) {
            m.flags |= AMP_FILE_LARGE;
            m.size = UINT32_MAX;
        } else {
            m.size = static_cast<uint32_t>(size);
        }
        m.sizeHigh = static_cast<uint32_t>(size >> 32);
        m.compressedSize = static_cast<uint32_t>(compressed);
        m.compressedSizeHigh = static_cast<uint32_t>(compressed >> 32);
        m.crc32 = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
        m.method = (st.valid & ZIP_STAT_COMP_METHOD) ? static_cast<uint32_t>(st.comp_method) : 0;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0) {
            m.attributes = attributes;
        }
        m.time = ToFileTime(st);
        CopyText(m.name, sizeof m.name, listed);
        members.push_back(m);
        rawNames.emplace_back(raw);
    }

    reader_ = std::move(reader);
    // Both the reader and the indexes are new, so what was proved about a password for the old
    // indexes must not carry over.
    openWithPassword_.clear();  // indexes of the old file
    members_ = std::move(members);
    rawNames_ = std::move(rawNames);
    anyEncrypted_ = anyEncrypted;
    return AMP_OK;
}

// An archive with encrypted members asks its password when it is opened, so that a host that
// may not ask the user can refuse at once, and a wrong password is told before any listing.
int32_t ZipArchive::VerifyPassword() {
    if (!anyEncrypted_ || passwords_.proc == nullptr) return AMP_OK;
    // The smallest encrypted file is read whole: the check bytes alone let one wrong
    // password in 256 pass for the traditional cipher.
    const AMP_FileInfo* probe = nullptr;
    // Folders hold no data to test, and large members would take too long. Taking the smallest of
    // the rest keeps the test read short.
    for (const AMP_FileInfo& m : members_) {
        if ((m.flags & AMP_FILE_ENCRYPTED) && !(m.flags & (AMP_FILE_FOLDER | AMP_FILE_LARGE)) &&
            (probe == nullptr || m.size < probe->size)) {
            probe = &m;
        }
    }
    if (probe == nullptr) return AMP_OK;
    MemberRef member;
    if (int32_t rc = FindMember(*probe, member); rc != AMP_OK) return rc;
    zip_file_t* file = nullptr;
    // Allows a single question. No record password is passed and none is stored at this point, so
    // the host's answer is the first password tried.
    if (int32_t rc = OpenMember(member, "", AMP_PASSWORD_ARCHIVE, 1, file); rc != AMP_OK) {
        return rc;
    }
    // A traditional member was read through when it opened; an AES one still has the two
    // check bytes alone behind it, and the authentication code at its end settles it.
    int32_t rc = AMP_OK;
    if (!member.traditional && member.size <= kVerifyWholeMember) {
        rc = ReadToEnd(*member.reader, file);
        // Damaged data and a wrong password cannot be told apart here, and the password is the
        // likelier cause while it is still unproved.
        if (rc == AMP_E_CORRUPT) rc = AMP_E_WRONG_PASSWORD;
    }
    {
        std::lock_guard lock(member.reader->mutex);
        zip_fclose(file);
    }
    // OpenMember has already stored the answer, so it must be taken back when the full read
    // rejects it.
    if (rc != AMP_OK) SetPassword("");
    return rc;
}

std::string ZipArchive::Password() {
    std::lock_guard lock(mutex_);
    return password_;
}

// Storing a different password empties openWithPassword_, since its entries were proved with the
// old one. Setting the same password again keeps them and so saves reading those members through
// again.
void ZipArchive::SetPassword(const std::string& password) {
    std::lock_guard lock(mutex_);
    if (password == password_) return;
    std::fill(password_.begin(), password_.end(), '\0');
    password_ = password;
    openWithPassword_.clear();
}

// Each condition matters: the same reader means the index belongs to the current listing, and the
// same password means the entry was proved with it.
bool ZipArchive::KnownToOpen(const MemberRef& member, const std::string& password) {
    std::lock_guard lock(mutex_);
    return member.reader == reader_ && password == password_ &&
           openWithPassword_.count(member.index) != 0;
}

// Silently does nothing for a password other than the stored one, such as one that came with a
// record, or for a member from an older listing.
void ZipArchive::MarkOpens(const MemberRef& member, const std::string& password) {
    std::lock_guard lock(mutex_);
    if (member.reader == reader_ && password == password_) openWithPassword_.insert(member.index);
}

// The traditional cipher checks a password by one byte, which one wrong password in 256
// passes: the member is read through to its CRC before the password counts, then opened anew.
int32_t ZipArchive::CheckWholeMember(const MemberRef& member, const std::string& password,
                                     zip_file_t*& file) {
    // ReadToEnd takes the reader's mutex itself, block by block, so the lock here may only start
    // after it returns.
    int32_t rc = ReadToEnd(*member.reader, file);
    std::lock_guard lock(member.reader->mutex);
    zip_fclose(file);
    file = nullptr;
    if (rc == AMP_E_CORRUPT) return AMP_E_WRONG_PASSWORD;  // garbage behind the check byte
    if (rc != AMP_OK) return rc;
    // The first handle now stands at its end, so the caller needs a new one to read from the
    // start. On any failure `file` is null and nothing is left to close.
    file = zip_fopen_index_encrypted(member.reader->archive, member.index, 0, password.c_str());
    return file != nullptr ? AMP_OK : ErrorOf(member.reader->archive);
}

int32_t ZipArchive::GetInfo(AMP_ArchiveInfo& info) {
    std::lock_guard lock(mutex_);
    info.flags = anyEncrypted_ ? AMP_ARCHIVE_ENCRYPTED : 0;
    info.count = static_cast<uint32_t>(members_.size());
    // The host receives a pointer into members_, not a copy. It holds until the next successful
    // Load or Close replaces or clears the list.
    info.members = members_.empty() ? nullptr : members_.data();
    return AMP_OK;
}

int32_t ZipArchive::FindMember(const AMP_FileInfo& record, MemberRef& member) {
    std::lock_guard lock(mutex_);
    return FindMemberLocked(record, member);
}

// The caller must hold mutex_; FindMember is the form that takes it. CollectMembers uses this one
// because its callers are already inside the lock.
int32_t ZipArchive::FindMemberLocked(const AMP_FileInfo& record, MemberRef& member) {
    if (!Terminated(record.name, sizeof record.name)) return AMP_E_BAD_ARGUMENT;
    const std::string_view name(record.name);
    // The record's index finds the member at once; its name must still agree.
    auto it = std::lower_bound(members_.begin(), members_.end(), record.index,
                               [](const AMP_FileInfo& m, uint32_t i) { return m.index < i; });
    // After a rewrite the indexes may have moved. If member 2 was deleted, the former 5 is now 4;
    // index 5 then shows another name or none, and the search by name finds the member. With equal
    // names, the first one is taken.
    if (it == members_.end() || it->index != record.index || name != it->name) {
        it = std::find_if(members_.begin(), members_.end(),
                          [&](const AMP_FileInfo& m) { return name == m.name; });
    }
    if (it == members_.end()) return AMP_E_BAD_ARGUMENT;
    // The host sizes its buffer from the record: it must be ours.
    if (record.size != it->size || (record.flags & AMP_FILE_LARGE) != (it->flags & AMP_FILE_LARGE)) {
        return AMP_E_BAD_ARGUMENT;
    }
    // members_ and rawNames_ grow together in Load, so one position serves both.
    const auto position = static_cast<size_t>(it - members_.begin());
    member.reader = reader_;
    member.index = it->index;
    // For a large member the low field holds only the ceiling, so it is left out: the
    // 5368709120-byte member gives 4294967296, rounded down to a multiple of 4 GiB.
    member.size = (static_cast<uint64_t>(it->sizeHigh) << 32) |
                  ((it->flags & AMP_FILE_LARGE) ? 0 : it->size);
    member.folder = (it->flags & AMP_FILE_FOLDER) != 0;
    member.encrypted = (it->flags & AMP_FILE_ENCRYPTED) != 0;
    member.traditional = member.encrypted && it->encryption == ZIP_EM_TRAD_PKWARE;
    member.name = it->name;
    member.rawName = rawNames_[position];
    return AMP_OK;
}

// Opens a member, trying known passwords first and then asking the host up to `attempts` times;
// known passwords do not count as attempts. On AMP_OK the caller owns `file` and must close it
// under the reader's mutex.
int32_t ZipArchive::OpenMember(const MemberRef& member, const char* recordPassword,
                               uint32_t askFlags, int attempts, zip_file_t*& file) {
    file = nullptr;
    if (!member.encrypted) {
        std::lock_guard lock(member.reader->mutex);
        file = zip_fopen_index(member.reader->archive, member.index, 0);
        return file != nullptr ? AMP_OK : ErrorOf(member.reader->archive);
    }
    // Passwords to try before asking: the record's, then the one the archive already knows.
    std::vector<std::string> known;
    if (recordPassword != nullptr && recordPassword[0] != 0) known.emplace_back(recordPassword);
    if (std::string stored = Password(); !stored.empty()) known.push_back(std::move(stored));

    bool wrong = false;       // some password failed
    bool answerWrong = false;  // the host's last answer failed: the next question says so
    size_t next = 0;
    int asked = 0;
    for (;;) {
        std::string password;
        bool fromHost = false;
        if (next < known.size()) {
            password = known[next++];
        } else {
            if (asked == attempts || passwords_.proc == nullptr) {
                // Tells a password that failed from one that was never available, so the host can
                // react differently.
                return wrong ? AMP_E_WRONG_PASSWORD : AMP_E_NO_PASSWORD;
            }
            ++asked;
            // A failed record or stored password does not set the retry flag, since the user did
            // not type it now. With a bad record password and three attempts, the first question
            // comes without the flag and the next two with it.
            const uint32_t flags = askFlags | (answerWrong ? AMP_PASSWORD_RETRY : 0);
            int32_t rc = passwords_.Ask(flags, member.name, password);
            if (rc != AMP_OK) return rc;
            fromHost = true;
        }
        int32_t rc;
        {
            std::lock_guard lock(member.reader->mutex);
            file = zip_fopen_index_encrypted(member.reader->archive, member.index, 0,
                                             password.c_str());
            rc = file != nullptr ? AMP_OK : ErrorOf(member.reader->archive);
        }
        // The lock above has been released, because CheckWholeMember takes the same mutex. A
        // member already proved with this password skips the full read.
        if (rc == AMP_OK && member.traditional && !KnownToOpen(member, password)) {
            rc = CheckWholeMember(member, password, file);
        }
        // Must come before MarkOpens, which records a member only for the stored password, and
        // SetPassword empties the record when the password changes.
        if (rc == AMP_OK && fromHost) SetPassword(password);
        if (rc == AMP_OK && member.traditional) MarkOpens(member, password);
        std::fill(password.begin(), password.end(), '\0');
        if (rc == AMP_OK) return AMP_OK;
        // Only a wrong password is worth another try; other errors would come back with any
        // password.
        if (rc != AMP_E_WRONG_PASSWORD) return rc;
        wrong = true;
        answerWrong = fromHost;
    }
}

// Called with mutex_ held. If `change` fails, the writer is discarded and the file on disk stays
// as it was. On success the archive is loaded again, so the listing matches the new file.
int32_t ZipArchive::Rewrite(const Change& change, int64_t total, AMP_ProgressProc proc,
                            void* data) {
    if (!fresh_) {
        if (int32_t rc = CheckArchiveFile(path_); rc != AMP_OK) return rc;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = NewArchiveFileSource(path_, &error);
    // A fresh archive starts empty even when a file already lies at the path: ZIP_TRUNCATE ignores
    // its contents.
    zip_t* writer = source == nullptr ? nullptr : zip_open_from_source(source, fresh_ ? ZIP_CREATE | ZIP_TRUNCATE : 0, &error);
    if (writer == nullptr) {
        // libzip takes over the source only when the open succeeds; after a failure it is still
        // ours to free.
        if (source != nullptr) zip_source_free(source);
        const int32_t rc = FromZipError(zip_error_code_zip(&error), zip_error_code_system(&error));
        zip_error_fini(&error);
        return rc;
    }
    zip_error_fini(&error);

    if (int32_t rc = change(writer); rc != AMP_OK) {
        zip_discard(writer);
        return rc;
    }

    // libzip removes the file of an archive left without members; keep an empty archive.
    zip_int64_t live = 0;
    const zip_int64_t count = zip_get_num_entries(writer, 0);
    // One member with a name is enough, so the loop stops at the first.
    for (zip_int64_t i = 0; i < count && live == 0; ++i) {
        // (zip_stat_index on a replaced entry crashes libzip 1.7; deleted ones have no name)
        if (zip_get_name(writer, static_cast<zip_uint64_t>(i), 0) != nullptr) ++live;
    }
    if (live == 0) {
        zip_discard(writer);
        if (int32_t rc = WriteEmptyArchive(path_); rc != AMP_OK) return rc;
    } else {
        // The host's total is at least 1, so it can divide by it even when only folders or empty
        // files are added.
        ProgressState state{proc, data, std::max<int64_t>(total, 1)};
        if (proc != nullptr) {
            // The precision of 0.001 asks libzip for a report about every tenth of a percent, so
            // the host is called around a thousand times however large the archive is.
            zip_register_progress_callback_with_state(writer, 0.001, OnProgress, nullptr, &state);
            zip_register_cancel_callback_with_state(writer, OnCancel, nullptr, &state);
        }
        // libzip writes the new archive through the source's atomic writer.
        if (zip_close(writer) != 0) {
            // A failed zip_close leaves the handle open, so its error must be read before
            // zip_discard frees it. A stop asked for by the host is reported as cancelled,
            // whatever libzip's own code is.
            int32_t rc = state.stop ? AMP_E_CANCELLED : ErrorOf(writer);
            zip_discard(writer);
            return rc;
        }
    }
    fresh_ = false;
    return Load();
}

int32_t ZipArchive::CollectMembers(uint32_t count, const AMP_FileInfo* const* records,
                                   std::vector<MemberRef>& members) {
    // A null list is fine when count is 0; the callers then return AMP_OK without touching the
    // file.
    if (count > 0 && records == nullptr) return AMP_E_BAD_ARGUMENT;
    members.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (records[i] == nullptr) return AMP_E_BAD_ARGUMENT;
        if (int32_t rc = FindMemberLocked(*records[i], members[i]); rc != AMP_OK) return rc;
    }
    return AMP_OK;
}

int32_t ZipArchive::AddFiles(const AMP_AddParams& params, const AMP_AddInfo& info,
                             int32_t* added) {
    if (params.formatId != AMP_FORMAT_ZIP) return AMP_E_NOT_SUPPORTED;
    if (params.method != AMP_METHOD_STORE && params.method != AMP_METHOD_DEFLATE) {
        return AMP_E_NOT_SUPPORTED;
    }
    if (params.level > 9 || !Terminated(params.password, sizeof params.password)) {
        return AMP_E_BAD_ARGUMENT;
    }
    // CipherOf maps values it does not know to no encryption, so they must be refused here or the
    // files would be stored unencrypted.
    if (params.encryption > AMP_ENCRYPT_AES256) return AMP_E_NOT_SUPPORTED;
    if (info.sources == nullptr || info.names == nullptr) return AMP_E_BAD_ARGUMENT;

    struct Item {
        std::string source;
        std::string zipName;
        bool folder;
    };
    std::vector<Item> items;
    int64_t total = 0;
    // Both lists end with a null pointer and must end at the same place. All names and sources are
    // checked before the archive is touched, so one bad entry refuses the whole call.
    for (size_t i = 0;; ++i) {
        const char* source = info.sources[i];
        const char* name = info.names[i];
        if (source == nullptr || name == nullptr) {
            if (source != name) return AMP_E_BAD_ARGUMENT;  // lists of different lengths
            break;
        }
        Item item{source, {}, false};
        if (!ToZipName(name, item.zipName)) return AMP_E_BAD_ARGUMENT;
        struct stat st {};
        if (::stat(source, &st) != 0) {
            return errno == ENOENT || errno == ENOTDIR ? AMP_E_MISSING_FILE : AMP_E_IO;
        }
        if (S_ISDIR(st.st_mode)) {
            item.folder = true;
            // The stored name of a folder ends in "/": a source folder named "docs" becomes
            // "docs/". The reverse, a file under a folder's name, is refused below.
            if (item.zipName.back() != '/') item.zipName += '/';
        } else if (S_ISREG(st.st_mode)) {
            if (item.zipName.back() == '/') return AMP_E_BAD_ARGUMENT;
            total += st.st_size;
        } else {
            return AMP_E_BAD_ARGUMENT;  // devices, pipes, sockets
        }
        items.push_back(std::move(item));
    }
    if (added != nullptr) *added = 0;
    if (items.empty()) return AMP_OK;

    const zip_uint16_t cipher = CipherOf(params.encryption);
    std::string password;
    if (cipher != ZIP_EM_NONE) {
        if (!zip_encryption_method_supported(cipher, 1)) return AMP_E_UNSUPPORTED_VARIANT;
        // The password comes from the call, then from the archive, then from the host. Only an
        // answer from the host is stored for later use.
        password = params.password[0] != 0 ? std::string(params.password) : Password();
        if (password.empty()) {
            if (int32_t rc = passwords_.Ask(AMP_PASSWORD_ARCHIVE, path_, password); rc != AMP_OK) {
                return rc;
            }
            SetPassword(password);
        }
    }

    // Locked only now, because Password and SetPassword above take mutex_ themselves.
    std::lock_guard lock(mutex_);
    int32_t count = 0;
    int32_t rc = Rewrite(
        [&](zip_t* writer) -> int32_t {
            for (const Item& item : items) {
                if (item.folder) {
                    // A folder that already exists is no error and still counts as added.
                    if (zip_dir_add(writer, item.zipName.c_str(), ZIP_FL_ENC_UTF_8) < 0 &&
                        zip_error_code_zip(zip_get_error(writer)) != ZIP_ER_EXISTS) {
                        return ErrorOf(writer);
                    }
                    ++count;
                    continue;
                }
                // Only describes the file: its contents are read when Rewrite closes the writer,
                // so read errors show up there. The source file must therefore stay in place until
                // then.
                zip_source_t* source = zip_source_file(writer, item.source.c_str(), 0, 0);
                if (source == nullptr) return ErrorOf(writer);
                const zip_int64_t index = zip_file_add(writer, item.zipName.c_str(), source,
                                                       ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
                if (index < 0) {
                    // A successful zip_file_add takes over the source; after a failure it must be
                    // freed here.
                    zip_source_free(source);
                    return ErrorOf(writer);
                }
                const auto i = static_cast<zip_uint64_t>(index);
                const zip_int32_t method =
                    params.method == AMP_METHOD_STORE ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
                const zip_uint32_t level = method == ZIP_CM_STORE ? 0 : params.level;
                if (zip_set_file_compression(writer, i, method, level) != 0) {
                    return ErrorOf(writer);
                }
                if (cipher != ZIP_EM_NONE &&
                    zip_file_set_encryption(writer, i, cipher, password.c_str()) != 0) {
                    return ErrorOf(writer);
                }
                ++count;
            }
            return AMP_OK;
        },
        total, info.progressProc, info.progressData);
    std::fill(password.begin(), password.end(), '\0');
    if (rc == AMP_OK && added != nullptr) *added = count;
    return rc;
}

int32_t ZipArchive::DeleteFiles(const AMP_DeleteInfo& info) {
    std::lock_guard lock(mutex_);
    std::vector<MemberRef> members;
    if (int32_t rc = CollectMembers(info.count, info.members, members); rc != AMP_OK) return rc;
    if (members.empty()) return AMP_OK;
    return Rewrite(
        [&](zip_t* writer) -> int32_t {
            // libzip keeps indexes fixed until the archive is closed, so deleting member 2 does
            // not move member 5 within this loop.
            for (const MemberRef& m : members) {
                if (int32_t rc = CheckStillThere(writer, m); rc != AMP_OK) return rc;
                if (zip_delete(writer, m.index) != 0 &&
                    zip_error_code_zip(zip_get_error(writer)) != ZIP_ER_DELETED) {
                    return ErrorOf(writer);  // the same member twice is fine
                }
            }
            return AMP_OK;
        },
        FileSize(path_.c_str()), info.progressProc, info.progressData);
}

// Checks all new names against each other and against the listing before anything is written. Only
// the given members change: renaming a folder leaves the names of the members beneath it as they
// are.
int32_t ZipArchive::RenameFiles(const AMP_RenameInfo& info) {
    std::lock_guard lock(mutex_);
    std::vector<MemberRef> members;
    if (int32_t rc = CollectMembers(info.count, info.members, members); rc != AMP_OK) return rc;
    if (members.empty()) return AMP_OK;
    if (info.newNames == nullptr) return AMP_E_BAD_ARGUMENT;

    // New names lie one after another; each must end within a member name's size.
    std::vector<std::string> newNames;
    const char* p = info.newNames;
    for (const MemberRef& m : members) {
        if (!Terminated(p, AMP_NAME_SIZE)) return AMP_E_BAD_ARGUMENT;
        std::string zipName;
        if (!ToZipName(p, zipName)) return AMP_E_BAD_ARGUMENT;
        p += std::strlen(p) + 1;
        // libzip keeps a folder a folder: its stored name ends in "/" exactly when it is one.
        const bool storedFolder = !m.rawName.empty() && m.rawName.back() == '/';
        // A folder stored as "docs\" is listed as a folder although its stored name lacks the "/",
        // so the "/" of the new name is taken off again. A file cannot be made a folder this way.
        // In the other direction, "new" for a stored "docs/" becomes "new/".
        if (zipName.back() == '/' && !storedFolder) {
            if (!m.folder) return AMP_E_BAD_ARGUMENT;
            zipName.pop_back();
        } else if (zipName.back() != '/' && storedFolder) {
            zipName += '/';
        }
        newNames.push_back(std::move(zipName));
    }
    // No new name may clash with another new name or with a member that keeps its name.
    std::set<std::string> leaving;
    for (const MemberRef& m : members) leaving.insert(m.rawName);
    std::set<std::string> staying;
    for (const std::string& raw : rawNames_) {
        if (leaving.count(raw) == 0) staying.insert(raw);
    }
    std::set<std::string> seen;
    for (const std::string& name : newNames) {
        if (!seen.insert(name).second || staying.count(name) != 0) return AMP_E_BAD_ARGUMENT;
    }

    return Rewrite(
        [&](zip_t* writer) -> int32_t {
            // Two passes through names that cannot clash, so that swaps and shifts work.
            for (size_t i = 0; i < members.size(); ++i) {
                if (int32_t rc = CheckStillThere(writer, members[i]); rc != AMP_OK) return rc;
                // Renaming a.txt straight to b.txt would fail while b.txt still exists, so all
                // members first move to numbered names. These start with a control character,
                // which ToZipName refuses, so they cannot equal a new name.
                std::string parked = "\x01lumvue-rename-" + std::to_string(i);
                // The parked name must agree with the final one on the trailing "/", since libzip
                // does not turn a folder into a file or back.
                if (newNames[i].back() == '/') parked += '/';
                if (zip_file_rename(writer, members[i].index, parked.c_str(), 0) != 0) {
                    return ErrorOf(writer);
                }
            }
            for (size_t i = 0; i < members.size(); ++i) {
                if (zip_file_rename(writer, members[i].index, newNames[i].c_str(),
                                    ZIP_FL_ENC_UTF_8) != 0) {
                    return ErrorOf(writer);
                }
            }
            return AMP_OK;
        },
        FileSize(path_.c_str()), info.progressProc, info.progressData);
}

int32_t WriteEmptyArchive(const std::string& path) {
    // Four bytes are given and the language fills the other 18 with zeros, so the record counts no
    // members and has no comment. At 22 bytes the file just passes the size check in
    // CheckArchiveFile when it is loaded again.
    static const unsigned char kEndOfDirectory[22] = {0x50, 0x4B, 0x05, 0x06};
    std::error_code ec;
    if (WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(kEndOfDirectory),
                                                   sizeof kEndOfDirectory), ec)) {
        return AMP_OK;
    }
    return FromSystemError(ec.value());
}

}  // namespace amzip
