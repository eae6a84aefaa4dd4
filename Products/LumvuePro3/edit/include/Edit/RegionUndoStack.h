// The undo and redo history of the tool groups' strokes (healing brush, selections): each step
// keeps only the rectangle the stroke changed, in the image's own pixel format, so a stroke on a
// 24 MP picture costs the size of its rectangle, not of the picture. The lists share a byte
// budget: a push beyond it drops the oldest undo steps, so that hundreds of strokes cannot take
// the machine's memory (and with it the unsaved edits).
#pragma once

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

#include <cstdint>
#include <deque>
#include <functional>

struct RegionSnapshot {
    CDIBPtr image;  // the pixels inside rect
    RECT rect{};    // image pixels from the top-left, right and bottom exclusive
};

class CRegionUndoStack {
public:
    static constexpr uint64_t kDefaultByteBudget = uint64_t(1) << 30;

    // The two image operations the steps are made with: CropDIB, and PasteImage of the edit
    // engines (a copy of the base with the overlay's top-left corner at the point). Tests hand in
    // failing ones.
    using Crop = std::function<CDIBPtr(const CDIBPtr& image, const RECT& rect)>;
    using Paste = std::function<CDIBPtr(const CDIBPtr& base, const CDIBPtr& overlay, POINT at)>;

    CRegionUndoStack();
    ~CRegionUndoStack();
    CRegionUndoStack(const CRegionUndoStack&) = delete;
    CRegionUndoStack& operator=(const CRegionUndoStack&) = delete;

    // Keeps the pixels of `image` inside `rect` (clipped to the image) as the newest undo step and
    // clears the redo list, whose steps the coming change makes void; then drops the oldest undo
    // steps while both lists together hold more than the budget (the newest step always stays).
    // 0 when nothing could be kept (no pixels inside, or the crop failed); the redo list is
    // cleared all the same.
    int PushRegion(const CDIBPtr& image, RECT rect);
    // `current` with the newest undo step's pixels put back, as a new image; the pixels they
    // replace become the newest redo step. Empty, with both lists as they were, when there is no
    // step, when `current` no longer holds the step's rectangle or has another depth, or when the
    // crop or the paste fails: the step can be tried again.
    CDIBPtr UndoRegion(const CDIBPtr& current);
    // The same with the newest redo step, whose replaced pixels become an undo step.
    CDIBPtr RedoRegion(const CDIBPtr& current);

    int UndoCount() const { return int(m_undo.size()); }
    int RedoCount() const { return int(m_redo.size()); }
    const std::deque<RegionSnapshot>& UndoSteps() const { return m_undo; }
    const std::deque<RegionSnapshot>& RedoSteps() const { return m_redo; }
    void ClearUndo();
    void ClearRedo();
    void ClearAll();

    // The pixel bytes both lists hold, and the most they may hold after a push.
    uint64_t GetHeldBytes() const { return m_heldBytes; }
    void SetByteBudget(uint64_t bytes) { m_budget = bytes; }
    uint64_t GetByteBudget() const { return m_budget; }

    void SetOperations(Crop crop, Paste paste);

private:
    CDIBPtr Exchange(std::deque<RegionSnapshot>& from, std::deque<RegionSnapshot>& to, const CDIBPtr& current);
    static uint64_t BytesOf(const RegionSnapshot& step);

    std::deque<RegionSnapshot> m_undo;  // oldest first
    std::deque<RegionSnapshot> m_redo;  // oldest first
    uint64_t m_heldBytes = 0;
    uint64_t m_budget = kDefaultByteBudget;
    Crop m_crop;
    Paste m_paste;
};
