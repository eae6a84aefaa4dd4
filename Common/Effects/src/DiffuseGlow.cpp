#include "Effects/DiffuseGlow.h"

#include "Effects/Composite.h"
#include "Effects/GaussianBlur.h"
#include "ImageLib/DIBManager.h"

#include <algorithm>

int DiffuseGlowRadius(int strength, int width, int height) {
    return int(std::clamp(std::min(width, height) * 0.2 * strength / 100, 1.0, 240.0));
}

CDIBPtr CDiffuseGlow::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    const auto* p = dynamic_cast<const CDiffuseGlowParams*>(&params);
    CDIBManagerPtr manager = GetDIBManager();
    if (!p || source.IsNull() || !source->GetBits() || !manager)
        return {};
    CGaussianBlurParams blurParams;
    blurParams.radius = DiffuseGlowRadius(p->value1, source->GetWidth(), source->GetHeight());
    blurParams.progressFunc = p->progressFunc;
    blurParams.progressData = p->progressData;
    CDIBPtr blurred = CGaussianBlur().Run(source, blurParams);
    if (blurred.IsNull())
        return {};
    CDIBPtr result = manager->CopyDIB(source);
    if (result.IsNull())
        return {};
    CompositeParams screen;
    screen.mode = BLEND_SCREEN;
    if (!IP_Composite(&result->GetBitmapInfo()->bmiHeader, result->GetBits(), nullptr, nullptr,
                      &blurred->GetBitmapInfo()->bmiHeader, blurred->GetBits(), nullptr, nullptr, &screen))
        return {};
    return result;
}
