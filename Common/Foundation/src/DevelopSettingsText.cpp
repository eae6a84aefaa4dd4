#include "Foundation/DevelopSettingsText.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>

#include "Win/TextCodec.h"
#include "Win/WinTypes.h"

namespace {

constexpr const wchar_t* kIntEnd = L"</int>";
constexpr const wchar_t* kFloatEnd = L"</float>";
constexpr const wchar_t* kArrayEnd = L"</float-array>";
constexpr const wchar_t* kStringEnd = L"</string>";
constexpr const wchar_t* kParametersEnd = L"</parameters>";
// Develop-settings files are a few kilobytes; anything far larger is not one.
constexpr std::streamoff kMaxDefaultsFileBytes = 16 * 1024 * 1024;
// The channels in the order of the curve records and of their ids.
constexpr const wchar_t* kCurveChannels[4] = {L"Red", L"Blue", L"Green", L"RGB"};

std::wstring Tag(const wchar_t* type, const std::wstring& id) {
    return L"<" + std::wstring(type) + L" id=\"" + id + L"\">";
}
std::wstring IntTag(const std::wstring& id) { return Tag(L"int", id); }

// The text between `tag` and the next `end`, when the tag starts at position 2
// or later (a document begins with its own opening element).
bool FindValue(const std::wstring& text, const wchar_t* tag, const wchar_t* end, std::wstring& value) {
    if (!tag || text.size() < 2) return false;
    const size_t tagPos = text.find(tag);
    if (tagPos == std::wstring::npos) return false;
    const size_t endPos = text.find(end, tagPos);
    const size_t valuePos = tagPos + std::char_traits<wchar_t>::length(tag);
    if (tagPos < 2 || endPos == std::wstring::npos || endPos < valuePos) return false;
    value = text.substr(valuePos, endPos - valuePos);
    return true;
}

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }

// Leading blanks, an optional sign, digits; 0 without digits; clamped to int.
int ParseInt(const std::wstring& s) {
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) negative = s[i++] == L'-';
    int64_t v = 0;
    for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i) {
        v = v * 10 + (s[i] - L'0');
        if (v > int64_t(INT_MAX) + 1) v = int64_t(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    return int(v);
}

// Leading blanks, then the longest number in the C locale's form; 0 without one.
double ParseDouble(const std::wstring& s, size_t from = 0, size_t to = std::wstring::npos) {
    to = std::min(to, s.size());
    while (from < to && IsSpace(s[from])) ++from;
    if (from < to && s[from] == L'+') ++from;
    std::string narrow;
    for (size_t i = from; i < to && s[i] < 0x80 && s[i] > L' ' && narrow.size() < 400; ++i) narrow += char(s[i]);
    double v = 0;
    const auto [ptr, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), v);
    if (error == std::errc::result_out_of_range) {
        // Beyond a double's range, as strtod answers: 0 for a negative exponent, else an
        // infinity of the number's sign.
        const size_t exponent = narrow.find_first_of("eE");
        if (exponent != std::string::npos && exponent + 1 < narrow.size() && narrow[exponent + 1] == '-') return 0.0;
        return narrow[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return error == std::errc() ? v : 0.0;
}

// A double rounded to single precision; beyond a float's range it becomes an
// infinity (a plain conversion would be undefined there).
float ToSingle(double v) {
    if (v > double(FLT_MAX)) return HUGE_VALF;
    if (v < -double(FLT_MAX)) return -HUGE_VALF;
    return float(v);
}

// "%.6f" in the C locale, whatever the program's locale.
std::wstring FormatFloat(float value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, 6);
    return error == std::errc() ? std::wstring(buffer, end) : std::wstring(L"0.000000");
}

std::wstring FormatArray(const double* values, int count) {
    std::wstring text = std::to_wstring(count);
    for (int i = 0; i < count; ++i) text += L" " + FormatFloat(ToSingle(values[i]));
    return text + L" ";
}

// String values as XML text. Character references for the three characters
// that could end an element: a reader that does not know them (documents
// written before) still reads every other value as it stands.
constexpr struct {
    wchar_t c;
    const wchar_t* reference;
} kEscapes[] = {{L'&', L"&#38;"}, {L'<', L"&#60;"}, {L'>', L"&#62;"}};

std::wstring EscapeText(const wchar_t* value) {
    std::wstring text;
    for (const wchar_t* p = value; p && *p; ++p) {
        const auto* escape = std::find_if(std::begin(kEscapes), std::end(kEscapes), [&](auto& e) { return e.c == *p; });
        if (escape != std::end(kEscapes)) text += escape->reference;
        else text += *p;
    }
    return text.empty() ? L"(null)" : text;
}

std::wstring UnescapeText(const std::wstring& text) {
    std::wstring value;
    value.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto* escape = text[i] != L'&' ? std::end(kEscapes)
                                             : std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                                            [&](auto& e) { return text.compare(i, std::wcslen(e.reference), e.reference) == 0; });
        if (escape == std::end(kEscapes)) {
            value += text[i];
            continue;
        }
        value += escape->c;
        i += std::wcslen(escape->reference) - 1;
    }
    return value;
}

// The array form: the count up to the first blank, then each value up to the
// blank after it. A value without a blank before the closing tag is not read.
bool ParseArray(const std::wstring& text, double* values, int expected) {
    size_t blank = text.find(L' ');
    if (blank == std::wstring::npos) return false;
    const int count = ParseInt(text.substr(0, blank));
    if (count <= 0 || count > expected || !values) return false;
    int read = 0;
    for (; read < count; ++read) {
        const size_t next = text.find(L' ', blank + 1);
        if (next == std::wstring::npos) break;
        values[read] = ParseDouble(text, blank + 1, next);
        blank = next;
    }
    return read == expected;
}

}  // namespace

CDevelopSettingsText::CDevelopSettingsText(const wchar_t* settings) : m_settings(settings ? settings : L"") {}

// ---- element primitives ----

int CDevelopSettingsText::Append(const wchar_t* tag, const std::wstring& value, const wchar_t* end) {
    if (!tag || m_settings.size() < 2) return 0;
    const size_t at = m_settings.find(kParametersEnd);
    if (at == std::wstring::npos || at <= 1) return 0;
    m_settings.insert(at, L"\t\t" + std::wstring(tag) + value + end + L"\n");
    return 1;
}

int CDevelopSettingsText::Replace(const wchar_t* tag, const std::wstring& value, const wchar_t* end) {
    if (!tag || m_settings.size() < 2) return 0;
    const size_t tagPos = m_settings.find(tag);
    if (tagPos == std::wstring::npos) return 0;
    const size_t endPos = m_settings.find(end, tagPos);
    const size_t valuePos = tagPos + std::char_traits<wchar_t>::length(tag);
    // A closing tag inside the opening one (a tag that holds it) is no value's end.
    if (endPos == std::wstring::npos || endPos < valuePos) return 0;
    m_settings.replace(valuePos, endPos - valuePos, value);
    return 1;
}

int CDevelopSettingsText::Upsert(const wchar_t* tag, const std::wstring& value, const wchar_t* end) {
    return Replace(tag, value, end) ? 1 : Append(tag, value, end);
}

int CDevelopSettingsText::AppendInt(const wchar_t* tag, int value) { return Append(tag, std::to_wstring(value), kIntEnd); }
int CDevelopSettingsText::AppendFloat(const wchar_t* tag, float value) { return Append(tag, FormatFloat(value), kFloatEnd); }
int CDevelopSettingsText::AppendFloatArray(const wchar_t* tag, const double* values, int count) {
    if (count < 0 || (count > 0 && !values)) return 0;
    return Append(tag, FormatArray(values, count), kArrayEnd);
}
int CDevelopSettingsText::AppendString(const wchar_t* tag, const wchar_t* value) {
    return Append(tag, EscapeText(value), kStringEnd);
}
int CDevelopSettingsText::ReplaceInt(const wchar_t* tag, int value) { return Replace(tag, std::to_wstring(value), kIntEnd); }
int CDevelopSettingsText::ReplaceFloat(const wchar_t* tag, float value) { return Replace(tag, FormatFloat(value), kFloatEnd); }
int CDevelopSettingsText::ReplaceFloatArray(const wchar_t* tag, const double* values, int count) {
    if (count < 0 || (count > 0 && !values)) return 0;
    return Replace(tag, FormatArray(values, count), kArrayEnd);
}
int CDevelopSettingsText::ReplaceString(const wchar_t* tag, const wchar_t* value) {
    return Replace(tag, EscapeText(value), kStringEnd);
}

int CDevelopSettingsText::GetInt(const wchar_t* tag) const { return GetIntFromText(m_settings.c_str(), tag); }
float CDevelopSettingsText::GetFloat(const wchar_t* tag) const { return GetFloatFromText(m_settings.c_str(), tag); }
bool CDevelopSettingsText::GetFloatArray(const wchar_t* tag, double* values, int expected) const {
    return GetFloatArrayFromText(m_settings.c_str(), tag, values, expected);
}

int CDevelopSettingsText::GetString(const wchar_t* tag, std::wstring& out) const {
    std::wstring value;
    if (!FindValue(m_settings, tag, kStringEnd, value)) return 0;
    out = UnescapeText(value);
    return 1;
}

int CDevelopSettingsText::GetIntFromText(const wchar_t* settings, const wchar_t* tag) const {
    std::wstring value;
    return FindValue(settings ? settings : L"", tag, kIntEnd, value) ? ParseInt(value) : 0;
}

float CDevelopSettingsText::GetFloatFromText(const wchar_t* settings, const wchar_t* tag) const {
    std::wstring value;
    return FindValue(settings ? settings : L"", tag, kFloatEnd, value) ? ToSingle(ParseDouble(value)) : 0.0f;
}

bool CDevelopSettingsText::GetFloatArrayFromText(const wchar_t* settings, const wchar_t* tag, double* values,
                                                 int expected) const {
    std::wstring value;
    return FindValue(settings ? settings : L"", tag, kArrayEnd, value) && ParseArray(value, values, expected);
}

int CDevelopSettingsText::GetStringFromText(const wchar_t* settings, const wchar_t* tag, wchar_t* buffer,
                                            size_t bufferSize) const {
    if (!buffer || bufferSize == 0) return 0;
    buffer[0] = 0;
    std::wstring value;
    if (!FindValue(settings ? settings : L"", tag, kStringEnd, value)) return 0;
    value = UnescapeText(value);
    if (value.size() + 1 > bufferSize) return 0;
    value.copy(buffer, value.size());
    buffer[value.size()] = 0;
    return 1;
}

// ---- settings of several elements ----

int CDevelopSettingsText::SetInt(const std::wstring& id, int value) {
    return Upsert(IntTag(id).c_str(), std::to_wstring(value), kIntEnd);
}

int CDevelopSettingsText::SetFloat(const std::wstring& id, double value) {
    return Upsert(Tag(L"float", id).c_str(), FormatFloat(ToSingle(value)), kFloatEnd);
}

int CDevelopSettingsText::SetCroppedRotatedSize(int width, int height) {
    SetInt(L"CroppedRotatedWidth", width);
    return SetInt(L"CroppedRotatedHeight", height);
}

int CDevelopSettingsText::SetWhiteBalance(int temperature, int tint) {
    SetInt(L"ApplyWB", 1);
    SetInt(L"WBTemperature", temperature);
    SetInt(L"WBTint", tint);
    return SetInt(L"UseMultipliersForAsShotWhiteBalance", 0);
}

int CDevelopSettingsText::SetApplyWB(int value) { return SetInt(L"ApplyWB", value); }
int CDevelopSettingsText::SetUseMultipliers(int value) { return SetInt(L"UseMultipliersForAsShotWhiteBalance", value); }

int CDevelopSettingsText::SetColorSpace(int use, const wchar_t* name) {
    SetInt(L"UseColorSpace", use ? 1 : 0);
    return Upsert(Tag(L"string", L"ColorSpace").c_str(), EscapeText(name), kStringEnd);
}

int CDevelopSettingsText::SetSaturation(int value) { return SetInt(L"Saturation", value); }
int CDevelopSettingsText::SetExposureCompensation(int value) { return SetInt(L"ExposureCompensationAmount", value); }
int CDevelopSettingsText::SetContrastCompensation(int value) { return SetInt(L"ContrastCompensationAmount", value); }
int CDevelopSettingsText::SetHighlightRecovery(int value) { return SetInt(L"HighlightRecovery", value); }
int CDevelopSettingsText::SetFillLight(int value) { return SetInt(L"FillLight", value); }

int CDevelopSettingsText::SetLce(DevelopLceValues values) {
    SetInt(L"LCEBrightening", values.brightening);
    SetInt(L"LCEDarkening", values.darkening);
    SetInt(L"LCE-LEQ-NumPoints", values.points);
    for (int i = 0; i < values.points && values.brighteningLevels && values.darkeningLevels; ++i) {
        wchar_t index[16];
        std::swprintf(index, 16, L"%02d", i);
        SetInt(std::wstring(L"LCE-LEQ-Brightening") + index, values.brighteningLevels[i]);
        SetInt(std::wstring(L"LCE-LEQ-Darkening") + index, values.darkeningLevels[i]);
    }
    int result = SetInt(L"LCE-UseResponseCurves", values.useResponseCurves);
    const struct {
        const wchar_t* id;
        const double* curve;
    } curves[] = {{L"LCE-BrighteningResponseCurve", values.brighteningCurve},
                  {L"LCE-DarkeningResponseCurve", values.darkeningCurve}};
    for (const auto& c : curves) {
        if (!c.curve) continue;
        result = Upsert(Tag(L"float-array", c.id).c_str(), FormatArray(c.curve, kResponseCurveSize), kArrayEnd);
    }
    return result;
}

int CDevelopSettingsText::SetNoiseReduction(int amount, int radius, int color) {
    SetInt(L"NRAmount", amount);
    SetInt(L"NRRadius", radius);
    return SetInt(L"NRColor", color);
}

int CDevelopSettingsText::SetUnsharpMask(int amount, int radius, int threshold) {
    SetInt(L"USMAmount", amount);
    SetInt(L"USMRadius", radius);
    return SetInt(L"USMThreshold", threshold);
}

int CDevelopSettingsText::SetRotation(int value) { return SetInt(L"Rotation", value); }

int CDevelopSettingsText::SetCrop(const DevelopCropValues& values) {
    SetInt(L"ConstrainCroppingProportion", values.constrainProportion);
    SetFloat(L"CroppingProportion", values.proportion);
    SetInt(L"UseOriginalCroppingProportion", values.useOriginalProportion);
    SetInt(L"CroppingProportionComboSelection", values.proportionChoice);
    int result = SetInt(L"IsCropAreaDefined", values.cropAreaDefined);
    for (int i = 0; i < 8; ++i) {
        const std::wstring point = L"Point" + std::to_wstring(i);
        SetFloat(point + L"_X", values.points[i].x);
        result = SetFloat(point + L"_Y", values.points[i].y);
    }
    return result;
}

int CDevelopSettingsText::SetLuminance(int value) { return SetInt(L"Luminance", value); }
int CDevelopSettingsText::SetLuminanceWhite(int value) { return SetInt(L"LuminanceWhite", value); }
int CDevelopSettingsText::SetLuminanceBlack(int value) { return SetInt(L"LuminanceBlack", value); }
int CDevelopSettingsText::SetLuminanceGamma(double value) { return SetFloat(L"LuminanceGamma", value); }
int CDevelopSettingsText::SetRedWhite(int value) { return SetInt(L"RedWhite", value); }
int CDevelopSettingsText::SetRedBlack(int value) { return SetInt(L"RedBlack", value); }
int CDevelopSettingsText::SetRedGamma(double value) { return SetFloat(L"RedGamma", value); }
int CDevelopSettingsText::SetGreenWhite(int value) { return SetInt(L"GreenWhite", value); }
int CDevelopSettingsText::SetGreenBlack(int value) { return SetInt(L"GreenBlack", value); }
int CDevelopSettingsText::SetGreenGamma(double value) { return SetFloat(L"GreenGamma", value); }
int CDevelopSettingsText::SetBlueWhite(int value) { return SetInt(L"BlueWhite", value); }
int CDevelopSettingsText::SetBlueBlack(int value) { return SetInt(L"BlueBlack", value); }
int CDevelopSettingsText::SetBlueGamma(double value) { return SetFloat(L"BlueGamma", value); }

int CDevelopSettingsText::SetLevels(int channel, int white, float gamma, int black) {
    int result = SetLuminance(1);
    // The channel numbers of the level controls: 0 red, 1 blue, 2 green, 3 luminance.
    constexpr const wchar_t* kLevelChannels[4] = {L"Red", L"Blue", L"Green", L"Luminance"};
    if (channel < 0 || channel > 3) return result;
    const std::wstring name = kLevelChannels[channel];
    SetInt(name + L"White", white);
    SetInt(name + L"Black", black);
    return SetFloat(name + L"Gamma", gamma);
}

int CDevelopSettingsText::SetCurveMode(unsigned mode) {
    if (mode > 2) return 0;
    SetInt(L"CurveMode", int(mode));
    return 1;
}

namespace {
int ClampedCount(int32_t count) { return std::clamp(count, 0, DevelopCurveNodes::kMaxNodes); }
}  // namespace

int CDevelopSettingsText::SetCurveCounts(const DevelopCurveNodes& nodes, const wchar_t* suffix) {
    int result = 0;
    for (int c = 0; c < 4; ++c)
        result = SetInt(std::wstring(L"Num") + kCurveChannels[c] + suffix, ClampedCount(nodes.counts[c]));
    return result;
}

// The node ids of each channel in turn; `result` is that of the element before.
int CDevelopSettingsText::SetCurvePoints(const DevelopCurveNodes& nodes, const wchar_t* kind, int result) {
    for (int c = 0; c < 4; ++c) {
        const std::wstring prefix = kCurveChannels[c] + std::wstring(kind);
        for (int i = 0; i < ClampedCount(nodes.counts[c]); ++i) {
            SetInt(prefix + L"X" + std::to_wstring(i), nodes.nodes[c][i].x);
            result = SetInt(prefix + L"Y" + std::to_wstring(i), nodes.nodes[c][i].y);
        }
    }
    return result;
}

int CDevelopSettingsText::SetCurveNodesEx(const DevelopCurveNodes& nodes) {
    return SetCurvePoints(nodes, L"NodesEx", SetCurveCounts(nodes, L"NodesEx"));
}

int CDevelopSettingsText::SetCurveNodes(const DevelopCurveNodes& plain, const DevelopCurveNodes& extended) {
    SetCurveCounts(plain, L"Nodes");
    const int result = SetCurveCounts(extended, L"NodesEx");
    return SetCurvePoints(extended, L"NodesEx", SetCurvePoints(plain, L"Nodes", result));
}

int CDevelopSettingsText::SetCurveControlSize(int width, int height, int extendedWidth, int extendedHeight) {
    SetInt(L"CurveControlWidth", width);
    SetInt(L"CurveControlHeight", height);
    SetInt(L"CurveControlWidth", extendedWidth);
    return SetInt(L"CurveControlHeightEx", extendedHeight);
}

int CDevelopSettingsText::SetCurveControlSizeEx(const int32_t size[2]) {
    SetInt(L"CurveControlWidth", size[0]);
    return SetInt(L"CurveControlHeightEx", size[1]);
}

int CDevelopSettingsText::ResetGeometry() {
    // The crop rectangle's corners and edge middles over the whole image.
    static constexpr DevelopCropPoint kWhole[8] = {{0, 0}, {0, 0.5}, {0, 1}, {0.5, 1}, {1, 1}, {1, 0.5}, {1, 0}, {0.5, 0}};
    for (int i = 0; i < 8; ++i) {
        const std::wstring point = L"Point" + std::to_wstring(i);
        SetFloat(point + L"_X", kWhole[i].x);
        SetFloat(point + L"_Y", kWhole[i].y);
    }
    int result = 0;
    for (const wchar_t* id : {L"Straighten", L"Rotation", L"IsCropAreaDefined", L"CroppedRotatedWidth", L"CroppedRotatedHeight"})
        result = SetInt(id, 0);
    return result;
}

// ---- readers of settings ----

int CDevelopSettingsText::GetCroppedRotatedSize(int& width, int& height) const {
    width = GetInt(kWidthTag);
    height = GetInt(kHeightTag);
    return (width != 0 && height != 0) ? 1 : 0;
}

bool CDevelopSettingsText::GetWhiteBalance(int& temperature, int& tint) const {
    temperature = GetInt(IntTag(L"WBTemperature").c_str());
    tint = GetInt(IntTag(L"WBTint").c_str());
    return temperature != 0;
}

int CDevelopSettingsText::GetUseMultipliers() const {
    return GetInt(IntTag(L"UseMultipliersForAsShotWhiteBalance").c_str());
}

const wchar_t* CDevelopSettingsText::GetColorSpace(int& use) {
    use = GetInt(IntTag(L"UseColorSpace").c_str());
    m_colorSpace.clear();
    GetString(Tag(L"string", L"ColorSpace").c_str(), m_colorSpace);
    return m_colorSpace.c_str();
}

bool CDevelopSettingsText::GetCurveNodesEx(DevelopCurveNodes& nodes) const {
    bool sound = true;
    for (int c = 0; c < 4; ++c) {
        const int count = GetInt(IntTag(std::wstring(L"Num") + kCurveChannels[c] + L"NodesEx").c_str());
        nodes.counts[c] = ClampedCount(count);
        sound = sound && nodes.counts[c] == count;
    }
    for (int c = 0; c < 4; ++c) {
        const std::wstring prefix = kCurveChannels[c] + std::wstring(L"NodesEx");
        for (int i = 0; i < nodes.counts[c]; ++i) {
            nodes.nodes[c][i].x = GetInt(IntTag(prefix + L"X" + std::to_wstring(i)).c_str());
            nodes.nodes[c][i].y = GetInt(IntTag(prefix + L"Y" + std::to_wstring(i)).c_str());
        }
    }
    return sound;
}

int CDevelopSettingsText::GetCurveControlSizeEx(int32_t size[2]) const {
    size[0] = GetInt(IntTag(L"CurveControlWidth").c_str());
    size[1] = GetInt(IntTag(L"CurveControlHeightEx").c_str());
    return size[1];
}

const std::wstring& CDevelopSettingsText::LoadDefaultsFile(const wchar_t* fileName, const wchar_t* folder,
                                                           const wchar_t* userFolder) {
    m_loaded.clear();
    if (!fileName || !*fileName) return m_loaded;
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path defaults = fs::path(win::WideToUtf8(folder ? folder : L"")) / "RAW Defaults";
    const fs::path named(win::WideToUtf8(fileName));
    const fs::path wanted = named.is_absolute() ? named : defaults / named;
    const fs::path path = fs::canonical(wanted, error);
    if (error) return m_loaded;
    // Inside one of the two folders, after every link and ".." is resolved.
    auto inside = [&](const fs::path& root) {
        std::error_code rootError;
        const fs::path base = fs::canonical(root, rootError);
        if (rootError || root.empty()) return false;
        const auto [end, rest] = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
        return end == base.end() && rest != path.end();
    };
    if (!(folder && *folder && inside(defaults)) && !(userFolder && *userFolder && inside(fs::path(win::WideToUtf8(userFolder)))))
        return m_loaded;
    if (!fs::is_regular_file(path, error)) return m_loaded;

    std::ifstream file(path, std::ios::binary);
    if (!file) return m_loaded;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size <= 0 || size > kMaxDefaultsFileBytes) return m_loaded;
    file.seekg(0, std::ios::beg);
    std::string bytes(size_t(size), '\0');
    if (!file.read(bytes.data(), size)) return m_loaded;

    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
    // The first unit is the file's byte-order mark.
    if (!units.empty()) units.erase(0, 1);
    m_loaded = win::Utf16ToWide(units);
    return m_loaded;
}
