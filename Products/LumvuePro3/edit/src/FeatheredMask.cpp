/*
 * Copies the given mask; a null mask or absent manager copies nothing.
 */
#include "Edit/FeatheredMask.h"

#include "ImageLib/DIBManager.h"

CFeatheredMask::CFeatheredMask(const CDIBPtr& mask) {
    if (CDIBManagerPtr manager = GetDIBManager(); manager && !mask.IsNull())
        m_mask = manager->CopyDIB(mask);
}
