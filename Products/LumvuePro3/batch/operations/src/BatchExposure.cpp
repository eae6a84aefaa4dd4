/*
 * Holds the exposure settings of a batch profile, spread over brightness, automatic exposure,
 * level and curve pages, and carries them to and from the profile's XML. Choices are numbers whose
 * names sit in one table as group@name; the SetByName methods put the group in front before
 * looking a name up, and GetXML takes it off again. The curve points are guarded by a lock,
 * because they can be stored while a profile is being written. The reader therefore gathers all
 * four curves first and stores them under one lock. ReadBatchLevels passes the level values to the
 * levels operation.
 */
#include "BatchOperations/BatchExposure.h"

#include <algorithm>

#include "BatchElementText.h"
#include "BatchProfiles/BatchParser.h"
#include "BatchProfiles/BatchText.h"
#include "BatchProfiles/XTable.h"
#include "Win/CaseFold.h"

using batch::Attribute;
using batch::BoolToText;
using batch::DoubleToText;
using batch::IntToText;
using batch::Spaces;

namespace {

// Element names of the four level channels, in the order of m_levels. GetXML and ReadSettings both
// take them from here, which keeps written and read keys alike.
constexpr const wchar_t* kLevelNames[] = {L"Luminance", L"Red", L"Green", L"Blue"};
// Block names of the four curves, in the order of m_curves. GetXML and ReadCurves share them in
// the same way.
constexpr const wchar_t* kCurveBlocks[] = {L"RGBCurve", L"RedCurve", L"GreenCurve", L"BlueCurve"};

// Serves levels and curves alike, since there are four of each.
bool ValidIndex(int32_t index) { return index >= 0 && index < 4; }

}  // namespace

// The group before the @ keeps equal words apart: "Red" is both a level channel and a curve
// channel, with a value for each. The values have to be above 0, because SetByName takes 0 or less
// as not found.
CBatchExposure::CBatchExposure() {
    SetDefaults();
    AddName(L"Exposure@Auto Contrast and Color", kAutoContrastAndColor);
    AddName(L"Exposure@Auto Contrast", kAutoContrast);
    AddName(L"Exposure@Red", 4);
    AddName(L"Level@Luminance", kLevelLuminance);
    AddName(L"Level@Red", kLevelRed);
    AddName(L"Level@Green", kLevelGreen);
    AddName(L"Level@Blue", kLevelBlue);
    AddName(L"Curve@RGB", kCurveChannelRGB);
    AddName(L"Curve@Red", kCurveChannelRed);
    AddName(L"Curve@Green", kCurveChannelGreen);
    AddName(L"Curve@Blue", kCurveChannelBlue);
    AddName(L"Tab@Brightness", kTabBrightness);
    AddName(L"Tab@Level", kTabLevel);
    AddName(L"Tab@Auto Exposure", kTabAutoExposure);
    AddName(L"Tab@Curve", kTabCurve);
}

// Resets the plain settings and the levels; the curve points stay as they are, and in a new object
// they are empty.
void CBatchExposure::SetDefaults() {
    m_nCurrentTab = kTabBrightness;
    m_nAutoStrength = 0;
    m_dAutoAmount = 0.0;
    m_nAutoOption = kAutoContrastAndColor;
    m_bAutoWarning = 0;
    m_nExposure = 0;
    m_nFillLight = 0;
    m_nBrightness = 0;
    m_nContrast = 0;
    // Gamma is kept twice, as a whole number and as a factor. Both are written and read on their
    // own, and nothing here works one out from the other.
    m_nGamma = 50;
    m_dGammaValue = 1.0;
    m_bBrightnessWarning = 0;
    m_nLevelChannel = kLevelLuminance;
    m_bLevelWarning = 0;
    m_levels.fill(BatchLevelRecord{});
    m_nCurveChannel = kCurveChannelRGB;
    m_bShowHistogram = 1;
    m_bCurveWarning = 0;
    // The size of the field the curve points lie in. It is kept in the profile beside the points
    // because a point has no meaning without it: CBatchCubicCurve::Compute needs a width and a
    // height to scale them.
    m_nControlWidth = 191;
    m_nControlHeight = 197;
}

// Null or the object itself is ignored. The curve caches are not copied; Compute compares size and
// points with those it last used and rebuilds its table when they differ.
void CBatchExposure::CopyFrom(const CBatchExposure* source) {
    if (!source || source == this) return;
    CBatchProOperation::CopyFrom(source);
    m_nCurrentTab = source->m_nCurrentTab;
    m_nAutoStrength = source->m_nAutoStrength;
    m_dAutoAmount = source->m_dAutoAmount;
    m_nAutoOption = source->m_nAutoOption;
    m_bAutoWarning = source->m_bAutoWarning;
    m_nExposure = source->m_nExposure;
    m_nFillLight = source->m_nFillLight;
    m_nBrightness = source->m_nBrightness;
    m_nContrast = source->m_nContrast;
    m_nGamma = source->m_nGamma;
    m_dGammaValue = source->m_dGammaValue;
    m_bBrightnessWarning = source->m_bBrightnessWarning;
    m_nLevelChannel = source->m_nLevelChannel;
    m_bLevelWarning = source->m_bLevelWarning;
    m_levels = source->m_levels;
    m_nCurveChannel = source->m_nCurveChannel;
    m_bShowHistogram = source->m_bShowHistogram;
    m_bCurveWarning = source->m_bCurveWarning;
    m_nControlWidth = source->m_nControlWidth;
    m_nControlHeight = source->m_nControlHeight;
    // GetCurvePoints copies under the source's lock and lets it go before SetCurvePoints takes
    // this object's lock. The two are never held together here, so two objects copying from each
    // other cannot block one another.
    for (int32_t i = 0; i < 4; ++i) SetCurvePoints(i, source->GetCurvePoints(i));
}

// Joins group and text and looks the result up: "Tab@" and "Curve" give "Tab@Curve", which stores
// kTabCurve. An unknown name stores the fallback and answers false, so member always ends up with
// a usable value.
bool CBatchExposure::SetByName(std::wstring_view group, std::wstring_view text, int32_t& member, int32_t fallback) {
    std::wstring name(group);
    name += text;
    const int32_t value = LookupName(name);
    member = value > 0 ? value : fallback;
    return value > 0;
}

// An unknown tab name leads to the automatic exposure tab, not to the brightness tab that
// SetDefaults chooses.
bool CBatchExposure::SetTabByName(std::wstring_view text) {
    return SetByName(L"Tab@", text, m_nCurrentTab, kTabAutoExposure);
}
bool CBatchExposure::SetAutoOptionByName(std::wstring_view text) {
    return SetByName(L"Exposure@", text, m_nAutoOption, kAutoContrastAndColor);
}
bool CBatchExposure::SetLevelChannelByName(std::wstring_view text) {
    return SetByName(L"Level@", text, m_nLevelChannel, kLevelLuminance);
}
bool CBatchExposure::SetCurveChannelByName(std::wstring_view text) {
    return SetByName(L"Curve@", text, m_nCurveChannel, kCurveChannelRGB);
}

// An index outside 0 to 3 gives a default record, while SetLevel ignores such an index; neither
// reports it.
BatchLevelRecord CBatchExposure::GetLevel(int32_t index) const {
    return ValidIndex(index) ? m_levels[size_t(index)] : BatchLevelRecord{};
}

void CBatchExposure::SetLevel(int32_t index, const BatchLevelRecord& level) {
    if (ValidIndex(index)) m_levels[size_t(index)] = level;
}

// The pages have separate warning flags, and the one of the current tab counts. Brightness is the
// default case, so a tab value that fits none of the others uses its flag too.
int32_t CBatchExposure::GetWarningInEffect() const {
    if (!GetPageFlag()) return 0;
    switch (m_nCurrentTab) {
        case kTabLevel: return m_bLevelWarning;
        case kTabAutoExposure: return m_bAutoWarning;
        case kTabCurve: return m_bCurveWarning;
        default: return m_bBrightnessWarning;
    }
}

// Answers a copy made under the lock, so the caller can walk the points at leisure while another
// thread replaces them.
BatchCurvePoints CBatchExposure::GetCurvePoints(int32_t index) const {
    std::lock_guard lock(m_lock);
    return ValidIndex(index) ? m_curves[size_t(index)] : BatchCurvePoints();
}

// Takes the points by value and moves them in, which keeps the time under the lock short when the
// caller moves them too. A wrong index leaves everything unchanged.
void CBatchExposure::SetCurvePoints(int32_t index, BatchCurvePoints points) {
    if (!ValidIndex(index)) return;
    std::lock_guard lock(m_lock);
    m_curves[size_t(index)] = std::move(points);
}

// A wrong index is pulled to the nearest end, -1 to 0 and 7 to 3, because a reference has to refer
// to some cache.
CBatchCubicCurve& CBatchExposure::GetCurveCache(int32_t index) {
    return m_curveCaches[size_t(std::clamp(index, 0, 3))];
}

std::wstring CBatchExposure::GetXML(int indent) {
    // The value's name without its group; "" for a value the table lacks.
    const auto text = [this](int32_t value) { return batch::AfterLastOf(GetName(value), L"@"); };
    const std::wstring n0 = Spaces(indent), n4 = Spaces(indent + 4), n8 = Spaces(indent + 8),
                       n12 = Spaces(indent + 12);
    // The tab goes out without its group: "Tab@Level" is written as "Level", and SetTabByName adds
    // the "Tab@" again on reading.
    std::wstring xml = n0 + L"<Exposure" + Attribute(L"Activated", BoolToText(IsEnabled())) +
                       Attribute(L"CurrentTab", text(m_nCurrentTab)) + L">\n";
    xml += n4 + L"<AutoExposure" + Attribute(L"Warning", BoolToText(m_bAutoWarning)) +
           Attribute(L"Strength", IntToText(m_nAutoStrength)) + Attribute(L"Option", text(m_nAutoOption)) + L"/>\n";
    xml += n4 + L"<Brightness" + Attribute(L"Warning", BoolToText(m_bBrightnessWarning)) +
           Attribute(L"Exposure", IntToText(m_nExposure)) + Attribute(L"FillLight", IntToText(m_nFillLight)) +
           Attribute(L"Brightness", IntToText(m_nBrightness)) + Attribute(L"Gamma", IntToText(m_nGamma)) +
           Attribute(L"GammaDouble", DoubleToText(m_dGammaValue)) + Attribute(L"Contrast", IntToText(m_nContrast)) +
           L"/>\n";
    xml += n4 + L"<Level" + Attribute(L"Warning", BoolToText(m_bLevelWarning)) +
           Attribute(L"Channel", text(m_nLevelChannel)) + L">\n";
    xml += n8 + L"<Channels>\n";
    // All four channels are written, whichever is selected, so the values of the others are not
    // lost.
    for (size_t i = 0; i < 4; ++i)
        xml += n12 + L"<" + kLevelNames[i] + Attribute(L"black", IntToText(m_levels[i].black)) +
               Attribute(L"gamma", DoubleToText(m_levels[i].gamma)) + Attribute(L"white", IntToText(m_levels[i].white)) +
               L"/>\n";
    xml += n8 + L"</Channels>\n";
    xml += n4 + L"</Level>\n";
    // ShowHistogrm is the key ReadSettings asks for, letter by letter; profiles carry it in this
    // form, so the spelling is part of the format.
    xml += n4 + L"<Curve" + Attribute(L"Warning", BoolToText(m_bCurveWarning)) +
           Attribute(L"ShowHistogrm", BoolToText(m_bShowHistogram)) +
           Attribute(L"ControlWidth", IntToText(m_nControlWidth)) +
           Attribute(L"ControlHeight", IntToText(m_nControlHeight)) + Attribute(L"Channel", text(m_nCurveChannel)) +
           L">\n";
    // One snapshot of the four curves, so that a page storing them meanwhile writes all or none.
    const auto lock = LockCurves();
    // Reads m_curves directly, which is allowed because the lock is held until the method returns.
    for (int32_t i = 0; i < 4; ++i) {
        const BatchCurvePoints& points = m_curves[size_t(i)];
        // An empty curve gets no block. On reading, a missing block yields no points, so it comes
        // back empty.
        if (points.empty()) continue;
        xml += n8 + L"<" + kCurveBlocks[i] + L">\n";
        for (const BatchCurvePoint& point : points)
            xml += n12 + L"<Point" + Attribute(L"x", IntToText(point.x)) + Attribute(L"y", IntToText(point.y)) + L"/>\n";
        xml += n8 + L"</" + kCurveBlocks[i] + L">\n";
    }
    xml += n4 + L"</Curve>\n";
    xml += n0 + L"</Exposure>\n";
    return xml;
}

// Choices are traced with their group, such as "Tab@Curve", which tells equal words of different
// groups apart.
void CBatchExposure::Dump() {
    batch::TraceLine(L"[BatchExposure] ----------------------------------------");
    batch::TraceLine(L"[BatchExposure] Exposure");
    batch::Trace(L"[BatchExposure] Activated = %d", IsEnabled());
    batch::Trace(L"[BatchExposure] CurrentTab = %ls", GetName(m_nCurrentTab).c_str());
    batch::Trace(L"[BatchExposure] AutoExposure: Strength = %d, Amount = %f, Option = %ls, Warning = %d", m_nAutoStrength,
                 m_dAutoAmount, GetName(m_nAutoOption).c_str(), m_bAutoWarning);
    batch::Trace(L"[BatchExposure] Brightness: Exposure = %d, FillLight = %d, Brightness = %d, Contrast = %d, "
                 L"Gamma = %d, GammaDouble = %f, Warning = %d",
                 m_nExposure, m_nFillLight, m_nBrightness, m_nContrast, m_nGamma, m_dGammaValue, m_bBrightnessWarning);
    batch::Trace(L"[BatchExposure] Level: Channel = %ls, Warning = %d", GetName(m_nLevelChannel).c_str(), m_bLevelWarning);
    for (size_t i = 0; i < 4; ++i)
        batch::Trace(L"[BatchExposure] Level %ls: black = %d, gamma = %f, white = %d", kLevelNames[i], m_levels[i].black,
                     m_levels[i].gamma, m_levels[i].white);
    batch::Trace(L"[BatchExposure] Curve: Channel = %ls, ShowHistogrm = %d, Warning = %d, ControlWidth = %d, "
                 L"ControlHeight = %d",
                 GetName(m_nCurveChannel).c_str(), m_bShowHistogram, m_bCurveWarning, m_nControlWidth, m_nControlHeight);
    for (int32_t i = 0; i < 4; ++i) {
        // Works on a copy, so the lock is not held during the tracing.
        const BatchCurvePoints points = GetCurvePoints(i);
        batch::Trace(L"[BatchExposure] %ls: %d points", kCurveBlocks[i], int(points.size()));
        for (const BatchCurvePoint& point : points) batch::Trace(L"[BatchExposure]     (%d, %d)", point.x, point.y);
    }
    batch::Trace(L"[BatchExposure] Debug = %ls", GetDebugInfo().c_str());
}

// ---- Reader ----------------------------------------------------------------------------

BatchExposureImpl::BatchExposureImpl()
    : CBatchOperationReader(L"BatchExposureImpl", std::wstring(kBatchProcessKeyPath) + L".Exposure") {}

// Target has to be a CBatchExposure. Most values go straight into the members; the named choices
// go through their setters, which know the group and the fallback.
void BatchExposureImpl::ReadSettings() {
    auto& e = *static_cast<CBatchExposure*>(Target());
    // Makes a callback for ReadString out of one of the setters. The pointer set is captured by
    // value because it is a parameter of the outer lambda and is gone once that returns.
    const auto name = [&e](bool (CBatchExposure::*set)(std::wstring_view)) {
        return [&e, set](const std::wstring& text) { return (e.*set)(text); };
    };
    ReadInt(L".Brightness@Exposure", [&e](int32_t v) { e.m_nExposure = v; });
    ReadInt(L".Brightness@Contrast", [&e](int32_t v) { e.m_nContrast = v; });
    ReadInt(L".Brightness@FillLight", [&e](int32_t v) { e.m_nFillLight = v; });
    ReadInt(L".Brightness@Brightness", [&e](int32_t v) { e.m_nBrightness = v; });
    ReadInt(L".Brightness@Gamma", [&e](int32_t v) { e.m_nGamma = v; });
    ReadDouble(L".Brightness@GammaDouble", [&e](double v) { e.m_dGammaValue = v; });
    ReadBool(L".Brightness@Warning", [&e](int32_t v) { e.m_bBrightnessWarning = v; });
    ReadInt(L".AutoExposure@Strength", [&e](int32_t v) { e.m_nAutoStrength = v; });
    ReadActivated();
    ReadBool(L".AutoExposure@Warning", [&e](int32_t v) { e.m_bAutoWarning = v; });
    ReadString(L"@CurrentTab", name(&CBatchExposure::SetTabByName));
    ReadString(L".AutoExposure@Option", name(&CBatchExposure::SetAutoOptionByName));
    ReadInt(L".Curve@ControlWidth", [&e](int32_t v) { e.m_nControlWidth = v; });
    ReadInt(L".Curve@ControlHeight", [&e](int32_t v) { e.m_nControlHeight = v; });
    ReadString(L".Curve@Channel", name(&CBatchExposure::SetCurveChannelByName));
    ReadBool(L".Curve@Warning", [&e](int32_t v) { e.m_bCurveWarning = v; });
    ReadBool(L".Curve@ShowHistogrm", [&e](int32_t v) { e.m_bShowHistogram = v; });
    ReadBool(L".Level@Warning", [&e](int32_t v) { e.m_bLevelWarning = v; });
    ReadString(L".Level@Channel", name(&CBatchExposure::SetLevelChannelByName));
    // Builds the key of one level value: L"Red" and L"gamma" give ".Level.Channels.Red@gamma".
    const auto level = [](const wchar_t* channel, const wchar_t* part) {
        return std::wstring(L".Level.Channels.") + channel + L"@" + part;
    };
    // The gammas are read before the check that follows, which has to see their final values. It
    // is written as !(gamma > 0) so that NaN, for which any such comparison is false, becomes 1.0
    // as well.
    for (size_t i = 0; i < 4; ++i)
        ReadDouble(level(kLevelNames[i], L"gamma"), [&e, i](double v) { e.m_levels[i].gamma = v; });
    // A gamma of 0 or below would divide by zero or turn the levels over.
    for (BatchLevelRecord& record : e.m_levels)
        if (!(record.gamma > 0)) record.gamma = 1.0;
    for (size_t i = 0; i < 4; ++i)
        ReadInt(level(kLevelNames[i], L"black"), [&e, i](int32_t v) { e.m_levels[i].black = v; });
    for (size_t i = 0; i < 4; ++i)
        ReadInt(level(kLevelNames[i], L"white"), [&e, i](int32_t v) { e.m_levels[i].white = v; });
    // The curves need a pass of their own: their points repeat under one key, so asking for a
    // single key cannot tell them apart.
    ReadCurves(e);
}

// Walks the rows in order. A row whose key is the Point path opens a new point, and the @x and @y
// rows after it fill the last one. The rows Point, @x 0, @y 197, Point, @x 191, @y 0 give (0, 197)
// and (191, 0). This relies on an element's own row coming before those of its attributes.
void BatchExposureImpl::ReadCurves(CBatchExposure& exposure) {
    // The element's rows again: key paths in column 0 as the file spells them, values beside.
    CXTable keys;
    CollectKeys(Element(), keys, COLLECT_ALL);
    // Filled completely before exposure is touched, so the lock is not needed during the parsing.
    std::array<BatchCurvePoints, 4> curves;
    for (int32_t curve = 0; curve < 4; ++curve) {
        const std::wstring path = GetKeyPrefix() + L".Curve." + kCurveBlocks[curve] + L".Point";
        const std::wstring pathX = path + L"@x", pathY = path + L"@y";
        BatchCurvePoints& points = curves[size_t(curve)];
        size_t dropped = 0;
        for (int32_t row = 0; row < keys.GetRowCount(); ++row) {
            const CXTData* key = keys.GetCell(0, row);
            if (!key) continue;
            const std::wstring text = key->ToString();
            const bool isX = win::EqualsNoCase(text, pathX);
            if (win::EqualsNoCase(text, path)) {
                // Points past kMaxPoints are counted and not stored, which bounds the memory a
                // long profile can take.
                if (points.size() < size_t(CBatchCubicCurve::kMaxPoints))
                    points.emplace_back();
                else
                    ++dropped;
                continue;
            }
            // Once a point has been dropped, later coordinates have to be skipped, or they would
            // overwrite the last point kept. The test for empty protects back(), which must not be
            // called before a point exists.
            if ((!isX && !win::EqualsNoCase(text, pathY)) || dropped || points.empty()) continue;
            const CXTData* value = keys.GetCell(1, row);
            if (!value) continue;
            // The try stands inside the loop, so a value that is no number costs one coordinate
            // and the reading goes on with the next row.
            try {
                (isX ? points.back().x : points.back().y) = value->GetInt();
            } catch (const CXTException& failure) {
                // The coordinate stays 0; only the trace says so.
                batch::Trace(L"[BatchExposureImpl 241] >> exception message = %ls", failure.GetMessage().c_str());
            }
        }
        // With three points too many the note says "3 points past the first", followed by the
        // limit. It goes to the debug info, which Dump traces.
        if (dropped)
            exposure.AddDebugInfo(L"invalid value : " + path + L" = " + std::to_wstring(dropped) +
                                  L" points past the first " + std::to_wstring(CBatchCubicCurve::kMaxPoints));
    }
    // Held over all four stores, so GetXML, which takes the same lock, sees the old set or the new
    // one and no mixture. SetCurvePoints locks again inside, so the lock has to be one that the
    // same thread may take twice.
    const auto lock = exposure.LockCurves();
    for (int32_t curve = 0; curve < 4; ++curve) exposure.SetCurvePoints(curve, std::move(curves[size_t(curve)]));
}

// Ties the element name Exposure to the function that makes its reader; it has to agree with the
// name GetXML writes.
bool RegisterBatchExposureReader() { return RegisterBatchReader(L"Exposure", &BatchExposureImpl::Make); }

// Copies black, white and gamma of the four channels into the levels operation's arrays. Fields of
// levels not named here keep their values.
void ReadBatchLevels(const CBatchExposure& record, LevelsState& levels) {
    // The record's positions in the levels operation's channels.
    constexpr int channels[4] = {kLevelsLuminance, kLevelsRed, kLevelsGreen, kLevelsBlue};
    // The loop's index serves both GetLevel and the channels array, so the constants from
    // kLuminance to kBlue have to run from 0 to 3 in the array's order.
    for (int32_t index = CBatchExposure::kLuminance; index <= CBatchExposure::kBlue; ++index) {
        const BatchLevelRecord level = record.GetLevel(index);
        const size_t c = size_t(channels[index]);
        levels.black[c] = level.black;
        levels.white[c] = level.white;
        levels.gamma[c] = level.gamma;
    }
    levels.channel = record.GetLevelChannel() == CBatchExposure::kLevelLuminance ? kLevelsLuminance : kLevelsRed;
    // Brings any non-zero flag down to 1.
    levels.warning = record.GetLevelWarning() ? 1 : 0;
}
