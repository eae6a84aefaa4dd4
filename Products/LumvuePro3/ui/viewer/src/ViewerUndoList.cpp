/*
 * Holds image states with their descriptions in one fixed array that m_nCount splits in two: the
 * entries below it are the undo side, the last of them being the current state, and the entries
 * from it on can be redone. Undo and Redo move just the count, so the images stay in place until
 * Push empties the redo side. Push also drops old states when free memory, the state limit or the
 * byte budget calls for it.
 */
#include "ViewerHelpers/ViewerUndoList.h"

#include <unistd.h>

#include <fstream>
#include <string>

namespace {

uint64_t ImageBytes(const CImagePtr& image) { return image.IsNull() ? 0 : image->GetImageSize(); }

}  // namespace

CViewerUndoList::CViewerUndoList() : m_memory(&CViewerUndoList::AvailableMemory), m_budget(DefaultByteBudget()) {}

CViewerUndoList::~CViewerUndoList() { Clear(); }

uint64_t CViewerUndoList::AvailableMemory() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t kib = 0;
    std::string unit;
    while (in >> key >> kib >> unit)
        if (key == "MemAvailable:") return kib * 1024;
    return UINT64_MAX;  // unknown: only the count and the budget bound the list
}

uint64_t CViewerUndoList::DefaultByteBudget() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0) return UINT64_MAX;
    // A quarter of physical memory: 2097152 pages of 4096 bytes are 8 GiB, so the budget is 2 GiB.
    return uint64_t(pages) * uint64_t(size) / 4;
}

void CViewerUndoList::Empty(int index) {
    m_entries[index].image.Release();
    m_entries[index].text.clear();
}

void CViewerUndoList::Clear() {
    for (int i = 0; i < kEntryCount; ++i) Empty(i);
    m_nCount = 0;
}

uint64_t CViewerUndoList::GetHeldBytes() const {
    uint64_t total = 0;
    for (const Entry& entry : m_entries) total += ImageBytes(entry.image);
    return total;
}

void CViewerUndoList::DropOldest() {
    if (m_nCount < 2) return;
    for (int i = 0; i + 1 < kEntryCount; ++i) m_entries[i] = std::move(m_entries[i + 1]);
    m_entries[kEntryCount - 1] = Entry{};
    --m_nCount;
}

int CViewerUndoList::Push(const CImagePtr& image, const wchar_t* description) {
    if (m_nCount > 0 && !image.IsNull()) {
        const CImagePtr& current = m_entries[m_nCount - 1].image;
        BITMAPINFO* from = current.IsNull() ? nullptr : current->GetBitmapInfo();
        BITMAPINFO* to = image->GetBitmapInfo();
        // Writes the current state's resolution into the caller's image itself, before it is
        // stored.
        if (from && to) {
            to->bmiHeader.biXPelsPerMeter = from->bmiHeader.biXPelsPerMeter;
            to->bmiHeader.biYPelsPerMeter = from->bmiHeader.biYPelsPerMeter;
        }
    }
    const uint64_t size = ImageBytes(image);
    if (m_memory() < size || m_nCount > kMaxStates - 1) DropOldest();
    for (int i = m_nCount; i < kEntryCount; ++i) Empty(i);
    // The budget counts what stays: the states up to the current one and the new image.
    uint64_t held = GetHeldBytes();
    // With a budget of 100 and three states of 30, a new image of 40 makes 130, so one state goes
    // and 60 + 40 fits. A lone state stays even when the sum is still too large.
    while (m_nCount >= 2 && held + size > m_budget) {
        held -= ImageBytes(m_entries[0].image);
        DropOldest();
    }
    Entry& entry = m_entries[m_nCount];
    entry.image = image;
    entry.text = description ? description : L"";
    if (entry.text.size() > size_t(kTextSize - 1)) entry.text.resize(kTextSize - 1);
    ++m_nCount;
    return 1;
}

CImagePtr CViewerUndoList::Current() const { return m_nCount > 0 ? m_entries[m_nCount - 1].image : CImagePtr(); }

CImagePtr CViewerUndoList::Undo() {
    if (m_nCount == 1) m_nCount = 0;
    if (m_nCount > 1) {
        --m_nCount;
        return m_entries[m_nCount - 1].image;
    }
    return {};
}

CImagePtr CViewerUndoList::UndoAll() {
    if (m_nCount <= 0) return {};
    // Entry 0 keeps its image, so the next Redo returns the same one.
    m_nCount = 0;
    return m_entries[0].image;
}

CImagePtr CViewerUndoList::Redo() {
    if (!CanRedo()) return {};
    return m_entries[m_nCount++].image;
}

// A null image marks the end of the redo side, so a state pushed without an image cannot be
// redone.
bool CViewerUndoList::CanRedo() const { return m_nCount < kEntryCount && !m_entries[m_nCount].image.IsNull(); }

const wchar_t* CViewerUndoList::GetUndoText() const {
    return m_nCount > 0 ? m_entries[m_nCount - 1].text.c_str() : nullptr;
}

const wchar_t* CViewerUndoList::GetRedoText() const {
    return m_nCount < kEntryCount ? m_entries[m_nCount].text.c_str() : nullptr;
}
