// Progress reporting of long operations: the sink they are handed, and the
// arithmetic that maps a reported position onto a bar.
#pragma once

#include <cstdint>

// Every operation that returns int answers 1 to go on and 0 once the user
// cancelled. The order of the operations is shared with other libraries of
// the suite that drive a sink they are given.
class IProgress {
public:
    virtual void Start(const wchar_t* title, int start, int end, int step, const wchar_t* text, int showCancel) = 0;
    virtual int SetText(const wchar_t* text) = 0;
    virtual int StepWithText(const wchar_t* text, int count) = 0;
    virtual int Step(int count) = 0;
    virtual int SetPos(int position) = 0;
    virtual double GetProgress() = 0;
    virtual int IsCancelled() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual int Finish() = 0;

protected:
    ~IProgress() = default;
};

// Position on a bar for `position` out of `range` when a sub-range maps the
// report into [subStart, subEnd]: subStart + (subEnd - subStart) x position /
// range, rounded, and kept inside the sub-range. A range of 0 or less gives
// the sub-range's start.
int32_t MapIntoSubRange(int32_t position, int32_t range, int32_t subStart, int32_t subEnd);

// The fraction of the way from `start` to `end` that `position` stands at,
// clamped to 0..1 (1 when the span is empty and the position at its end).
double ProgressFraction(int64_t position, int64_t start, int64_t end);
