// The calls a whole decode announces after it: the page's information that finishing asks for,
// then what the caller said it does. DecodeJob::DecodeWhole announces them with its decode, and
// an image's open that announces the decode to come announces them with it.
#pragma once

#include <cstddef>
#include <span>

#include "ImageDocument/DecodeJob.h"
#include "PlugIns/PlugInKinds.h"

class WholeDecodeCalls {
public:
    WholeDecodeCalls(DecodeJob::AfterWhole after, int page)
        : calls_{{ID_PlugIn::NextCall::Kind::PageInfo, page}, {ID_PlugIn::NextCall::Kind::IsAutoRotated},
                 {ID_PlugIn::NextCall::Kind::Close}},
          count_(after == DecodeJob::AfterWhole::Unknown ? 0 : after == DecodeJob::AfterWhole::AutoRotation ? 2 : 3) {}
    std::span<const ID_PlugIn::NextCall> Calls() const { return {calls_, count_}; }

private:
    ID_PlugIn::NextCall calls_[3];
    size_t count_;
};
