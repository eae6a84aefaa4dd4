/*
 * Packs the table files of a work folder into one ZIP through an archive plug-in, then removes the
 * packed files. ZipCatalogCopy gets the plug-in and format from FindZipArchivePlugIn and the names
 * from SelectArchiveFiles, then takes the plug-in through create, add and close. The sources are
 * deleted only after the close succeeded and the archive is found on disk, so a failure leaves
 * them in place.
 */
#include "Maintenance/BackupArchive.h"

#include <filesystem>
#include <vector>

#include "Maintenance/BackupLayout.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "Win/WidePath.h"

namespace {

bool IsZipName(const char* name, size_t size) {
    const char zip[] = "ZIP";
    size_t i = 0;
    // Clearing bit 0x20 folds ASCII case, so "zip" and "Zip" match. "zipx" fails at i = 3 and "zi"
    // ends with i = 2. The size bound covers a name that fills its array without a terminator.
    for (; i < size && name[i]; ++i)
        if (i >= 3 || (name[i] & ~0x20) != zip[i]) return false;
    return i == 3;
}

}  // namespace

// The first match in plug-in order wins. Either output may be null, and both stay untouched when
// nothing is found.
bool FindZipArchivePlugIn(const CPlugInManager& plugIns, int* index, uint32_t* formatId) {
    for (int i = 0; i < plugIns.GetArchiveCount(); ++i) {
        const AM_PlugIn* plugIn = plugIns.GetArchive(i);
        if (!plugIn || !plugIn->IsUsable() || !(plugIn->GetInfo().flags & AMP_PLUGIN_CAN_CREATE)) continue;
        for (const AMP_FormatInfo& format : plugIn->GetFormats()) {
            if (!(format.flags & (AMP_FORMAT_READ | AMP_FORMAT_CREATE))) continue;
            if (!IsZipName(format.name, sizeof format.name)) continue;
            if (index) *index = i;
            if (formatId) *formatId = format.formatId;
            return true;
        }
    }
    return false;
}

bool ZipCatalogCopy(const CPlugInManager& plugIns, const std::wstring& workFolder) {
    int index = 0;
    uint32_t formatId = 0;
    if (!FindZipArchivePlugIn(plugIns, &index, &formatId)) return false;
    AM_PlugIn* zip = plugIns.GetArchive(index);
    const std::filesystem::path folder = win::PathOfWide(workFolder);
    const std::filesystem::path archivePath = folder / win::PathOfWide(kBackupArchiveName);
    const std::vector<std::wstring> names = SelectArchiveFiles(workFolder);

    std::vector<std::string> sources, entries;
    for (const std::wstring& name : names) {
        sources.push_back((folder / win::PathOfWide(name)).string());
        entries.push_back(win::WideToUtf8(name));
    }
    // The pointers are taken only when both string vectors are complete, since a later push_back
    // could move the strings and leave them dangling.
    std::vector<const char*> sourceList, entryList;
    for (size_t i = 0; i < names.size(); ++i) {
        sourceList.push_back(sources[i].c_str());
        entryList.push_back(entries[i].c_str());
    }
    sourceList.push_back(nullptr);
    entryList.push_back(nullptr);

    const std::string archiveUtf8 = archivePath.string();
    AMP_CreateInfo create{0, archiveUtf8.c_str(), formatId, nullptr, nullptr};
    int32_t archive = 0;
    if (zip->CreateArchive(&create, &archive) != AMP_OK) return false;
    AMP_AddParams params{};
    uint32_t size = sizeof params;
    bool ok = zip->GetDefaultAddParams(formatId, &size, &params) == AMP_OK;
    if (ok && !names.empty()) {
        AMP_AddInfo add{0, sourceList.data(), entryList.data(), nullptr, nullptr};
        int32_t added = 0;
        // A partial add counts as a failure.
        ok = zip->AddFiles(archive, &params, &add, &added) == AMP_OK && added == int32_t(names.size());
    }
    const AMP_CloseInfo close{};
    // CloseArchive stands before "&& ok" so that it runs after a failed add too.
    ok = zip->CloseArchive(archive, &close) == AMP_OK && ok;
    std::error_code error;
    if (!ok || !std::filesystem::is_regular_file(archivePath, error)) {
        std::filesystem::remove(archivePath, error);
        return false;
    }
    for (const std::string& source : sources) std::filesystem::remove(source, error);
    return true;
}
