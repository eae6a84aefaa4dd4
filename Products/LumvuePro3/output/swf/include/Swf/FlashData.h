// Objects registered in a movie and referred to by character id afterwards.
#pragma once

#include <cstdint>

#include "Swf/FlashImageInfo.h"

class FlashMovie;

class FlashData {
public:
    virtual ~FlashData() = default;
    virtual void AddToMovie(FlashMovie* movie) = 0;
    virtual uint16_t GetId() const { return id_; }
    virtual void SetId(uint16_t id) { id_ = id; }

private:
    uint16_t id_ = 0;  // 0 until registered
};

class FlashImage : public FlashData {
public:
    explicit FlashImage(const FlashImageInfo& info) : info_(info) {}
    // Registers the image; its id stays 0 when the movie refuses the record.
    void AddToMovie(FlashMovie* movie) override;
    const FlashImageInfo& Info() const { return info_; }

private:
    FlashImageInfo info_;
};
