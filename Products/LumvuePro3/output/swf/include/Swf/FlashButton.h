// The navigation buttons of an SWF slide show: m × m squares along the movie's bottom edge, each
// a faint white circle with a coloured icon, from the left play, pause, stop, previous, next.
#pragma once

#include <cstdint>

#include "SwfKit/SwfActions.h"
#include "SwfKit/SwfRecords.h"

class FlashMovie;

class FlashObject {
public:
    virtual ~FlashObject() = default;
};

class FlashButton : public FlashObject {
public:
    // Defines the circle, the icons and the button, and places them; no state is kept.
    virtual void AddToMovie(FlashMovie* movie) = 0;
    // The button's side m: a tenth of the movie's smaller side.
    static double Size(const FlashMovie& movie);

protected:
    struct Style {
        double leftEdgeInSizes;  // k of the left edge W − k × m
        SwfRgba iconColor;
        uint16_t circleDepth, buttonDepth;
        bool ratioOnPlacement;
    };
    void AddButton(FlashMovie* movie, const Style& style, SwfActionList actions);
    // The ellipse inside (left, top, right, bottom) pixels; returns its id.
    static uint16_t DrawBackground(SwfRgba color, int left, int top, int right, int bottom, FlashMovie* movie);
    virtual uint16_t DrawIcon(SwfRgba color, double radius, FlashMovie* movie) = 0;
};

class FlashPrevButton : public FlashButton {
public:
    void AddToMovie(FlashMovie* movie) override;

protected:
    uint16_t DrawIcon(SwfRgba color, double radius, FlashMovie* movie) override;
};

class FlashNextButton : public FlashButton {
public:
    void AddToMovie(FlashMovie* movie) override;

protected:
    uint16_t DrawIcon(SwfRgba color, double radius, FlashMovie* movie) override;
};

class FlashStopButton : public FlashButton {
public:
    void AddToMovie(FlashMovie* movie) override;

protected:
    uint16_t DrawIcon(SwfRgba color, double radius, FlashMovie* movie) override;
};

class FlashPlayButton : public FlashButton {
public:
    void AddToMovie(FlashMovie* movie) override;

protected:
    uint16_t DrawIcon(SwfRgba color, double radius, FlashMovie* movie) override;
};

class FlashPauseButton : public FlashButton {
public:
    void AddToMovie(FlashMovie* movie) override;

protected:
    uint16_t DrawIcon(SwfRgba color, double radius, FlashMovie* movie) override;
};
