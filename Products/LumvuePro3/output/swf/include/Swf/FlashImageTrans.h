// The slide transitions of an SWF slide show: each shows its slide's image a for the display
// time and leads to the next slide's image b, emitting the frames into the movie. The single
// image and the clip layer are the builder's own frames of the same family.
#pragma once

#include <cstdint>

class FlashMovie;

class FlashFrame {
public:
    virtual ~FlashFrame() = default;
    virtual void AddToMovie(uint16_t a, uint16_t b, FlashMovie* movie) = 0;
    virtual FlashFrame* Clone() const = 0;
};

// The cut: 1 + hold frames of a, then b at once.
class FlashImageTrans : public FlashFrame {
public:
    // Whole seconds (integer division); false, changing nothing, when a value is below 1 ms.
    bool SetDurations(int transitionMs, int displayMs);
    int TransitionSeconds() const { return transitionSeconds_; }
    int DisplaySeconds() const { return displaySeconds_; }

    void AddToMovie(uint16_t a, uint16_t b, FlashMovie* movie) override;
    FlashFrame* Clone() const override { return new FlashImageTrans(*this); }

protected:
    // rate × display seconds and rate × transition seconds, rounded up.
    int Hold(const FlashMovie& movie) const;
    int Length(const FlashMovie& movie) const;

private:
    int transitionSeconds_ = 0;
    int displaySeconds_ = 0;
};

// Cross-fade: 1 + hold + m frames, b fading in over a.
class FlashImageAlphaTrans : public FlashImageTrans {
public:
    void AddToMovie(uint16_t a, uint16_t b, FlashMovie* movie) override;
    FlashFrame* Clone() const override { return new FlashImageAlphaTrans(*this); }
};

// Slide-off: hold + len frames, a and a backdrop moving off to the left over b.
class FlashImageSlideTrans : public FlashImageTrans {
public:
    void AddToMovie(uint16_t a, uint16_t b, FlashMovie* movie) override;
    FlashFrame* Clone() const override { return new FlashImageSlideTrans(*this); }

private:
    uint16_t backdrop_ = 0;  // defined once, on the first call
    bool made_ = false;
};

// Four-way split: hold + len + 1 frames, a's quarters moving to the corners.
class FlashImageIrisTrans : public FlashImageTrans {
public:
    void AddToMovie(uint16_t a, uint16_t b, FlashMovie* movie) override;
    FlashFrame* Clone() const override { return new FlashImageIrisTrans(*this); }

private:
    bool made_ = false;
    uint16_t backdrop_ = 0;
};

// Flip: hold + 2 × half + 1 frames, a narrowing to its centre line, then b widening from it.
class FlashImageStretchTrans : public FlashImageTrans {
public:
    void AddToMovie(uint16_t a, uint16_t b, FlashMovie* movie) override;
    FlashFrame* Clone() const override { return new FlashImageStretchTrans(*this); }
};

// Doors: hold + len frames, a's halves opening to the left and right.
class FlashImageTransDoors : public FlashImageTrans {
public:
    void AddToMovie(uint16_t a, uint16_t b, FlashMovie* movie) override;
    FlashFrame* Clone() const override { return new FlashImageTransDoors(*this); }
};

// The one frame of a one-slide movie; nothing when a and b differ.
class FlashSingleImageTrans : public FlashImageTrans {
public:
    void AddToMovie(uint16_t a, uint16_t b, FlashMovie* movie) override;
    FlashFrame* Clone() const override { return new FlashSingleImageTrans(*this); }
};

// The movie-sized clip at depth 1 that keeps depths 2 to 500 inside the movie; no frame.
class FlashClipFrame : public FlashImageTrans {
public:
    void AddToMovie(uint16_t a, uint16_t b, FlashMovie* movie) override;
    FlashFrame* Clone() const override { return new FlashClipFrame(*this); }
};
