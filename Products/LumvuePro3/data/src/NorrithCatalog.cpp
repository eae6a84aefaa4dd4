/*
 * Keeps the catalog's root records for discs and matches them with the discs in the drives. A root
 * is known by its disc ID, its volume label or both, as GetNorrithIdMode says, while renaming and
 * deleting go by its name. EnsureDiscInserted joins the parts: it reads the root's ID and label,
 * searches the drives and asks the user until the disc turns up or the prompt is declined. The
 * prompt and the thread it belongs to are the shared state here, guarded by one mutex.
 */
#include "Data/NorrithCatalog.h"

#include <mutex>

#include "Catalog/util/MappedRecordFile.h"
#include "Data/AssetStore.h"
#include "Data/CatalogSeam.h"
#include "Data/DiscIdentity.h"

// `out` may be null when only the existence matters. False stands for no match as well as for
// roots that could not be read.
bool FindNorrithRoot(CAssetStore& store, const std::wstring& discID, const std::wstring& label,
                     CDBFolderRootRec* out) {
    std::vector<CDBFolderRootRec> roots;
    if (!store.GetFolderRootsOfType(kNorrithRootType, roots)) return false;
    const CDBFolderRootRec* match = MatchNorrithRoot(roots, discID, label, GetNorrithIdMode());
    if (match && out) {
        const std::wstring fileSystem = out->FileSystemType;  // not copied
        *out = *match;
        out->FileSystemType = fileSystem;
    }
    return match != nullptr;
}

std::optional<DiscDrive> FindDriveWithDisc(const std::vector<DiscDrive>& drives, const std::wstring& discID,
                                           const std::wstring& label) {
    const int mode = GetNorrithIdMode();
    // Mode 1 compares the ID, mode 0 the label and mode 2 both, but an empty value is left out:
    // mode 2 with an empty label goes by the ID alone.
    const bool byID = (mode == 1 || mode == 2) && !discID.empty();
    const bool byLabel = (mode == 0 || mode == 2) && !label.empty();
    if (!byID && !byLabel) return std::nullopt;  // nothing to tell the disc by: any disc would do
    for (const DiscDrive& drive : drives) {
        if (drive.type != kDriveCdRom || drive.serial == 0) continue;  // 0: no volume information
        if (byID && FormatDiscID(drive.serial) != discID) continue;
        if (byLabel && drive.label != label) continue;
        return drive;
    }
    return std::nullopt;
}

// Goes by the disc ID whatever the mode is. `name` is emptied first, so a false result leaves no
// earlier name in it.
bool FindNorrithForDrive(CAssetStore& store, const DiscDrive& drive, std::wstring& name) {
    name.clear();
    std::vector<CDBFolderRootRec> roots;
    if (drive.serial == 0 || !store.GetFolderRootsOfType(kNorrithRootType, roots)) return false;
    const std::wstring id = FormatDiscID(drive.serial);
    for (const auto& root : roots)
        if (root.DiscID == id) return name = root.Name, true;
    return false;
}

// With a drive root given, only that drive is tried and nobody is asked. Otherwise every drive is
// opened once as a test, and the one picked is opened again for the caller.
std::unique_ptr<Norrith> ChooseDisc(const std::vector<DiscDrive>& drives, const std::filesystem::path& driveRoot,
                                    const DriveChooser& choose) {
    if (!driveRoot.empty()) {
        for (const DiscDrive& drive : drives)
            if (drive.root == driveRoot) return OpenDiscAt(drive);
        return nullptr;
    }
    std::vector<DiscDrive> usable;
    for (const DiscDrive& drive : drives)
        if (OpenDiscAt(drive)) usable.push_back(drive);
    if (usable.empty()) return nullptr;
    size_t index = 0;
    // The chooser is asked only when there are two or more discs, and its answer counts within
    // `usable`, not `drives`. Without a chooser, or with an answer out of range, the result is
    // null.
    if (usable.size() > 1) {
        const int chosen = choose ? choose(usable) : -1;
        if (chosen < 0 || static_cast<size_t>(chosen) >= usable.size()) return nullptr;
        index = static_cast<size_t>(chosen);
    }
    return OpenDiscAt(usable[index]);
}

int64_t CreateNorrithRoot(CAssetStore& store, const std::wstring& discID, const std::wstring& name,
                          const std::wstring& label) {
    CDBFolderRootRec root;
    root.Name = root.SysPath = name;
    root.RootType = kNorrithRootType;
    root.DiscID = discID;
    root.VolumeLabel = label;
    // The new ID is read from `root` after this call; 0 tells the caller that no root was made.
    const int32_t status = store.AddFolderRoot(root);
    return status == kCatalogCreated ? root.ID : 0;
}

// The known-disc check comes before the root is made, so a refused file leaves no root behind. The
// final ID and name are written back to `record`, where the caller reads them.
int PrepareNorrithImport(CAssetStore& store, CDiscContent& record, const std::filesystem::path& file,
                         int64_t& rootID) {
    record.SetDiscContentPath(file);
    if (record.LoadDiscContent(CDiscContent::kLoadHeader | CDiscContent::kLoadEntries) != kDiscContentOK ||
        record.OpenDiscThumbnails() != CMappedRecordFile::kOK)
        return kNorrithImportUnreadable;
    std::wstring id = record.GetDiscID();
    // An ID of nine characters is used as it stands. Any other is normalised first, so that the
    // comparison and the new root use the same text.
    if (id.size() != 9) {
        id = NormaliseDiscID(id);
        record.SetDiscID(id);
    }
    std::vector<CDBFolderRootRec> roots;
    if (!store.GetFolderRootsOfType(kNorrithRootType, roots)) return kNorrithImportCatalogFailed;
    for (const auto& root : roots)
        if (root.DiscID == id) return kNorrithImportKnownDisc;
    // A file without a name is named after its label, or its id.
    std::wstring name = record.GetName();
    if (name.empty()) name = record.GetLabel();
    if (name.empty()) name = id;
    name = MakeUniqueNorrithName(std::move(name), roots);
    record.SetName(name);
    rootID = CreateNorrithRoot(store, id, name, record.GetLabel());
    return rootID ? kNorrithImportOK : kNorrithImportCatalogFailed;
}

namespace {

// Guards both the prompt and its thread, so that they are replaced and read as a pair.
std::mutex g_promptLock;
InsertDiscPrompt g_prompt;
std::thread::id g_uiThread;

}  // namespace

// Leaves both texts as they were when the catalog has no root of that name.
void LookupNorrithDisc(CAssetStore& store, const std::wstring& name, std::wstring& discID, std::wstring& label) {
    CDBFolderRootRec root;
    if (!store.GetNorrithRootRecByName(name, root)) return;
    discID = root.DiscID;
    label = root.VolumeLabel;
}

void SetInsertDiscPrompt(InsertDiscPrompt prompt, std::thread::id uiThread) {
    std::lock_guard lock(g_promptLock);
    g_prompt = std::move(prompt);
    g_uiThread = uiThread;
}

std::optional<DiscDrive> EnsureDiscInserted(CAssetStore& store, const DiscDriveSource& drives, const std::wstring& name,
                                            int flags) {
    std::wstring discID, label;
    LookupNorrithDisc(store, name, discID, label);
    for (;;) {
        if (auto drive = FindDriveWithDisc(ListDiscDrives(drives), discID, label)) return drive;
        InsertDiscPrompt prompt;
        {
            // The prompt is copied under the lock and called after its release, so a long wait for
            // the user blocks no other caller. On any other thread the copy stays empty and the
            // search ends without asking.
            std::lock_guard lock(g_promptLock);
            if (std::this_thread::get_id() == g_uiThread) prompt = g_prompt;
        }
        if ((flags & kNorrithNoPrompt) || !prompt || prompt(discID, label, name) != 1) return std::nullopt;
        // The root may have been changed while the prompt was up, so its ID and label are read
        // anew before the next search.
        LookupNorrithDisc(store, name, discID, label);
    }
}

// Returns 0 when done, the text number of a refusal, or -1 when the catalog fails. The root's own
// name counts as taken too.
int RenameNorrith(CAssetStore& store, const std::wstring& oldName, const std::wstring& newName) {
    if (const int refusal = CheckNorrithName(newName)) return refusal;
    std::vector<CDBFolderRootRec> roots;
    if (!store.GetFolderRootsOfType(kNorrithRootType, roots)) return -1;
    for (const auto& root : roots)
        if (root.Name == newName) return kTextNorrithNameTaken;
    return store.RenameNorrithRoot(oldName, newName) ? 0 : -1;
}

bool DeleteNorrith(CAssetStore& store, const std::wstring& name) {
    int64_t rootID = 0;
    return store.FindNorrithRoot(name, rootID) && store.DeleteFolderRoot(rootID);
}

// No `confirm` means go ahead. The first failure ends the run, and the discs deleted before it
// stay deleted.
int DeleteNorrithDiscs(CAssetStore& store, const std::vector<std::wstring>& names, const std::function<bool()>& confirm) {
    if (confirm && !confirm()) return -7;
    for (const auto& name : names)
        if (!DeleteNorrith(store, name)) return -1;
    return 0;
}

// The first name that is refused or fails ends the run with -11; those renamed before it keep the
// new name.
int RenameNorrithDiscs(CAssetStore& store, const std::vector<std::wstring>& names, const std::wstring& newName) {
    for (const auto& name : names)
        if (RenameNorrith(store, name, newName) != 0) return -11;
    return 0;
}
