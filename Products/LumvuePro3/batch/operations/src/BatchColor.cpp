/*
 * Keeps the settings of three colour adjustments (colour cast with saturation, channel mixer,
 * sepia) and carries them to and from the XML of a batch profile. Each settings class writes
 * itself as one element, and a matching reader class fills such an object from it, so a name spelt
 * in GetXML has to be spelt the same way in ReadSettings. The registration functions tie each
 * element name to its reader's factory. White points and tabs are held as numbers but written as
 * names, translated by one table that the colour settings fill at construction.
 */
#include "BatchOperations/BatchColor.h"

#include "BatchElementText.h"
#include "BatchProfiles/BatchParser.h"
#include "BatchProfiles/BatchText.h"

using batch::Attribute;
using batch::BoolToText;
using batch::IntToText;
using batch::Spaces;

// ---- Colour ----------------------------------------------------------------------------

CBatchColor::CBatchColor() {
    // A virtual call in a constructor runs this class's own version, so an override in a derived
    // class would not take effect here.
    SetDefaults();
    AddName(L"Custom", kCustom);
    AddName(L"Sunny", kSunny);
    AddName(L"Cloudy", kCloudy);
    AddName(L"Shade", kShade);
    AddName(L"Tungsten", kTungsten);
    AddName(L"Fluorescent", kFluorescent);
    AddName(L"Flash", kFlash);
    // Tabs share the table with the white points; the prefix keeps the two groups of names apart.
    AddName(L"Tab@Color Cast", kTabColorCast);
    AddName(L"Tab@Saturation", kTabSaturation);
}

void CBatchColor::SetDefaults() {
    m_nCurrentTab = kTabColorCast;
    m_nTint = 5;
    m_nCastRed = m_nCastGreen = m_nCastBlue = 255;
    m_nStrength = 100;
    m_nWhitePoint = kCustom;
    m_nTemperature = 4920;
    m_nSaturation = 0;
}

// A null source or the object itself leaves everything unchanged. The fields are copied one by
// one, so a new setting has to be added here as well as to the defaults, the XML, the dump and the
// reader.
void CBatchColor::CopyFrom(const CBatchColor* source) {
    if (!source || source == this) return;
    CBatchProOperation::CopyFrom(source);
    m_nCurrentTab = source->m_nCurrentTab;
    m_nTint = source->m_nTint;
    m_nCastRed = source->m_nCastRed;
    m_nCastGreen = source->m_nCastGreen;
    m_nCastBlue = source->m_nCastBlue;
    m_nStrength = source->m_nStrength;
    m_nWhitePoint = source->m_nWhitePoint;
    m_nTemperature = source->m_nTemperature;
    m_nSaturation = source->m_nSaturation;
}

// Takes the name without its prefix: "Saturation" is looked up as "Tab@Saturation", while "Sunny"
// becomes "Tab@Sunny", which the table lacks. A miss still changes the object, putting the tab
// back to Color Cast, and returns false.
bool CBatchColor::SetTabByName(std::wstring_view text) {
    const int32_t value = LookupName(std::wstring(L"Tab@").append(text));
    m_nCurrentTab = value > 0 ? value : kTabColorCast;
    return value > 0;
}

bool CBatchColor::SetWhitePointByName(std::wstring_view text) {
    // The name is looked up as given, without a prefix. Zero counts as found here, unlike in the
    // tab lookup; a negative result stores Custom and returns false.
    const int32_t value = LookupName(text);
    m_nWhitePoint = value >= 0 ? value : kCustom;
    return value >= 0;
}

std::wstring CBatchColor::GetXML(int indent) {
    const std::wstring n0 = Spaces(indent), n4 = Spaces(indent + 4);
    // The tab's prefix is cut off, so "Tab@Color Cast" is written as "Color Cast", the form
    // SetTabByName expects on loading.
    std::wstring xml = n0 + L"<Color" + Attribute(L"Activated", BoolToText(IsEnabled())) +
                       Attribute(L"CurrentTab", batch::AfterLastOf(GetName(m_nCurrentTab), L"@")) + L">\n";
    xml += n4 + L"<ColorCast" + Attribute(L"Strength", IntToText(m_nStrength)) + Attribute(L"Tint", IntToText(m_nTint)) +
           Attribute(L"Temperature", IntToText(m_nTemperature)) + Attribute(L"WhitePoint", GetName(m_nWhitePoint)) +
           L"/>\n";
    // The cast colour has always been written on a line of its own, unindented, inside Color.
    xml += L"<Channels" + Attribute(L"red", IntToText(m_nCastRed)) + Attribute(L"green", IntToText(m_nCastGreen)) +
           Attribute(L"blue", IntToText(m_nCastBlue)) + L"/>\n";
    // Nested elements stand four spaces deeper than Color: at indent 4 this line starts at column
    // 8.
    xml += n4 + L"<Saturation" + Attribute(L"Saturation", IntToText(m_nSaturation)) + L"/>\n";
    xml += n0 + L"</Color>\n";
    return xml;
}

void CBatchColor::Dump() {
    batch::TraceLine(L"[BatchColor] ----------------------------------------");
    batch::TraceLine(L"[BatchColor] Color");
    batch::Trace(L"[BatchColor] Activated = %d", IsEnabled());
    // The temporary string lives until the call ends, so its pointer is good for the call. The tab
    // appears here with its prefix, unlike in the XML.
    batch::Trace(L"[BatchColor] CurrentTab = %ls", GetName(m_nCurrentTab).c_str());
    batch::Trace(L"[BatchColor] Tint = %d", m_nTint);
    batch::Trace(L"[BatchColor] Cast = %d, %d, %d", m_nCastRed, m_nCastGreen, m_nCastBlue);
    batch::Trace(L"[BatchColor] Strength = %d", m_nStrength);
    batch::Trace(L"[BatchColor] WhitePoint = %ls", GetName(m_nWhitePoint).c_str());
    batch::Trace(L"[BatchColor] Temperature = %d", m_nTemperature);
    batch::Trace(L"[BatchColor] Saturation = %d", m_nSaturation);
    batch::Trace(L"[BatchColor] Debug = %ls", GetDebugInfo().c_str());
}

BatchColorImpl::BatchColorImpl()
    : CBatchOperationReader(L"BatchColorImpl", std::wstring(kBatchProcessKeyPath) + L".Color") {}

void BatchColorImpl::ReadSettings() {
    // The cast is unchecked: the target has to be a CBatchColor, so this reader must stay
    // registered for the Color element alone.
    auto& c = *static_cast<CBatchColor*>(Target());
    ReadActivated();
    ReadString(L"@CurrentTab", [&c](const std::wstring& v) { return c.SetTabByName(v); });
    ReadInt(L".ColorCast@Strength", [&c](int32_t v) { c.SetStrength(v); });
    ReadInt(L".ColorCast@Tint", [&c](int32_t v) { c.SetTint(v); });
    ReadInt(L".ColorCast@Temperature", [&c](int32_t v) { c.SetTemperature(v); });
    ReadString(L".ColorCast@WhitePoint", [&c](const std::wstring& v) { return c.SetWhitePointByName(v); });
    // Where the writer puts the cast colour; a reader of ColorCast.Channel met nothing a profile
    // holds, and the cast colour was lost on every load.
    ReadInt(L".Channels@red", [&c](int32_t v) { c.SetCastRed(v); });
    ReadInt(L".Channels@green", [&c](int32_t v) { c.SetCastGreen(v); });
    ReadInt(L".Channels@blue", [&c](int32_t v) { c.SetCastBlue(v); });
    ReadInt(L".Saturation@Saturation", [&c](int32_t v) { c.SetSaturation(v); });
}

bool RegisterBatchColorReader() { return RegisterBatchReader(L"Color", &BatchColorImpl::Make); }

// ---- Channel mixer ---------------------------------------------------------------------

void CBatchChannelMixer::SetDefaults() {
    // The three default weights add up to 100 (30 + 59 + 11); nothing in this class's code here
    // holds them to that sum once they are changed.
    m_nRed = 30;
    m_nGreen = 59;
    m_nBlue = 11;
    m_nBrightness = 0;
}

void CBatchChannelMixer::CopyFrom(const CBatchChannelMixer* source) {
    if (!source || source == this) return;
    CBatchProOperation::CopyFrom(source);
    m_nRed = source->m_nRed;
    m_nGreen = source->m_nGreen;
    m_nBlue = source->m_nBlue;
    m_nBrightness = source->m_nBrightness;
}

std::wstring CBatchChannelMixer::GetXML(int indent) {
    // All the values are attributes of one element without children, which is why the reader asks
    // for "@Red" with no element name before it.
    return Spaces(indent) + L"<ChannelMixer" + Attribute(L"Activated", BoolToText(IsEnabled())) +
           Attribute(L"Red", IntToText(m_nRed)) + Attribute(L"Green", IntToText(m_nGreen)) +
           Attribute(L"Blue", IntToText(m_nBlue)) + Attribute(L"Brightness", IntToText(m_nBrightness)) + L" />\n";
}

void CBatchChannelMixer::Dump() {
    batch::TraceLine(L"[BatchChannelMixer] ----------------------------------------");
    batch::TraceLine(L"[BatchChannelMixer] ChannelMixer");
    batch::Trace(L"[BatchChannelMixer] Activated = %d", IsEnabled());
    batch::Trace(L"[BatchChannelMixer] Red = %d, Green = %d, Blue = %d, Brightness = %d", m_nRed, m_nGreen, m_nBlue,
                 m_nBrightness);
    batch::Trace(L"[BatchChannelMixer] Debug = %ls", GetDebugInfo().c_str());
}

BatchChannelMixerImpl::BatchChannelMixerImpl()
    : CBatchOperationReader(L"BatchChannelMixerImpl", std::wstring(kBatchProcessKeyPath) + L".ChannelMixer") {}

void BatchChannelMixerImpl::ReadSettings() {
    // Unchecked as well: the target has to be a CBatchChannelMixer.
    auto& m = *static_cast<CBatchChannelMixer*>(Target());
    ReadActivated();
    ReadInt(L"@Red", [&m](int32_t v) { m.SetRed(v); });
    ReadInt(L"@Green", [&m](int32_t v) { m.SetGreen(v); });
    ReadInt(L"@Blue", [&m](int32_t v) { m.SetBlue(v); });
    ReadInt(L"@Brightness", [&m](int32_t v) { m.SetBrightness(v); });
}

bool RegisterBatchChannelMixerReader() { return RegisterBatchReader(L"ChannelMixer", &BatchChannelMixerImpl::Make); }

// ---- Sepia -----------------------------------------------------------------------------

std::wstring CBatchSepia::GetXML(int indent) {
    // The switch is the whole of the sepia settings, so the element carries one attribute and the
    // reader needs nothing beyond ReadActivated.
    return Spaces(indent) + L"<Sepia" + Attribute(L"Activated", BoolToText(IsEnabled())) + L" />\n";
}

void CBatchSepia::Dump() {
    batch::TraceLine(L"[BatchSepia] ----------------------------------------");
    batch::TraceLine(L"[BatchSepia] Sepia");
    batch::Trace(L"[BatchSepia] Activated = %d", IsEnabled());
    batch::Trace(L"[BatchSepia] Debug = %ls", GetDebugInfo().c_str());
}

BatchSepiaImpl::BatchSepiaImpl()
    : CBatchOperationReader(L"BatchSepiaImpl", std::wstring(kBatchProcessKeyPath) + L".Sepia") {}

void BatchSepiaImpl::ReadSettings() { ReadActivated(); }

bool RegisterBatchSepiaReader() { return RegisterBatchReader(L"Sepia", &BatchSepiaImpl::Make); }
