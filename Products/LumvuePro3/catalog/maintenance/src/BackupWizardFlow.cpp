/*
 * Holds the rules of the backup wizard's pages as plain functions: which page follows on Next and
 * Back, which choices are refused, and how choices become flags and flags become texts. The step
 * functions turn the result codes of the engine's checks into a page plus a message, with 0 for no
 * message, and keep no state between calls. BackupTypeRootFlags packs the type page's choices into
 * bits that DescribeBackupUnit later reads for the details and the summary, so the two must agree
 * on the bits.
 */
#include "Maintenance/BackupWizardFlow.h"

#include <sys/stat.h>

#include "Catalog/records/BackupRecords.h"
#include "Foundation/ResourceModule.h"
#include "Maintenance/Backup.h"
#include "Maintenance/BackupHelpers.h"
#include "Win/WidePath.h"

namespace {

constexpr unsigned kAllPictures = 6211, kWithoutThumbnails = 6306, kWithThumbnails = 6213, kScopeAll = 6248,
                   kScopeChanged = 6250, kRecorderLocation = 6235, kMegabytes = 11522;

std::wstring Text(unsigned id) { return LoadResourceString(nullptr, id); }

}  // namespace

int BackupWelcomeNext(bool update) { return update ? kBackupNeighbour : kBackupTypePage; }

BackupStep BackupUpdateNext(int begun, bool severalRecorders) {
    // With a single recorder there is nothing to choose, so the location page is skipped.
    // BackupSummaryBack tests the same condition, and the two must change together or Back leads
    // to a page that Next left out.
    if (begun >= 0) return {severalRecorders ? kBackupLocationPage : kBackupSummaryPage, 0};
    switch (begun) {
    case -1: return {kBackupStay, 0};  // the user said No to the question
    case -3: return {kBackupStay, kBackupNoRecorderFlag};
    case -4: return {kBackupStay, kBackupNoRecorder};
    case -5: return {kBackupStay, kBackupNoDiscFolder};
    case -6: return {kBackupStay, kBackupUpdateNotWritable};
    // Takes -2 and every negative code not named above.
    default: return {kBackupStay, kBackupUpdateFailed};
    }
}

BackupStep BackupLocationNext(int checked) {
    switch (checked) {
    case 0: return {kBackupNeighbour, 0};
    case -3: return {kBackupStay, kBackupSetNameTaken};
    case -1: return {kBackupStay, kBackupNoSetName};
    // -2 lands here, which CheckLocation gives both for a location it can't use and for a name
    // that is too long or not valid.
    default: return {kBackupStay, kBackupBadSetName};
    }
}

int BackupLocationBack(bool update) { return update ? kBackupUpdatePage : kBackupTypePage; }

BackupStep BackupSummaryNext(int space, bool discUnit) {
    if (space >= 0) return {discUnit ? kBackupNeighbour : kBackupProgressPage, 0};
    switch (space) {
    case -1: return {kBackupStay, kBackupNoSpace};
    case -2: return {kBackupStay, kBackupNoRecorderFlag};
    case -3: return {kBackupStay, kBackupSetFileNotWritten};
    default: return {kBackupStay, kBackupInsideCatalog};  // ours: never into the catalog's folder
    }
}

int BackupSummaryBack(bool update, bool severalRecorders) {
    return update && !severalRecorders ? kBackupUpdatePage : kBackupLocationPage;
}

// For example database 1 with media and pictures in scope 1 gives 0x4 | 0x20 | 0x40 | 0x100 =
// 0x164. A database or scope choice outside 0 to 2 counts as 0.
int32_t BackupTypeRootFlags(const BackupTypeChoices& choices) {
    // The order is that of the choices, not of the bits: choice 1 is 0x4 and choice 2 is 0x2.
    static constexpr int32_t database[3] = {0x1, 0x4, 0x2};
    int32_t flags = database[choices.database >= 0 && choices.database < 3 ? choices.database : 0];
    // Without files neither the kinds nor the scope are stored, whatever the page still has
    // ticked.
    if (!choices.includeFiles) return flags | kBackupSetCatalogOnly;
    if (choices.archives) flags |= 0x10;
    if (choices.media) flags |= 0x20;
    if (choices.pictures) flags |= 0x40;
    static constexpr int32_t scope[3] = {0x80, 0x100, kBackupSetOneFolder};
    return flags | scope[choices.scope >= 0 && choices.scope < 3 ? choices.scope : 0];
}

// Gives 0 or the reason for a refusal. The root folder is replaced only on success, so after a
// refusal the user's own text is still there.
unsigned CheckBackupTypeChoices(BackupTypeChoices& choices, const std::wstring& currentFolder) {
    if (!choices.includeFiles) return 0;
    if (!choices.pictures && !choices.media && !choices.archives) return kBackupNoFileKind;
    if (choices.scope != 2) return 0;
    // A relative text is joined to the current folder: "Pics" in "/home/a" becomes "/home/a/Pics".
    // An empty text is not joined and is refused below.
    std::wstring folder = choices.rootFolder;
    if (!folder.empty() && folder.front() != L'/')
        folder = currentFolder + (currentFolder.empty() || currentFolder.back() == L'/' ? L"" : L"/") + folder;
    struct stat st {};
    if (folder.empty() || ::stat(win::PathOfWide(folder).c_str(), &st) != 0) return kBackupNoSuchRootFolder;
    choices.rootFolder = folder;
    return 0;
}

std::wstring BackupRootFolderOf(const std::wstring& text) {
    std::wstring folder = text;
    while (folder.size() > 1 && folder.back() == L'/') folder.pop_back();
    // "/photos//" has become "/photos" here, while "/" alone is kept, as it names the root.
    return folder;
}

BackupUnitTexts DescribeBackupUnit(const CBackupInfo& unit) {
    BackupUnitTexts texts;
    texts.name = unit.RootName;
    texts.date = FormatBackupDateTime(unit.Date);
    const int32_t flags = unit.Value1;
    // Bit 0x1 goes before 0x2, and neither of them means with thumbnails, which is how 0x4 is
    // read.
    texts.database = Text(flags & 0x1 ? kAllPictures : flags & 0x2 ? kWithoutThumbnails : kWithThumbnails);
    texts.contents = Text(FileKindStringID(flags));
    texts.catalogOnly = flags & kBackupSetCatalogOnly;
    // With neither scope bit set the unit covers one folder, and its path is shown in place of a
    // text.
    if (!texts.catalogOnly)
        texts.scope = flags & 0x80 ? Text(kScopeAll) : flags & 0x100 ? Text(kScopeChanged) : unit.RootFolder;
    texts.location = unit.Location;
    if (flags & kBackupSetToDiscs) texts.location = L"(" + Text(kRecorderLocation) + L") " + texts.location;
    return texts;
}

std::wstring BackupSetFolderText(const std::wstring& location) {
    const size_t cut = location.find_last_of(L'/');
    // A cut below 2 would leave next to nothing, so "/Set" comes back whole. "D:/Set" has its cut
    // at 2 and gives "D:/".
    if (cut == std::wstring::npos || cut < 2) return location;
    return location.substr(0, cut + 1);
}

std::wstring BackupSizeText(int megabytes) { return std::to_wstring(megabytes) + L" " + Text(kMegabytes); }
