// What a backup unit's folder holds and what its names are: the unit folder, the set's
// default name, the disc label, the catalog files that go into the archive and those that
// stay loose, and where each picture lands below the unit folder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Catalog/records/BackupRecords.h"
#include "Maintenance/BackupSetFile.h"
#include "Win/WinTypes.h"

// Whether a name is taken: a path that exists for a folder unit, the recorder's answer for a
// disc.
using BackupNameTaken = std::function<bool(const std::wstring& name)>;

// "LumvueBK_yyyy-MM-dd" of the local date, else the first of "...(1)" to "...(10000)" that is
// free; nullopt when all are taken.
std::optional<std::wstring> MakeUnitFolderName(const SYSTEMTIME& localDate, const BackupNameTaken& taken);
std::optional<std::wstring> MakeUnitFolderName(const BackupNameTaken& taken);

// A new set's name: `base` (string 6220 by default) or the first free "base(n)", n = 1 to 9999,
// against the recorded names without regard to case. With all taken, "base(10000)" unchecked
// and false.
bool MakeDefaultSetName(const std::vector<std::wstring>& recorded, std::wstring& name);
bool MakeDefaultSetName(const std::wstring& base, const std::vector<std::wstring>& recorded, std::wstring& name);

// A disc's volume label: at most 16 characters, ending in "(n)" from update number 2 on.
std::wstring MakeDiscLabel(const std::wstring& setName, int32_t updateNumber);

// Thumbnail tables lie loose in the unit folder, outside the archive: names beginning with
// "thumb" (not "thumbdefn") with the extension .dbf, .cdx or .fpt, in any case.
bool IsLooseThumbnailTable(const std::wstring& fileName);
// The catalog copy's files that the archive takes (.cdx, .dbf, .fpt, .bin less the loose
// thumbnail tables), by name in name order.
std::vector<std::wstring> SelectArchiveFiles(const std::wstring& workFolder);

// Where the pictures of one unit go.
struct CBackupPlacement {
    // The unit's folder with a trailing "/" (a disc's folder from the disc's root for a disc).
    std::wstring Destination;
    bool ToDisc = false;
    // The set's folder (root flags 0x200), else empty.
    std::wstring RootFolder;
    // This session's folders (CurrentBackupFolders), for pictures taken from one of them.
    CBackupFolders Folders;
    // The kept original of a picture, if any: COriginalsController's by default.
    std::function<std::optional<std::wstring>(const std::wstring& picture)> KeptOriginal;
};

// Folder units cannot be written into a folder longer than this, discs from a longer one.
inline constexpr size_t kMaxFolderUnitDestination = 234;
inline constexpr size_t kMaxDiscUnitDestination = 94;

// The assets in the order they are copied, each with its destination below the unit folder;
// kept originals follow as assets with id 0. Assets without a source path keep an empty
// destination. Names that cannot stand there (too long, ".", "..", characters a disc refuses)
// become "<asset id><extension>".
std::vector<CBackupAsset> PlaceBackupAssets(const std::vector<CBackupAsset>& assets, const CBackupPlacement& placement);
