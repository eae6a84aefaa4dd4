/*
 * Collects the paths of the .icc and .icm files that lie directly in a list of folders, sorted
 * without regard to case. FindProfiles scans the folders and fills the caller's CSortStringArray,
 * whose Sort works through CompareAndSwap and CompareNoCase. ProfileFileName cuts such a path down
 * to its last component.
 */
#include "ImageDocument/ColorProfileFiles.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <cwctype>

#include "Win/TextCodec.h"

namespace {

std::wint_t Lower(wchar_t c) {
    // Paths are mostly ASCII: those letters without the locale's table.
    if (c < 0x80) return std::wint_t(c >= L'A' && c <= L'Z' ? c + (L'a' - L'A') : c);
    return std::towlower(std::wint_t(c));
}

// The first character that still differs in lower case decides; if one string begins the other,
// the shorter comes first.
int CompareNoCase(const std::wstring& a, const std::wstring& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        const std::wint_t x = Lower(a[i]), y = Lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

void CSortStringArray::Sort() {
    // Passes until one swaps nothing. Behind the last swap of a pass everything is in place, so
    // the next pass stops there: the same result with fewer compares.
    size_t end = size();
    // If the last swap of a pass was at i = 1, end becomes 2 and the next pass compares only i =
    // 0. A pass without swaps leaves 0 and ends the loop.
    while (end > 1) {
        size_t lastSwap = 0;
        for (size_t i = 0; i + 1 < end; ++i)
            if (CompareAndSwap(i)) lastSwap = i + 1;
        end = lastSwap;
    }
}

bool CSortStringArray::CompareAndSwap(size_t i) {
    // Equal strings stay put, so names that differ only in case keep the order in which they were
    // found.
    if (i + 1 >= size() || CompareNoCase((*this)[i], (*this)[i + 1]) <= 0) return false;
    std::swap((*this)[i], (*this)[i + 1]);
    return true;
}

bool FindProfiles(const std::vector<std::wstring>& folders, CSortStringArray& list) {
    list.clear();
    for (const std::wstring& folder : folders) {
        DIR* dir = ::opendir(win::WideToUtf8(folder).c_str());
        // A folder that cannot be opened is passed over; the call fails only when no folder gave a
        // profile.
        if (!dir) continue;
        std::wstring base = folder;
        if (!base.empty() && base.back() != L'/') base += L'/';
        std::vector<std::wstring> icc, icm;
        while (const dirent* entry = ::readdir(dir)) {
            const size_t length = std::strlen(entry->d_name);
            if (length < 5) continue;  // a name before ".icc"
            const char* dot = entry->d_name + length - 4;
            const bool isIcc = ::strcasecmp(dot, ".icc") == 0, isIcm = !isIcc && ::strcasecmp(dot, ".icm") == 0;
            if (!isIcc && !isIcm) continue;
            // Regular files only; a link counts as what it names.
            bool regular = entry->d_type == DT_REG;
            if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
                struct stat st {};
                regular = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
            }
            if (!regular) continue;
            (isIcc ? icc : icm).push_back(base + win::Utf8ToWide(entry->d_name));
        }
        ::closedir(dir);
        list.insert(list.end(), icc.begin(), icc.end());
        list.insert(list.end(), icm.begin(), icm.end());
    }
    if (list.empty()) return false;
    list.Sort();
    return true;
}

std::wstring ProfileFileName(const std::wstring& path) {
    // A path without a slash is returned whole, one that ends in a slash gives an empty name.
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}
