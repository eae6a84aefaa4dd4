// What the exposure tab and its four sub-pages decide without a window: which sub-page a stored
// mode opens and which mode a sub-page stores, the sliders' derived values and captions, the
// channel codes the levels and curves pages keep in the record, the levels page's eyedropper
// arithmetic, the moves between its twelve values and the record, and the curve point lists a
// record may hold. The typing, clipping and automatic rules of the levels are the levels
// operation's (LevelsOperation/LevelsState.h): one implementation serves both pages.
#pragma once

#include <string>

#include "BatchOperations/BatchCubicCurve.h"
#include "CurvesOperation/CurveSet.h"
#include "LevelsOperation/LevelsState.h"

class CBatchExposure;

// ---- The container ------------------------------------------------------------------------
// The sub-pages in their tab order.
enum ExposureSubPage : int { kExposureBrightPage = 0, kExposureLevelsPage = 1, kExposureAutoPage = 2, kExposureCurvesPage = 3 };
// 11 brightness, 12 levels, 14 curves; any other mode opens the automatic page.
int ExposurePageOfMode(int currentTab);
// The mode a selected sub-page stores: 11, 12, 14, and 13 for the automatic page (or none).
int ExposureModeOfPage(int page);

// ---- The brightness and automatic pages ----------------------------------------------------
// 10^(2 × position / 100 − 1): 0 → 0.1, 50 → 1.0, 100 → 10.0.
double GammaOfSlider(int position);
// With s = strength / 50: 0.5 × 10^s / 0.5^s for s ≥ 0, else 0.5 × (s + 1); −50 → 0, 0 → 0.5, 50 → 10.
double AutoStrengthFactor(int strength);
// "<caption> = −1.50 eV" from hundredths of a step: always a sign and two decimals.
std::wstring ExposureCaption(const std::wstring& caption, int hundredths);
// "<caption> = 1.00" from the gamma slider's position.
std::wstring GammaCaption(const std::wstring& caption, int position);

// ---- Channel codes ------------------------------------------------------------------------
// The levels page's record codes: 4 red, 5 green, 6 blue, anything else luminance (3).
int LevelsChannelOfCode(int code);
int LevelsCodeOfChannel(int channel);
// The curves page's: 8 red, 9 green, 10 blue, anything else RGB (7).
int CurveChannelOfCode(int code);
int CurveCodeOfChannel(int channel);
// The record's position (CBatchExposure::kRGB … kBlue) of a page channel (LevelsChannel or
// CurveChannel numbering: 0 red, 1 blue, 2 green, 3 luminance or RGB).
int ExposureRecordIndex(int channel);

// ---- The levels page -----------------------------------------------------------------------
// The batch page starts with this clipping tolerance (the editor keeps its own per user).
inline constexpr double kBatchLevelsTolerance = 0.5;
// A picked pixel (blue, green, red) for the black, grey or white eyedropper: the current channel
// takes the luminance (0.30 R + 0.59 G + 0.11 B, truncated) and then red, green and blue take their
// own bytes, so a colour channel ends with its byte; the grey picker gives gammas by the editor's
// rule (LevelsState::GammaForGrey). The points keep their distance of 2.
void ApplyBatchPick(LevelsState& levels, int picker, const unsigned char bgr[3]);
// The twelve values and the channel shown, between the record and the page. Values read from a
// record (a preset file) are brought inside the page's ranges.
void LoadLevels(const CBatchExposure& record, LevelsState& levels);
void StoreLevels(const LevelsState& levels, CBatchExposure& record);

// ---- The curves page -----------------------------------------------------------------------
// A point list from a record made fit for the curve control of `width` × `height`: points
// clamped into the control, ordered by x, one point per x (the first kept), at most
// CBatchCubicCurve::kMaxPoints. Fewer than two points give the straight curve (0, height),
// (width, 0).
BatchCurvePoints SanitizeCurvePoints(BatchCurvePoints points, int width, int height);
// The straight curve of a control of that size.
BatchCurvePoints StraightCurve(int width, int height);
