// The viewer's list of image states for undoing and redoing its quick edits (rotate, flip...).
// Whole decoded images are kept, so the list is bounded three times: by 49 states, by the
// machine's free memory (MemAvailable) and by a byte budget of a quarter of physical memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ImageOps/ImagePtr.h"

class CViewerUndoList {
public:
    static constexpr int kEntryCount = 50;
    static constexpr int kMaxStates = 49;
    static constexpr int kTextSize = 300;  // 299 characters and the terminating NUL

    // Free physical memory in bytes; the default reads MemAvailable of /proc/meminfo.
    using MemoryProbe = std::function<uint64_t()>;

    CViewerUndoList();
    ~CViewerUndoList();
    CViewerUndoList(const CViewerUndoList&) = delete;
    CViewerUndoList& operator=(const CViewerUndoList&) = delete;

    void Clear();
    int Push(const CImagePtr& image, const wchar_t* description);
    CImagePtr Current() const;
    CImagePtr Undo();
    CImagePtr UndoAll();
    // Empty (and nothing moves) when there is nothing to redo.
    CImagePtr Redo();
    bool CanRedo() const;
    int GetCount() const { return m_nCount; }
    // Null when there is no current state.
    const wchar_t* GetUndoText() const;
    const wchar_t* GetRedoText() const;

    // The bytes all kept images hold.
    uint64_t GetHeldBytes() const;
    void SetMemoryProbe(MemoryProbe probe) { m_memory = std::move(probe); }
    void SetByteBudget(uint64_t bytes) { m_budget = bytes; }
    uint64_t GetByteBudget() const { return m_budget; }

    static uint64_t AvailableMemory();
    // A quarter of the machine's physical memory.
    static uint64_t DefaultByteBudget();

private:
    struct Entry {
        CImagePtr image;
        std::wstring text;
    };
    void DropOldest();
    void Empty(int index);

    Entry m_entries[kEntryCount];
    int m_nCount = 0;
    MemoryProbe m_memory;
    uint64_t m_budget;
};
