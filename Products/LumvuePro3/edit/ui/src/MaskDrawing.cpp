/*
 * Lets wx drawing calls paint on an edit mask: BeginDraw opens a context on the mask image or
 * returns the one already open, and EndDraw copies the result back and closes it.
 */
#include "EditUI/MaskDrawing.h"

#include "Edit/EditMaskBuffer.h"

#include <cstring>

#include <wx/dcgraph.h>

CMaskDrawing::~CMaskDrawing() = default;

wxDC* CMaskDrawing::BeginDraw() {
    if (!m_context) {
        if (m_mask.MaskImage().IsNull()) return nullptr;
        m_context = std::make_unique<CDIBContext>(m_mask.MaskImage());
    }
    return m_context->GetDC();
}

wxGraphicsContext* CMaskDrawing::GetGraphicsContext() const {
    // The cast relies on the context's DC being a wxGCDC; with no drawing open the answer is null.
    auto* dc = m_context ? static_cast<wxGCDC*>(m_context->GetDC()) : nullptr;
    return dc ? dc->GetGraphicsContext() : nullptr;
}

void CMaskDrawing::EndDraw() {
    if (!m_context) return;
    const CDIBPtr drawn = m_context->GetImage();
    const CDIBPtr& mask = m_mask.MaskImage();
    // Rows are copied one by one through MemoryRowOf, one byte per pixel, so both images must
    // match in size; otherwise the mask stays unchanged.
    if (!drawn.IsNull() && drawn->GetWidth() == mask->GetWidth() && drawn->GetHeight() == mask->GetHeight()) {
        for (int y = 0; y < mask->GetHeight(); ++y)
            std::memcpy(mask->GetScanLine(mask->MemoryRowOf(y)), drawn->GetScanLine(drawn->MemoryRowOf(y)),
                        size_t(mask->GetWidth()));
        m_mask.MaskBitsChanged();
    }
    m_context.reset();
}
