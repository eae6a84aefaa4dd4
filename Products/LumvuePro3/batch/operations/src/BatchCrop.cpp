/*
 * Holds the crop settings of a batch profile, works out the centred crop rectangle for a picture,
 * and moves the settings to and from the profile's XML. Proportions and orientations are kept as
 * numbers; one name table, filled in the constructor, turns them into profile text in GetXML and
 * back in the two SetByName methods. GetCropRect takes the ratio and orientation from
 * GetProportion, turns the ratio to suit, then fits it to the picture. BatchCropImpl fills a
 * CBatchCrop through its setters, using the key names GetXML writes.
 */
#include "BatchOperations/BatchCrop.h"

#include <new>
#include <utility>

#include "BatchElementText.h"
#include "BatchProfiles/BatchParser.h"
#include "BatchProfiles/BatchText.h"
#include "Win/MulDiv.h"

using batch::Attribute;
using batch::BoolToText;
using batch::IntToText;
using batch::Spaces;

// The id is what m_nProportion holds, and the name is what the profile holds. Ratio parts are
// whole numbers, so 2.5 to 3.5 is kept as 25 to 35. The 0 width of the custom row also ends the
// searches, so a new proportion has to go above it.
const CBatchCrop::Proportion CBatchCrop::kProportions[13] = {
    {1, L"1x1", 1, 1},     {2, L"2x3", 2, 3},   {3, L"3x5", 3, 5},   {4, L"4x3", 4, 3},
    {5, L"4x5", 4, 5},     {6, L"4x6", 4, 6},   {7, L"5x7", 5, 7},   {8, L"8x10", 8, 10},
    {9, L"wallet(2.5x3.5)", 25, 35},            {10, L"ntsc", 4, 3}, {11, L"pal", 5, 4},
    {12, L"widescreen 16:9", 16, 9},            {kCustom, L"custom", 0, 0},
};

CBatchCrop::CBatchCrop() {
    SetDefaults();
    // The list up to and with the custom row, the first whose width part is 0.
    for (const Proportion& row : kProportions) {
        AddName(row.name, row.id);
        if (row.width == 0) break;
    }
    AddName(L"automatic", kAutomatic);
    AddName(L"landscape", kLandscape);
    AddName(L"portrait", kPortrait);
    AddName(L"undefined", kUndefined);
}

CBatchCrop& CBatchCrop::operator=(const CBatchCrop& source) {
    CopyFrom(&source);
    return *this;
}

void CBatchCrop::SetDefaults() {
    m_nProportion = kFirstProportion;
    m_nOrientation = kAutomatic;
    m_nCustomWidth = 1;
    m_nCustomHeight = 1;
}

// A null source or the object itself changes nothing. The custom parts are copied even when
// another proportion is chosen, so they are still there if custom is picked later.
void CBatchCrop::CopyFrom(const CBatchCrop* source) {
    if (!source || source == this) return;
    CBatchProOperation::CopyFrom(source);
    m_nProportion = source->m_nProportion;
    m_nOrientation = source->m_nOrientation;
    m_nCustomWidth = source->m_nCustomWidth;
    m_nCustomHeight = source->m_nCustomHeight;
}

// Null when there is no memory for the object, so the caller has to test the result.
std::unique_ptr<CBatchCrop> CBatchCrop::Clone() const {
    std::unique_ptr<CBatchCrop> copy(new (std::nothrow) CBatchCrop);
    if (copy) copy->CopyFrom(this);
    return copy;
}

// Answers the orientation and gives the ratio through the arguments: proportion 7 gives 5 and 7.
// An id without a row answers 0 and leaves both arguments as they were.
int32_t CBatchCrop::GetProportion(int32_t& width, int32_t& height) const {
    if (m_nProportion == kCustom) {
        width = m_nCustomWidth;
        height = m_nCustomHeight;
        return m_nOrientation;
    }
    // The custom row ends the search, so it is never found here.
    for (const Proportion& row : kProportions) {
        if (row.width == 0) break;
        if (row.id == m_nProportion) {
            width = row.width;
            height = row.height;
            return m_nOrientation;
        }
    }
    return 0;
}

// Finds the largest centred rectangle of the ratio; on false, rect is untouched. A 6000 by 4000
// picture with 4x5 and automatic: the ratio turns to 5:4, the full height stays, the width becomes
// 4000 * 5 / 4 = 5000, and left is (1000 + 1) / 2 = 500.
bool CBatchCrop::GetCropRect(int32_t width, int32_t height, RECT& rect) const {
    int32_t w = 0, h = 0;
    switch (GetProportion(w, h)) {
    case kAutomatic:
        // Turns the ratio when picture and ratio lie different ways. A square counts as upright on
        // both sides, so a square picture with 4x3 is cropped to 3:4.
        if ((width <= height) != (w <= h)) std::swap(w, h);
        break;
    case kLandscape:
        if (w < h) std::swap(w, h);
        break;
    case kPortrait:
        if (w > h) std::swap(w, h);
        break;
    default: return false;
    }
    // Custom parts arrive here unchecked; this also keeps a zero divisor from MulDiv.
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return false;
    // The comparison in 64 bits: custom parts from a profile can be any size, and the 32-bit
    // products wrapped into a rectangle of the wrong side.
    if (int64_t(height) * w > int64_t(width) * h) {
        // The picture is too tall for the ratio, so the width stays whole. The exact height is
        // below the picture's, so rounding cannot push g past it.
        const int32_t g = MulDiv(width, h, w);
        if (g <= 0) return false;
        // An odd spare row goes above: height 10 with g 7 leaves 2 rows above and 1 below.
        const int32_t top = (height - g + 1) / 2;
        rect = RECT{0, top, width, top + g};
    } else {
        const int32_t g = MulDiv(height, w, h);
        if (g <= 0) return false;
        const int32_t left = (width - g + 1) / 2;
        rect = RECT{left, 0, left + g, height};
    }
    return true;
}

// "undefined" (0) is a name of the table too, and is taken.
bool CBatchCrop::SetProportionByName(std::wstring_view text) {
    return batch::StoreByName(*this, text, m_nProportion, kFirstProportion, 0);
}

bool CBatchCrop::SetOrientationByName(std::wstring_view text) {
    return batch::StoreByName(*this, text, m_nOrientation, kAutomatic, 0);
}

// Writes the custom parts whatever the proportion is, so they outlive a save and a load.
std::wstring CBatchCrop::GetXML(int indent) {
    const std::wstring n = Spaces(indent), n4 = Spaces(indent + 4);
    return n + L"<Crop" + Attribute(L"Activated", BoolToText(IsEnabled())) + L">\n" + n4 +
           L"<ConstrainCroppingProportion" + Attribute(L"Proportion", GetName(m_nProportion)) +
           Attribute(L"Orientation", GetName(m_nOrientation)) + L">\n" + Spaces(indent + 8) + L"<CustomProportion" +
           Attribute(L"Num", IntToText(m_nCustomWidth)) + Attribute(L"Den", IntToText(m_nCustomHeight)) + L"/>\n" + n4 +
           L"</ConstrainCroppingProportion>\n" + n + L"</Crop>\n";
}

void CBatchCrop::Dump() {
    batch::TraceLine(L"[BatchCrop] Batch Crop :");
    batch::Trace(L"[BatchCrop] Proportion = %ls", GetName(m_nProportion).c_str());
    batch::Trace(L"[BatchCrop] Orientation = %ls", GetName(m_nOrientation).c_str());
    batch::Trace(L"[BatchCrop] Custom width = %d", m_nCustomWidth);
    batch::Trace(L"[BatchCrop] Custom height = %d", m_nCustomHeight);
    batch::Trace(L"[BatchCrop] Debug = %ls", GetDebugInfo().c_str());
}

BatchCropImpl::BatchCropImpl() : CBatchOperationReader(L"BatchCropImpl", std::wstring(kBatchProcessKeyPath) + L".Crop") {}

// The cast is not checked: Target has to be a CBatchCrop. In the keys a dot steps into a child
// element and @ names an attribute, matching the nesting in GetXML.
void BatchCropImpl::ReadSettings() {
    auto& c = *static_cast<CBatchCrop*>(Target());
    ReadActivated();
    ReadString(L".ConstrainCroppingProportion@Proportion",
               [&c](const std::wstring& v) { return c.SetProportionByName(v); });
    ReadString(L".ConstrainCroppingProportion@Orientation",
               [&c](const std::wstring& v) { return c.SetOrientationByName(v); });
    ReadInt(L".ConstrainCroppingProportion.CustomProportion@Num", [&c](int32_t v) { c.SetCustomWidth(v); });
    ReadInt(L".ConstrainCroppingProportion.CustomProportion@Den", [&c](int32_t v) { c.SetCustomHeight(v); });
}

bool RegisterBatchCropReader() { return RegisterBatchReader(L"Crop", &BatchCropImpl::Make); }
