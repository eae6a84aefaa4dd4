#include "EditEngines/PasteImage.h"

#include "Effects/RightAngle.h"
#include "ImageLib/DIBManager.h"

CImagePtr& PasteImage(CImagePtr& result, const CDIBPtr& base, const CDIBPtr& overlay, POINT position) {
    result.Release();
    if (base.IsNull() || !base->GetBits())
        return result;
    const CDIBPtr copy = GetDIBManager()->CopyDIB(base);
    if (copy.IsNull() || !copy->GetBits())
        return result;
    // An overlay wholly outside, or of another depth, leaves the copy as it is.
    if (!overlay.IsNull() && overlay->GetBits())
        IP_Paste(&copy->GetBitmapInfo()->bmiHeader, copy->GetBits(), &overlay->GetBitmapInfo()->bmiHeader,
                 overlay->GetBits(), &position);
    result = copy;
    return result;
}
