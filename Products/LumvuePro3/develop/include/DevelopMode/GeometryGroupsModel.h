// What the Geometry tab's groups compute without a window: the straighten angle as coarse
// five-degree steps plus a fine slider, the quarter turns, the crop group's ratio list and its
// orientation rule, the rule that keeps the crop on while a correction turns the outline, and the
// automatic crop inside the corrected outline.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Edit/CropRatioStore.h"
#include "Edit/GeometryCropModel.h"
#include "Win/WinTypes.h"

class CDevelopParams;

// The straighten angle A = slider / 10 + 5 x coarse, -45.0 to 45.0 in tenths.
class StraightenModel {
public:
    static constexpr int kSliderLimit = 50, kCoarseLimit = 8;

    int Coarse() const { return m_coarse; }
    int Slider() const { return m_slider; }
    double Angle() const { return m_slider / 10.0 + 5.0 * m_coarse; }

    // coarse = trunc(x) / 5 toward zero, the slider the rest in tenths rounded half away from zero.
    void SetStraighten(double degrees);
    // The slider moved to `value`: at +50 or -50 it carries into a coarse step and jumps to 0
    // while the steps allow; true when it jumped.
    bool MoveSlider(int value);
    // The five-degree buttons: the next step and the slider at 0, the angle a multiple of 5.
    void MinusFive();
    void PlusFive();
    // A line drawn on the picture at `degrees`: the angle that makes it horizontal or vertical,
    // whichever it is nearer.
    void FromLine(double degrees);
    // The tool's step of `delta` tenths, carrying as the slider does; nothing beyond the limits.
    void Step(int delta);
    void Reset() { m_coarse = 0, m_slider = 0; }

private:
    int m_coarse = 0;
    int m_slider = 0;
};

// Quarter turns as the record keeps them: 0, 1 (right), 2, -1 (left).
int TurnLeft(int quarterTurns);
int TurnRight(int quarterTurns);

// A ratio as width : height.
struct CropRatioPair {
    int num = 0, den = 0;
    friend bool operator==(const CropRatioPair&, const CropRatioPair&) = default;
};

// The pair turned so that its longer side lies along the rectangle's longer side on a developed
// picture of size `developed`.
CropRatioPair OrientCropRatio(CropRatioPair pair, const NormalizedRect& rect, SIZE developed);

// The crop group's list: entry 0 the picture's own proportion, the stored ratios (usable ones,
// from the one store the crop page reads too), the custom entry last.
class DevelopCropRatioList {
public:
    explicit DevelopCropRatioList(std::vector<CropRatio> stored) : m_entries(std::move(stored)) {}
    // Entries 0 .. Count() - 1, the custom one last.
    int Count() const { return int(m_entries.size()) + 2; }
    int CustomIndex() const { return Count() - 1; }
    bool IsStored(int index) const { return index >= 1 && index <= int(m_entries.size()); }
    const CropRatio& Entry(int index) const { return m_entries[size_t(index - 1)]; }
    // The pair a stored entry gives (its Height : Width, as the list's item data reads).
    CropRatioPair PairOf(int index) const;
    // The entry named "%d x %d" of (w, h), else of (h, w), searching from the second entry
    // round to the first; without one, with insert, a new entry before the custom one (stored
    // only with store). The selected index, or nullopt.
    std::optional<int> FindOrAdd(int w, int h, bool insert, bool store);
    // Removes a stored entry and its key; false for entry 0, the custom entry or a failed delete.
    bool Remove(int index);

private:
    std::vector<CropRatio> m_entries;
};

// A correction that turns or bends the outline leaves the picture's corners empty: the crop may
// not be switched off while lens distortion (a non-zero amount), a straighten angle or the
// perspective is active.
bool CropMustStayOn(const CDevelopParams& params);

// Whether the corrections that shape the corrected outline (the rotation with its straighten
// angle, lens distortion, perspective) are the same in both: an automatic crop fitted to one fits
// the other.
bool SameOutlineCorrections(const CDevelopParams& a, const CDevelopParams& b);

// The largest rectangle of width ÷ height `ratio` (0: the outline's own) inside the corrected
// outline of a developed picture of size `developed`, centred in the outline, as fractions.
// False, and `rect` unchanged, for an outline of fewer than three points, no area, or one
// reaching absurdly far outside the picture.
bool AutoCropToOutline(const std::vector<POINT>& outline, SIZE developed, double ratio, NormalizedRect& rect);
