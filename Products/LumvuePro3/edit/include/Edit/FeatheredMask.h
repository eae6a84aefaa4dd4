// The selection mask in its feathered (blurred) form, with the radius it was made with, so that
// the edit manager blurs the selection again only when the radius or the preview's size changes.
#pragma once

#include "ImageLib/DIB.h"

#include <cstdint>

class CFeatheredMask {
public:
    // Keeps a private copy of `mask` (an empty one when the copy fails); radius 0.
    explicit CFeatheredMask(const CDIBPtr& mask);
    CFeatheredMask(const CFeatheredMask&) = delete;
    CFeatheredMask& operator=(const CFeatheredMask&) = delete;

    CDIBPtr GetMask() const { return m_mask; }
    int GetRadius() const { return m_radius; }
    void SetRadius(int radius) { m_radius = radius; }

private:
    CDIBPtr m_mask;
    int32_t m_radius = 0;  // 0: not feathered
};
