// The frame of the editor's one-click effects: a 24-bit source becomes a new 24-bit image of its
// size, one run at a time per object (the remembered source and the caches live in it).
#pragma once

#include "Effects/EffectFrame.h"
#include "Effects/PointEffects.h"
#include "Effects/RawImage.h"
#include "ImageLib/ImageFilter.h"

#include <algorithm>
#include <atomic>

// A blur radius from a record held to 1..500.
// The picture posterized to `levels` (held to 2…255), reporting through the caller's progress:
// the flat stage that contours and sheet metal draw their lines over. Empty on failure or cancel.
inline CDIBPtr PosterizedCopy(const CDIBPtr& image, int levels, FilterProgressFunc progress, void* context) {
    CPosterize posterize;
    CPosterizeParams params;
    params.levels = std::clamp(levels, 2, 255);
    params.progressFunc = progress;
    params.progressData = context;
    return posterize.Run(image, params);
}

inline int HeldBlurRadius(int radius) { return std::clamp(radius, 1, 500); }

// Params is the effect's own record; a run with another record, a source that is not 24 bits per
// pixel, a missing header or bits pointer, a failed allocation, a cancel or a second run while one
// is going gives an empty result.
template <class Params>
class CEditorEffectOf : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) final {
        bool idle = false;
        if (!m_busy.compare_exchange_strong(idle, true))
            return {};
        struct Release {
            std::atomic<bool>& busy;
            ~Release() { busy.store(false); }
        } release{m_busy};
        const auto* record = dynamic_cast<const Params*>(&params);
        if (!record || source.IsNull() || !source->GetBits() || source->GetBitCount() != 24)
            return {};
        SourceScope scope(*this, source);
        CDIBPtr result = Build(source, *record);
        // Without keep-state no intermediate image outlives the run.
        if (!m_keepState)
            ClearCaches();
        return result;
    }

protected:
    // The result of a checked 24-bit source; by default a new image filled by Pass.
    virtual CDIBPtr Build(const CDIBPtr& source, const Params& params) {
        CDIBPtr result = CreateResultLike(source);
        RawImage out, in;
        if (result.IsNull() || !out.Set(&result->GetBitmapInfo()->bmiHeader, result->GetBits()) ||
            !in.Set(&source->GetBitmapInfo()->bmiHeader, source->GetBits()) || !out.SameSize(in))
            return {};
        return Pass(out, in, params) ? result : CDIBPtr{};
    }
    // Writes every row of `out` from `in` (24 bits, one size), reporting each finished row; false
    // on a cancel or failure.
    virtual bool Pass(const RawImage& out, const RawImage& in, const Params& params) { return false; }

private:
    std::atomic<bool> m_busy{false};
};
