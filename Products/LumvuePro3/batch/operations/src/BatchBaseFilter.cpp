#include "BatchOperations/BatchBaseFilter.h"

#include "ImageLib/DIBManager.h"

SIZE CBatchBaseFilter::GetOutputSize(int32_t width, int32_t height, const CBatchProOperation*) const {
    return SIZE{width, height};
}

int32_t CBatchFilterThru::Apply(const CDIBPtr& source, CDIBPtr& target, int32_t, int32_t, int32_t, int32_t, int32_t,
                                const SIZE*, PixelProgressFunc, void*, CBatchProOperation*, DirEntryRefCountPtr,
                                const CBrowserOptions*) {
    if (source.IsNull() || !source->GetBits()) return 0;
    const CDIBManagerPtr manager = GetDIBManager();
    // A copy that could not be made is a failure, not a pass: the step must not go on without
    // an image.
    target = manager ? manager->CopyDIB(source) : CDIBPtr();
    return target.IsNull() ? 0 : 1;
}
