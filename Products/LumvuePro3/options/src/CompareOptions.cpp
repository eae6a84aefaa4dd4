/*
 * Keeps the compare settings as values under one registry key. Plain integers go through kValues
 * and the three text blocks through kBlocks, so Load and Save work from the same names; the window
 * rectangle is handled apart, through kRect. The constructor fills the object through Load, and
 * the destructor calls SaveOnClose. DefaultCompareFieldText supplies the field text for a block
 * that has none stored.
 */
#include "Options/CompareOptions.h"

#include "Foundation/ResourceModule.h"
#include "OptionsKey.h"
#include "Registry/RegistryStore.h"

namespace {

struct Value {
    const wchar_t* name;
    int CCompareOptions::*member;
    // Fallback that Load hands to key.Read, such as 250 for CompareOEThreshold. Save does not use
    // it.
    int load;
};
using C = CCompareOptions;
const Value kValues[] = {
    {L"CompareUEWarning", &C::m_ueWarning, 0},
    {L"CompareOEWarning", &C::m_oeWarning, 0},
    {L"CompareUEThreshold", &C::m_ueThreshold, 5},
    {L"CompareOEThreshold", &C::m_oeThreshold, 250},
    {L"CompareHistogram", &C::m_histogram, 0},
    {L"CompareHistRed", &C::m_histRed, 0},
    {L"CompareHistGreen", &C::m_histGreen, 0},
    {L"CompareHistBlue", &C::m_histBlue, 0},
    {L"CompareHistGrey", &C::m_histGrey, 1},
    {L"CompareText", &C::m_text, 0},
    {L"PrevNextButtons", &C::m_prevNextButtons, 1},
    {L"CompareZoomMode", &C::m_zoomMode, 3},
    {L"CompareZoomLock", &C::m_zoomLock, 1},
    {L"ComparePanLock", &C::m_panLock, 1},
    {L"CompareMaximized", &C::m_maximized, 1},
    {L"MagnifyingGlassPower", &C::m_magnifyingGlassPower, 4},
    {L"MagnifyingGlassSmoothing", &C::m_magnifyingGlassSmoothing, 1},
    {L"PropertiesPanel", &C::m_propertiesPanel, 0},
};

// Left, top, right, bottom: the rect arrays in Load and Save are matched to these names by index
// alone, so all three must keep one order.
constexpr const wchar_t* kRect[] = {L"IC_WindowLeft", L"IC_WindowTop", L"IC_WindowRight", L"IC_WindowBottom"};

// The values of a block are its prefix followed by these names.
struct Block {
    const wchar_t* prefix;
    const wchar_t* fields;
    CCompareOptions::InfoBlock CCompareOptions::*block;
    // ReadBlock takes the integer fallbacks from here but not metaDataFields, whose fallback is
    // built at run time from resource strings.
    CCompareOptions::InfoBlock defaults;
};

// Load picks these entries by index: 0 for m_image, 1 for m_thumb, 2 for m_panel. Moving an entry
// without changing Load would read one block's values into another, while Save follows the member
// pointers.
const Block kBlocks[] = {
    {L"Image", L"ImageMetaDataFields", &C::m_image, {}},
    {L"Thumb", L"ThumbMetaDataFields", &C::m_thumb, {{}, 1, 0, 0, 0, 0, 0, 1}},
    {L"PropPanel", L"PropPanelMetaDataFields", &C::m_panel, {}},
};

void ReadBlock(const OptionsKey& key, const Block& b, CCompareOptions::InfoBlock& out) {
    const std::wstring p = b.prefix;
    // The field text has its full name in the table; the other names are built from the prefix, so
    // Thumb gives ThumbShowFileName.
    out.metaDataFields = key.String(b.fields, DefaultCompareFieldText());
    out.showFileName = key.Int((p + L"ShowFileName").c_str(), b.defaults.showFileName);
    out.showFileSize = key.Int((p + L"ShowFileSize").c_str(), b.defaults.showFileSize);
    out.showDims = key.Int((p + L"ShowDims").c_str(), b.defaults.showDims);
    out.showType = key.Int((p + L"ShowType").c_str(), b.defaults.showType);
    out.showDate = key.Int((p + L"ShowDate").c_str(), b.defaults.showDate);
    out.fieldNames = key.Int((p + L"FieldNames").c_str(), b.defaults.fieldNames);
    out.showMetaData = key.Int((p + L"ShowMetaData").c_str(), b.defaults.showMetaData);
}

// The names must match those in ReadBlock, or Load would miss the stored value and use the
// fallback.
void WriteBlock(OptionsKey& key, const Block& b, const CCompareOptions::InfoBlock& in) {
    const std::wstring p = b.prefix;
    key.Put(b.fields, in.metaDataFields);
    key.Put((p + L"ShowFileName").c_str(), in.showFileName);
    key.Put((p + L"ShowFileSize").c_str(), in.showFileSize);
    key.Put((p + L"ShowDims").c_str(), in.showDims);
    key.Put((p + L"ShowType").c_str(), in.showType);
    key.Put((p + L"ShowDate").c_str(), in.showDate);
    key.Put((p + L"FieldNames").c_str(), in.fieldNames);
    key.Put((p + L"ShowMetaData").c_str(), in.showMetaData);
}

constexpr UINT kExifImageGroupText = 17194;

}  // namespace

std::wstring DefaultCompareFieldText() {
    // The four exposure fields belong to the EXIF "Image" group, and the template expander finds
    // a field only under its own group's name (text 17194); the metadata type name 35305 ("Text")
    // names no group, and every field stayed a raw "<Text:...>" token.
    const std::wstring group = LoadResourceString(nullptr, kExifImageGroupText);
    std::wstring text;
    // Tokens follow each other without a separator: group text Image and field names A and B would
    // give <Image:A><Image:B>.
    for (UINT field : {35035u, 35021u, 35022u, 35025u}) text += L"<" + group + L":" + LoadResourceString(nullptr, field) + L">";
    return text;
}

CCompareOptions::CCompareOptions(std::wstring keyPath) : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    Load();
}

// Called here because this class's members are already destroyed when the base destructor runs.
CCompareOptions::~CCompareOptions() { SaveOnClose(); }

void CCompareOptions::Load() {
    OptionsKey key(m_keyPath);
    for (const Value& v : kValues) key.Read(v.name, this->*v.member, v.load);
    ReadBlock(key, kBlocks[0], m_image);
    ReadBlock(key, kBlocks[1], m_thumb);
    // Pointers let the loop write the edges in place. An edge that is not stored becomes 0.
    LONG* rect[] = {&m_windowRect.left, &m_windowRect.top, &m_windowRect.right, &m_windowRect.bottom};
    for (int i = 0; i < 4; ++i) *rect[i] = key.Int(kRect[i], 0);
    ReadBlock(key, kBlocks[2], m_panel);
}

void CCompareOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    for (const Value& v : kValues) key.Put(v.name, this->*v.member);
    for (const Block& b : kBlocks) WriteBlock(key, b, this->*b.block);
    const LONG rect[] = {m_windowRect.left, m_windowRect.top, m_windowRect.right, m_windowRect.bottom};
    for (int i = 0; i < 4; ++i) key.Put(kRect[i], rect[i]);
}
