// A movie's tags in the order they are written, and the writing of the SWF file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "Swf/FlashBuildError.h"
#include "SwfKit/SwfTags.h"

class FlashTagList {
public:
    // Counts ShowFrame tags; a null tag is ignored.
    void Add(std::unique_ptr<SwfTag> tag);
    uint32_t FrameCount() const { return frameCount_; }
    const std::vector<std::unique_ptr<SwfTag>>& Tags() const { return tags_; }

    // Writes the header, every tag and the End tag to `path` through the atomic writer, so the
    // file appears only when it is complete. A movie whose header cannot tell the truth (more
    // than 65,535 frames, a rate outside 0..255, 4 GiB or more) is not written.
    FlashBuildError WriteMovie(const std::filesystem::path& path, int32_t xMaxTwips, int32_t yMaxTwips,
                               int framesPerSecond) const;

private:
    uint32_t frameCount_ = 0;
    std::vector<std::unique_ptr<SwfTag>> tags_;
};
