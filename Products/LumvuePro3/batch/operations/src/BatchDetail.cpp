/*
 * Holds the settings of three batch operations, local contrast, sharpness and noise removal, and
 * carries them between a profile's XML and their settings objects. The three follow one pattern:
 * SetDefaults gives the starting values, the reader's ReadSettings passes profile values to the
 * setters, and GetXML writes them back under the same attribute names. A new setting therefore has
 * to be added to SetDefaults, CopyFrom, GetXML and ReadSettings together. ReadBatchSharpness hands
 * the sharpness values on as the state of the unsharp mask operation.
 */
#include "BatchOperations/BatchDetail.h"

#include <iterator>

#include "BatchElementText.h"
#include "BatchProfiles/BatchParser.h"
#include "BatchProfiles/BatchText.h"
#include "Win/CaseFold.h"

using batch::Attribute;
using batch::BoolToText;
using batch::IntToText;
using batch::Spaces;

namespace {

// A name's position is the option's number, so the order has to agree with the option constants of
// CBatchNoiseRemoval. The texts are also what profiles contain: renaming one makes SetOptionByName
// reject profiles that carry the old word.
constexpr const wchar_t* kOptionNames[] = {L"X", L"Plus", L"Hybrid", L"Square", L"Despeckle"};

// The key path of an operation's element: L"LCE" gives kBatchProcessKeyPath followed by ".LCE".
// The keys in ReadSettings, such as "@ColorBoost", continue from there.
std::wstring Prefix(const wchar_t* operation) { return std::wstring(kBatchProcessKeyPath) + L"." + operation; }

}  // namespace

// ---- Local contrast --------------------------------------------------------------------

void CBatchLCE::SetDefaults() {
    // Brightening and darkening both start switched on at level 100 without compression. The flags
    // are whole numbers, 0 or 1, and become words only in GetXML.
    m_bBrighteningEnable = 1;
    m_nBrighteningLevel = 100;
    m_nBrighteningCompression = 0;
    m_bDarkeningEnable = 1;
    m_nDarkeningLevel = 100;
    m_nDarkeningCompression = 0;
    m_nColorBoost = 67;
    m_bUseExposureWarning = 0;
    m_bUseAutoSettings = 0;
}

// Null or the object itself is ignored. The base class copies its own part first; the fields here
// are listed by hand, so one left out would keep its old value in the copy without any error.
void CBatchLCE::CopyFrom(const CBatchLCE* source) {
    if (!source || source == this) return;
    CBatchProOperation::CopyFrom(source);
    m_bBrighteningEnable = source->m_bBrighteningEnable;
    m_nBrighteningLevel = source->m_nBrighteningLevel;
    m_nBrighteningCompression = source->m_nBrighteningCompression;
    m_bDarkeningEnable = source->m_bDarkeningEnable;
    m_nDarkeningLevel = source->m_nDarkeningLevel;
    m_nDarkeningCompression = source->m_nDarkeningCompression;
    m_nColorBoost = source->m_nColorBoost;
    m_bUseExposureWarning = source->m_bUseExposureWarning;
    m_bUseAutoSettings = source->m_bUseAutoSettings;
}

// All settings are attributes of the one element, with no children, which is why the keys in
// ReadSettings start with @ directly. The names have to match there letter by letter, apart from
// the @.
std::wstring CBatchLCE::GetXML(int indent) {
    return Spaces(indent) + L"<LCE" + Attribute(L"Activated", BoolToText(IsEnabled())) +
           Attribute(L"BrighteningEnable", BoolToText(m_bBrighteningEnable)) +
           Attribute(L"BrighteningLevel", IntToText(m_nBrighteningLevel)) +
           Attribute(L"BrighteningCompression", IntToText(m_nBrighteningCompression)) +
           Attribute(L"DarkeningEnable", BoolToText(m_bDarkeningEnable)) +
           Attribute(L"DarkeningLevel", IntToText(m_nDarkeningLevel)) +
           Attribute(L"DarkeningCompression", IntToText(m_nDarkeningCompression)) +
           Attribute(L"ColorBoost", IntToText(m_nColorBoost)) +
           Attribute(L"UseExposureWarning", BoolToText(m_bUseExposureWarning)) +
           Attribute(L"UseAutoSettings", BoolToText(m_bUseAutoSettings)) + L" />\n";
}

// Flags are traced as plain numbers, not as the words of GetXML, so a value other than 0 or 1
// would show.
void CBatchLCE::Dump() {
    batch::TraceLine(L"[BatchLCE] ----------------------------------------");
    batch::TraceLine(L"[BatchLCE] Local contrast enhancement");
    batch::Trace(L"[BatchLCE] Activated = %d", IsEnabled());
    batch::Trace(L"[BatchLCE] Brightening: enable = %d, level = %d, compression = %d", m_bBrighteningEnable,
                 m_nBrighteningLevel, m_nBrighteningCompression);
    batch::Trace(L"[BatchLCE] Darkening: enable = %d, level = %d, compression = %d", m_bDarkeningEnable,
                 m_nDarkeningLevel, m_nDarkeningCompression);
    batch::Trace(L"[BatchLCE] ColorBoost = %d, UseExposureWarning = %d, UseAutoSettings = %d", m_nColorBoost,
                 m_bUseExposureWarning, m_bUseAutoSettings);
    batch::Trace(L"[BatchLCE] Debug = %ls", GetDebugInfo().c_str());
}

BatchLCEImpl::BatchLCEImpl() : CBatchOperationReader(L"BatchLCEImpl", Prefix(L"LCE")) {}

// Target has to be a CBatchLCE, as the cast is not checked. Flags go through ReadBool, which turns
// the profile's words back into numbers, and the rest through ReadInt.
void BatchLCEImpl::ReadSettings() {
    auto& l = *static_cast<CBatchLCE*>(Target());
    ReadActivated();
    ReadBool(L"@BrighteningEnable", [&l](int32_t v) { l.SetBrighteningEnable(v); });
    ReadInt(L"@BrighteningLevel", [&l](int32_t v) { l.SetBrighteningLevel(v); });
    ReadInt(L"@BrighteningCompression", [&l](int32_t v) { l.SetBrighteningCompression(v); });
    ReadBool(L"@DarkeningEnable", [&l](int32_t v) { l.SetDarkeningEnable(v); });
    ReadInt(L"@DarkeningLevel", [&l](int32_t v) { l.SetDarkeningLevel(v); });
    ReadInt(L"@DarkeningCompression", [&l](int32_t v) { l.SetDarkeningCompression(v); });
    ReadInt(L"@ColorBoost", [&l](int32_t v) { l.SetColorBoost(v); });
    ReadBool(L"@UseExposureWarning", [&l](int32_t v) { l.SetUseExposureWarning(v); });
    ReadBool(L"@UseAutoSettings", [&l](int32_t v) { l.SetUseAutoSettings(v); });
}

// The name here is the element's name, the same as in GetXML and in the path given to the reader's
// constructor; the three have to change together.
bool RegisterBatchLCEReader() { return RegisterBatchReader(L"LCE", &BatchLCEImpl::Make); }

// ---- Sharpness -------------------------------------------------------------------------

void CBatchSharpness::SetDefaults() {
    // The unsharp mask operation's starting values, which the editor's page starts with too.
    const UnsharpState start;
    // Taken from a fresh UnsharpState rather than written out as numbers, so a change to the
    // operation's defaults reaches the batch settings as well.
    m_nAmount = start.amount;
    m_nThreshold = start.threshold;
    m_nRadius = start.radius;
    m_bSoftenThreshold = start.softThreshold;
}

// Follows the same rules as the copy in CBatchLCE: nothing happens for null or itself, and the
// base part goes first.
void CBatchSharpness::CopyFrom(const CBatchSharpness* source) {
    if (!source || source == this) return;
    CBatchProOperation::CopyFrom(source);
    m_nAmount = source->m_nAmount;
    m_nThreshold = source->m_nThreshold;
    m_nRadius = source->m_nRadius;
    m_bSoftenThreshold = source->m_bSoftenThreshold;
}

std::wstring CBatchSharpness::GetXML(int indent) {
    // Profiles have always carried these in this order, not the members'.
    return Spaces(indent) + L"<Sharpness" + Attribute(L"Activated", BoolToText(IsEnabled())) +
           Attribute(L"Amount", IntToText(m_nAmount)) + Attribute(L"Radius", IntToText(m_nRadius)) +
           Attribute(L"SoftenThreshold", BoolToText(m_bSoftenThreshold)) +
           Attribute(L"Threshold", IntToText(m_nThreshold)) + L"/>\n";
}

void CBatchSharpness::Dump() {
    batch::TraceLine(L"[BatchSharpness] ----------------------------------------");
    batch::TraceLine(L"[BatchSharpness] Sharpness");
    batch::Trace(L"[BatchSharpness] Activated = %d", IsEnabled());
    batch::Trace(L"[BatchSharpness] Amount = %d, Threshold = %d, Radius = %d, SoftenThreshold = %d", m_nAmount,
                 m_nThreshold, m_nRadius, m_bSoftenThreshold);
    batch::Trace(L"[BatchSharpness] Debug = %ls", GetDebugInfo().c_str());
}

BatchSharpnessImpl::BatchSharpnessImpl() : CBatchOperationReader(L"BatchSharpnessImpl", Prefix(L"Sharpness")) {}

// The order of the calls differs from the order GetXML writes in; this does no harm, since a value
// is asked for by its key and not by its place.
void BatchSharpnessImpl::ReadSettings() {
    auto& s = *static_cast<CBatchSharpness*>(Target());
    ReadInt(L"@Amount", [&s](int32_t v) { s.SetAmount(v); });
    ReadInt(L"@Radius", [&s](int32_t v) { s.SetRadius(v); });
    ReadInt(L"@Threshold", [&s](int32_t v) { s.SetThreshold(v); });
    ReadActivated();
    ReadBool(L"@SoftenThreshold", [&s](int32_t v) { s.SetSoftenThreshold(v); });
}

// The braces fill UnsharpState by position, so this order has to follow its members. Radius comes
// before threshold here, while SetDefaults and CopyFrom name threshold first; take care not to
// line them up.
UnsharpState ReadBatchSharpness(const CBatchSharpness& settings) {
    return {settings.GetAmount(), settings.GetRadius(), settings.GetThreshold(), settings.GetSoftenThreshold()};
}

bool RegisterBatchSharpnessReader() { return RegisterBatchReader(L"Sharpness", &BatchSharpnessImpl::Make); }

// ---- Noise removal ---------------------------------------------------------------------

void CBatchNoiseRemoval::SetDefaults() {
    // Hybrid is the starting option, but not the one an unknown name leads to: SetOptionByName
    // falls back to kX.
    m_nOption = kHybrid;
    m_nAmount = 25;
    m_nRadius = 15;
    m_nColorNoiseReduction = 50;
}

void CBatchNoiseRemoval::CopyFrom(const CBatchNoiseRemoval* source) {
    if (!source || source == this) return;
    CBatchProOperation::CopyFrom(source);
    m_nOption = source->m_nOption;
    m_nAmount = source->m_nAmount;
    m_nRadius = source->m_nRadius;
    m_nColorNoiseReduction = source->m_nColorNoiseReduction;
}

// A number outside the list gives an empty text instead of reading past the array, so GetXML and
// Dump can pass m_nOption without a check.
std::wstring CBatchNoiseRemoval::GetOptionName(int32_t option) {
    return option >= 0 && size_t(option) < std::size(kOptionNames) ? kOptionNames[option] : L"";
}

// Compares with the list ignoring case, so "hybrid" stores 2, its position. An unknown name still
// changes the option, to kX, and answers false.
bool CBatchNoiseRemoval::SetOptionByName(std::wstring_view text) {
    for (size_t i = 0; i < std::size(kOptionNames); ++i)
        if (win::EqualsNoCase(text, kOptionNames[i])) {
            m_nOption = int32_t(i);
            return true;
        }
    m_nOption = kX;
    // Leaves the rejected text where Dump will show it. The append is needed because a
    // std::wstring and a string_view cannot be joined with + in the language standards in common
    // use.
    AddDebugInfo(std::wstring(L"unknown option: ").append(text));
    return false;
}

// The option goes out as its name, so a profile does not depend on the numbers behind the names.
std::wstring CBatchNoiseRemoval::GetXML(int indent) {
    return Spaces(indent) + L"<NoiseRemoval" + Attribute(L"Activated", BoolToText(IsEnabled())) +
           Attribute(L"Amount", IntToText(m_nAmount)) + Attribute(L"Radius", IntToText(m_nRadius)) +
           Attribute(L"ColorNoiseReduction", IntToText(m_nColorNoiseReduction)) +
           Attribute(L"Option", GetOptionName(m_nOption)) + L"/>\n";
}

void CBatchNoiseRemoval::Dump() {
    batch::TraceLine(L"[BatchNoiseRemoval] ----------------------------------------");
    batch::TraceLine(L"[BatchNoiseRemoval] Noise removal");
    batch::Trace(L"[BatchNoiseRemoval] Activated = %d", IsEnabled());
    batch::Trace(L"[BatchNoiseRemoval] Option = %ls, Amount = %d, Radius = %d, ColorNoiseReduction = %d",
                 GetOptionName(m_nOption).c_str(), m_nAmount, m_nRadius, m_nColorNoiseReduction);
    batch::Trace(L"[BatchNoiseRemoval] Debug = %ls", GetDebugInfo().c_str());
}

BatchNoiseRemovalImpl::BatchNoiseRemovalImpl()
    : CBatchOperationReader(L"BatchNoiseRemovalImpl", Prefix(L"NoiseRemoval")) {}

// Target has to be a CBatchNoiseRemoval. The option's callback passes on the answer of
// SetOptionByName, so the reader learns whether the name was known.
void BatchNoiseRemovalImpl::ReadSettings() {
    auto& n = *static_cast<CBatchNoiseRemoval*>(Target());
    ReadActivated();
    ReadInt(L"@Amount", [&n](int32_t v) { n.SetAmount(v); });
    ReadInt(L"@Radius", [&n](int32_t v) { n.SetRadius(v); });
    ReadInt(L"@ColorNoiseReduction", [&n](int32_t v) { n.SetColorNoiseReduction(v); });
    ReadString(L"@Option", [&n](const std::wstring& v) { return n.SetOptionByName(v); });
}

bool RegisterBatchNoiseRemovalReader() { return RegisterBatchReader(L"NoiseRemoval", &BatchNoiseRemovalImpl::Make); }
