/*
 * Holds the rotation settings of a batch profile, namely an option, a free angle, automatic
 * cropping and a background colour, and moves them to and from XML. The option is an integer code
 * that the name table links to its word, while the angle is kept as entered and brought within one
 * turn when GetAngleInTurn is asked for it. ReadSettings fills the object through its setters,
 * which keep the colour channels in range.
 */
#include "BatchOperations/BatchProRotate.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "BatchElementText.h"
#include "BatchProfiles/BatchParser.h"
#include "BatchProfiles/BatchText.h"

using batch::Attribute;
using batch::BoolToText;
using batch::DoubleToText;
using batch::IntToText;
using batch::Spaces;

CBatchProRotate::CBatchProRotate() {
    SetDefaults();
    // These words appear in the Option attribute, so changing one breaks the match with saved
    // profiles.
    AddName(L"No rotation", kNoRotation);
    AddName(L"180", kHalfTurn);
    AddName(L"Left 90", kLeft90);
    AddName(L"Right 90", kRight90);
    AddName(L"Custom angle", kCustomAngle);
}

CBatchProRotate& CBatchProRotate::operator=(const CBatchProRotate& source) {
    CopyFrom(&source);
    return *this;
}

void CBatchProRotate::SetDefaults() {
    m_nBackgroundRed = m_nBackgroundGreen = m_nBackgroundBlue = 255;
    m_dAngle = 0.0;
    m_nOption = kNoRotation;
    // Copied along with the object, but neither GetXML nor ReadSettings handles it, so a profile
    // does not carry this value.
    m_nReserved = 1;
    m_bAutomaticCropping = 1;
}

// Does nothing for null or for the object itself. Assignment and Clone depend on it, so a new
// field must be added here as well.
void CBatchProRotate::CopyFrom(const CBatchProRotate* source) {
    if (!source || source == this) return;
    CBatchProOperation::CopyFrom(source);
    m_nBackgroundRed = source->m_nBackgroundRed;
    m_nBackgroundGreen = source->m_nBackgroundGreen;
    m_nBackgroundBlue = source->m_nBackgroundBlue;
    m_dAngle = source->m_dAngle;
    m_nOption = source->m_nOption;
    m_nReserved = source->m_nReserved;
    m_bAutomaticCropping = source->m_bAutomaticCropping;
}

std::unique_ptr<CBatchProRotate> CBatchProRotate::Clone() const {
    // Gives an empty pointer if the object cannot be allocated, which callers have to test for.
    std::unique_ptr<CBatchProRotate> copy(new (std::nothrow) CBatchProRotate);
    if (copy) copy->CopyFrom(this);
    return copy;
}

bool CBatchProRotate::SetOptionByName(std::wstring_view text) {
    return batch::StoreByName(*this, text, m_nOption, kNoRotation);
}

// The remainder keeps the sign of the angle: 450 gives 90, -450 gives -90 and 360 gives 0. An
// infinity or NaN has no usable remainder and counts as 0.
double CBatchProRotate::GetAngleInTurn() const { return std::isfinite(m_dAngle) ? std::fmod(m_dAngle, 360.0) : 0.0; }

// Values out of range move to the nearest limit, 300 to 255 and -5 to 0, so the BYTE casts in
// GetBackgroundColor do not wrap.
void CBatchProRotate::SetBackgroundRed(int32_t value) { m_nBackgroundRed = std::clamp(value, 0, 255); }
void CBatchProRotate::SetBackgroundGreen(int32_t value) { m_nBackgroundGreen = std::clamp(value, 0, 255); }
void CBatchProRotate::SetBackgroundBlue(int32_t value) { m_nBackgroundBlue = std::clamp(value, 0, 255); }

COLORREF CBatchProRotate::GetBackgroundColor() const {
    return RGB(BYTE(m_nBackgroundRed), BYTE(m_nBackgroundGreen), BYTE(m_nBackgroundBlue));
}

// The angle is written as stored, not reduced to one turn, and is written whatever the option is.
std::wstring CBatchProRotate::GetXML(int indent) {
    const std::wstring n = Spaces(indent);
    return n + L"<Rotate" + Attribute(L"Activated", BoolToText(IsEnabled())) +
           Attribute(L"Angle", DoubleToText(m_dAngle)) +
           Attribute(L"AutomaticCropping", BoolToText(m_bAutomaticCropping)) + Attribute(L"Option", GetName(m_nOption)) +
           L">\n" + Spaces(indent + 4) + L"<BackgroundColor" + Attribute(L"red", IntToText(m_nBackgroundRed)) +
           Attribute(L"green", IntToText(m_nBackgroundGreen)) + Attribute(L"blue", IntToText(m_nBackgroundBlue)) +
           L"/>\n" + n + L"</Rotate>\n";
}

void CBatchProRotate::Dump() {
    batch::TraceLine(L"[BatchProRotate] Batch ProRotate :");
    batch::Trace(L"[BatchProRotate] Activated = %d", IsEnabled());
    batch::Trace(L"[BatchProRotate] Angle = %f", m_dAngle);
    batch::Trace(L"[BatchProRotate] Option = %ls", GetName(m_nOption).c_str());
    batch::Trace(L"[BatchProRotate] Background = %d, %d, %d", m_nBackgroundRed, m_nBackgroundGreen, m_nBackgroundBlue);
    batch::Trace(L"[BatchProRotate] Automatic cropping = %d", m_bAutomaticCropping);
    batch::Trace(L"[BatchProRotate] Debug = %ls", GetDebugInfo().c_str());
}

BatchProRotateImpl::BatchProRotateImpl()
    : CBatchOperationReader(L"BatchProRotateImpl", std::wstring(kBatchProcessKeyPath) + L".Rotate") {}

void BatchProRotateImpl::ReadSettings() {
    // The cast is unchecked: the target must be a CBatchProRotate.
    auto& r = *static_cast<CBatchProRotate*>(Target());
    ReadDouble(L"@Angle", [&r](double v) { r.SetAngle(v); });
    ReadInt(L".BackgroundColor@red", [&r](int32_t v) { r.SetBackgroundRed(v); });
    ReadInt(L".BackgroundColor@green", [&r](int32_t v) { r.SetBackgroundGreen(v); });
    ReadInt(L".BackgroundColor@blue", [&r](int32_t v) { r.SetBackgroundBlue(v); });
    ReadString(L"@Option", [&r](const std::wstring& v) { return r.SetOptionByName(v); });
    ReadActivated();
    ReadBool(L"@AutomaticCropping", [&r](int32_t v) { r.SetAutomaticCropping(v); });
}

// The name given here must equal the tag that GetXML writes.
bool RegisterBatchProRotateReader() { return RegisterBatchReader(L"Rotate", &BatchProRotateImpl::Make); }
