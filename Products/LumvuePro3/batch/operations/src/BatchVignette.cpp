/*
 * Keeps the settings of one vignette operation, writes them out as a Vignette XML element and
 * reads them back from a profile. The constructor sets the defaults and fills the table that ties
 * operation names to numbers; GetXML and Dump use it to turn the stored number into a name. The
 * reader goes the other way: ReadSettings takes each value from the profile and passes it to the
 * matching setter of its target. The attribute names in GetXML and ReadSettings must stay in step,
 * or a saved value is not found again.
 */
#include "BatchOperations/BatchVignette.h"

#include <iterator>

#include "BatchElementText.h"
#include "BatchProfiles/BatchParser.h"
#include "BatchProfiles/BatchText.h"

using batch::Attribute;
using batch::BoolToText;
using batch::IntToText;
using batch::Spaces;

CBatchVignette::CBatchVignette() {
    SetDefaults();
    // "radial blue" and "zoom blue" are what profiles have always stored for the two blurs.
    static constexpr const wchar_t* kNames[] = {L"color",       L"saturation", L"blur",      L"clouds",
                                                L"edges",       L"radial waves", L"radial blue", L"zoom blue",
                                                L"crayon",      L"dauber",     L"pixelate",  L"old",
                                                L"glowing edges", L"ripple"};
    // A name's place in the list is its stored operation number, so "color" gets 0 and "ripple"
    // 13. Inserting or reordering names would change what existing numbers mean.
    for (int32_t i = 0; i < int32_t(std::size(kNames)); ++i) AddName(kNames[i], i);
}

// Leaves the name table and the activated state alone, so it can run again at any time. The filter
// colour starts as black.
void CBatchVignette::SetDefaults() {
    m_nHorizontal = 500;
    m_nVertical = 500;
    m_nClear = 216;
    m_nTransition = 200;
    m_bRound = 1;
    m_nOperation = kColor;
    m_nFilterRed = m_nFilterGreen = m_nFilterBlue = 0;
    m_bShowOutline = 0;
    m_nSetting = 200;
}

// "color" is 0, so a listed name is any value of 0 or more.
bool CBatchVignette::SetOperationByName(std::wstring_view text) {
    return batch::StoreByName(*this, text, m_nOperation, kColor, 0);
}

// The Filter child sits four blanks deeper than the element itself: an indent of 4 puts Vignette
// at 4 and Filter at 8. The text ends with a newline, so elements can be joined directly.
std::wstring CBatchVignette::GetXML(int indent) {
    const std::wstring n = Spaces(indent);
    return n + L"<Vignette" + Attribute(L"Activated", BoolToText(IsEnabled())) +
           Attribute(L"Horizontal", IntToText(m_nHorizontal)) + Attribute(L"Vertical", IntToText(m_nVertical)) +
           Attribute(L"Clear", IntToText(m_nClear)) + Attribute(L"Transition", IntToText(m_nTransition)) +
           Attribute(L"Round", BoolToText(m_bRound)) + Attribute(L"Operation", GetName(m_nOperation)) +
           Attribute(L"ShowOutline", BoolToText(m_bShowOutline)) + Attribute(L"Setting", IntToText(m_nSetting)) +
           L">\n" + Spaces(indent + 4) + L"<Filter" + Attribute(L"red", IntToText(m_nFilterRed)) +
           Attribute(L"green", IntToText(m_nFilterGreen)) + Attribute(L"blue", IntToText(m_nFilterBlue)) + L"/>\n" +
           n + L"</Vignette>\n";
}

void CBatchVignette::Dump() {
    batch::TraceLine(L"[BatchVignette] Batch Vignette :");
    batch::Trace(L"[BatchVignette] Horizontal = %d, Vertical = %d", m_nHorizontal, m_nVertical);
    batch::Trace(L"[BatchVignette] Clear = %d, Transition = %d", m_nClear, m_nTransition);
    batch::Trace(L"[BatchVignette] Round = %ls", BoolToText(m_bRound).c_str());
    batch::Trace(L"[BatchVignette] Operation = %ls", GetName(m_nOperation).c_str());
    batch::Trace(L"[BatchVignette] ShowOutline = %d, Setting = %d", m_bShowOutline, m_nSetting);
    batch::Trace(L"[BatchVignette] Filter = %d, %d, %d", m_nFilterRed, m_nFilterGreen, m_nFilterBlue);
    batch::Trace(L"[BatchVignette] Debug = %ls", GetDebugInfo().c_str());
}

BatchVignetteImpl::BatchVignetteImpl()
    : CBatchOperationReader(L"BatchVignetteImpl", std::wstring(kBatchProcessKeyPath) + L".Vignette") {}

void BatchVignetteImpl::ReadSettings() {
    // The cast is unchecked: the target has to be a CBatchVignette.
    auto& v = *static_cast<CBatchVignette*>(Target());
    ReadInt(L"@Clear", [&v](int32_t x) { v.SetClear(x); });
    ReadInt(L"@Horizontal", [&v](int32_t x) { v.SetHorizontal(x); });
    ReadInt(L"@Vertical", [&v](int32_t x) { v.SetVertical(x); });
    ReadInt(L"@Transition", [&v](int32_t x) { v.SetTransition(x); });
    // A path that starts with a dot goes down to a child element, here the Filter that GetXML
    // nests; a bare @ names an attribute of Vignette itself.
    ReadInt(L".Filter@red", [&v](int32_t x) { v.SetFilterRed(x); });
    ReadInt(L".Filter@green", [&v](int32_t x) { v.SetFilterGreen(x); });
    ReadInt(L".Filter@blue", [&v](int32_t x) { v.SetFilterBlue(x); });
    ReadActivated();
    ReadBool(L"@ShowOutline", [&v](int32_t x) { v.SetShowOutline(x); });
    ReadBool(L"@Round", [&v](int32_t x) { v.SetRound(x); });
    ReadInt(L"@Setting", [&v](int32_t x) { v.SetSetting(x); });
    // The operation is stored as text, so it goes through the name lookup, and this callback hands
    // back whether the name was accepted.
    ReadString(L"@Operation", [&v](const std::wstring& x) { return v.SetOperationByName(x); });
}

// The name given here is the element name that GetXML writes and the last part of the reader's key
// path.
bool RegisterBatchVignetteReader() { return RegisterBatchReader(L"Vignette", &BatchVignetteImpl::Make); }
