// The keepers of kept originals and developed versions. Before the program first writes into an
// image file it keeps the file as it was in "[Originals]" beside it; develop mode writes its result
// as a separate file in "[Developed]". Both folders are excluded from the catalog; this system has
// no hidden attribute, so the browser hides them by name (IsOriginalsFolder, IsDevelopedFolder).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/ImageProxyUtil.h"
#include "ImageLib/DIB.h"
#include "ImageSaving/ClientFinalize.h"

class CDataManager;
class CDirRefTable;
class Image;

class COriginalsController;

// The block of the restore worker. The host's progress runner (hook 19) fills the window and its
// three calls, clears `running` when the user cancels, and answers `succeeded` after OK.
struct RestoreWork {
    void* window = nullptr;
    std::atomic<bool> running{true};
    bool succeeded = true;  // no restore failed (also when no item took develop settings)
    COriginalsController* controller = nullptr;
    CDirRefTable* items = nullptr;
    bool flag = false;
    void (*setRange)(void* window, int32_t count) = nullptr;
    void (*setText)(void* window, const std::wstring& text) = nullptr;
    void (*close)(void* window) = nullptr;  // posts the close, never waits for it
};

class COriginalsController : public CClientFinalize {
public:
    // The answer of the host's question after a failed keep that lets the write go on.
    static constexpr int32_t kGoOnWithoutOriginal = 23;
    // Why an original could not be kept: the copy failed, or the folder could not be made.
    enum FailureKind : int32_t { kCopyFailed = 1, kFolderFailed = 2 };

    explicit COriginalsController(CDataManager* manager) : m_manager(manager) {}

    // Sets an item's edit state (1 after the program wrote into its file, 0 after its original
    // came back); by default the item's asset keeps it, and null puts that back (tests put in
    // their own).
    using EditStateSetter = bool (*)(const DirEntryRefCountPtr& item, bool edited);
    static void SetEditStateSetter(EditStateSetter setter);

    // Text 17116, else "[Originals]"; loaded once per process.
    static const std::wstring& GetOriginalsFolderName();
    // An existing folder whose last component is the originals folder name (letter case ignored).
    static bool IsOriginalsFolder(const std::wstring& path);
    static std::wstring GetOriginalsFolderPath(const std::wstring& file);
    static std::wstring GetOriginalPath(const std::wstring& file);
    static bool HasOriginal(const std::wstring& path);

    bool BeforeFileChange(const std::wstring& path, bool force) override;
    bool AfterFileChange(const std::wstring& path) override;

    // Creates the folder beside `file` (an existing one is accepted) and marks it excluded.
    bool CreateOriginalsFolder(const std::wstring& file, std::wstring& folder);
    // Keeps a read-only copy of the file unless one is kept already. A read-only file counts as
    // kept without a copy. A failure asks the host, whose answer 23 goes on without one.
    bool KeepOriginal(const std::wstring& path, void* window, bool force);
    bool AnyItemHasOriginal(CDirRefTable* items, bool countNotEditable);
    // Puts the kept original back in place of the file. The file's name always names a complete
    // file: the original is copied to a temporary file beside it, the current file is kept aside
    // and sent to the trash, and the copy takes the name by one rename. Only then do the original
    // and its sidecar go. Any failure leaves the file and the original as they were.
    bool RestoreOriginal(const DirEntryRefCountPtr& item, bool flag);
    // The host's confirmation before originals are put back (hook 18).
    bool ConfirmRestore(void* window);
    // Puts back the originals of the editable items (a shortcut's target in its place) on the
    // host's progress runner (hook 19); what the runner answers.
    bool RestoreOriginals(CDirRefTable* items, bool flag);
    // The runner's procedure; `block` is a RestoreWork.
    static void* RestoreOriginalsWorker(void* block);

    // Carries the current file's metadata into the restored copy `restored` unless the current
    // file takes metadata in place (then the original comes back untouched): its EXIF, IPTC and
    // own fields, with the orientation and pixel dimensions of the kept original. Reads the
    // metadata lists only, never the pixels; a current file that no decoder reads carries nothing.
    static bool CarryMetadataOver(const std::wstring& current, const std::wstring& restored,
                                  const std::wstring& original);
    // Replaces CarryMetadataOver (tests).
    using MetadataCarrier =
        std::function<bool(const std::wstring& current, const std::wstring& restored, const std::wstring& original)>;
    void SetMetadataCarrier(MetadataCarrier carrier) { m_carrier = std::move(carrier); }

    // A new temporary file beside `path` with its extension (mkstemp); empty on failure.
    static std::wstring MakeTempFileName(const std::wstring& path);
    static bool DeleteToRecycleBin(const std::wstring& path);

private:
    CDataManager* m_manager;
    MetadataCarrier m_carrier;
};

// What develop mode hands over when it stores its result.
struct DevelopResult {
    CDIBPtr image;
    std::wstring settings;  // the develop-settings text of the result
    DirEntryRefCountPtr item;
    // A thumbnail of the result fitted into the box (never enlarged) goes to the catalog; with
    // `largeThumbnail` as the large one into a square of `largeSize`.
    bool storeThumbnail = false;
    bool largeThumbnail = false;
    int32_t boxWidth = 0, boxHeight = 0, largeSize = 0;
    bool keepMetadata = false;
};

class CDevelopedController {
public:
    explicit CDevelopedController(CDataManager* manager) : m_manager(manager) {}

    // Text 17304, else "[Developed]"; loaded once per process.
    static const std::wstring& GetDevelopedFolderName();
    static bool IsDevelopedFolder(const std::wstring& path);

    // Whether the program can write a file's format (an encoder takes it and it is no RAW file);
    // the plug-in manager installs the test. Without one every file but a RAW file counts.
    void SetEditableTest(std::function<bool(const std::wstring&)> test) { m_editable = std::move(test); }
    bool IsEditable(const std::wstring& path) const;

    // The developed file of an item: "[Developed]/<name>", with ".jpg" added for a file that is
    // not editable.
    bool GetDevelopedPath(const DirEntryRefCountPtr& item, std::wstring& path) const;
    bool GetDevelopedPathOfTarget(const DirEntryRefCountPtr& item, std::wstring& path) const;
    bool CreateDevelopedFolder(const DirEntryRefCountPtr& item);
    // The developed file exists and, unless `ignoreState` or the item's folder is excluded, the
    // item's develop state is set and its develop time equals the file's time.
    bool IsDevelopedVersionCurrent(const DirEntryRefCountPtr& item, std::wstring& path, bool ignoreState);
    bool HasDevelopedVersion(const DirEntryRefCountPtr& item, bool ignoreState);
    // Records a developed file just written for the item (its time and the develop state).
    bool RecordDevelopedVersion(const DirEntryRefCountPtr& item);
    // Writes the developed image as the item's developed version: in the file's own format when
    // the program can write it, else as JPEG; with `keepMetadata` the file's EXIF, IPTC and own
    // fields go along (orientation 1 for a RAW file and when pictures turn by their EXIF). Then
    // records it; `written` receives the image written.
    bool SaveDevelopedVersion(const DirEntryRefCountPtr& item, const CDIBPtr& image, bool keepMetadata,
                              CDIBPtr* written);
    bool DeleteDevelopedVersion(const DirEntryRefCountPtr& item);
    // A document over the current developed version carrying the item's develop settings;
    // null when there is none.
    std::unique_ptr<Image> OpenDevelopedImage(const DirEntryRefCountPtr& item, bool ignoreState);
    // Saves the result as the developed version and keeps its settings in the item (also when
    // the save failed); then its thumbnail when asked.
    bool StoreDevelopResult(const DevelopResult& result);
    // Writes the developed version over the file itself, by one rename, after its original was
    // kept. Refused for a file that is not editable and when no original could be kept.
    bool ApplyDevelopedVersion(const DirEntryRefCountPtr& item);

private:
    CDataManager* m_manager;
    std::function<bool(const std::wstring&)> m_editable;
};

class CImageCache;

// The develop settings of `item`: a savable file's are kept beside its kept original, not in its
// record. Empty when it has none that can be read.
std::wstring ReadItemDevelopSettings(const DirEntryRefCountPtr& item);
// Gives a new document of `item`'s file the develop settings that a savable file keeps beside
// its kept original, where no decoder looks, so that its decode shows what they make of the
// picture (a RAW file's decoder reads its own). False when there were none to give.
bool GiveDocumentItemDevelopSettings(Image& document, const DirEntryRefCountPtr& item);
// Stores `text` as the develop settings of `item` and drops its decoded picture from `cache`. A
// savable file's original is kept first (once), so that the settings read back. A developed
// version made with the earlier settings goes (it is made again from the new ones). False when
// nothing was stored.
bool StoreItemDevelopSettings(CDataManager* manager, CImageCache* cache, const DirEntryRefCountPtr& item,
                              const std::wstring& text);

// The developed-versions store of the catalog each item belongs to (its data manager), which the
// program gives its data managers. An editable file keeps its settings with its kept original and
// is developed from that original. Both saves write the developed version (with the file's
// metadata), which the catalog's scans show for the file; the scaled one also gives a catalogued
// item its thumbnail and reduced picture at once: `width` by `value3` (0: square), the reduced one
// at most `value4` on its longer side (0: the thumbnail's size); `value2`, the quality, is unused.
class CCatalogDevelopedStore : public CDevelopedStore {
public:
    bool IsEditableFormat(const DirEntryRefCountPtr& item) override;
    std::wstring GetDevelopSettings(const DirEntryRefCountPtr& item) override;
    std::wstring GetOriginalPath(const DirEntryRefCountPtr& item) override;
    std::wstring GetProcessingParameters(const DirEntryRefCountPtr& item) override;
    bool SaveScaled(const CDIBPtr& picture, const std::wstring& settings, const DirEntryRefCountPtr& item,
                    int32_t width, int32_t value4, int32_t value3, int32_t value2, int32_t flag) override;
    bool Save(const DirEntryRefCountPtr& item, const CDIBPtr& picture, int32_t flag) override;
    void Refresh(const DirEntryRefCountPtr& item) override;
};
