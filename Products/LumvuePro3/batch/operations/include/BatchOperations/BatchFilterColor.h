// The colour batch filters: the colour cast with its tint or the saturation, the monochrome
// channel mix and sepia. Each builds its image filter and record for the call and keeps nothing.
#pragma once

#include "BatchOperations/BatchBaseFilter.h"

// The colour operation: by its current tab the saturation, or the colour cast removal followed
// by a second cast pass with the colour of the tint (white for tint 0, which then leaves the
// first pass as it is).
class CBatchFilterColor : public CBatchBaseFilter {
public:
    CBatchFilterColor() = default;
    ~CBatchFilterColor() override = default;

    // Uses the source, the target, the progress function (not for the saturation) and `settings`,
    // which must be a CBatchColor.
    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator, int32_t scaleDenominator,
                  int32_t unused, int32_t referenceWidth, int32_t referenceHeight, const SIZE* boundingSize,
                  PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                  DirEntryRefCountPtr fileItem, const CBrowserOptions* options) override;
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return std::make_unique<CBatchFilterColor>(); }
};

// Makes each image monochrome from the channel mixer's weighted mix plus its brightness.
class CBatchFilterChannelMixer : public CBatchBaseFilter {
public:
    CBatchFilterChannelMixer() = default;
    ~CBatchFilterChannelMixer() override = default;

    // Uses the source, the target, the progress function and `settings`, which must be a
    // CBatchChannelMixer.
    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator, int32_t scaleDenominator,
                  int32_t unused, int32_t referenceWidth, int32_t referenceHeight, const SIZE* boundingSize,
                  PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                  DirEntryRefCountPtr fileItem, const CBrowserOptions* options) override;
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return std::make_unique<CBatchFilterChannelMixer>(); }
};

// Tones each image sepia: its lightness coloured with hue 8 and saturation 24 (in hundredths), a
// 24-bit result.
class CBatchFilterSepia : public CBatchBaseFilter {
public:
    static constexpr int32_t kHue = 8;
    static constexpr int32_t kSaturation = 24;

    CBatchFilterSepia() = default;
    ~CBatchFilterSepia() override = default;

    // Uses the source, the target and `settings`, which must be a CBatchSepia.
    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator, int32_t scaleDenominator,
                  int32_t unused, int32_t referenceWidth, int32_t referenceHeight, const SIZE* boundingSize,
                  PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                  DirEntryRefCountPtr fileItem, const CBrowserOptions* options) override;
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return std::make_unique<CBatchFilterSepia>(); }
};
