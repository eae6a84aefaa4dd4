/*
 * Models a strip with black, grey and white markers, converting between pixels, marker values and
 * a gamma that is read from where grey sits between the other two. Mouse input passes through
 * XToValue and MoveTo to SetMarker, which enforces the spacing. The stored ratio lets grey follow
 * black and white in proportional mode. SetGeometry has to run before the pixel conversions and
 * hit tests mean anything.
 */
#include "Controls/tone/HistogramMarkerState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void CHistogramMarkerState::SetGeometry(int width, int height) {
    // Both sides keep a margin of x0 so that a marker at the start of the axis fits. A strip of
    // 276 by 12 gives x0 10, an axis of 256 and a base of 21, whose half is again 10.
    x0 = height - 2;
    axisWidth = width - 2 * height + 4;
    markerHeight = height - 1;
    markerBase = 2 * height - 3;
}

int CHistogramMarkerState::GetMarker(int type) const {
    switch (type) {
        case kBlack: return m_black;
        case kGrey: return m_grey;
        case kWhite: return m_white;
        default: return 0;
    }
}

// Leaves room for grey strictly between black and white, which must therefore differ by at least
// 2. The outer call decides when bounds conflict, so spacing wins over the limits 0 and m_maximum.
void CHistogramMarkerState::Normalise(int type) {
    if (type == kBlack) m_black = std::min(std::max(m_black, 0), m_white - 2);
    else if (type == kGrey) m_grey = std::min(std::max(m_grey, m_black + 1), m_white - 1);
    else if (type == kWhite) m_white = std::max(std::min(m_white, m_maximum), m_black + 2);
}

void CHistogramMarkerState::SetMarker(int type, int value) {
    if (type == kBlack) m_black = value;
    else if (type == kGrey) m_grey = value;
    else if (type == kWhite) m_white = value;
    else return;
    Normalise(type);
    // Grey keeps its relative place: with ratio 0.5 and white 200, moving black to 100 puts grey
    // at 150. The ratio itself isn't recomputed, so rounding doesn't build up over a drag.
    if (proportional && type != kGrey) {
        m_grey = int((m_white - m_black) * m_ratio + m_black);
        Normalise(kGrey);
    }
}

void CHistogramMarkerState::UpdateRatio() {
    // Equal black and white (possible through SetLevels) leave the ratio as it was.
    if (m_white != m_black) m_ratio = double(m_grey - m_black) / (m_white - m_black);
}

// The scale is logarithmic: gamma 10 falls on black + 1, 0.1 on white - 1, and 1 halfway. For 0 to
// 255, gamma 1 gives 127.5, cut to 127.
int CHistogramMarkerState::GreyForGamma(double gamma) const {
    return int((1 - std::log10(gamma)) * (m_white - m_black - 2) * 0.5 + m_black + 1);
}

void CHistogramMarkerState::SetLevels(int black, int white, double gamma) {
    // Also rejects NaN; a bad gamma leaves black and white unchanged too. Valid levels are stored
    // as given, without Normalise.
    if (!(gamma > 0) || !std::isfinite(gamma)) return;
    m_black = black;
    m_white = white;
    m_grey = GreyForGamma(gamma);
    UpdateRatio();
}

void CHistogramMarkerState::SetGamma(double gamma) {
    if (!(gamma > 0) || !std::isfinite(gamma)) return;
    m_grey = std::min(std::max(GreyForGamma(gamma), m_black + 1), m_white - 1);
    UpdateRatio();
}

// Inverts GreyForGamma, apart from its rounding to a whole level: gamma 1 on 0 to 255 reads back
// as about 1.009.
double CHistogramMarkerState::GetGamma() const {
    int d = m_white - m_black - 2;
    // With a gap of 2 the divisor would be 0; using 1 makes grey at black + 1 read as gamma 10.
    if (m_white - m_black == 2) d = 1;
    return std::pow(10.0, 1 - 2.0 * (m_grey - m_black - 1) / d);
}

double CHistogramMarkerState::GetGreyRatio() const {
    return m_white != m_black ? double(m_grey - m_black) / (m_white - m_black) : 0.0;
}

int CHistogramMarkerState::ValueToX(int value) const {
    // A strip too narrow for an axis, or an axis without range, maps everything to 0.
    if (axisWidth <= 0 || m_maximum == 0) return 0;
    return int(double(value) / m_maximum * axisWidth + x0);
}

int CHistogramMarkerState::XToValue(int x, int type) const {
    int value = 0;
    if (axisWidth > 0 && m_maximum != 0)
        value = std::clamp(int(double(x - x0) / axisWidth * m_maximum), std::min(0, m_maximum), std::max(0, m_maximum));
    // The limits apply after the clamp to the axis: black stays below blackLimit and white at
    // least 3 above whiteLimit.
    if (limitsOn && type == kBlack) value = std::min(value, blackLimit - 1);
    if (limitsOn && type == kWhite) value = std::max(value, whiteLimit + 3);
    return value;
}

int CHistogramMarkerState::HitTest(int px, int py) const {
    const auto hits = [&](int type) {
        const int dx = std::abs(px - ValueToX(GetMarker(type)));
        // Matches the drawn triangle, which widens by one pixel per row below its tip: 4 pixels to
        // the side, py must be at least 5.
        return dx < markerHeight && (dx == 0 || py - 1 >= dx);
    };
    // Where markers overlap, white is taken before grey and grey before black.
    for (int type : {kWhite, kGrey, kBlack})
        if (hits(type)) return type;
    return kNone;
}

int CHistogramMarkerState::Nearest(int px) const {
    const int value = XToValue(px);
    int best = kWhite;
    // The strict comparison keeps the earlier candidate on a tie, in the same order as HitTest.
    for (int type : {kGrey, kBlack})
        if (std::abs(value - GetMarker(type)) < std::abs(value - GetMarker(best))) best = type;
    return best;
}

bool CHistogramMarkerState::MoveTo(int type, int value) {
    SetMarker(type, value);
    // A grey move defines a new ratio; black and white moves keep the old one.
    if (type == kGrey) UpdateRatio();
    return true;
}

bool CHistogramMarkerState::ButtonDown(int x, int y) {
    m_dragged = HitTest(x, y);
    if (m_dragged == kNone) m_dragged = Nearest(x);
    const int value = XToValue(x, m_dragged);
    // The marker stays grabbed even when its value is unchanged, so a following MouseMove still
    // drags it.
    if (GetMarker(m_dragged) == value) return false;
    return MoveTo(m_dragged, value);
}

bool CHistogramMarkerState::MouseMove(int x, int) {
    if (m_dragged == kNone) return false;
    return MoveTo(m_dragged, XToValue(x, m_dragged));
}

std::array<POINT, 3> CHistogramMarkerState::Triangle(int type) const {
    const int x = ValueToX(GetMarker(type));
    return {POINT{x, 1}, POINT{x + markerBase / 2, markerHeight}, POINT{x - markerBase / 2, markerHeight}};
}
