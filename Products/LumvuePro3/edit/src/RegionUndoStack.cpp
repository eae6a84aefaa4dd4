/*
 * Keeps undo and redo steps for picture edits by saving just the affected rectangle. PushRegion
 * must be given the picture before the edit, since it crops the pixels to be put back. Undo and
 * redo share Exchange, which swaps a saved region with the current one and moves the step to the
 * other list. m_heldBytes counts the images of both lists, so whatever adds or removes a step must
 * adjust it.
 */
#include "Edit/RegionUndoStack.h"

#include "EditEngines/PasteImage.h"
#include "ImageOps/GeometryOps.h"

#include <algorithm>

namespace {

CDIBPtr CropRegion(const CDIBPtr& image, const RECT& rect) {
    CImagePtr result;
    CropDIB(result, image, rect);
    return result.GetDIB();
}

CDIBPtr PasteRegion(const CDIBPtr& base, const CDIBPtr& overlay, POINT at) {
    CImagePtr result;
    PasteImage(result, base, overlay, at);
    return result.GetDIB();
}

bool Holds(const CDIBPtr& image, const RECT& rect) {
    return rect.left >= 0 && rect.top >= 0 && rect.right <= image->GetWidth() && rect.bottom <= image->GetHeight();
}

}  // namespace

CRegionUndoStack::CRegionUndoStack() : m_crop(&CropRegion), m_paste(&PasteRegion) {}

CRegionUndoStack::~CRegionUndoStack() { ClearAll(); }

// An empty function restores the built-in crop or paste, so neither member is left uncallable.
void CRegionUndoStack::SetOperations(Crop crop, Paste paste) {
    m_crop = crop ? std::move(crop) : Crop(&CropRegion);
    m_paste = paste ? std::move(paste) : Paste(&PasteRegion);
}

uint64_t CRegionUndoStack::BytesOf(const RegionSnapshot& step) {
    return step.image.IsNull() ? 0 : step.image->GetImageSize();
}

int CRegionUndoStack::PushRegion(const CDIBPtr& image, RECT rect) {
    // A new edit invalidates the redo steps, even when the push itself then stores nothing and
    // returns 0.
    ClearRedo();
    if (image.IsNull())
        return 0;
    rect.left = std::max<LONG>(rect.left, 0);
    rect.top = std::max<LONG>(rect.top, 0);
    rect.right = std::min<LONG>(rect.right, image->GetWidth());
    rect.bottom = std::min<LONG>(rect.bottom, image->GetHeight());
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        return 0;
    RegionSnapshot step{m_crop(image, rect), rect};
    if (step.image.IsNull())
        return 0;
    m_heldBytes += BytesOf(step);
    m_undo.push_back(std::move(step));
    // With redo empty, the total is the undo list alone. With a budget of 100 and steps of 40, 40
    // and 50, the oldest goes and 90 remain. The newest step stays even if it exceeds the budget
    // by itself.
    while (m_heldBytes > m_budget && m_undo.size() > 1) {
        m_heldBytes -= BytesOf(m_undo.front());
        m_undo.pop_front();
    }
    return 1;
}

CDIBPtr CRegionUndoStack::Exchange(std::deque<RegionSnapshot>& from, std::deque<RegionSnapshot>& to,
                                   const CDIBPtr& current) {
    if (from.empty() || current.IsNull())
        return {};
    // This refers into the list, so q must not be used after the pop_back below.
    const RegionSnapshot& q = from.back();
    // The paste puts back nothing into a picture of another depth and would pass for a success.
    if (q.image.IsNull() || q.image->GetBitCount() != current->GetBitCount() || !Holds(current, q.rect))
        return {};
    // The current pixels are cropped before the paste, because they become the step that reverses
    // this one.
    RegionSnapshot r{m_crop(current, q.rect), q.rect};
    if (r.image.IsNull())
        return {};
    CDIBPtr restored = m_paste(current, q.image, POINT{q.rect.left, q.rect.top});
    if (restored.IsNull())
        return {};
    // Only now, with both images made, does the step change lists.
    m_heldBytes = m_heldBytes - BytesOf(q) + BytesOf(r);
    from.pop_back();
    to.push_back(std::move(r));
    return restored;
}

CDIBPtr CRegionUndoStack::UndoRegion(const CDIBPtr& current) { return Exchange(m_undo, m_redo, current); }

CDIBPtr CRegionUndoStack::RedoRegion(const CDIBPtr& current) { return Exchange(m_redo, m_undo, current); }

void CRegionUndoStack::ClearUndo() {
    for (const RegionSnapshot& step : m_undo)
        m_heldBytes -= BytesOf(step);
    m_undo.clear();
}

void CRegionUndoStack::ClearRedo() {
    for (const RegionSnapshot& step : m_redo)
        m_heldBytes -= BytesOf(step);
    m_redo.clear();
}

void CRegionUndoStack::ClearAll() {
    ClearUndo();
    ClearRedo();
}
