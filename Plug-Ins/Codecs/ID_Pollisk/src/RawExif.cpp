// EXIF tags from what LibRaw read of the file, in the raw tag chain of the metadata library
// (GPS tags raised by 0xB000). Pixels come out upright, so no orientation tag is given.
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include <libraw/libraw.h>

#include "Metadata/RawChains.h"
#include "Pollisk.h"

namespace pollisk {
namespace {

// LibRaw keeps these values as floats: a rational within that precision of the value is the
// value the camera wrote.
constexpr double kPrecision = 1e-6;

// A value as the rational a camera writes: 1/n when it is the reciprocal of a whole number,
// else the simplest fraction (continued fractions) within the float's precision, so that
// 1/1302 s, 0.3 s or 1/16000 s keep every digit. 0/1 for what no rational holds.
std::pair<uint32_t, uint32_t> ExactRational(double v) {
    if (!std::isfinite(v) || v <= 0 || v >= 4e9) return {0, 1};
    if (v < 1) {
        const double n = std::round(1 / v);
        if (n <= 4e9 && std::fabs(n * v - 1) <= kPrecision) return {1, uint32_t(n)};
    }
    // Convergents p/q of the continued fraction of v, until one is close enough.
    double p0 = 0, q0 = 1, p1 = 1, q1 = 0, x = v;
    for (int i = 0; i < 64; ++i) {
        const double a = std::floor(x);
        const double p = a * p1 + p0, q = a * q1 + q0;
        if (p > 4294967295.0 || q > 4294967295.0) break;
        p0 = p1, q0 = q1, p1 = p, q1 = q;
        if (std::fabs(p / q - v) <= kPrecision * v || x == a) break;
        x = 1 / (x - a);
    }
    if (q1 == 0) return {0, 1};
    return {uint32_t(p1), uint32_t(q1)};
}

class ChainBuilder {
public:
    ~ChainBuilder() { md::FreeExifChain(head_); }
    void Add(ExifRawEntry* e) {
        if (!e) return;
        if (tail_) tail_->next = e;
        else head_ = e;
        tail_ = e;
    }
    void Text(uint16_t tag, const char* text, size_t max) {
        const size_t n = strnlen(text, max);
        if (n == 0) return;
        std::string value(text, n);
        Add(md::NewExifEntry(tag, md::kAscii, value.c_str(), n + 1));
    }
    void Short(uint16_t tag, uint16_t v) { Add(md::NewExifEntry(tag, md::kShort, &v, 2)); }
    void Long(uint16_t tag, uint32_t v) { Add(md::NewExifEntry(tag, md::kLong, &v, 4)); }
    void Byte(uint16_t tag, const uint8_t* v, size_t n) { Add(md::NewExifEntry(tag, md::kByte, v, n)); }
    // Positive rationals, exactly as far as the value's precision goes (see ExactRational).
    void Rationals(uint16_t tag, const double* values, size_t n) {
        uint32_t words[6];
        if (n > 3) return;
        for (size_t i = 0; i < n; ++i) {
            const auto [num, den] = ExactRational(values[i]);
            words[2 * i] = num;
            words[2 * i + 1] = den;
        }
        Add(md::NewExifEntry(tag, md::kRational, words, 8 * n));
    }
    void Rational(uint16_t tag, double v) {
        if (std::isfinite(v) && v > 0) Rationals(tag, &v, 1);
    }
    ExifRawEntry* Take() {
        ExifRawEntry* h = head_;
        head_ = tail_ = nullptr;
        return h;
    }

private:
    ExifRawEntry* head_ = nullptr;
    ExifRawEntry* tail_ = nullptr;
};

}  // namespace

ExifRawEntry* RawImage::Exif() const {
    if (!raw_) return nullptr;
    const libraw_data_t& d = raw_->imgdata;
    ChainBuilder b;
    b.Text(270, d.other.desc, sizeof d.other.desc);
    b.Text(271, d.idata.make, sizeof d.idata.make);
    b.Text(272, d.idata.model, sizeof d.idata.model);
    b.Text(305, d.idata.software, sizeof d.idata.software);
    if (d.other.timestamp > 0) {
        // LibRaw turned the camera's local date into a time with the local zone; undo that.
        std::tm tm{};
        const time_t t = d.other.timestamp;
        if (localtime_r(&t, &tm)) {
            char text[32];
            std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", (tm.tm_year + 1900) % 10000,
                          (tm.tm_mon + 1) % 100, tm.tm_mday % 100, tm.tm_hour % 100, tm.tm_min % 100, tm.tm_sec % 100);
            b.Text(306, text, sizeof text);
            b.Text(36867, text, sizeof text);
        }
    }
    b.Text(315, d.other.artist, sizeof d.other.artist);
    b.Rational(33434, d.other.shutter);
    b.Rational(33437, d.other.aperture);
    if (d.other.iso_speed > 0 && d.other.iso_speed < 65536) b.Short(34855, uint16_t(std::lround(d.other.iso_speed)));
    if (lightSource_ >= 0) b.Short(uint16_t(kExifLightSource), uint16_t(lightSource_));
    b.Rational(37386, d.other.focal_len);
    b.Long(40962, uint32_t(width_));
    b.Long(40963, uint32_t(height_));
    if (whiteBalance_ >= 0) b.Short(uint16_t(kExifWhiteBalance), uint16_t(whiteBalance_));
    b.Text(42035, d.lens.LensMake, sizeof d.lens.LensMake);
    b.Text(42036, d.lens.Lens, sizeof d.lens.Lens);
    // GPS only with a position: a GPS block that holds no more than its version number gives
    // no latitude and longitude, and 0/0/0 would place the photo at 0 N 0 E.
    const libraw_gps_info_t& g = d.other.parsed_gps;
    auto given = [](const float(&dms)[3], char ref) { return ref != 0 || dms[0] != 0 || dms[1] != 0 || dms[2] != 0; };
    if (g.gpsparsed && given(g.latitude, g.latref) && given(g.longitude, g.longref)) {
        const uint16_t base = md::kGpsTagBase;
        const uint8_t version[4] = {2, 2, 0, 0};
        b.Byte(base + 0, version, 4);
        const char latRef[2] = {g.latref ? g.latref : 'N', 0};
        const char lonRef[2] = {g.longref ? g.longref : 'E', 0};
        b.Text(base + 1, latRef, 2);
        const double lat[3] = {g.latitude[0], g.latitude[1], g.latitude[2]};
        b.Rationals(base + 2, lat, 3);
        b.Text(base + 3, lonRef, 2);
        const double lon[3] = {g.longitude[0], g.longitude[1], g.longitude[2]};
        b.Rationals(base + 4, lon, 3);
        if (std::isfinite(g.altitude) && (g.altitude != 0 || g.altref != 0)) {
            const uint8_t below = g.altref ? 1 : 0;
            b.Byte(base + 5, &below, 1);
            b.Rational(base + 6, std::fabs(g.altitude));
        }
    }
    return b.Take();
}

}  // namespace pollisk
