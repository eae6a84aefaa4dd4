// What a photo frame does with its pictures: the lists of its folder, their natural order and the
// choice of the next picture. The frame owns it; the window thread uses it, except for a full scan,
// which fills only the full list.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Win/CrtRandom.h"
#include "Win/WinTypes.h"

namespace framoria {

// One picture of a list.
struct _FileItem {
    std::wstring path;
};

// Names with their digit runs compared as numbers ("img2" before "img10", "a07" equal to "a7")
// and their other characters without case by the user's collation ("Photo" equals "photo").
// Runs past the 32-bit range make it a compare of the whole texts without case.
int NaturalCompare(const wchar_t* first, const wchar_t* second);

class CFrameSlides {
public:
    // The quick scan's limit: a frame over a large folder shows its first picture at once.
    static constexpr int kQuickScanLimit = 10;

    // TRUE when the listing came to its end or was stopped, FALSE when the first list reached
    // `limit`. Limited: into the first list; else into the full list (limit -1). Subfolders are
    // entered only when included, and never through a symbolic link.
    BOOL ScanFolder(const std::wstring& folder, BOOL includeSubfolders, int limit, BOOL limited);
    void AddFile(const std::wstring& path, int limit, BOOL limited);
    // Not a thumbnail (".thm" anywhere), a format a loaded decoder reads, and not one of the
    // formats it lists only for other uses (flags 4 or 8).
    static BOOL IsShowableFile(const std::wstring& path);
    void SortList(BOOL fullList);
    void ClearList(BOOL fullList);

    // The active list's entry at `index`, which becomes the current index; empty below 0 (the
    // current index stays) and beyond the list.
    std::wstring GetFileAt(int index);
    // The index the slide timer shows next: in order with wrap, or the sequence modulo the count
    // at random; -1 for an empty list.
    int NextIndex();

    void SetUseFullList(BOOL full) { m_useFullList = full; }
    BOOL GetUseFullList() const { return m_useFullList; }
    int GetCurrentIndex() const { return m_currentIndex; }
    void SetCurrentIndex(int index) { m_currentIndex = index; }
    // Random order draws from the window thread's runtime sequence, seeded by the frame.
    void SetRandomOrder(bool random) { m_random = random; }
    int GetCount() const { return int(ActiveList().size()); }
    const std::vector<std::unique_ptr<_FileItem>>& GetList(BOOL fullList) const {
        return fullList ? m_fullList : m_firstList;
    }
    // A scan ends at its next entry once this is set.
    void SetStopScan(bool stop) { m_stopScan = stop; }

private:
    const std::vector<std::unique_ptr<_FileItem>>& ActiveList() const { return GetList(m_useFullList); }

    std::vector<std::unique_ptr<_FileItem>> m_firstList;
    std::vector<std::unique_ptr<_FileItem>> m_fullList;
    BOOL m_useFullList = FALSE;
    int m_currentIndex = -1;
    bool m_random = false;
    std::atomic<bool> m_stopScan{false};
};

}  // namespace framoria
