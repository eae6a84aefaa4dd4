// The RAW+JPEG pairs of an import source. Base names are exact keys: on this system IMG_1.JPG
// and img_1.jpg are two files, and only the first is IMG_1.CR2's companion.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "Import/ImportSession.h"

namespace {

// Item type codes are compared with this exactly, case included.
constexpr const wchar_t* kJpegTypeCode = L"JPG";

// Cuts at the last dot only, so IMG_1.CR2.JPG gives IMG_1.CR2 and pairs with neither IMG_1.CR2 nor
// IMG_1.JPG. A name without a dot is its own key.
std::wstring BaseName(const std::wstring& fileName) {
    const size_t dot = fileName.rfind(L'.');
    return dot == std::wstring::npos ? fileName : fileName.substr(0, dot);
}

}  // namespace

void CImportSession::BuildAllPairs() {
    IImportFileList* list = GetFileListController();
    if (!list) return;
    std::map<std::wstring, int> raws, jpegs;
    for (int i = 0; i < list->GetItemCount(1); ++i) {
        // Pairs are added only after the whole scan, so stopping here leaves m_pairs as it was.
        if (IsCancelled()) return;
        // Movies and sounds travel with their JPEG companions as RAW files do.
        if (list->IsItemRaw(i) || list->IsItemMedia(i))
            raws.emplace(BaseName(list->GetItemFileName(i)), i);
        else if (list->GetItemTypeCode(i) == kJpegTypeCode)
            jpegs.emplace(BaseName(list->GetItemFileName(i)), i);
    }
    // Of several items with the same key, each map kept the one listed first. The pair runs from
    // RAW index to JPEG index.
    for (const auto& [name, jpeg] : jpegs)
        if (const auto raw = raws.find(name); raw != raws.end()) m_pairs.emplace(raw->second, jpeg);
}

void CImportSession::BuildPairsForFlags(const std::vector<char>& flags) {
    IImportFileList* list = GetFileListController();
    if (!list) return;
    std::map<std::wstring, int> seen;
    // Flags and list may differ in length; the shorter one bounds the loop.
    const int count = std::min(int(std::min<size_t>(flags.size(), INT32_MAX)), list->GetItemCount(1));
    for (int i = 0; i < count; ++i) {
        if (!flags[size_t(i)]) continue;
        if (list->GetItemTypeCode(i) != kJpegTypeCode && !list->IsItemRaw(i)) continue;
        // The first flagged item of a base name stays in seen, and later ones are matched against
        // it.
        const auto [at, added] = seen.emplace(BaseName(list->GetItemFileName(i)), i);
        if (added) continue;
        const int earlier = at->second;
        // The RAW index must be the key whichever file is listed first: CR2 at 3 and JPG at 7 give
        // 3 to 7, JPG at 3 and CR2 at 7 give 7 to 3.
        if (list->IsItemRaw(earlier))
            m_pairs.emplace(earlier, i);
        else
            m_pairs.emplace(i, earlier);
    }
}

int CImportSession::FindPairByRaw(int index, PairMap::iterator* out) {
    const auto at = m_pairs.find(index);
    if (at == m_pairs.end()) return 0;
    if (out) *out = at;
    return 1;
}

// The map is keyed by RAW index, so a JPEG is found by walking the values. Without a match, out is
// left untouched.
int CImportSession::FindPairByJpeg(int index, PairMap::iterator* out) {
    for (auto at = m_pairs.begin(); at != m_pairs.end(); ++at) {
        if (at->second != index) continue;
        if (out) *out = at;
        return 1;
    }
    return 0;
}

void CImportSession::RemovePairOf(int index) {
    IImportFileList* list = GetFileListController();
    if (!list) return;
    PairMap::iterator at;
    if (list->IsItemRaw(index)) {
        m_pairs.erase(index);
    } else if (FindPairByJpeg(index, &at)) {
        m_pairs.erase(at);
    }
}
