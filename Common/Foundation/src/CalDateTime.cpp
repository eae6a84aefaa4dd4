#include "Foundation/CalDateTime.h"

namespace {

bool HasNegativeField(const CalTimeSpan& s) { return s.days < 0 || s.hours < 0 || s.minutes < 0 || s.seconds < 0; }

}  // namespace

CalDateTime& CalDateTime::operator+=(const CalTimeSpan& span) {
    Add(span.days, span.hours, span.minutes, span.seconds);
    // Adding carries only upwards; a negative field left below its range is borrowed as well.
    if (HasNegativeField(span)) NormalizeDown();
    return *this;
}

CalDateTime& CalDateTime::operator-=(const CalTimeSpan& span) {
    Subtract(span.days, span.hours, span.minutes, span.seconds);
    if (HasNegativeField(span)) NormalizeUp();
    return *this;
}
