// The batch filters: the objects through which the batch engine and the batch page's preview run
// one operation on one image. A filter holds no settings of its own; each call brings the
// operation's settings object. One filter object serves one caller at a time (some keep caches
// between images), so every thread that runs filters owns its own set (`Clone`).
//
// Here are the base and the pass-through filter, which the engine runs to pass an image on
// without an operation.
#pragma once

#include <cstdint>
#include <memory>

#include "BatchProfiles/BatchProOperation.h"
#include "Data/DirEntryRefCountPtr.h"
#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"
#include "Win/WinTypes.h"

class CBrowserOptions;

class CBatchBaseFilter {
public:
    CBatchBaseFilter() = default;
    CBatchBaseFilter(const CBatchBaseFilter&) = delete;
    CBatchBaseFilter& operator=(const CBatchBaseFilter&) = delete;
    virtual ~CBatchBaseFilter() = default;

    // 1 when the result depends on the scale ratio of Apply (the preview then runs the filter on
    // the visible part at the shown scale); 0 in the base.
    virtual int32_t UsesScale() const { return 0; }

    // Runs the operation on the source, which stays unchanged, and puts the result into `target`:
    // 1 when the target then holds an image, 0 on failure (an empty source leaves the target as
    // it was). `scaleNumerator` / `scaleDenominator` is the ratio of the source to the full-size
    // image; `referenceWidth` × `referenceHeight` the full-size image's size as it reaches this
    // operation, against which the settings are laid out; `boundingSize` the largest result the
    // caller wants, or null. The progress function is called with (context, done, total) and the
    // filter stops when it answers 0. `settings` is the operation's own settings class. The file
    // item is released when the call returns; `options` gives the browser's date and time formats.
    virtual int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator, int32_t scaleDenominator,
                          int32_t unused, int32_t referenceWidth, int32_t referenceHeight, const SIZE* boundingSize,
                          PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                          DirEntryRefCountPtr fileItem, const CBrowserOptions* options) = 0;

    // The size the operation makes of a width × height image with these settings; the base keeps
    // it.
    virtual SIZE GetOutputSize(int32_t width, int32_t height, const CBatchProOperation* settings) const;

    // The automatic settings a filter works out for itself (the local contrast filter's); none in
    // the base.
    virtual CBatchProOperation* GetAutoSettings() { return nullptr; }

    // Drops what the filter kept from an earlier image; nothing to drop in the base.
    virtual void Invalidate() {}
    void ResetAuto() { Invalidate(); }

    // A new filter of the same kind without any cache: one per thread that runs filters.
    virtual std::unique_ptr<CBatchBaseFilter> Clone() const = 0;
};

// Passes the image on: the target gets a copy of its own, never the source's pixels, since a
// later step may write into it in place while the preview still shows the source.
class CBatchFilterThru : public CBatchBaseFilter {
public:
    CBatchFilterThru() = default;
    ~CBatchFilterThru() override = default;

    // Uses only the source and the target.
    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator, int32_t scaleDenominator,
                  int32_t unused, int32_t referenceWidth, int32_t referenceHeight, const SIZE* boundingSize,
                  PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                  DirEntryRefCountPtr fileItem, const CBrowserOptions* options) override;
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return std::make_unique<CBatchFilterThru>(); }
};
