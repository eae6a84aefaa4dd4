// The one-pass frame of the effects whose pixel routine takes its own parameter record.
#pragma once

#include "Effects/EffectFrame.h"

// Empty when the record is not a `Params`.
template <class Params, class Routine>
CDIBPtr RunWithParams(const CDIBPtr& source, const CFilterParams& params, Routine routine) {
    const auto* p = dynamic_cast<const Params*>(&params);
    if (!p)
        return {};
    return RunPixelRoutine(source, params, [&](BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh,
                                               const uint8_t* sb) { return routine(dh, db, sh, sb, *p); });
}
