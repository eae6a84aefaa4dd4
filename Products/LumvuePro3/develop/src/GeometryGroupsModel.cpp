/*
 * Holds the arithmetic behind the geometry controls. The straighten angle is split into coarse
 * steps of five degrees and a slider in tenths of a degree, and each change carries between the
 * two. Crop ratios are looked up, added and removed by one-based position and can be turned to
 * suit a rectangle. The remaining functions compare the corrections that shape the image outline
 * and fit a crop rectangle inside that outline.
 */
#include "DevelopMode/GeometryGroupsModel.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "Develop/DevelopSettingsDocument.h"
#include "DevelopProcessor/ValidAreaPolygon.h"
#include "ImageLib/DevelopParams.h"

namespace {

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::towlower(text[i]) != std::towlower(prefix[i]))
            return false;
    return true;
}

}  // namespace

void StraightenModel::SetStraighten(double degrees) {
    // NaN would pass through the clamp and make the integer conversion undefined, so it becomes 0
    // first.
    if (!std::isfinite(degrees))
        degrees = 0;
    degrees = std::clamp(degrees, -45.0, 45.0);
    // Both parts carry the sign of the angle: 12.34 gives coarse 2 and a rest of 23.4, so slider
    // 23; -7.26 gives -1 and -23.
    m_coarse = int(std::trunc(degrees)) / 5;
    const double rest = (degrees - 5.0 * m_coarse) * 10;
    m_slider = std::clamp(int(rest < 0 ? std::ceil(rest - 0.5) : std::floor(rest + 0.5)), -kSliderLimit, kSliderLimit);
}

// Returns true when the slider reached an end and was turned into a coarse step, which puts it
// back to 0. At the outermost coarse step it stays at its end and the result is false.
bool StraightenModel::MoveSlider(int value) {
    m_slider = std::clamp(value, -kSliderLimit, kSliderLimit);
    if (m_slider == kSliderLimit && m_coarse < kCoarseLimit) {
        ++m_coarse, m_slider = 0;
        return true;
    }
    if (m_slider == -kSliderLimit && m_coarse >= -kCoarseLimit + 1) {
        --m_coarse, m_slider = 0;
        return true;
    }
    return false;
}

void StraightenModel::MinusFive() {
    // A slider at its upper end counts as a full coarse step, so clearing it is already the step
    // down. Otherwise the tenths are dropped too: coarse 2 with slider 23 becomes coarse 1 with
    // slider 0.
    m_coarse = m_slider == kSliderLimit ? std::max(m_coarse, -kCoarseLimit) : std::max(m_coarse - 1, -kCoarseLimit);
    m_slider = 0;
}

void StraightenModel::PlusFive() {
    m_coarse = m_slider == -kSliderLimit ? std::min(m_coarse, kCoarseLimit) : std::min(m_coarse + 1, kCoarseLimit);
    m_slider = 0;
}

void StraightenModel::FromLine(double degrees) {
    // The correction turns against the line, and steep lines are brought to the vertical instead
    // of the horizontal: 30 gives -30, while 80 gives -80 and then 10.
    double x = -degrees;
    if (x > 45)
        x -= 90;
    else if (x < -45)
        x += 90;
    SetStraighten(x);
}

void StraightenModel::Step(int delta) {
    // Unlike MoveSlider, a carry keeps the excess: two below the limit, a step of 5 raises the
    // coarse part and leaves the slider at 3. At the outermost coarse step, a move that would
    // reach the limit matches no branch and is ignored.
    const int a = m_slider + delta;
    if (a >= kSliderLimit && m_coarse < kCoarseLimit)
        ++m_coarse, m_slider = a - kSliderLimit;
    else if (a < -kSliderLimit + 1 && m_coarse >= -kCoarseLimit + 1)
        --m_coarse, m_slider = a + kSliderLimit;
    else if (a >= -kSliderLimit + 1 && a < kSliderLimit)
        m_slider = a;
    m_slider = std::clamp(m_slider, -kSliderLimit, kSliderLimit);
}

// Left runs 0, -1, 2, 1 and back to 0; TurnRight runs the same ring the other way, so each undoes
// the other.
int TurnLeft(int q) { return q == 0 ? -1 : q == -1 ? 2 : q == 2 ? 1 : 0; }
int TurnRight(int q) { return q == 0 ? 1 : q == 1 ? 2 : q == 2 ? -1 : 0; }

CropRatioPair OrientCropRatio(CropRatioPair pair, const NormalizedRect& rect, SIZE developed) {
    const bool portraitRect =
        std::trunc((rect.right - rect.left) * developed.cx) < std::trunc((rect.bottom - rect.top) * developed.cy);
    // A rectangle that is square in whole pixels counts as landscape, so 2:3 becomes 3:2 for it.
    if (portraitRect != (pair.num < pair.den))
        std::swap(pair.num, pair.den);
    return pair;
}

CropRatioPair DevelopCropRatioList::PairOf(int index) const {
    if (!IsStored(index))
        return {};
    const CropRatio& entry = Entry(index);
    // The height goes first here; OrientCropRatio can swap the pair afterwards.
    return {entry.height, entry.width};
}

std::optional<int> DevelopCropRatioList::FindOrAdd(int w, int h, bool insert, bool store) {
    if (w <= 0 || h <= 0)
        return std::nullopt;
    const std::wstring names[2] = {CustomCropRatioName(w, h), CustomCropRatioName(h, w)};
    for (const std::wstring& name : names) {
        // From the second entry round to the first: the first stored entry is the list's second.
        for (size_t k = 0; k < m_entries.size(); ++k) {
            const size_t i = (k + 1) % m_entries.size();
            // Matching by prefix also finds entries whose names continue after the ratio. The
            // given orientation is tried on the whole list before the swapped one.
            if (StartsWithNoCase(m_entries[i].name, name))
                return int(i) + 1;
        }
    }
    const CropRatio added{names[0], w, h};
    // Storing comes first, so a failure leaves the list unchanged. With insert off, the result is
    // empty even after a successful store.
    if (store && !StoreCropRatio(added))
        return std::nullopt;
    if (!insert)
        return std::nullopt;
    m_entries.push_back(added);
    return int(m_entries.size());
}

bool DevelopCropRatioList::Remove(int index) {
    // The list shrinks only after the stored ratio is gone; later entries then move down one
    // position.
    if (!IsStored(index) || !DeleteCropRatio(Entry(index).name))
        return false;
    m_entries.erase(m_entries.begin() + (index - 1));
    return true;
}

bool CropMustStayOn(const CDevelopParams& p) {
    return (p.lensActive && p.lensCorrection != 0) || (p.rotationActive && p.straightenAngle != 0) ||
           p.perspectiveActive;
}

bool SameOutlineCorrections(const CDevelopParams& a, const CDevelopParams& b) {
    DevelopGroupSelection corrections;
    corrections.SetAll(false);
    for (int group : {kDevelopGroupRotation, kDevelopGroupLensDistortion, kDevelopGroupPerspective})
        corrections.chosen[size_t(group)] = true;
    // Copies just these three groups from b over a; if nothing changes, the outlines' corrections
    // agree, whatever the other settings are.
    CDevelopParams merged(a);
    CopyDevelopGroups(b, merged, corrections);
    return merged.IsSame(a);
}

// Writes rect only on success. A ratio of 0 leaves the shape free, and a positive one is passed on
// as a constraint.
bool AutoCropToOutline(const std::vector<POINT>& outline, SIZE developed, double ratio, NormalizedRect& rect) {
    if (outline.size() < 3 || developed.cx <= 0 || developed.cy <= 0 || !std::isfinite(ratio) || ratio < 0)
        return false;
    // Outside input of a kind: an extreme correction may throw points anywhere.
    const double reach = 16.0 * std::max(developed.cx, developed.cy);
    double area = 0, minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
    for (size_t i = 0; i < outline.size(); ++i) {
        const POINT& a = outline[i];
        const POINT& b = outline[(i + 1) % outline.size()];
        if (std::abs(double(a.x)) > reach || std::abs(double(a.y)) > reach)
            return false;
        // Sums twice the signed area, so the sign depends on the winding and only the magnitude is
        // tested below; a collapsed outline comes out near 0.
        area += double(a.x) * b.y - double(b.x) * a.y;
        minX = std::min(minX, double(a.x)), maxX = std::max(maxX, double(a.x));
        minY = std::min(minY, double(a.y)), maxY = std::max(maxY, double(a.y));
    }
    if (std::abs(area) < 1)
        return false;
    const POINT anchor{LONG(std::lround((minX + maxX) / 2)), LONG(std::lround((minY + maxY) / 2))};
    RECT r{};
    if (!LargestRectInPolygon(outline.data(), int(outline.size()), kPolygonWinding, anchor, ratio > 0 ? 1 : 0, ratio, &r))
        return false;
    NormalizedRect n{std::clamp(double(r.left) / developed.cx, 0.0, 1.0), std::clamp(double(r.top) / developed.cy, 0.0, 1.0),
                     std::clamp(double(r.right) / developed.cx, 0.0, 1.0),
                     std::clamp(double(r.bottom) / developed.cy, 0.0, 1.0)};
    // Clamping can flatten a rectangle that lies wholly outside the frame, for instance to left
    // and right both 0.
    if (!(n.left < n.right) || !(n.top < n.bottom))
        return false;
    rect = n;
    return true;
}
