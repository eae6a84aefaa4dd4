/*
 * Supports merging another catalog into the current one, from checking the source to reporting the
 * end of the work. PairSourceRoots matches the source's folder roots with the current ones in a
 * DriveMap, SetDriveMapEntry changes a pairing, and MergeRootMap reduces the map to the pairs that
 * have a target. The two callbacks pass each report to the page and, on the last one, release a
 * CMergeJobEnd, on which another thread can block in Wait until the job's code is there.
 */
#include "Maintenance/CatalogMerge.h"

#include <sys/stat.h>

#include <algorithm>

#include "Catalog/requests/AsyncRequests.h"
#include "Catalog/tables/VolumeQuery.h"
#include "Data/CatalogSeam.h"
#include "PlugIns/ExtensionList.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "Win/CaseFold.h"
#include "Win/CaseMapping.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

constexpr int32_t kCatalogDone = 513;

// A lone "/" survives because the loop stops at one character: "/a/b//" becomes "/a/b".
std::wstring WithoutTrailingSlashes(std::wstring path) {
    while (path.size() > 1 && path.back() == L'/') path.pop_back();
    return path;
}

// Compares device and inode, so two spellings of one folder, through a symbolic link for instance,
// are equal. If either path cannot be examined the answer is false.
bool SameFolder(const std::wstring& a, const std::wstring& b) {
    struct stat first {}, second {};
    return ::stat(win::PathOfWide(a).c_str(), &first) == 0 && ::stat(win::PathOfWide(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool IsFile(const std::wstring& path) {
    struct stat st {};
    return ::stat(win::PathOfWide(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// ---- the roots ----

int AddLocalDriveRoots(ICatalog& catalog, const CVolumeQuery& volumes) {
    int added = 0;
    for (CDBFolderRootRec drive : ListMachineDrives(volumes)) {
        CDBFolderRootRec known;
        // A root already filed is left alone, so repeated calls add no duplicates. A drive whose
        // add fails is just not counted.
        if (catalog.GetFolderRootRecByPath(drive.GetDisplayPath(), known) == kCatalogDone && known.ID != 0) continue;
        drive.ID = 0;
        drive.Timestamp = {};
        if (catalog.AddFolderRoot(drive) == kCatalogDone) ++added;
    }
    return added;
}

// The search ignores case, so a second spelling of a path changes the existing entry and keeps its
// first spelling.
void SetDriveMapEntry(DriveMap& map, const std::wstring& path, int64_t id) {
    const auto same = std::find_if(map.begin(), map.end(), [&](const auto& e) { return win::EqualsNoCase(e.first, path); });
    if (same != map.end()) same->second = id;
    else map.emplace(path, id);
}

bool PairSourceRoots(const std::vector<CDBFolderRootRec>& source, const std::vector<CDBFolderRootRec>& current,
                     DriveMap& map) {
    bool unpaired = false;
    for (const CDBFolderRootRec& root : source) {
        const std::wstring path = root.GetDisplayPath();
        const auto same = std::find_if(current.begin(), current.end(),
                                       [&](const auto& c) { return win::EqualsNoCase(c.GetDisplayPath(), path); });
        // ID 0 marks a source root with no counterpart; the true result tells the caller that such
        // a root exists. MergeRootMap later drops those still at 0.
        SetDriveMapEntry(map, path, same == current.end() ? 0 : same->ID);
        unpaired |= same == current.end();
    }
    return unpaired;
}

std::map<std::wstring, int64_t> MergeRootMap(const DriveMap& map) {
    std::map<std::wstring, int64_t> merged;
    for (const auto& [path, id] : map)
        if (id != 0) merged.emplace(path, id);
    return merged;
}

// ---- the image formats ----

int BuildImageTypeMap(const CPlugInManager& plugIns, ImageTypeMap& map) {
    const int count = plugIns.GetDecoderCount();
    for (int i = 0; i < count; ++i) {
        const ID_PlugIn* decoder = plugIns.GetDecoder(i);
        if (!decoder) continue;
        for (const IDP_FormatInfo& format : decoder->GetFormats())
            ForEachListedExtension(format.extensions, sizeof format.extensions, [&](std::string_view extension) {
                // Keys are upper case. An extension listed by several decoders keeps the format of
                // the last one.
                map[win::SimpleUpperWide(win::Utf8ToWide(extension))] = int32_t(format.formatId);
                return false;
            });
    }
    return count;
}

// ---- the source ----

unsigned CheckImportSource(const std::wstring& source, const std::wstring& catalogFolder) {
    const std::wstring folder = WithoutTrailingSlashes(source);
    // The text comparison also works for folders that cannot be examined, where SameFolder answers
    // false.
    if (win::EqualsNoCase(folder, WithoutTrailingSlashes(catalogFolder)) || SameFolder(folder, catalogFolder))
        return kImportSourceIsCatalog;
    for (const wchar_t* table : {L"/Config.dbf", L"/Asset.dbf"})
        if (!IsFile(folder + table)) return kImportSourceNoCatalog;
    return 0;
}

std::wstring ImportRememberedFolder(const std::wstring& source, bool fileMode) {
    if (!fileMode) return source;
    // In file mode the file's folder is kept: "/a/b.xml" gives "/a", "/b.xml" gives "/", and a
    // bare name stays as it is.
    const size_t cut = source.find_last_of(L'/');
    if (cut == std::wstring::npos) return source;
    return cut == 0 ? std::wstring(L"/") : source.substr(0, cut);
}

unsigned MergeFailureText(int32_t status) {
    switch (status) {
    case 1022:
    case 1023: return 6089;
    // A document the merge refused: unreadable, foreign, or naming folders it may not write.
    case 1048:
    case 1052: return 6281;
    case 1063: return 11505;
    default: return 0;
    }
}

// ---- the reports ----

void CMergeJobEnd::Release(int32_t code) {
    {
        std::lock_guard lock(m_lock);
        // The first release sets the code; later ones are counted but cannot change what Wait
        // returns.
        if (m_releases++ == 0) m_code = code;
    }
    m_released.notify_all();
}

int32_t CMergeJobEnd::Wait() {
    std::unique_lock lock(m_lock);
    // The count is tested before sleeping, so a release that came before the wait is not lost.
    m_released.wait(lock, [&] { return m_releases > 0; });
    return m_code;
}

int CMergeJobEnd::Releases() const {
    std::lock_guard lock(m_lock);
    return m_releases;
}

int ImportProgressCallback(CMergeProgressPage& page, CMergeJobEnd& end, const CRequestStatus& status,
                           const std::wstring& text, bool final) {
    page.PostProgressText(status, text, final);
    if (final) end.Release(status.Code);
    return 0;
}

// Maps each stage's 0 to 100 onto a third of one bar: 100 gives 33 in stage 1, 66 in stage 2 and
// 100 in stage 3. Without a known stage digit, -1 tells the caller to leave the bar alone.
int OptimizeDBPhasePosition(const std::wstring& text, int position) {
    if (text.empty()) return -1;
    switch (text.front()) {
    case L'1': return position / 3;
    case L'2': return position / 3 + 33;
    case L'3': return position / 3 + 67;
    default: return -1;
    }
}

int OptimizeDBPhaseCallback(CMergeProgressPage& page, CMergeJobEnd& end, const CRequestStatus& status,
                            const std::wstring& text, bool final) {
    // A failure ends the wait at once, even when the report is not the final one.
    if (status.Code != kCatalogDone) {
        end.Release(status.Code);
        return 0;
    }
    const size_t comma = text.find_last_of(L',');
    page.SetStatusText(comma == std::wstring::npos ? text : text.substr(comma + 1));
    if (const int position = OptimizeDBPhasePosition(text, status.Percent); position >= 0) page.SetBarPosition(position);
    if (final) end.Release(kCatalogDone);
    return 0;
}
