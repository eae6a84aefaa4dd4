/*
 * Carries metadata between raw IPTC, Vyk and EXIF chains and XMP packets, using the exempi
 * library. Merging goes through MergeMetadataIntoXmp: it parses the old packet, lets three mappers
 * write into the one XMP object, IPTC first and EXIF last, and serialises the result if a property
 * was written. The mappers share a counter and work from row tables that name the property and its
 * form. The sidecar writer and MergeVykIntoPacket build on that merge, while the Vyk readers go
 * the opposite way. exempi must be started by RegisterXmpNamespaces before any XMP object is made.
 */
#include "Metadata/XmpMapping.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sys/stat.h>

#include <exempi/xmp.h>
#include <exempi/xmpconsts.h>

#include "Metadata/ExifMetadata.h"
#include "Metadata/MetadataList.h"
#include "PlugInABI/PlugInCommon.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace md {

namespace {

std::mutex gStartLock;
bool gStarted = false;

// Owns an exempi string. p is null when the allocation failed, so users test it before handing it
// to a call. The destructor frees p, so a copy of this object would free it twice; pass it by
// reference.
struct XmpText {
    XmpStringPtr p = xmp_string_new();
    ~XmpText() {
        if (p) xmp_string_free(p);
    }
    std::string str() const { return p ? xmp_string_cstr(p) : ""; }
};

// Frees the XMP object on every return path of the functions that hold one. Like XmpText, it
// mustn't be copied.
struct XmpObject {
    XmpPtr p = nullptr;
    ~XmpObject() {
        if (p) xmp_free(p);
    }
};

// UTF-8 of a legacy text: kept when valid, else read as Windows-1252.
std::string ToUtf8(std::string_view text) { return win::IsValidUtf8(text) ? std::string(text) : win::Cp1252ToUtf8(text); }

// Line ends become LF; every other control character (tab included) goes.
std::string Clean(std::string_view text) {
    // The cast matters where char is signed: bytes of a UTF-8 sequence, 0x80 and up, would
    // otherwise count as below 0x20 and be dropped.
    if (std::none_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x20; })) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += '\n';
            // CR LF and LF CR are each one line end. "a\r\n\nb" becomes "a\n\nb": the pair gives
            // the first LF and the lone LF the second.
            const char pair = c == '\r' ? '\n' : '\r';
            if (i + 1 < text.size() && text[i + 1] == pair) ++i;
        } else if (uint8_t(c) >= 0x20) {
            out += c;
        }
    }
    return out;
}

// Writes a number with leading zeros up to `width` digits, where the minus sign isn't counted:
// Num(-5, 2) gives "-05". Locale plays no part, unlike with stream output.
std::string Num(int64_t v, int width = 0) {
    char b[24];
    std::string s(b, std::to_chars(b, b + sizeof b, v).ptr);
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) s.erase(0, 1);
    if (int(s.size()) < width) s.insert(0, size_t(width) - s.size(), '0');
    return negative ? "-" + s : s;
}

std::string IsoDateTime(const SYSTEMTIME& t) {
    return Num(t.wYear, 4) + "-" + Num(t.wMonth, 2) + "-" + Num(t.wDay, 2) + "T" + Num(t.wHour, 2) + ":" + Num(t.wMinute, 2) +
           ":" + Num(t.wSecond, 2);
}

// Takes minutes east of UTC: 0 gives "Z", 120 gives "+02:00" and -210 gives "-03:30". The sign is
// split off first, so division and remainder work on a positive number.
std::string Designator(int minutesEast) {
    if (minutesEast == 0) return "Z";
    const int a = std::abs(minutesEast);
    return std::string(minutesEast < 0 ? "-" : "+") + Num(a / 60, 2) + ":" + Num(a % 60, 2);
}

// Property setting with the counter; the first exempi failure is kept.
class Writer {
public:
    // The counter belongs to the caller and goes on through all mappers of one merge, while ok_
    // starts anew with each Writer.
    Writer(XmpPtr xmp, int& counter) : xmp_(xmp), counter_(counter) {}

    void Simple(const char* ns, const char* name, std::string_view value) {
        if (value.empty()) return;
        Check(xmp_set_property(xmp_, ns, name, Clean(value).c_str(), 0));
    }
    void LangAlt(const char* ns, const char* name, std::string_view value) {
        if (value.empty()) return;
        // Drops the items of all languages first, so no translation of the old text stays beside
        // the new x-default text.
        xmp_delete_property(xmp_, ns, name);
        Check(xmp_set_localized_text(xmp_, ns, name, "", "x-default", Clean(value).c_str(), 0));
    }
    // Replaces the whole list. With no items the old property is deleted and nothing is counted.
    // Appending stops at the first failure, and a complete list counts as one.
    void Array(const char* ns, const char* name, const std::vector<std::string>& items, bool ordered) {
        xmp_delete_property(xmp_, ns, name);
        if (items.empty()) return;
        const uint32_t form = ordered ? XMP_PROP_ARRAY_IS_ORDERED : XMP_PROP_VALUE_IS_ARRAY;
        bool ok = true;
        for (const std::string& item : items) ok = ok && xmp_append_array_item(xmp_, ns, name, form, Clean(item).c_str(), 0);
        Check(ok);
    }
    // Structure fields are set as they stand; the structure counts once.
    void Struct(const char* ns, const char* name, const std::vector<std::pair<const char*, std::string>>& fields) {
        bool ok = true;
        for (const auto& [field, value] : fields) {
            // Example: "Flash" and "Fired" give the path "Flash/exif:Fired". The exif prefix is
            // fixed here, so `ns` alone doesn't choose the fields' namespace.
            const std::string path = std::string(name) + "/exif:" + field;
            ok = ok && xmp_set_property(xmp_, ns, path.c_str(), value.c_str(), 0);
        }
        Check(ok);
    }

    bool ok() const { return ok_; }

private:
    void Check(bool done) {
        if (done) ++counter_;
        else ok_ = false;
    }
    XmpPtr xmp_;
    int& counter_;
    bool ok_ = true;
};

std::string GetSimple(XmpPtr xmp, const char* ns, const char* name, bool* exists = nullptr) {
    XmpText value;
    uint32_t bits = 0;
    const bool found = value.p && xmp_get_property(xmp, ns, name, value.p, &bits) && !XMP_IS_PROP_ARRAY(bits);
    if (exists) *exists = found;
    return found ? value.str() : std::string();
}

std::string GetLangAlt(XmpPtr xmp, const char* ns, const char* name) {
    XmpText lang, value;
    uint32_t bits = 0;
    const bool found = value.p && lang.p && xmp_get_localized_text(xmp, ns, name, "", "x-default", lang.p, value.p, &bits);
    return found ? value.str() : std::string();
}

// An own property as a language alternative's "x-default" item or as a simple text.
std::string GetText(XmpPtr xmp, const char* name, bool& exists) {
    XmpText lang, value;
    uint32_t bits = 0;
    exists = xmp_has_property(xmp, kLumvueNamespace, name);
    if (!exists) return {};
    // A property stored as simple text has no x-default item, so this lookup fails for it and the
    // plain read below takes over.
    if (lang.p && value.p && xmp_get_localized_text(xmp, kLumvueNamespace, name, "", "x-default", lang.p, value.p, &bits))
        return value.str();
    return GetSimple(xmp, kLumvueNamespace, name);
}

std::vector<std::string> GetArray(XmpPtr xmp, const char* ns, const char* name) {
    std::vector<std::string> items;
    XmpText value;
    uint32_t bits = 0;
    // XMP arrays count from 1, and the first index without an item ends the loop.
    for (int32_t i = 1; value.p && xmp_get_array_item(xmp, ns, name, i, value.p, &bits); ++i) items.push_back(value.str());
    return items;
}

std::vector<std::string> Texts(const IptcRawRecord& r) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < r.count; ++i)
        if (const char* t = IptcText(r, i)) out.push_back(t);
    return out;
}

enum class Form { Simple, LangAlt, Bag, Seq };

struct IptcRow {
    uint16_t dataset;
    const char* ns;
    const char* name;
    Form form;
};

// Dataset numbers of IPTC record 2. Datasets 55 and 60 are absent because MapIptcToXmp joins them
// into one date after its loop.
const IptcRow kIptcRows[] = {
    {5, NS_DC, "title", Form::LangAlt},
    {7, kLumvueNamespace, "EditStatus", Form::Simple},
    {10, NS_PHOTOSHOP, "Urgency", Form::Simple},
    {15, NS_PHOTOSHOP, "Category", Form::Simple},
    {20, NS_PHOTOSHOP, "SupplementalCategories", Form::Bag},
    {22, kLumvueNamespace, "FixtureIdentifier", Form::Simple},
    {25, NS_DC, "subject", Form::Bag},
    {30, kLumvueNamespace, "ReleaseDate", Form::Simple},
    {35, kLumvueNamespace, "ReleaseTime", Form::Simple},
    {40, NS_PHOTOSHOP, "Instructions", Form::Simple},
    {65, kLumvueNamespace, "OriginatingProgram", Form::Simple},
    {75, kLumvueNamespace, "ObjectCycle", Form::Simple},
    {80, NS_DC, "creator", Form::Seq},
    {85, NS_PHOTOSHOP, "AuthorsPosition", Form::Simple},
    {90, NS_PHOTOSHOP, "City", Form::Simple},
    {92, NS_IPTC4XMP, "Location", Form::Simple},
    {95, NS_PHOTOSHOP, "State", Form::Simple},
    {100, NS_IPTC4XMP, "CountryCode", Form::Simple},
    {101, NS_PHOTOSHOP, "Country", Form::Simple},
    {103, NS_PHOTOSHOP, "TransmissionReference", Form::Simple},
    {105, NS_PHOTOSHOP, "Headline", Form::Simple},
    {110, NS_PHOTOSHOP, "Credit", Form::Simple},
    {115, NS_PHOTOSHOP, "Source", Form::Simple},
    {116, NS_DC, "rights", Form::LangAlt},
    {120, NS_DC, "description", Form::LangAlt},
    {122, NS_PHOTOSHOP, "CaptionWriter", Form::Simple},
};

struct VykRow {
    uint32_t id;
    const char* name;
    Form form;
};

// Read in both directions, by MapVykToXmp and ReadVykFromXmp, so a row added here is written and
// read back without more code.
const VykRow kVykRows[] = {{1, "dpp", Form::LangAlt},     {2, "caption", Form::Simple},   {3, "datetime", Form::Simple},
                           {4, "author", Form::Simple},   {5, "rating", Form::Simple},    {6, "tagged", Form::Simple},
                           {7, "notes", Form::Simple},    {8, "keywords", Form::Bag},     {9, "categories", Form::Simple},
                           {10, "image_edited", Form::Simple}};

// An empty value list changes nothing for Simple and LangAlt, but for Bag and Seq it reaches
// Writer::Array and deletes the property.
void Write(Writer& w, const char* ns, const char* name, Form form, const std::vector<std::string>& values) {
    switch (form) {
        case Form::Simple: if (!values.empty()) w.Simple(ns, name, values[0]); break;
        case Form::LangAlt: if (!values.empty()) w.LangAlt(ns, name, values[0]); break;
        case Form::Bag: w.Array(ns, name, values, false); break;
        case Form::Seq: w.Array(ns, name, values, true); break;
    }
}

// EXIF tags by how their value is written.
enum class ExifForm { ValueText, Bag, Text, LangAlt };

struct ExifRow {
    uint16_t tag;
    const char* name;
    ExifForm form;
};

// Shifts a GPS tag number by a base, since small GPS numbers such as 1 and 2 also occur among the
// interoperability tags.
constexpr uint16_t G(uint16_t gpsTag) { return uint16_t(kGpsTagBase + gpsTag); }

// Row order has no effect, as the lookup goes by tag. Flash, the GPS version, the coordinates, the
// GPS time stamp and the dates are absent because MapExifToXmp gives each its own code.
const ExifRow kExifRows[] = {
    {259, "Compression", ExifForm::ValueText}, {274, "Orientation", ExifForm::ValueText},
    {282, "XResolution", ExifForm::ValueText}, {283, "YResolution", ExifForm::ValueText},
    {296, "ResolutionUnit", ExifForm::ValueText}, {531, "YCbCrPositioning", ExifForm::ValueText},
    {33434, "ExposureTime", ExifForm::ValueText}, {33437, "FNumber", ExifForm::ValueText},
    {34850, "ExposureProgram", ExifForm::ValueText}, {37122, "CompressedBitsPerPixel", ExifForm::ValueText},
    {37377, "ShutterSpeedValue", ExifForm::ValueText}, {37378, "ApertureValue", ExifForm::ValueText},
    {37379, "BrightnessValue", ExifForm::ValueText}, {37380, "ExposureBiasValue", ExifForm::ValueText},
    {37381, "MaxApertureValue", ExifForm::ValueText}, {37382, "SubjectDistance", ExifForm::ValueText},
    {37383, "MeteringMode", ExifForm::ValueText}, {37384, "LightSource", ExifForm::ValueText},
    {37386, "FocalLength", ExifForm::ValueText}, {40961, "ColorSpace", ExifForm::ValueText},
    {40962, "PixelXDimension", ExifForm::ValueText}, {40963, "PixelYDimension", ExifForm::ValueText},
    {41483, "FlashEnergy", ExifForm::ValueText}, {41486, "FocalPlaneXResolution", ExifForm::ValueText},
    {41487, "FocalPlaneYResolution", ExifForm::ValueText}, {41488, "FocalPlaneResolutionUnit", ExifForm::ValueText},
    {41493, "ExposureIndex", ExifForm::ValueText}, {41495, "SensingMethod", ExifForm::ValueText},
    {41728, "FileSource", ExifForm::ValueText}, {41729, "SceneType", ExifForm::ValueText},
    {41985, "CustomRendered", ExifForm::ValueText}, {41986, "ExposureMode", ExifForm::ValueText},
    {41987, "WhiteBalance", ExifForm::ValueText}, {41988, "DigitalZoomRatio", ExifForm::ValueText},
    {41989, "FocalLengthIn35mmFormat", ExifForm::ValueText}, {41990, "SceneCaptureType", ExifForm::ValueText},
    {41991, "GainControl", ExifForm::ValueText}, {41992, "Contrast", ExifForm::ValueText},
    {41993, "Saturation", ExifForm::ValueText}, {41994, "Sharpness", ExifForm::ValueText},
    {41995, "DeviceSettingDescription", ExifForm::ValueText}, {41996, "SubjectDistanceRange", ExifForm::ValueText},
    {G(5), "GPSAltitudeRef", ExifForm::ValueText}, {G(6), "GPSAltitude", ExifForm::ValueText},
    {G(10), "GPSMeasureMode", ExifForm::ValueText}, {G(11), "GPSDOP", ExifForm::ValueText},
    {G(13), "GPSSpeed", ExifForm::ValueText}, {G(15), "GPSTrack", ExifForm::ValueText},
    {G(17), "GPSImgDirection", ExifForm::ValueText}, {G(24), "GPSDestBearing", ExifForm::ValueText},
    {G(26), "GPSDestDistance", ExifForm::ValueText}, {G(30), "GPSDifferential", ExifForm::ValueText},
    {318, "WhitePoint", ExifForm::Bag}, {319, "PrimaryChromaticities", ExifForm::Bag},
    {529, "YCbCrCoefficients", ExifForm::Bag}, {532, "ReferenceBlackWhite", ExifForm::Bag},
    {34855, "ISOSpeedRatings", ExifForm::Bag}, {37121, "ComponentsConfiguration", ExifForm::Bag},
    {37396, "SubjectArea", ExifForm::Bag}, {41492, "SubjectLocation", ExifForm::Bag},
    {271, "Make", ExifForm::Text}, {272, "Model", ExifForm::Text}, {305, "Software", ExifForm::Text},
    {315, "Artist", ExifForm::Text}, {34852, "SpectralSensitivity", ExifForm::Text},
    {36864, "ExifVersion", ExifForm::Text}, {40960, "FlashpixVersion", ExifForm::Text},
    {40964, "RelatedSoundFile", ExifForm::Text}, {42016, "ImageUniqueID", ExifForm::Text},
    {G(8), "GPSSatellites", ExifForm::Text}, {G(9), "GPSStatus", ExifForm::Text},
    {G(12), "GPSSpeedRef", ExifForm::Text}, {G(14), "GPSTrackRef", ExifForm::Text},
    {G(16), "GPSImgDirectionRef", ExifForm::Text}, {G(18), "GPSMapDatum", ExifForm::Text},
    {G(23), "GPSDestBearingRef", ExifForm::Text}, {G(25), "GPSDestDistanceRef", ExifForm::Text},
    {G(27), "GPSProcessingMethod", ExifForm::Text}, {G(28), "GPSAreaInformation", ExifForm::Text},
    {270, "ImageDescription", ExifForm::LangAlt}, {33432, "Copyright", ExifForm::LangAlt},
    {37510, "UserComment", ExifForm::LangAlt},
};

// 271 falls in the range and gets NS_TIFF, 33434 is outside it and gets NS_EXIF. A new TIFF row
// with a tag outside 259 to 532 needs its own case here, as 33432 has.
const char* NamespaceOf(uint16_t tag) { return (tag >= 259 && tag <= 532) || tag == 33432 ? NS_TIFF : NS_EXIF; }

std::string ValueText(const ExifMetadataItem& e, uint32_t index) {
    char text[32];
    return e.FormatValueAt(text, sizeof text, index) ? std::string(text) : std::string();
}

// "+hh:mm" of an OffsetTime tag, as minutes east of UTC.
bool ParseOffsetTag(const ExifMetadataItem* e, int& minutes) {
    const char* t = e ? e->GetAsciiText() : nullptr;
    // Six characters are needed before t[5] may be read; text after them is ignored. "-03:30"
    // gives -210, and on failure `minutes` keeps its old value.
    if (!t || std::strlen(t) < 6 || (t[0] != '+' && t[0] != '-') || t[3] != ':') return false;
    auto two = [](const char* p) { return (p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9') ? (p[0] - '0') * 10 + p[1] - '0' : -1; };
    const int h = two(t + 1), m = two(t + 4);
    if (h < 0 || h > 23 || m < 0 || m > 59) return false;
    minutes = (t[0] == '-' ? -1 : 1) * (h * 60 + m);
    return true;
}

// The GPS coordinate text "48,51,30N" or "48,51.230000000000E"; empty when it cannot be shown.
std::string GpsCoordinate(const ExifMetadataItem& e, const ExifMetadataItem* reference) {
    // Three rationals are six 32-bit numbers, 24 bytes, so the count must be checked before the
    // copy. memcpy also avoids reading the bytes through a pointer of the wrong alignment.
    if (e.type != kRational || e.count < 3) return {};
    uint32_t v[6];
    std::memcpy(v, e.Bytes(), sizeof v);
    if (!v[1] || !v[3] || !v[5]) return {};
    const uint32_t degrees = uint32_t(std::lround(double(v[0]) / v[1]));
    std::string text;
    // With all denominators 1 the parts are written as whole numbers: 48/1, 51/1, 30/1 gives
    // "48,51,30". Otherwise seconds are folded into the minutes: 48/1, 51/1, 3000/100 gives 51 +
    // 30/60 = 51.5 and so "48,51.500000000000".
    if (v[1] == 1 && v[3] == 1 && v[5] == 1) {
        text = Num(degrees) + "," + Num(v[2]) + "," + Num(v[4]);
    } else {
        const double minutes = double(v[2]) / v[3] + double(v[4]) / v[5] / 60;
        char b[64];
        text = Num(degrees) + "," + std::string(b, std::to_chars(b, b + sizeof b, minutes, std::chars_format::fixed, 12).ptr);
    }
    char letter = 0;
    // A fourth value, if present, supplies the direction letter from its first byte, number 24 of
    // the data; otherwise an ASCII reference of one letter and its terminator does.
    if (e.count == 4) letter = char(e.Bytes()[24]);
    else if (reference && reference->type == kAscii && reference->count == 2) letter = char(reference->Bytes()[0]);
    if (letter) text += char(std::toupper(uint8_t(letter)));
    return text;
}

// The flash structure's fields from the 16-bit Flash value.
std::vector<std::pair<const char*, std::string>> FlashFields(uint16_t v) {
    // Splits the bits: 0 is fired, 1 and 2 the return light, 3 and 4 the mode, 5 no flash
    // function, 6 red-eye. Return is kept only with bit 2 set, so its reserved value 1 is written
    // as 0. For 0x1F that gives Fired True, Return 3, Mode 3, Function False and RedEyeMode False.
    auto flag = [](bool b) { return std::string(b ? "True" : "False"); };
    return {{"Fired", flag(v & 1)},
            {"Return", v & 4 ? Num((v >> 1) & 3) : "0"},
            {"Mode", Num((v >> 3) & 3)},
            {"Function", flag(v & 0x20)},
            {"RedEyeMode", flag(v & 0x40)}};
}

}  // namespace

// Starts exempi once and registers the program's own namespace; further calls return true at once.
// If registering fails the library is stopped again, so gStarted never stands for a half-done
// start and a later call can retry.
bool RegisterXmpNamespaces() {
    std::lock_guard lock(gStartLock);
    if (gStarted) return true;
    if (!xmp_init()) return false;
    XmpText prefix;
    if (!prefix.p || !xmp_register_namespace(kLumvueNamespace, "lumvue", prefix.p)) {
        xmp_terminate();
        return false;
    }
    gStarted = true;
    return true;
}

// Does nothing unless a start succeeded. XMP objects and strings must be freed before this call,
// since their destructors call into the library.
void TerminateXmp() {
    std::lock_guard lock(gStartLock);
    if (!gStarted) return;
    xmp_terminate();
    gStarted = false;
}

std::string MachineZoneDesignator(const SYSTEMTIME& local) {
    FILETIME localTime, utc;
    if (!SystemTimeToFileTime(&local, &localTime) || !LocalFileTimeToFileTime(&localTime, &utc)) return "Z";
    // Local time minus UTC gives the offset east. Two hours ahead are 7200 seconds of ticks, 120
    // minutes, so "+02:00".
    const int64_t ticks = int64_t(FileTimeToU64(localTime)) - int64_t(FileTimeToU64(utc));
    return Designator(int(ticks / int64_t(kFileTimeTicksPerSecond) / 60));
}

bool MapIptcToXmp(const IptcRawRecord* chain, XmpPtr xmp, int& counter) {
    Writer w(xmp, counter);
    std::string date, time;
    for (const IptcRawRecord* r = chain; r; r = r->next) {
        // The low half of the key is the record number and the high half the dataset: 2:55 is
        // 0x00370002.
        if ((r->key & 0xFFFF) != 2) continue;
        const uint16_t dataset = uint16_t(r->key >> 16);
        std::vector<std::string> values = Texts(*r);
        for (std::string& v : values) v = ToUtf8(v);
        // Kept for the date after the loop, because the two datasets may come in either order.
        // With repeated records the last one that has a text list counts.
        if (dataset == 55 && !values.empty()) date = values[0];
        if (dataset == 60 && !values.empty()) time = values[0];
        for (const IptcRow& row : kIptcRows)
            if (row.dataset == dataset) Write(w, row.ns, row.name, row.form, values);
    }
    // photoshop:DateCreated from 2:55 and 2:60, in UTC.
    auto digits = [](std::string_view s, size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (s[i] < '0' || s[i] > '9') return -1;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    if (date.size() == 8 && digits(date, 0, 8) >= 0 && digits(date, 0, 4) > 0) {
        SYSTEMTIME t{};
        t.wYear = WORD(digits(date, 0, 4));
        t.wMonth = WORD(digits(date, 4, 2));
        t.wDay = WORD(digits(date, 6, 2));
        int zone = 0;
        // The time has to look like "143000+0200". Any other form leaves midnight in UTC, and the
        // date is still written.
        if (time.size() == 11 && digits(time, 0, 6) >= 0 && (time[6] == '+' || time[6] == '-') && digits(time, 7, 4) >= 0) {
            t.wHour = WORD(digits(time, 0, 2));
            t.wMinute = WORD(digits(time, 2, 2));
            t.wSecond = WORD(digits(time, 4, 2));
            zone = (time[6] == '-' ? -1 : 1) * (digits(time, 7, 2) * 60 + digits(time, 9, 2));
        }
        FILETIME ft;
        if (SystemTimeToFileTime(&t, &ft)) {
            // Subtracting an eastern offset gives UTC: 14:30 with zone 120 becomes 12:30. An early
            // date can drop below tick 0 this way, so `ticks` is tested before the converted time
            // is used.
            const int64_t ticks = int64_t(FileTimeToU64(ft)) - int64_t(zone) * 60 * int64_t(kFileTimeTicksPerSecond);
            const FILETIME utc = U64ToFileTime(uint64_t(ticks));
            if (ticks >= 0 && FileTimeToSystemTime(&utc, &t)) w.Simple(NS_PHOTOSHOP, "DateCreated", IsoDateTime(t) + "Z");
        }
    }
    return w.ok();
}

bool MapVykToXmp(const IptcRawRecord* chain, XmpPtr xmp, int& counter) {
    Writer w(xmp, counter);
    for (const IptcRawRecord* r = chain; r; r = r->next)
        for (const VykRow& row : kVykRows)
            if (row.id == r->key) Write(w, kLumvueNamespace, row.name, row.form, Texts(*r));
    return w.ok();
}

// Walks the table once, sending each entry to special code or to its kExifRows row, and then
// writes the GPS time stamp and the dates, which combine several tags. Must run after the IPTC
// mapping, because `skip` looks at the dc properties that mapping may have written.
bool MapExifToXmp(const ExifRawEntry* chain, XmpPtr xmp, int& counter) {
    Writer w(xmp, counter);
    ExifMetadata table(chain);
    auto find = [&](uint16_t tag) { return table.FindTag(tag); };
    // The properties a conditional tag looks at are read when that tag comes; no earlier EXIF
    // property touches them. tiff:Artist is the toolkit's alias of the first dc:creator item:
    // written over a By-line list it would replace the first name, so any dc:creator keeps it out.
    auto skip = [&](uint16_t tag) {
        switch (tag) {
            case 270: return !GetLangAlt(xmp, NS_DC, "description").empty();
            case 33432: return !GetLangAlt(xmp, NS_DC, "rights").empty();
            case 305: return !GetSimple(xmp, NS_XAP, "CreatorTool").empty();
            case 315: return xmp_has_property(xmp, NS_DC, "creator");
            default: return false;
        }
    };

    for (size_t i = 0; i < table.GetCount(); ++i) {
        const ExifMetadataItem& e = *table.GetAt(i);
        // A rational entry without values would otherwise reach Writer::Array for a Bag tag with
        // an empty list and delete the existing property.
        if (e.count == 0 && (e.type == kRational || e.type == kSRational)) continue;
        if (skip(e.tag)) continue;
        const char* ns = NamespaceOf(e.tag);
        if (e.tag == 37385 && e.type == kShort && e.count == 1) {
            uint16_t v;
            std::memcpy(&v, e.Bytes(), 2);
            w.Struct(NS_EXIF, "Flash", FlashFields(v));
            continue;
        }
        if (e.tag == G(0)) {
            if (e.type == kByte && e.count == 4) {
                const uint8_t* p = e.Bytes();
                w.Simple(NS_EXIF, "GPSVersionID", Num(p[0]) + "." + Num(p[1]) + "." + Num(p[2]) + "." + Num(p[3]));
            }
            continue;
        }
        if (e.tag == G(2) || e.tag == G(4) || e.tag == G(20) || e.tag == G(22)) {
            static const char* const kNames[] = {"GPSLatitude", "GPSLongitude", "GPSDestLatitude", "GPSDestLongitude"};
            const int which = e.tag == G(2) ? 0 : e.tag == G(4) ? 1 : e.tag == G(20) ? 2 : 3;
            // In each of the four cases the tag number one below holds the reference letter:
            // latitude 2 has its reference at 1, destination longitude 22 at 21.
            w.Simple(NS_EXIF, kNames[which], GpsCoordinate(e, find(uint16_t(e.tag - 1))));
            continue;
        }
        for (const ExifRow& row : kExifRows) {
            if (row.tag != e.tag) continue;
            // One row per tag: the walk ends at the end of this body.
            switch (row.form) {
                case ExifForm::ValueText: w.Simple(ns, row.name, ValueText(e, 0)); break;
                case ExifForm::Bag: {
                    std::vector<std::string> items;
                    for (uint32_t k = 0; k < e.count; ++k)
                        if (std::string t = ValueText(e, k); !t.empty()) items.push_back(t);
                    w.Array(ns, row.name, items, false);
                    break;
                }
                case ExifForm::Text:
                    if (const char* t = e.GetAsciiText()) w.Simple(ns, row.name, ToUtf8(t));
                    break;
                case ExifForm::LangAlt:
                    if (e.tag == 37510) {
                        // The limit of 4096 is applied to the wide text, so the cut can't split a
                        // UTF-8 sequence.
                        std::wstring comment;
                        if (DecodeUserComment(e.Bytes(), e.count, comment))
                            w.LangAlt(ns, row.name, win::WideToUtf8(comment.substr(0, 4096)));
                    } else if (const char* t = e.GetAsciiText()) {
                        w.LangAlt(ns, row.name, ToUtf8(t));
                    }
                    break;
            }
            break;
        }
    }

    // GPS time stamp, then the three dates. GPS time is UTC by definition.
    if (const ExifMetadataItem* stamp = find(G(7))) {
        SYSTEMTIME day{};
        bool haveDate = false;
        // The stamp holds only a time of day, so the day comes from the first of these tags that
        // parses, the GPS date before the two camera dates.
        for (const uint16_t tag : {G(29), uint16_t(36867), uint16_t(36868)})
            if (const ExifMetadataItem* d = find(tag); !haveDate && d) haveDate = d->GetDateTime(day);
        bool ok = haveDate;
        if (ok && stamp->type == kRational && stamp->count == 3) {
            uint32_t v[6];
            std::memcpy(v, stamp->Bytes(), sizeof v);
            ok = v[1] && v[3] && v[5];
            if (ok) {
                // Clamped before the narrowing: 65537 would otherwise turn into the plausible
                // value 1.
                day.wHour = WORD(std::min<uint32_t>(v[0] / v[1], 0xFFFF));
                day.wMinute = WORD(std::min<uint32_t>(v[2] / v[3], 0xFFFF));
                day.wSecond = WORD(std::min<uint32_t>(v[4] / v[5], 0xFFFF));
            }
        } else {
            day.wHour = day.wMinute = day.wSecond = 0;
        }
        if (ok) w.Simple(NS_EXIF, "GPSTimeStamp", IsoDateTime(day) + "Z");
    }
    struct DateRow {
        uint16_t tag, subSecond, offset;
        const char* ns;
        const char* name;
    };
    static const DateRow kDates[] = {{306, 37520, 36880, NS_TIFF, "DateTime"},
                                     {36867, 37521, 36881, NS_EXIF, "DateTimeOriginal"},
                                     {36868, 37522, 36882, NS_EXIF, "DateTimeDigitized"}};
    for (const DateRow& row : kDates) {
        const ExifMetadataItem* e = find(row.tag);
        SYSTEMTIME t{};
        if (!e || !e->GetDateTime(t)) continue;
        std::string text = IsoDateTime(t);
        if (const ExifMetadataItem* sub = find(row.subSecond)) {
            std::string s = sub->GetAsciiText() ? ToUtf8(sub->GetAsciiText()) : std::string();
            while (!s.empty() && s.back() == ' ') s.pop_back();
            // IsoDateTime gives 19 characters for a four-digit year, so up to 43 of the fraction
            // pass the test and at most 31 are written; "045" turns 09:03:07 into 09:03:07.045.
            if (!s.empty() && text.size() + 1 + s.size() <= 63) text += "." + s.substr(0, 31);
        }
        int offset = 0;
        // The camera's own offset tag comes first; without a valid one the time is taken as local
        // time of this machine.
        text += ParseOffsetTag(find(row.offset), offset) ? Designator(offset) : MachineZoneDesignator(t);
        w.Simple(row.ns, row.name, text);
    }
    return w.ok();
}

// Leaves `*newPacket` null and returns PI_OK when there was nothing to write, so callers have to
// look at both. A packet that is returned comes from malloc and is freed with free.
int32_t MergeMetadataIntoXmp(const MD_MetadataList* list, const char* oldPacket, char** newPacket) {
    if (!newPacket) return PI_E_BAD_ARGUMENT;
    *newPacket = nullptr;
    const IptcRawRecord* iptc = FindIptcMetadata(list);
    const IptcRawRecord* vyk = FindVykMetadata(list);
    const ExifRawEntry* exif = FindExifMetadata(list);
    if (!iptc && !vyk && !exif) return PI_OK;
    if (!RegisterXmpNamespaces()) return PI_E_NOT_INITIALISED;
    XmpObject xmp;
    xmp.p = xmp_new_empty();
    if (!xmp.p) return PI_E_OUT_OF_MEMORY;
    // An old packet that can't be parsed ends the merge, because going on would replace its
    // contents with just the new properties.
    if (oldPacket && *oldPacket && !xmp_parse(xmp.p, oldPacket, std::strlen(oldPacket))) return PI_E_CORRUPT;
    int counter = 0;
    bool ok = true;
    // Each mapper stands left of &&, so it runs even when an earlier one failed. IPTC comes first
    // because the EXIF mapper gives way to dc:creator, dc:description and dc:rights.
    if (iptc) ok = MapIptcToXmp(iptc, xmp.p, counter) && ok;
    if (vyk) ok = MapVykToXmp(vyk, xmp.p, counter) && ok;
    if (exif) ok = MapExifToXmp(exif, xmp.p, counter) && ok;
    if (!ok) return PI_E_FAILED;
    if (counter == 0) return PI_OK;
    XmpText out;
    if (!out.p || !xmp_serialize_and_format(xmp.p, out.p, XMP_SERIAL_OMITPACKETWRAPPER, 0, "\n", " ", 0))
        return PI_E_FAILED;
    const char* text = xmp_string_cstr(out.p);
    const size_t n = std::strlen(text);
    *newPacket = static_cast<char*>(std::malloc(n + 1));
    if (!*newPacket) return PI_E_OUT_OF_MEMORY;
    std::memcpy(*newPacket, text, n + 1);
    return PI_OK;
}

// Merges the list into an existing sidecar or creates one, and returns 1 on success and 0 on
// failure. Without a given sidecar path, "photo.jpg" leads to "photo.jpg.xmp" and "photo." to
// "photo.xmp".
int WriteXmpSidecar(const std::filesystem::path& file, const MD_MetadataList* list, const std::filesystem::path& sidecar) {
    std::filesystem::path path = sidecar;
    if (path.empty()) {
        if (file.empty()) return 0;
        std::string s = file.string();
        if (s.back() != '.') s += '.';
        path = s + "xmp";
    }
    struct stat st {};
    const bool existed = ::stat(path.c_str(), &st) == 0;
    std::string old;
    if (existed) {
        if (!S_ISREG(st.st_mode) || uint64_t(st.st_size) > kMaxSidecarBytes) return 0;
        std::ifstream in(path, std::ios::binary);
        if (!in) return 0;
        old.assign(std::istreambuf_iterator<char>(in), {});
        // A length other than stat reported means the file changed or the read stopped early.
        // Merging such a part would then overwrite the rest.
        if (in.bad() || old.size() != size_t(st.st_size)) return 0;
        old = old.substr(0, old.find('\0'));
    }
    char* merged = nullptr;
    if (MergeMetadataIntoXmp(list, old.empty() ? nullptr : old.c_str(), &merged) != PI_OK) return 0;
    if (!merged) {
        // Nothing mapped: the sidecar stays as it is, and one with no text at all goes.
        if (existed && old.empty()) {
            std::error_code error;
            return std::filesystem::remove(path, error) ? 1 : 0;
        }
        return 1;
    }
    const std::string text(merged);
    std::free(merged);
    // A read-only sidecar is never rewritten, whatever the process may do.
    if (existed && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return 0;
    std::error_code error;
    return WriteFileAtomically(path, text, error) ? 1 : 0;
}

// Replaces the record with this id, or adds one, creating `*item` when it is null. Empty texts are
// dropped, and when none is left the call returns false and an existing record stays.
bool SetVykRecord(CVykMetadataItem** item, uint32_t id, const std::vector<std::string>& texts) {
    if (!item) return false;
    std::vector<const char*> values;
    for (const std::string& t : texts)
        if (!t.empty()) values.push_back(t.c_str());
    if (values.empty()) return false;
    IptcRawRecord* record = NewIptcRecord(id, values.data(), int32_t(values.size()));
    if (!record) return false;
    if (!*item) {
        *item = new CVykMetadataItem(record);
        return true;
    }
    IptcRawRecord* head = (*item)->MutableChain();
    // `link` points at the pointer to change, be it `head` or some record's next, so replacing the
    // first record, replacing one in the middle and adding at the end take the same code.
    IptcRawRecord** link = &head;
    while (*link && (*link)->key != id) link = &(*link)->next;
    if (*link) {
        // The new record takes over the tail before the old one is freed; FreeIptcRecord frees one
        // record, not those behind it.
        record->next = (*link)->next;
        FreeIptcRecord(*link);
    }
    *link = record;
    (*item)->SetChainHead(head);
    return true;
}

void ReadVykFromXmp(XmpPtr xmp, CVykMetadataItem** item) {
    if (!xmp || !item) return;
    for (const VykRow& row : kVykRows) {
        std::vector<std::string> values;
        if (row.form == Form::Bag) {
            values = GetArray(xmp, kLumvueNamespace, row.name);
        } else if (row.form == Form::LangAlt) {
            bool exists = false;
            std::string v = GetText(xmp, row.name, exists);
            // Without "dpp" the text is looked for under "rpp"; when both are missing `v` is empty
            // and SetVykRecord adds nothing.
            if (!exists) v = GetText(xmp, "rpp", exists);
            values.push_back(v);
        } else {
            values.push_back(GetSimple(xmp, kLumvueNamespace, row.name));
        }
        // A rating of 0 is treated as no rating, so it makes no record.
        if (row.id == 5 && values.size() == 1 && values[0] == "0") continue;
        SetVykRecord(item, row.id, values);
    }
}

CVykMetadataItem* ReadVykFromPacket(std::string_view packet) {
    if (packet.empty() || !RegisterXmpNamespaces()) return nullptr;
    XmpObject xmp;
    xmp.p = xmp_new(packet.data(), packet.size());
    if (!xmp.p) return nullptr;
    CVykMetadataItem* item = nullptr;
    ReadVykFromXmp(xmp.p, &item);
    return item;
}

int32_t MergeVykIntoPacket(const IptcRawRecord* records, std::string& packet) {
    if (!records) return PI_OK;
    CMetadataList* list = new CMetadataList;
    CVykMetadataItem* item = new CVykMetadataItem(CopyIptcChain(records));
    list->AddItem(item);
    item->Release();
    char* merged = nullptr;
    const int32_t status = MergeMetadataIntoXmp(list, packet.empty() ? nullptr : packet.c_str(), &merged);
    list->Release();
    // `packet` stays as it was on failure or when nothing was written; free accepts null.
    if (merged) packet = merged;
    std::free(merged);
    return status;
}

// Fills `out` with the time as written and puts the zone in `zoneMinutes` as the minutes to add to
// reach UTC, so "+02:00" gives -120, the opposite sign to ParseOffsetTag. Year, month and day are
// required, while the time may be missing. After a false result `out` can already hold the date,
// so go by the return value.
bool ParseXmpDate(const char* text, SYSTEMTIME& out, int& zoneMinutes) {
    out = SYSTEMTIME{};
    zoneMinutes = 0;
    if (!text) return false;
    const std::string_view s(text);
    size_t at = 0;
    auto isDigit = [&](size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    // Leading digits of a part (at most 9 of them count).
    auto number = [&](size_t& i, int maxDigits) {
        // All digits are consumed, but those beyond the limit don't count, so a long run can't
        // overflow: nine digits fit a 32-bit long.
        long v = 0;
        for (int n = 0; isDigit(i); ++i)
            if (n++ < maxDigits) v = v * 10 + (s[i] - '0');
        return v;
    };
    auto part = [&](const char* stops, long& v) {
        if (!isDigit(at)) return false;
        v = number(at, 9);
        // Skips anything up to the stop character; when there is none `at` goes to the end, so the
        // next required part fails. "2024-05" is refused at the day.
        const size_t end = s.find_first_of(stops, at);
        at = end == std::string_view::npos ? s.size() : end + 1;
        return true;
    };
    long year = 0, month = 0, day = 0;
    if (!part("-", year) || !part("-", month) || !part("Tt", day)) return false;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > win::DaysInMonth(int(year), int(month)))
        return false;
    out.wYear = WORD(year);
    out.wMonth = WORD(month);
    out.wDay = WORD(day);
    long hour = 0, minute = 0, second = 0, millis = 0, zone = 0;
    bool haveTime = false;
    // A lambda called on the spot, so that a return ends just the time part and keeps what was
    // read. "2024-05-01T14" stops at the missing colon with hour 14, which the test on `hour`
    // below still accepts.
    [&] {
        if (!isDigit(at)) return;
        hour = number(at, 9);
        if (at >= s.size() || s[at] != ':') return;
        ++at;
        if (!isDigit(at) || !isDigit(at + 1)) return;
        minute = (s[at] - '0') * 10 + (s[at + 1] - '0');
        at += 2;
        auto endsPart = [&](const char* allowed) { return at >= s.size() || std::strchr(allowed, s[at]); };
        if (!endsPart("+-.:Zz")) return;
        haveTime = true;
        if (at < s.size() && s[at] == ':') {
            ++at;
            if (!isDigit(at) || !isDigit(at + 1)) return;
            second = (s[at] - '0') * 10 + (s[at + 1] - '0');
            at += 2;
            if (!endsPart("+-.Zz")) return;
        }
        if (at < s.size() && s[at] == '.') {
            ++at;
            const size_t start = at;
            const long f = number(at, 3);
            const size_t n = at - start;
            // ".5" gives 500 and ".25" gives 250; more than three digits leave 0.
            if (n >= 1 && n <= 3) millis = f * (n == 1 ? 100 : n == 2 ? 10 : 1);
        }
        if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
            const bool east = s[at] == '+';
            ++at;
            const long hh = isDigit(at) ? number(at, 9) : 0;
            long mm = 0;
            if (at < s.size() && s[at] == ':' && isDigit(at + 1) && isDigit(at + 2))
                mm = (s[at + 1] - '0') * 10 + (s[at + 2] - '0');
            if (hh > 23 || mm > 59) {
                haveTime = false;
                return;
            }
            zone = (hh * 60 + mm) * (east ? -1 : 1);
        }
    }();
    if (hour > 23 || minute > 59 || second > 59) return false;
    if (haveTime || hour) {
        out.wHour = WORD(hour);
        out.wMinute = WORD(minute);
        out.wSecond = WORD(second);
        out.wMilliseconds = WORD(millis);
        zoneMinutes = int(zone);
    }
    return true;
}

// Feeds arbitrary bytes through the date parser, the merge and the read back. The added keywords
// record gives the merge something to map even for an empty input, and the CR LF in its second
// text goes through Clean.
int FuzzXmpMerge(const uint8_t* data, size_t size) {
    const std::string packet(reinterpret_cast<const char*>(data), size);
    SYSTEMTIME t;
    int zone = 0;
    ParseXmpDate(packet.c_str(), t, zone);

    CMetadataList* list = new CMetadataList;
    const char* keywords[] = {"a", "b\r\nc"};
    CVykMetadataItem* vyk = new CVykMetadataItem(NewIptcRecord(8, keywords, 2));
    list->AddItem(vyk);
    vyk->Release();
    char* merged = nullptr;
    MergeMetadataIntoXmp(list, packet.c_str(), &merged);
    list->Release();
    if (merged) {
        XmpObject xmp;
        xmp.p = xmp_new(merged, std::strlen(merged));
        CVykMetadataItem* back = nullptr;
        if (xmp.p) ReadVykFromXmp(xmp.p, &back);
        if (back) back->Release();
        std::free(merged);
    }
    return 0;
}

}  // namespace md
