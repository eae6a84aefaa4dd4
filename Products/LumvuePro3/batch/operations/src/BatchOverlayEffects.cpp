/*
 * Turns overlay settings (a selectable effect, a shadow and a bevel) into XML text, dumps them as
 * labelled fields, and reads them back from XML attributes. On the way out, each settings object
 * builds its own element, and the effects selector nests the elements of all its kinds inside its
 * own. On the way in, a matching reader casts its bound target to the concrete settings type and
 * passes attribute values to the setters, so a target has to be bound before ReadSettings runs.
 * Writer and reader share no table of attribute names: the literals in a GetXML and in its
 * ReadSettings must be kept the same by hand.
 */
#include "BatchOperations/BatchOverlayEffects.h"

#include "OverlayXml.h"

using overlayxml::As;
using overlayxml::DumpFields;
using overlayxml::Flag;
using overlayxml::Int;

namespace {

// A kind's one line: the indentation, the element with its attributes, "/>".
std::wstring KindLine(int indent, const wchar_t* element, const std::wstring& attributes) {
    // Nothing is put between the element and the attributes, so each attribute string has to bring
    // its own leading space. The line ends in a newline, which lets callers join several kinds by
    // plain concatenation.
    return batch::Spaces(indent) + L"<" + element + attributes + L"/>\n";
}

}  // namespace

// ---- Kinds -------------------------------------------------------------------------------

std::wstring CBatchOverlayEffectsDauber::GetXML(int indent) {
    return KindLine(indent, L"Dauber", Int(L"intensity", m_nIntensity) + Int(L"frequency", m_nFrequency));
}
void CBatchOverlayEffectsDauber::Dump() {
    // The dump is built from its own list of fields, apart from the XML, so a new setting has to
    // be added in both places as well as in the reader.
    DumpFields(L"Batch OverlayEffectsDauber :", {{L"intensity", m_nIntensity}, {L"frequency", m_nFrequency}},
               GetDebugInfo());
}

std::wstring CBatchOverlayEffectsTiles::GetXML(int indent) {
    return KindLine(indent, L"Tiles", Int(L"size", m_nSize) + Int(L"scatter", m_nScatter));
}
void CBatchOverlayEffectsTiles::Dump() {
    DumpFields(L"Batch OverlayEffectsTiles :", {{L"size", m_nSize}, {L"scatter", m_nScatter}}, GetDebugInfo());
}

std::wstring CBatchOverlayEffectsBlur::GetXML(int indent) {
    return KindLine(indent, L"Blur", Int(L"strength", m_nStrength));
}
void CBatchOverlayEffectsBlur::Dump() {
    DumpFields(L"Batch OverlayEffectsBlur :", {{L"strength", m_nStrength}}, GetDebugInfo());
}

std::wstring CBatchOverlayEffectsSpread::GetXML(int indent) {
    return KindLine(indent, L"Spread", Int(L"distance", m_nDistance));
}
void CBatchOverlayEffectsSpread::Dump() {
    DumpFields(L"Batch OverlayEffectsSpread :", {{L"distance", m_nDistance}}, GetDebugInfo());
}

std::wstring CBatchOverlayEffectsFurryEdges::GetXML(int indent) {
    // The order of attributes differs from the dump and the reader, which is harmless because the
    // reader asks for each one by name.
    return KindLine(indent, L"FurryEdges",
                    Int(L"length", m_nLength) + Int(L"angle", m_nAngle) + Int(L"frequency", m_nFrequency) +
                        Flag(L"outline", m_bOutline));
}
// The on/off outline goes into the same list as the numbers, with no separate form for booleans.
void CBatchOverlayEffectsFurryEdges::Dump() {
    DumpFields(L"Batch OverlayEffectsFurryEdges :",
               {{L"angle", m_nAngle}, {L"length", m_nLength}, {L"frequency", m_nFrequency}, {L"outline", m_bOutline}},
               GetDebugInfo());
}

std::wstring CBatchOverlayEffectsRipple::GetXML(int indent) {
    return KindLine(indent, L"Ripple", Int(L"wavelength", m_nWavelength) + Int(L"amplitude", m_nAmplitude));
}
void CBatchOverlayEffectsRipple::Dump() {
    DumpFields(L"Batch OverlayEffectsRipple :", {{L"wavelength", m_nWavelength}, {L"amplitude", m_nAmplitude}},
               GetDebugInfo());
}

std::wstring CBatchOverlayEffectsShift::GetXML(int indent) {
    return KindLine(indent, L"Shift", Int(L"amount", m_nAmount) + Int(L"width", m_nWidth) + Int(L"angle", m_nAngle));
}
void CBatchOverlayEffectsShift::Dump() {
    DumpFields(L"Batch OverlayEffectsShift :", {{L"angle", m_nAngle}, {L"amount", m_nAmount}, {L"width", m_nWidth}},
               GetDebugInfo());
}

std::wstring CBatchOverlayEffectsSwirl::GetXML(int indent) {
    return KindLine(indent, L"Swirl", Int(L"strength", m_nStrength));
}
void CBatchOverlayEffectsSwirl::Dump() {
    DumpFields(L"Batch OverlayEffectsSwirl :", {{L"strength", m_nStrength}}, GetDebugInfo());
}

std::wstring CBatchOverlayEffectsStripes::GetXML(int indent) {
    return KindLine(indent, L"Stripes",
                    Int(L"angle", m_nAngle) + Int(L"opacity", m_nOpacity) + Int(L"width", m_nWidth));
}
void CBatchOverlayEffectsStripes::Dump() {
    DumpFields(L"Batch OverlayEffectsStripes :", {{L"width", m_nWidth}, {L"angle", m_nAngle}, {L"opacity", m_nOpacity}},
               GetDebugInfo());
}

std::wstring CBatchOverlayEffectsPixelate::GetXML(int indent) {
    return KindLine(indent, L"Pixelate",
                    Int(L"width", m_nWidth) + Int(L"height", m_nHeight) + Flag(L"square", m_bSquare));
}
void CBatchOverlayEffectsPixelate::Dump() {
    // The label "is square" belongs to the dump alone; the XML attribute, written and read, is
    // "square".
    DumpFields(L"Batch OverlayEffectsPixelate :",
               {{L"width", m_nWidth}, {L"height", m_nHeight}, {L"is square", m_bSquare}}, GetDebugInfo());
}

std::wstring CBatchOverlayEffectsWeave::GetXML(int indent) {
    return KindLine(indent, L"Weave", Int(L"strip", m_nStrip) + Int(L"gap", m_nGap));
}
void CBatchOverlayEffectsWeave::Dump() {
    DumpFields(L"Batch OverlayEffectsWeave :", {{L"strip", m_nStrip}, {L"gap", m_nGap}}, GetDebugInfo());
}

// ---- Shadow, bevel, selector -------------------------------------------------------------

std::wstring CBatchOverlayShadow::GetXML(int indent) {
    // The on/off state is held as m_bApply but stored as "enabled", the name the reader looks for.
    // The other values are written even when the shadow is off, so they survive a save and come
    // back if it is turned on again.
    return KindLine(indent, L"Shadow",
                    Flag(L"enabled", m_bApply) + Int(L"distance", m_nDistance) + Int(L"opacity", m_nOpacity) +
                        Int(L"blur", m_nBlur) + Int(L"angle", m_nAngle));
}
void CBatchOverlayShadow::Dump() {
    DumpFields(L"Batch OverlayShadow :",
               {{L"enabled", m_bApply},
                {L"distance", m_nDistance},
                {L"opacity", m_nOpacity},
                {L"blur", m_nBlur},
                {L"angle", m_nAngle}},
               GetDebugInfo());
}

// Like the shadow, the bevel is a separate element that the effects selector neither holds among
// its kinds nor writes, so whoever writes an overlay has to call this as well.
std::wstring CBatchOverlayBevel::GetXML(int indent) {
    return KindLine(indent, L"Bevel",
                    Flag(L"enabled", m_bApply) + Int(L"bevel", m_nBevel) + Int(L"elevation", m_nElevation) +
                        Int(L"strength", m_nStrength) + Int(L"angle", m_nAngle));
}
void CBatchOverlayBevel::Dump() {
    DumpFields(L"Batch OverlayBevel :",
               {{L"enabled", m_bApply},
                {L"bevel", m_nBevel},
                {L"elevation", m_nElevation},
                {L"strength", m_nStrength},
                {L"angle", m_nAngle}},
               GetDebugInfo());
}

// Registers the names that stand for the effects in the "option" attribute. These are lower case
// and may hold a space ("furry edges"), unlike the element names such as FurryEdges.
CBatchOverlayEffects::CBatchOverlayEffects() {
    static constexpr const wchar_t* kEffects[] = {L"dauber",      L"tiles",    L"blur",  L"spread",
                                                  L"furry edges", L"ripple",   L"shift", L"swirl",
                                                  L"stripes",     L"pixelate", L"weave"};
    // Numbers start at 1, so "dauber" is 1 and "weave" is 11; that leaves 0 free to mean no match
    // in SetEffectByName. The position in the table is the number, so inserting a name in the
    // middle renumbers those after it, and a new first entry changes the fallback effect.
    for (int32_t i = 0; i < int32_t(std::size(kEffects)); ++i) AddName(kEffects[i], i + 1);
}

// Selects an effect by its registered name and tells whether the name was known. "ripple" selects
// 6 and returns true; an unregistered name still changes the selection, to 1 (dauber), and returns
// false, so a caller that wants to keep the earlier effect has to save it first.
bool CBatchOverlayEffects::SetEffectByName(std::wstring_view name) {
    const int32_t value = LookupName(name);
    m_nEffect = value > 0 ? value : 1;
    return value > 0;
}

// Gives the one list that both GetXML and Dump walk, so its order is the order of the child
// elements and of the dump. That order is unrelated to the effect numbers: blur comes first here
// but is number 3. The pointers refer to members of this object, which keeps ownership, so they
// must not outlive it.
std::array<CBatchProOperation*, 11> CBatchOverlayEffects::Kinds() {
    // The array size is fixed at 11. A new kind needs both the size and an entry here: a larger
    // size without the entry would leave a null pointer that GetXML and Dump would then
    // dereference.
    return {&m_blur,   &m_tiles,  &m_weave,   &m_shift,    &m_swirl,     &m_dauber,
            &m_spread, &m_ripple, &m_stripes, &m_pixelate, &m_furryEdges};
}

// Writes the selector as an opening tag, one line per kind, and a closing tag at the same
// indentation as the opening one.
std::wstring CBatchOverlayEffects::GetXML(int indent) {
    // The effect is stored by name rather than by number, so renumbering the table does not change
    // the meaning of saved text, while renaming an entry does.
    std::wstring xml = batch::Spaces(indent) + L"<Effects" + Flag(L"enabled", m_bApply) +
                       overlayxml::Attr(L"option", GetName(m_nEffect)) + L">\n";
    // Every kind is written, not just the selected one, so the settings of the others are kept
    // when the user switches between effects. With an indent of 8, the kinds stand at 12.
    for (CBatchProOperation* kind : Kinds()) xml += kind->GetXML(indent + 4);
    return xml + batch::Spaces(indent) + L"</Effects>\n";
}

void CBatchOverlayEffects::Dump() {
    // The option appears here as its number, where the XML has its name: 6 in the dump is "ripple"
    // in the XML.
    DumpFields(L"Batch OverlayEffects :", {{L"enabled", m_bApply}, {L"option", m_nEffect}}, GetDebugInfo());
    for (CBatchProOperation* kind : Kinds()) kind->Dump();
}

// ---- Readers -------------------------------------------------------------------------------

void BatchOverlayEffectsDauberImpl::ReadSettings() {
    // The cast relies on this reader being bound to a dauber object; the selector's reader pairs
    // each child reader with the object of its kind. The lambdas write straight into that object
    // through the reference.
    auto& k = As<CBatchOverlayEffectsDauber>(Target());
    ReadInt(L"@frequency", [&k](int32_t v) { k.SetFrequency(v); });
    ReadInt(L"@intensity", [&k](int32_t v) { k.SetIntensity(v); });
}

void BatchOverlayEffectsTilesImpl::ReadSettings() {
    auto& k = As<CBatchOverlayEffectsTiles>(Target());
    ReadInt(L"@size", [&k](int32_t v) { k.SetSize(v); });
    ReadInt(L"@scatter", [&k](int32_t v) { k.SetScatter(v); });
}

void BatchOverlayEffectsBlurImpl::ReadSettings() {
    auto& k = As<CBatchOverlayEffectsBlur>(Target());
    ReadInt(L"@strength", [&k](int32_t v) { k.SetStrength(v); });
}

void BatchOverlayEffectsSpreadImpl::ReadSettings() {
    auto& k = As<CBatchOverlayEffectsSpread>(Target());
    ReadInt(L"@distance", [&k](int32_t v) { k.SetDistance(v); });
}

void BatchOverlayEffectsFurryEdgesImpl::ReadSettings() {
    auto& k = As<CBatchOverlayEffectsFurryEdges>(Target());
    ReadInt(L"@angle", [&k](int32_t v) { k.SetAngle(v); });
    ReadInt(L"@length", [&k](int32_t v) { k.SetLength(v); });
    ReadInt(L"@frequency", [&k](int32_t v) { k.SetFrequency(v); });
    // A boolean also reaches its setter as an int32_t, as the integers do.
    ReadBool(L"@outline", [&k](int32_t v) { k.SetOutline(v); });
}

void BatchOverlayEffectsRippleImpl::ReadSettings() {
    auto& k = As<CBatchOverlayEffectsRipple>(Target());
    ReadInt(L"@wavelength", [&k](int32_t v) { k.SetWavelength(v); });
    ReadInt(L"@amplitude", [&k](int32_t v) { k.SetAmplitude(v); });
}

void BatchOverlayEffectsShiftImpl::ReadSettings() {
    auto& k = As<CBatchOverlayEffectsShift>(Target());
    ReadInt(L"@width", [&k](int32_t v) { k.SetWidth(v); });
    ReadInt(L"@angle", [&k](int32_t v) { k.SetAngle(v); });
    ReadInt(L"@amount", [&k](int32_t v) { k.SetAmount(v); });
}

void BatchOverlayEffectsSwirlImpl::ReadSettings() {
    auto& k = As<CBatchOverlayEffectsSwirl>(Target());
    ReadInt(L"@strength", [&k](int32_t v) { k.SetStrength(v); });
}

void BatchOverlayEffectsStripesImpl::ReadSettings() {
    auto& k = As<CBatchOverlayEffectsStripes>(Target());
    ReadInt(L"@width", [&k](int32_t v) { k.SetWidth(v); });
    ReadInt(L"@angle", [&k](int32_t v) { k.SetAngle(v); });
    ReadInt(L"@opacity", [&k](int32_t v) { k.SetOpacity(v); });
}

void BatchOverlayEffectsPixelateImpl::ReadSettings() {
    auto& k = As<CBatchOverlayEffectsPixelate>(Target());
    ReadInt(L"@width", [&k](int32_t v) { k.SetWidth(v); });
    ReadInt(L"@height", [&k](int32_t v) { k.SetHeight(v); });
    ReadBool(L"@square", [&k](int32_t v) { k.SetSquare(v); });
}

void BatchOverlayEffectsWeaveImpl::ReadSettings() {
    auto& k = As<CBatchOverlayEffectsWeave>(Target());
    ReadInt(L"@strip", [&k](int32_t v) { k.SetStrip(v); });
    ReadInt(L"@gap", [&k](int32_t v) { k.SetGap(v); });
}

void BatchOverlayShadowImpl::ReadSettings() {
    auto& s = As<CBatchOverlayShadow>(Target());
    // This attribute drives SetApply, the counterpart of the m_bApply that GetXML writes as
    // "enabled".
    ReadBool(L"@enabled", [&s](int32_t v) { s.SetApply(v); });
    ReadInt(L"@angle", [&s](int32_t v) { s.SetAngle(v); });
    ReadInt(L"@blur", [&s](int32_t v) { s.SetBlur(v); });
    ReadInt(L"@distance", [&s](int32_t v) { s.SetDistance(v); });
    ReadInt(L"@opacity", [&s](int32_t v) { s.SetOpacity(v); });
}

void BatchOverlayBevelImpl::ReadSettings() {
    auto& b = As<CBatchOverlayBevel>(Target());
    ReadBool(L"@enabled", [&b](int32_t v) { b.SetApply(v); });
    // The "bevel" attribute is one value of the Bevel element and shares its name in lower case.
    ReadInt(L"@bevel", [&b](int32_t v) { b.SetBevel(v); });
    ReadInt(L"@angle", [&b](int32_t v) { b.SetAngle(v); });
    ReadInt(L"@elevation", [&b](int32_t v) { b.SetElevation(v); });
    ReadInt(L"@strength", [&b](int32_t v) { b.SetStrength(v); });
}

// Each child's key is the parent's key plus the element name its kind writes: a prefix of "A"
// gives "A.Blur" and "A.FurryEdges". The prefix is copied to the base and to each member rather
// than moved, since every later initializer still needs it.
BatchOverlayEffectsImpl::BatchOverlayEffectsImpl(std::wstring keyPrefix)
    : CBatchOperationReader(L"BatchOverlayEffectsImpl", keyPrefix),
      m_blur(keyPrefix + L".Blur"),
      m_tiles(keyPrefix + L".Tiles"),
      m_weave(keyPrefix + L".Weave"),
      m_shift(keyPrefix + L".Shift"),
      m_swirl(keyPrefix + L".Swirl"),
      m_dauber(keyPrefix + L".Dauber"),
      m_spread(keyPrefix + L".Spread"),
      m_ripple(keyPrefix + L".Ripple"),
      m_stripes(keyPrefix + L".Stripes"),
      m_pixelate(keyPrefix + L".Pixelate"),
      m_furryEdges(keyPrefix + L".FurryEdges") {}

// Reads the selector's own two attributes, then ties each child reader to the settings object of
// its kind inside the same target. A new kind needs a Bind here besides its reader member and key,
// or its settings will not be connected to the XML.
void BatchOverlayEffectsImpl::ReadSettings() {
    auto& e = As<CBatchOverlayEffects>(Target());
    ReadBool(L"@enabled", [&e](int32_t v) { e.SetApply(v); });
    // Unlike the other callbacks, this one returns a result, so ReadString learns whether the name
    // was known. By then an unknown name has already set the effect to dauber.
    ReadString(L"@option", [&e](const std::wstring& v) { return e.SetEffectByName(v); });
    // Children are given this reader's own element, not one already narrowed to their kind. The
    // objects bound are members of the target, so the child readers must not be used after that
    // target is gone.
    m_blur.Bind(&e.GetBlur(), Element());
    m_tiles.Bind(&e.GetTiles(), Element());
    m_weave.Bind(&e.GetWeave(), Element());
    m_shift.Bind(&e.GetShift(), Element());
    m_swirl.Bind(&e.GetSwirl(), Element());
    m_dauber.Bind(&e.GetDauber(), Element());
    m_spread.Bind(&e.GetSpread(), Element());
    m_ripple.Bind(&e.GetRipple(), Element());
    m_stripes.Bind(&e.GetStripes(), Element());
    m_pixelate.Bind(&e.GetPixelate(), Element());
    m_furryEdges.Bind(&e.GetFurryEdges(), Element());
}
