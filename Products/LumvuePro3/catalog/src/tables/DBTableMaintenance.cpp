// Maintenance of a catalog table: the repairs that opening runs, pack, memo compression,
// reindexing, copies and the merge import of another catalog's table.
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/records/Queues.h"
#include "Catalog/tables/DBProgress.h"
#include "Catalog/tables/DBTableBase.h"
#include "TableFileHold.h"
#include "Foundation/ElevatedCopy.h"
#include "Win/AtomicFile.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"
#include "XBase/XBase.h"

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kFixHeader = L"CDBTableBase::FixDBFHeader";
constexpr const wchar_t* kFixIndex = L"CDBTableBase::FixDBFIndex";
constexpr const wchar_t* kFixAccess = L"CDBTableBase::FixDBFIsFileAccessible";
constexpr const wchar_t* kFixMemo = L"CDBTableBase::FixFPTHeader";

std::wstring Widen(const std::string& text) { return win::Utf8ToWide(text); }

// The header, at most 2,048 field descriptors and their end mark.
constexpr long long kMaxDescriptorBytes = 32 + 32 * 2048 + 1;

// Only the last extension changes: "a/Asset.dbf" with ".fpt" gives "a/Asset.fpt". The index and
// memo files are found this way, so they must share the data file's folder and stem.
std::string Sibling(const std::string& dbfPath, const char* extension) {
    return fs::path(dbfPath).replace_extension(extension).string();
}

// Copies through the atomic writer; false with errno set.
bool CopyFileWhole(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (CopyFileReplacing(from, to, ec)) return true;
    // A failure never leaves errno at 0: when the error code holds no value, EIO stands in.
    // Callers report the failure right after this call, before anything else can change errno.
    errno = ec.value() ? ec.value() : EIO;
    return false;
}

// The files of a rebuild beside the table, removed on every path.
struct RebuildFiles {
    // The owner sets this path after construction, and the destructor derives the three names from
    // it. Removal passes an error code, so a file that was never made, or was already renamed
    // away, is ignored and nothing is thrown.
    std::string dbf;
    ~RebuildFiles() {
        std::error_code ec;
        for (const char* ext : {".dbf", ".fpt", ".cdx"}) fs::remove(fs::path(dbf).replace_extension(ext), ec);
    }
};

// A private engine context that reports its errors to the log like every other.
struct PrivateContext {
    // Null when the engine can't start. The hook and the undo are then skipped, and the user of
    // the context must test this before any engine call.
    CODE4* code = code4init();
    PrivateContext() {
        if (code) code4errorHookSet(code, &CDBConnectionCore::EngineErrorHook);
    }
    ~PrivateContext() {
        if (code) code4initUndo(code);
    }
};

}  // namespace

// Runs a repair while the table's files are held. Repairs nest, as FixDBFIndex calls FixDBFHeader,
// so a path that is already held runs at once instead of being acquired a second time.
template <class Fn>
int CDBTableBase::WithHold(const char* path, Fn repair) {
    if (m_hold && m_hold->Holds(path)) return repair();
    CTableFileHold hold;
    if (!hold.Acquire(path)) {
        TraceRepair(kFixAccess, L"Inaccessible Table (likely busy): " + Widen(path));
        return CDBS_TABLE_FILE_INACCESSIBLE;
    }
    // The new hold is published in m_hold for the length of the repair, because KeepDamagedCopy
    // and the index repair reach it there. The previous one is put back afterwards, since this
    // hold ends with the function.
    CTableFileHold* outer = m_hold;
    m_hold = &hold;
    int result = repair();
    m_hold = outer;
    return result;
}

// Tests for exclusive access. With an outer hold set, the file is acquired into it and stays held
// after the return; without one the local hold ends here, and the answer describes only this
// moment.
int CDBTableBase::FixDBFIsFileAccessible(const char* dataFilePath) {
    if (!dataFilePath) return CDBS_INVALID_ARGUMENT;
    if (m_hold && m_hold->Holds(dataFilePath)) return CDBS_SUCCESS;
    // Opened for reading and writing with no sharing whatever the access mode: a repair
    // never writes into files that another program has open. The open's hold lasts for
    // the repair that follows.
    CTableFileHold local;
    CTableFileHold& hold = m_hold ? *m_hold : local;
    if (!hold.Acquire(dataFilePath)) {
        TraceRepair(kFixAccess, L"Inaccessible Table (likely busy): " + Widen(dataFilePath));
        return CDBS_TABLE_FILE_INACCESSIBLE;
    }
    return CDBS_SUCCESS;
}

// Copies the table's files into a "Damaged" folder beside it before a repair writes. Needs m_hold
// set, so it is called from inside WithHold. The flag in the hold allows one copy per hold: when
// FixDBFHeader has made it, the later call in FixDBFIndex does nothing and can't store
// half-repaired files as the damaged state.
int CDBTableBase::KeepDamagedCopy(const std::string& path) {
    if (m_hold->copied) return CDBS_SUCCESS;
    SYSTEMTIME st{};
    // The stamp is in UTC, down to the millisecond, so that successive copies of one table get
    // different names: 5 March 2024, 14:07:09.042 gives "20240305-140709-042".
    GetSystemTime(&st);
    char stamp[40];
    snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03d", st.wYear, st.wMonth, st.wDay, st.wHour,
             st.wMinute, st.wSecond, st.wMilliseconds);
    fs::path source(path);
    fs::path folder = source.parent_path() / "Damaged";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return m_core->RecordSystemError(ec.value());
    fs::path copy = folder / (source.stem().string() + "-" + stamp);
    for (const char* ext : {".dbf", ".cdx", ".fpt"}) {
        fs::path from = fs::path(source).replace_extension(ext);
        // A table may have no memo or index file, or may have lost it; what exists is still
        // copied.
        if (!fs::exists(from, ec)) continue;
        if (!CopyFileWhole(from, fs::path(copy).replace_extension(ext))) return m_core->RecordSystemError();
    }
    // Set only once every existing file is copied. After a failure it stays false, and the error
    // returned makes the calling repair stop before it writes.
    m_hold->copied = true;
    std::wstring text = L"Table " + Widen(path) + L" is damaged; its files were copied to " +
                        Widen(copy.string()) + L".* before the repair.";
    CDBConnectionCore::WriteErrorLog(CDBS_TABLE_DAMAGED, CDBConnectionCore::kWarning, text.c_str());
    return CDBS_SUCCESS;
}

// Called by FixDBFHeader after the damaged copy is made and before the record count is lowered.
// This one accepts every loss; any result but success ends that repair with the file unchanged.
int CDBTableBase::BeforeRecordsLost(const char*, long) { return CDBS_SUCCESS; }

// Checks the record count and file length against each other, but only after the header has proved
// consistent with its own field descriptors. It changes at most two things: the count at offset 4
// and the end of the file.
int CDBTableBase::FixDBFHeader(const char* dataFilePath) {
    if (!dataFilePath) return CDBS_INVALID_ARGUMENT;
    return WithHold(dataFilePath, [&]() -> int {
        CODE4* c = GetCodeBase();
        error4set(c, 0);
        FILE4* file = file4open(c, dataFilePath, 0);
        if (!file) {
            int err = error4code(c);
            // Locks, the other listed codes and negative errors keep their own meaning through the
            // mapping. Any other code is cleared, so that it doesn't linger in the shared context,
            // and is reported as an inaccessible file.
            if (err == r4locked || err == r4unique || err == r4noTag || err < 0) return MapCodeBaseResult(err);
            error4set(c, 0);
            return CDBS_TABLE_FILE_INACCESSIBLE;
        }
        // Each exit after the open goes through here, so the file is always closed. An earlier
        // failure outranks the result of closing.
        auto closeWith = [&](int result) {
            int closed = file4close(file);
            return result == CDBS_SUCCESS ? MapCodeBaseResult(closed) : result;
        };
        // The header and the field descriptors, read whole and parsed through the cursor.
        const long long length = file4len(file);
        // The clamp turns a negative length into an empty buffer, which the next test rejects, and
        // keeps a huge file from being read whole.
        std::vector<uint8_t> head(size_t(std::clamp<long long>(length, 0, kMaxDescriptorBytes)));
        if (head.size() < 32 || file4read(file, 0, head.data(), unsigned(head.size())) != head.size())
            return closeWith(CDBS_TABLE_DAMAGED);
        win::ByteCursor in(head.data(), head.size());
        in.skip(4);
        const uint32_t count = in.u32().value_or(0);
        const uint32_t headerLen = in.u16().value_or(0);
        const uint32_t recordLen = in.u16().value_or(0);
        // Rules out a division by zero and a negative data size in the arithmetic below.
        if (recordLen == 0 || length < headerLen) return closeWith(CDBS_TABLE_DAMAGED);

        // The header and record lengths the field descriptors call for. A header that
        // disagrees with its own descriptors is not trusted with cutting the file.
        uint32_t fields = 0, widths = 0;
        bool ended = false;
        for (in.seek(32); in.has(1);) {
            // The end mark is a single byte and may be the last one read, so a slot shorter than
            // 32 bytes is accepted here. If it doesn't start with the mark, the loop stops with
            // ended still false and the header is refused.
            auto slot = in.bytes(std::min<size_t>(32, in.remaining()));
            if ((*slot)[0] == 0x0D) {
                ended = true;
                break;
            }
            if (slot->size() < 32) break;
            ++fields;
            // Character fields use byte 17 as the high byte of their width, so 44 and 1 mean 44 +
            // 256 = 300. For other types only byte 16 is the width.
            widths += (*slot)[11] == 'C' ? uint32_t((*slot)[16] | (*slot)[17] << 8) : (*slot)[16];
        }
        // Three fields of widths 4, 20 and 8 call for a header of 32 + 96 + 1 + 263 = 392 bytes
        // and a record of 1 + 32 = 33, the extra byte being the deletion mark in front of each
        // record.
        const uint32_t wantHeader = 32 + 32 * fields + 1 + 263;
        const uint32_t wantRecord = 1 + widths;

        const std::wstring file16 = Widen(dataFilePath);
        TraceRepair(kFixHeader, L"Fixing header for File " + file16);
        TraceRepair(kFixHeader, L"Number of Records: " + std::to_wstring(count));
        TraceRepair(kFixHeader, L"Header Length:     " + std::to_wstring(headerLen));
        TraceRepair(kFixHeader, L"Record Length:     " + std::to_wstring(recordLen));
        TraceRepair(kFixHeader, L"File Length:       " + std::to_wstring(length));
        if (!ended || fields == 0 || headerLen != wantHeader || recordLen != wantRecord) {
            TraceRepair(kFixHeader, L"Header disagrees with its field descriptors: " + std::to_wstring(wantHeader) +
                                        L", " + std::to_wstring(wantRecord));
            return closeWith(CDBS_TABLE_DAMAGED);
        }
        // With a header of 392, records of 33 and a file of 1,000 bytes, 608 bytes of data hold 18
        // whole records (594 bytes) and a tail of 14. A count of 20 is then lowered to 18, two
        // records are noted as lost, and the file is cut to 986 bytes.
        const long long whole = (length - headerLen) / recordLen;
        const long long tail = (length - headerLen) - whole * recordLen;
        TraceRepair(kFixHeader, L"Computed # of Records: " + std::to_wstring(whole));

        // A count beyond the records present is corrected; a count below them leaves the
        // uncounted tail that an interrupted append may leave. Only a partial record at
        // the end (not the end-of-file mark) is cut.
        bool partial = tail > 1;
        // A single byte left over is normally the end-of-file mark 0x1A and stays. Any other value
        // is the start of a broken record.
        if (tail == 1) {
            uint8_t mark = 0;
            file4read(file, length - 1, &mark, 1);
            partial = mark != 0x1A;
        }
        const bool recount = count > whole;
        if (!recount && !partial) return closeWith(CDBS_SUCCESS);
        // The order matters: first the copy, then the notice of lost records, then the writes. A
        // refusal at either step leaves the file as it was found.
        if (int kept = KeepDamagedCopy(dataFilePath); kept != CDBS_SUCCESS) return closeWith(kept);
        if (recount)
            if (int noted = BeforeRecordsLost(dataFilePath, long(count - whole)); noted != CDBS_SUCCESS)
                return closeWith(noted);
        int result = CDBS_SUCCESS;
        // The count is corrected before the file is cut, so a stop between the two leaves a count
        // that the whole records present can satisfy.
        if (recount) {
            uint8_t fixed[4];
            win::Store32(fixed, uint32_t(whole), win::ByteOrder::Little);
            result = MapCodeBaseResult(file4write(file, 4, fixed, 4));
        }
        if (result == CDBS_SUCCESS && partial)
            result = MapCodeBaseResult(file4lenSet(file, headerLen + whole * recordLen));
        // Added up over repairs, and only when the writes succeeded.
        if (result == CDBS_SUCCESS && recount) m_recordsLostInRepair += long(count - whole);
        return closeWith(result);
    });
}

// Rebuilds the first 8 bytes of the memo file: the next free block and the block size, both stored
// high byte first. The memos themselves are neither read nor changed.
int CDBTableBase::FixFPTHeader(const char* dataFilePath) {
    if (!dataFilePath) return CDBS_INVALID_ARGUMENT;
    return WithHold(dataFilePath, [&]() -> int {
        const std::string memoPath = Sibling(dataFilePath, ".fpt");
        TraceRepair(kFixMemo, L"Fixing memo header for File " + Widen(memoPath));
        const int fd = ::open(memoPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        // A missing memo file counts as damaged and is not created here. Other failures, including
        // a symbolic link refused by O_NOFOLLOW, count as inaccessible.
        if (fd < 0) return errno == ENOENT ? CDBS_MEMO_FILE_DAMAGED : CDBS_TABLE_FILE_INACCESSIBLE;
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        const off_t length = ::lseek(fd, 0, SEEK_END);
        if (length < 0) return m_core->RecordSystemError();
        // The block size as the header gives it, else as the table is made.
        uint8_t head[8] = {};
        uint32_t blockSize = 0;
        if (length >= 8 && ::pread(fd, head, 8, 0) == 8) blockSize = uint32_t(head[6]) << 8 | head[7];
        // Reached when the file is shorter than 8 bytes or the stored size is 0. The table's own
        // definition then decides, which also keeps the divisions below from dividing by 0.
        if (blockSize == 0) {
            std::unique_ptr<TAG4INFOS, void (*)(TAG4INFOS*)> tags(tag4infoCreate(GetCodeBase()), tag4infoFree);
            std::string keyField;
            int flags = 0;
            const std::string alias = fs::path(dataFilePath).stem().string();
            if (GetIndexInfo(tags.get(), &keyField, &flags, alias.c_str()) != CDBS_SUCCESS) return CDBS_MEMO_FILE_DAMAGED;
            blockSize = (flags & kSmallMemoBlocks) ? 64 : 512;
        }
        // The free pointer past every block the file holds: no memo is overwritten.
        const uint64_t first = (512 + blockSize - 1) / blockSize;
        // Both values round up to whole blocks, and the 512 header bytes are never handed out.
        // With blocks of 64, a file of 1,000 bytes gives first 8 and next 16; an empty file with
        // blocks of 512 gives 1.
        const uint64_t next = std::max<uint64_t>(first, (uint64_t(length) + blockSize - 1) / blockSize);
        // The header has only 32 bits for the block number.
        if (next > 0xFFFFFFFFu) return CDBS_MEMO_FILE_DAMAGED;
        TraceRepair(kFixMemo, L"Block size: " + std::to_wstring(blockSize) + L"; next free block: " + std::to_wstring(next));
        if (int kept = KeepDamagedCopy(dataFilePath); kept != CDBS_SUCCESS) return kept;
        std::vector<uint8_t> header(512, 0);
        // The existing bytes are read first so that, when a short file is padded to 512, what it
        // held from byte 8 on is written back unchanged.
        if (length > 0 && ::pread(fd, header.data(), size_t(std::min<off_t>(length, 512)), 0) < 0) return m_core->RecordSystemError();
        win::Store32(header.data(), uint32_t(next), win::ByteOrder::Big);
        header[4] = header[5] = 0;
        header[6] = uint8_t(blockSize >> 8);
        header[7] = uint8_t(blockSize);
        // Only the header's own bytes change; a file shorter than the header is padded to it.
        const size_t write = length < 512 ? 512 : 8;
        // A short write counts as a failure, and success is reported only after the data has been
        // flushed to disk.
        if (::pwrite(fd, header.data(), write, 0) != ssize_t(write) || ::fdatasync(fd) != 0) return m_core->RecordSystemError();
        return CDBS_SUCCESS;
    });
}

// Replaces the index file without opening the old one. The tags come from the table's definition
// through GetIndexInfo, so a destroyed index is no obstacle.
int CDBTableBase::FixDBFIndex(const char* dataFilePath) {
    if (!dataFilePath) return CDBS_INVALID_ARGUMENT;
    const std::wstring file16 = Widen(dataFilePath);
    TraceRepair(kFixIndex, L"Fixing Index for file " + file16);
    int result = WithHold(dataFilePath, [&]() -> int {
        // The header comes first because the engine reads the records by its count and lengths.
        // This nested call finds the path already held and runs under the same hold.
        int header = FixDBFHeader(dataFilePath);
        if (header != CDBS_SUCCESS) return header;

        // Its own context keeps the open, safety and uniqueness settings made below away from the
        // table's shared one. It is declared before the tag list and so outlives it.
        PrivateContext work;
        if (!work.code) return CDBS_NO_ENGINE;
        std::unique_ptr<TAG4INFOS, void (*)(TAG4INFOS*)> tags(tag4infoCreate(work.code), tag4infoFree);
        std::string keyField;
        int createFlags = 0;
        std::string alias = fs::path(dataFilePath).stem().string();
        int info = GetIndexInfo(tags.get(), &keyField, &createFlags, alias.c_str());
        if (info != CDBS_SUCCESS) return info;
        // ID_TAG covers all records, deleted ones included; ID_ND_TAG filters the deleted ones
        // out. Both use the same key, and both must be unique unless the table allows duplicate
        // keys.
        if (!(createFlags & kNoKeyField)) {
            int unique = (createFlags & kDuplicateKeys) ? 0 : r4unique;
            tag4infoAdd(tags.get(), "ID_TAG", keyField.c_str(), nullptr, unique, 0);
            tag4infoAdd(tags.get(), "ID_ND_TAG", keyField.c_str(), ".NOT. DELETED()", unique, 0);
        }
        if (int kept = KeepDamagedCopy(dataFilePath); kept != CDBS_SUCCESS) return kept;

        // The new index is built beside the old one, from a copy of the data file that no
        // one else can reach, and renamed into place: a crash part-way leaves the old index.
        RebuildFiles rebuild;
        // The name stays in the table's folder so that the final rename never crosses file
        // systems. For "Asset.dbf" and process 4711 it is ".Asset-rebuild-4711.dbf".
        rebuild.dbf = (fs::path(dataFilePath).parent_path() /
                       ("." + alias + "-rebuild-" + std::to_string(::getpid()) + ".dbf"))
                          .string();
        if (!CopyFileWhole(dataFilePath, rebuild.dbf)) return m_core->RecordSystemError();
        std::error_code ec;
        if (fs::exists(Sibling(dataFilePath, ".fpt"), ec)) {
            // A link gives the copy its memo file without duplicating what may be a large file,
            // and removing the link later leaves the original. Where linking fails, the memo is
            // copied.
            fs::create_hard_link(Sibling(dataFilePath, ".fpt"), Sibling(rebuild.dbf, ".fpt"), ec);
            if (ec && !CopyFileWhole(Sibling(dataFilePath, ".fpt"), Sibling(rebuild.dbf, ".fpt")))
                return m_core->RecordSystemError();
        }
        // The copy has no index file beside it yet, so the engine must not look for one when it
        // opens the data file.
        code4autoOpen(work.code, 0);
        code4accessMode(work.code, OPEN4DENY_RW);
        code4openError(work.code, 0);
        code4errDefaultUnique(work.code, r4unique);
        DATA4* copy = d4open(work.code, rebuild.dbf.c_str());
        if (!copy) {
            int err = error4code(work.code);
            if (err >= 0) return CDBS_TABLE_DAMAGED;
            return m_core->RecordEngineFailure(err, Widen(error4text(work.code, err)));
        }
        code4safety(work.code, 0);
        // With no name given, the engine makes the production index, named after the data file.
        // That is the .cdx renamed into place below.
        INDEX4* index = i4create(copy, nullptr, tag4infoList(tags.get()));
        code4safety(work.code, 1);
        // Code and text are taken before the close, which could replace them. The close comes
        // before the rename so that the index is completely written when it takes the old one's
        // place.
        int err = index ? 0 : error4code(work.code);
        std::string errText = err ? error4text(work.code, err) : "";
        int closed = d4close(copy);
        if (!index) return m_core->RecordEngineFailure(err ? err : e4index, Widen(errText));
        if (closed < 0) return m_core->RecordEngineFailure(closed, Widen(error4text(work.code, closed)));

        fs::rename(Sibling(rebuild.dbf, ".cdx"), Sibling(dataFilePath, ".cdx"), ec);
        if (ec) return m_core->RecordSystemError(ec.value());
        SyncFolder(fs::path(dataFilePath).parent_path());
        // The data file says that it has a production index.
        uint8_t flags = 0;
        // Done last, so the flag is never set for an index that isn't there. Only a clear bit
        // causes a write, and the other bits are kept: 0x02 becomes 0x03.
        if (::pread(m_hold->GetFd(), &flags, 1, 28) == 1 && !(flags & 0x01)) {
            flags |= 0x01;
            if (::pwrite(m_hold->GetFd(), &flags, 1, 28) != 1 || ::fdatasync(m_hold->GetFd()) != 0)
                return m_core->RecordSystemError();
        }
        return CDBS_SUCCESS;
    });
    TraceRepair(kFixIndex, L"Reindex complete for " + file16);
    return result;
}

// ---- maintenance ----

int CDBTableBase::ProgressStep(CDBProgress* progress, int progressValue, unsigned stringId) {
    // Without a progress object the answer is 1, to go on. The text carries the value in front, as
    // in "40,...".
    if (!progress) return 1;
    std::wstring text = std::to_wstring(progressValue) + L"," + FormatCatalogString(stringId, Widen(GetAlias()));
    return progress->StepWithText(text.c_str(), 1);
}

// Runs an engine call with the whole table locked. The unlock happens even when the call fails,
// and the call's own failure is the one returned.
int CDBTableBase::LockedTableOperation(int (*operation)(DATA4*)) {
    int result = MapCodeBaseResult(d4lockAll(m_data));
    if (result != CDBS_SUCCESS) return result;
    int done = MapCodeBaseResult(operation(m_data));
    int unlocked = MapCodeBaseResult(d4unlock(m_data));
    return done != CDBS_SUCCESS ? done : unlocked;
}

int CDBTableBase::Pack(int progressValue, CDBProgress* progress) {
    if (!m_data) return CDBS_TABLE_NOT_OPEN;
    if (int refused = RefuseReadOnly(); refused != CDBS_SUCCESS) return refused;
    ProgressStep(progress, progressValue, 22504);
    return LockedTableOperation(d4pack);
}

int CDBTableBase::CompressMemo(int progressValue, CDBProgress* progress) {
    if (!m_data) return CDBS_TABLE_NOT_OPEN;
    if (int refused = RefuseReadOnly(); refused != CDBS_SUCCESS) return refused;
    ProgressStep(progress, progressValue, 22505);
    return LockedTableOperation(d4memoCompress);
}

// Rebuilds the tags of the open table through the engine, in place, whereas FixDBFIndex works on
// the files from outside and swaps in a new index.
int CDBTableBase::Reindex(int progressValue, CDBProgress* progress) {
    if (!m_data) return CDBS_TABLE_NOT_OPEN;
    if (int refused = RefuseReadOnly(); refused != CDBS_SUCCESS) return refused;
    ProgressStep(progress, progressValue, 22506);
    return MapCodeBaseResult(d4reindex(m_data));
}

int CDBTableBase::CreateFromInfo(const char* path, int closeAfter) { return CreateLayoutCopy(path, closeAfter, nullptr); }

// Creates an empty table with this one's fields and tags. Given a key field, that field becomes
// auto-increment and "TS" an automatic time stamp; without one, as from CreateFromInfo, both are
// plain fields.
int CDBTableBase::CreateLayoutCopy(const char* path, int closeAfter, const char* keyField) {
    if (!m_data || !path) return CDBS_TABLE_NOT_OPEN;
    CODE4* c = GetCodeBase();
    std::unique_ptr<FIELD4INFOS, void (*)(FIELD4INFOS*)> fields(d4fieldInfo(m_data), field4infoFree);
    std::unique_ptr<TAG4INFOS, void (*)(TAG4INFOS*)> tags(i4tagInfo(d4index(m_data, nullptr)), tag4infoFree);
    for (int i = 0, n = field4infoCount(fields.get()); i < n; ++i) {
        FIELD4INFO* f = field4infoAt(fields.get(), i);
        // Cleared for every field first, so attributes of the open table don't carry over to the
        // new one.
        f->nulls = 0;
        if (keyField && strcasecmp(f->name, keyField) == 0) f->nulls = r4autoIncrement;
        if (keyField && strcasecmp(f->name, "TS") == 0) f->nulls = r4autoTimestamp;
    }
    // With safety off the engine may overwrite an existing file at the path. The former setting is
    // restored whether or not the creation succeeds.
    int savedSafety = code4safety(c, 0);
    code4memSizeBlock(c, 64);
    code4memoOption(c, 1);
    error4set(c, 0);
    DATA4* created = d4create(c, path, field4infoList(fields.get()), tags ? tag4infoList(tags.get()) : nullptr);
    int result = CDBS_SUCCESS;
    if (int err = error4code(c); err != 0 || !created) result = m_core->TranslateEngineError(err ? err : e4create);
    code4safety(c, savedSafety);
    // With closeAfter 0 the new table stays open in the shared context.
    if (created && closeAfter) d4close(created);
    return result;
}

int CDBTableBase::CopyToFolder(const char* folder, int /*mode*/, const char* name, CDBProgress* progress,
                               int emptyOnly) {
    return CopyTo(folder, name, progress, emptyOnly);
}

int CDBTableBase::CopyTo(const char* folder, const char* name, CDBProgress* progress, int emptyOnly) {
    if (!m_data || !folder) return CDBS_TABLE_NOT_OPEN;
    std::string tableName = name ? name : GetAlias();
    if (progress && !progress->StepWithText(FormatCatalogString(22508, Widen(tableName)).c_str(), 1))
        return CDBS_CANCELLED;
    std::string destination = (fs::path(folder) / tableName).string();
    // The record count includes records marked deleted, so a table holding nothing else still
    // takes the full copy below.
    if (d4recCount(m_data) == 0 || emptyOnly) return CreateFromInfo(destination.c_str(), 1);

    CODE4* c = GetCodeBase();
    int savedSafety = code4safety(c, 0);
    // No tag selected means record-number order, so the copy doesn't depend on whichever tag was
    // last in use.
    d4tagSelect(m_data, nullptr);
    error4set(c, 0);
    DATA4* copy = d4copyTable(m_data, destination.c_str());
    int err = error4code(c);
    // A missing copy without an error code must still count as a failure.
    if (!copy && err == 0) err = -1;
    int result = MapCodeBaseResult(err);
    if (copy) d4close(copy);
    code4safety(c, savedSafety);
    return result;
}

// Replaces the whole content of this table with the source's live records. The target is emptied
// first, its memo file included, and a failure there stops before anything is copied.
int CDBTableBase::CopyRecordsFrom(CDBTableBase* source, int progressValue, CQueryResultQueue* queue) {
    if (!m_data || !source || !source->m_data) return CDBS_TABLE_NOT_OPEN;
    if (queue)
        queue->PostResult(CQueryPayload::Make<std::wstring>(FormatCatalogString(22511, Widen(GetAlias()))), 0,
                          progressValue);
    int result = MapCodeBaseResult(d4zap(m_data, 1, 1000000000));
    if (result == CDBS_SUCCESS) result = MapCodeBaseResult(d4pack(m_data));
    if (result == CDBS_SUCCESS) result = MapCodeBaseResult(d4memoCompress(m_data));
    if (result != CDBS_SUCCESS) return result;
    // The copies keep their ids and time stamps.
    d4autoIncrementOff(m_data);
    d4autoTimestampOff(m_data);

    DATA4* from = source->m_data;
    d4tagSelect(from, source->GetTag("ID_TAG"));
    int64_t lastId = 0;
    int r = d4top(from);
    for (; r == 0; r = d4skip(from, 1)) {
        // ID_TAG also lists deleted records, so they have to be skipped here.
        if (d4deleted(from)) continue;
        result = AppendRecordCopy(source, &lastId);
        if (result != CDBS_SUCCESS) return result;
    }
    // A negative code is an error; a positive one is just the end of the table.
    if (r < 0) return MapCodeBaseResult(r);
    // Records come in ascending id order: the last id is the highest.
    return MapCodeBaseResult(d4autoIncrementNextSet(m_data, lastId + 1));
}

int CDBTableBase::ReportImportProgress(CDBProgress* progress) {
    if (!progress) return CDBS_SUCCESS;
    std::string alias = GetAlias();
    bool large = alias == "Asset" || alias == "Folder" || alias == "LookupValueItem";
    // Only digits may follow the prefix: "Thumb12" counts as large, while "Thumb" and "Thumbs"
    // don't.
    if (alias.size() > 5 && alias.compare(0, 5, "Thumb") == 0 &&
        alias.find_first_not_of("0123456789", 5) == std::string::npos)
        large = true;
    std::wstring text = FormatCatalogString(large ? 22626 : 22510, Widen(alias));
    return progress->StepWithText(text.c_str(), 1) ? CDBS_SUCCESS : CDBS_CANCELLED;
}

// Drives an import: calls visit once for each live source record and stops at the first failure.
// The callback takes no argument and works on the source's current record, so it must leave the
// source positioned there for the next skip.
int CDBTableBase::WalkImportSource(CDBTableBase* source, CDBProgress* progress, const std::function<int()>& visit) {
    if (!source || !source->m_data) return CDBS_TABLE_NOT_OPEN;
    int result = ReportImportProgress(progress);
    if (result != CDBS_SUCCESS) return result;
    // The map holds source ids of one walk only; entries from an earlier source would point at the
    // wrong records.
    m_idMap.clear();
    DATA4* from = source->m_data;
    d4tagSelect(from, source->GetTag("ID_ND_TAG"));
    int r = d4top(from);
    for (; r == 0; r = d4skip(from, 1)) {
        if (d4deleted(from)) continue;
        if ((result = visit()) != CDBS_SUCCESS) return result;
    }
    return r < 0 ? source->MapCodeBaseResult(r) : CDBS_SUCCESS;
}

// The first real id for a source record wins, and only a placeholder is replaced: after 7 is
// mapped to -1, 120 takes its place, but a later 130 doesn't.
void CDBTableBase::MapImportedId(int64_t sourceId, int64_t newId) {
    auto it = m_idMap.find(sourceId);
    if (it == m_idMap.end() || it->second <= 0) m_idMap[sourceId] = newId;
}

// Brings in each wanted source record, either matched to an existing one or added as new, and
// notes which id it has here. Failures of single records listed at the end are passed over; all
// others end the import.
int CDBTableBase::ImportFrom(CDBTableBase* source, int flags, CDBProgress* progress) {
    return WalkImportSource(source, progress, [&] {
        int wanted = 1;
        int64_t sourceId = 0, existingId = 0, newId = 0;
        int step = IsImportWanted(source, &wanted);
        // An unwanted record gets no entry in the id map. The casts here and below give the lambda
        // one return type, since step is an int.
        if (step == CDBS_SUCCESS && !wanted) return int(CDBS_SUCCESS);
        int found = 0;
        if (step == CDBS_SUCCESS) step = FindImportMatch(source, &found, &sourceId, &existingId);
        if (step == CDBS_SUCCESS) {
            if (found) {
                newId = existingId;
                // With flag 1 set, a matched record is left as it is and only its id is mapped.
                if (!(flags & 1)) step = MergeImportedRecord(source, existingId, flags);
            } else {
                step = AddImportedRecord(source, &newId, flags);
            }
        }
        if (step == CDBS_SUCCESS) {
            MapImportedId(sourceId, newId);
        } else if (step == CDBS_NO_COUNTERPART) {
            // The -1 marks a source record that was seen but has no counterpart here, which
            // differs from having no entry at all.
            m_idMap[sourceId] = -1;
        } else if (step != CDBS_NOT_SUPPORTED && step != CDBS_ID_NOT_FOUND) {
            return step;
        }
        return int(CDBS_SUCCESS);
    });
}
