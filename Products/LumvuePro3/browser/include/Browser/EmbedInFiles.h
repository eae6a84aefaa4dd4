// Writing the catalog's waiting information (caption, date, author, rating, notes, tag, keywords,
// categories) into the files themselves, or into their XMP sidecars, on a worker of its own: the
// files in order, each failure a record of the error log, a count of the files attempted. The
// progress dialog (BrowserUI/EmbedDialogs.h) hears of the worker only through its events.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Browser/EmbedErrorLog.h"
#include "Data/DirEntryRefCountPtr.h"

class CDataManager;
class ReplaceBatch;

// The catalog fields written, in their order: caption, date, author, rating, notes, tagged,
// keywords, categories.
inline constexpr int32_t kEmbeddedFields[] = {19, 18, 17, 21, 20, 24, 22, 23};

// One file as the worker sees it.
class IEmbedFile {
public:
    virtual ~IEmbedFile() = default;
    virtual std::wstring Path() = 0;
    virtual std::wstring FileName() = 0;
    virtual std::wstring Folder() = 0;
    // Whether its information waits to be written; nothing when the catalog cannot tell.
    virtual std::optional<bool> IsPending() = 0;
    // A sidecar itself, or a file in no folder, in an archive, on a catalogued disc or on an optical
    // drive: it never takes the information.
    virtual bool CanTakeInformation() = 0;
    virtual void ClearPending() = 0;
    // Whether the volume that holds its catalogued folder is mounted.
    virtual bool IsVolumeMounted() = 0;
    // Builds the fields' values and writes them: the write-back's code (0 written). `stop` is asked
    // once the keywords and again once the categories are built; nothing when it said stop.
    virtual std::optional<int> Write(bool writeSidecars, const std::function<bool()>& stop) = 0;
};

// The catalog's files whose information waits, split by their folder root's volume kind: those on
// "Remote" volumes apart. Left out: files that are gone, on a volume not mounted, or read-only
// where the information would go (the file, or its sidecar); a file that can never take it
// (a sidecar, a file in an archive, on a catalogued disc or an optical drive) loses its mark.
struct EmbedCollection {
    std::vector<DirEntryRefCountPtr> local, remote;
};
// Nothing when `quit` said stop before the end, or the catalog could not be read.
std::optional<EmbedCollection> CollectPendingEmbedFiles(CDataManager& manager, const std::function<bool()>& quit);

// A file item of the data manager as the worker's file.
std::shared_ptr<IEmbedFile> MakeEmbedFile(const DirEntryRefCountPtr& item, CDataManager& manager);

class CEmbedWorker {
public:
    // How the worker reports; each is called on the worker's thread.
    struct Events {
        std::function<void(const std::wstring& path)> current;  // the file it writes now
        std::function<void(int done)> progress;                   // files done, empty places too
        std::function<void()> done;                               // the whole run ended uncancelled
    };
    // An empty place of a table counts as done. `selectionMode`: the given items, of which only
    // those with waiting information are written.
    CEmbedWorker(std::vector<std::shared_ptr<IEmbedFile>> local, std::vector<std::shared_ptr<IEmbedFile>> remote,
                 bool writeSidecars, bool selectionMode);

    // The run; it always returns, cancelled or not, and says its end with `done` only when whole.
    void Run(const Events& events);
    // Asked from another thread: the worker stops before its next file, or before it writes the
    // file it builds values for.
    void Cancel() { cancelled_.store(true, std::memory_order_release); }
    bool IsCancelled() const { return cancelled_.load(std::memory_order_acquire); }

    int Total() const { return int(local_.size() + remote_.size()); }
    // Read once the run has ended.
    int Attempted() const { return attempted_; }
    const std::vector<EmbedErrorRecord>& Failures() const { return failures_; }

    // The pause between the last progress and the end, so that the full bar is seen.
    std::chrono::milliseconds fullBarPause{500};

    // How many written files wait at most for their common sync before they replace the old ones.
    static constexpr size_t kReplacementsHeld = 64;

private:
    void Embed(IEmbedFile& file, const ReplaceBatch& replacements);
    // Replaces the old files with the written ones held so far; their marks go only now.
    void Settle(ReplaceBatch& replacements);

    // A written file whose replacements [first, end) the batch holds.
    struct HeldFile {
        IEmbedFile* file;
        size_t first, end;
    };
    std::vector<HeldFile> held_;
    std::vector<std::shared_ptr<IEmbedFile>> local_, remote_;
    bool writeSidecars_, selectionMode_;
    std::atomic<bool> cancelled_{false};
    int attempted_ = 0;
    std::vector<EmbedErrorRecord> failures_;
};
