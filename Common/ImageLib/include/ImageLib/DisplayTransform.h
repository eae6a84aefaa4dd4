// A colour conversion of the pixels a view is about to show (the monitor's profile, soft
// proofing). Views run it over the rows they paint, on several threads at once: Apply keeps no
// state between calls, and one object is shared by every thread.
#pragma once

#include <cstdint>

class DisplayTransform {
public:
    virtual ~DisplayTransform() = default;
    // Converts `pixels` blue, green, red triples in place.
    virtual void Apply(uint8_t* bgr, int pixels) const = 0;
};
