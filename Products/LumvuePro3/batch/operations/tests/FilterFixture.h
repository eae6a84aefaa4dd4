// Running one batch filter the way the engine does, for the filter tests: the whole call with the
// source's own size as the reference size and no progress function.
#pragma once

#include "BatchOperations/BatchBaseFilter.h"

namespace filtertest {

inline int32_t ApplyAt(CBatchBaseFilter& filter, const CDIBPtr& source, CDIBPtr& target,
                       CBatchProOperation* settings, int32_t numerator = 1, int32_t denominator = 1) {
    return filter.Apply(source, target, numerator, denominator, 0, source->GetWidth(), source->GetHeight(), nullptr,
                        nullptr, nullptr, settings, {}, nullptr);
}

}  // namespace filtertest
