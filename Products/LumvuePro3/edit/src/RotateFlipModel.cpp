/*
 * Converts between rotation angles and their quarter and fine parts, renders rotations and flips,
 * and keeps their settings as text. RenderRotation sends quarter turns to RotateDIB and other
 * angles through RotateFreely, then optionally trims the slanted borders with the rectangle from
 * AutoCropRect. The angle c used for cropping is 360 minus the requested turn, so the two run in
 * opposite directions.
 */
#include "Edit/RotateFlipModel.h"

#include <array>
#include <cmath>

#include "Develop/CommandListDocument.h"
#include "Develop/FreeAngleRotate.h"
#include "Foundation/RegistryKey.h"
#include "ImageLib/BitDepth.h"
#include "ImageOps/GeometryOps.h"

// Quarter 1 with fine -10 gives 80; quarter 0 with fine -10 gives 350.
float TotalRotateAngle(const RotateAngle& angle) {
    float total = float(angle.quarter * 90 + angle.fine);
    if (total < 0)
        total += 360;
    return total;
}

RotateAngle SplitRotateAngle(double degrees) {
    const double a = degrees < 0 ? degrees + 360 : degrees;
    RotateAngle r;
    // Picks the nearest quarter, so that from 0 to 360 the fine part stays within -45..45. 100
    // splits into 1 and 10; 350 splits into 0 and 350, which the correction below makes -10.
    r.quarter = (a > 45 && a < 135) ? 1 : (a >= 135 && a <= 225) ? 2 : (a > 225 && a < 315) ? 3 : 0;
    r.fine = degrees - r.quarter * 90;
    if (r.fine <= -360)
        r.fine += 360;
    if (r.fine > 180)
        r.fine -= 360;
    return r;
}

double StraightenedAngle(StraightenMode mode, double c) {
    if (mode == StraightenMode::Horizontal)
        return 360 - c;
    if (c == 0)
        return 90;
    return c < 0 ? 270 - c : 90 - c;
}

// Halves go away from zero on both sides: 1.25 gives 13 and -1.25 gives -13.
int FineAngleTenths(double fine) {
    const double tenths = fine * 10;
    return int(tenths < 0 ? std::ceil(tenths - 0.5) : std::floor(tenths + 0.5));
}

namespace {

struct PointD {
    double x = 0, y = 0;
};

double Cross(PointD a, PointD b) { return a.x * b.y - a.y * b.x; }

// Where the line from the centre through `corner` meets the line through `a` and `b`, rounded;
// none for parallel lines or a meeting exactly at the centre or at the corner.
std::optional<POINT> MeetDiagonal(PointD corner, PointD a, PointD b) {
    const PointD side{b.x - a.x, b.y - a.y};
    const double denominator = Cross(corner, side);
    if (denominator == 0 || !std::isfinite(denominator))
        return std::nullopt;
    // The meeting point is s * corner. For corner (2, 2) and the line x = 1 through (1, 0) and (1,
    // 5), s is 5 / 10 and the point is (1, 1).
    const double s = Cross(a, side) / denominator;
    if (s == 0 || s == 1 || !std::isfinite(s))
        return std::nullopt;
    const double x = s * corner.x, y = s * corner.y;
    // Far beyond any picture: no rectangle (and no overflow in the conversion).
    if (std::fabs(x) > 1e9 || std::fabs(y) > 1e9)
        return std::nullopt;
    return POINT{LONG(std::trunc(x + 0.5)), LONG(std::trunc(y + 0.5))};
}

bool IsQuarterTurn(double c) {
    const double rest = std::fmod(c, 90.0);
    return rest > -0.01 && rest < 0.01;
}

}  // namespace

// Takes the size before the turn and returns a rectangle in pixels of the turned picture. Quarter
// turns have no slanted borders, so they give none.
std::optional<RECT> AutoCropRect(int width, int height, double c, SIZE turned) {
    if (width <= 0 || height <= 0 || IsQuarterTurn(c))
        return std::nullopt;
    const double hw = std::trunc(width * -0.5), hh = std::trunc(height * -0.5);
    // The corners relative to the centre, in the order top left, top right, bottom left, bottom
    // right.
    const std::array<PointD, 4> p{PointD{hw, hh}, PointD{-hw, hh}, PointD{hw, -hh}, PointD{-hw, -hh}};
    double C = c < 0 ? c + 360 : c;
    if (C > 360)
        C = std::fmod(C, 360.0);
    // A half turn leaves the outline the same, so angles fold into 0..90 or 270..360: 200 becomes
    // 20 and 100 becomes 280.
    if (C > 180 && C < 270)
        C -= 180;
    else if (C > 90 && C < 180)
        C += 180;
    const bool low = C > 0 && C < 90;
    // The page's own degree factor, kept so that its rectangles stay the same.
    const double a = (low ? C : C - 360) * 0.01745;
    std::array<PointD, 4> q{};
    for (size_t i = 0; i < 4; ++i) {
        const double radius = std::hypot(p[i].x, p[i].y), angle = std::atan2(p[i].y, p[i].x) + a;
        q[i] = {std::trunc(radius * std::cos(angle)), std::trunc(radius * std::sin(angle))};
    }
    // The crop corners lie on the diagonals of the unturned picture, where these meet the turned
    // sides. Which side a diagonal meets depends on the direction of the turn, hence the two
    // cases.
    const auto F = low ? MeetDiagonal(p[0], q[2], q[0]) : MeetDiagonal(p[0], q[0], q[1]);
    const auto G = low ? MeetDiagonal(p[1], q[0], q[1]) : MeetDiagonal(p[1], q[1], q[3]);
    const auto I = low ? MeetDiagonal(p[2], q[2], q[3]) : MeetDiagonal(p[2], q[0], q[2]);
    const auto U = low ? MeetDiagonal(p[3], q[1], q[3]) : MeetDiagonal(p[3], q[2], q[3]);
    if (!F || !G || !I || !U)
        return std::nullopt;
    // Of the two corners on a side, the inner one counts, so the rectangle stays within both.
    RECT r{std::max(F->x, I->x) + 1, std::max(F->y, G->y) + 1, std::min(G->x, U->x), std::min(I->y, U->y)};
    // Moves the origin from the centre to the top left of the turned picture.
    r.left += turned.cx / 2, r.right += turned.cx / 2;
    r.top += turned.cy / 2, r.bottom += turned.cy / 2;
    if (r.right - r.left > 2 && r.bottom - r.top > 2 && r.left >= 0 && r.top >= 0 && r.right <= turned.cx &&
        r.bottom <= turned.cy)
        return r;
    return std::nullopt;
}

// The image must not be null. Formats other than the three tested are converted to 40 for the
// filter and back afterwards, so the result has the format of the input.
CDIBPtr RotateFreely(CFreeAngleRotate& filter, const CDIBPtr& image, double angle, const RotateRenderInput& input) {
    CFreeAngleRotateParams params;
    params.angle = angle;
    params.interpolation = input.interpolation;
    params.background = input.fill;
    params.progressFunc = input.progress;
    params.progressData = input.context;
    const int format = image->GetPixelFormat();
    if (format == 40 || format == 48 || format == 80)
        return filter.Run(image, params);
    const CDIBPtr working = ConvertDIBFormat(image, 40, input.progress, input.context);
    if (working.IsNull())
        return {};
    const CDIBPtr turned = filter.Run(working, params);
    if (turned.IsNull())
        return {};
    return ConvertDIBFormat(turned, format, input.progress, input.context);
}

bool RenderRotation(CFreeAngleRotate& filter, const CDIBPtr& source, CDIBPtr& result, const RotateRenderInput& input) {
    if (source.IsNull())
        return false;
    const float t = TotalRotateAngle(input.angle);
    double c = 360 - double(t);
    if (IsQuarterTurn(c)) {
        CImagePtr turned;
        RotateDIB(turned, source, 360 - int(std::trunc(c)), input.progress, input.context);
        result = turned.GetDIB();
        return !result.IsNull();
    }
    CDIBPtr working = source;
    // A picture turned nearly on its side is first turned by -90, so that the crop takes the
    // proportions of the upright result. For a request of 280, c is 80 and becomes -10; the filter
    // then turns by 10, and -90 + 10 equals 280.
    if (input.autoCrop && ((c > 45 && c < 135) || (c > 225 && c < 315))) {
        CImagePtr quarter;
        RotateDIB(quarter, source, -90, input.progress, input.context);
        if (quarter.IsNull())
            return false;
        working = quarter.GetDIB();
        c -= 90;
    }
    double angle = std::fmod(360 - c, 360.0);
    if (angle < 0)
        angle += 360;
    CDIBPtr turned = RotateFreely(filter, working, angle, input);
    if (turned.IsNull())
        return false;
    // When no rectangle fits, the whole turned picture is the result.
    if (input.autoCrop)
        if (auto rect = AutoCropRect(working->GetWidth(), working->GetHeight(), c, turned->GetSize())) {
            CImagePtr cropped;
            CropDIB(cropped, turned, *rect);
            if (cropped.IsNull())
                return false;
            turned = cropped.GetDIB();
        }
    result = turned;
    return true;
}

std::wstring WriteRotateSettings(const RotateSettings& s, bool withGrid) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"AngleRotate");
    // Stored to two decimals: 12.346 becomes 12.35.
    doc.SetFloat(L"Angle", std::floor(s.angle * 100 + 0.5) / 100);
    doc.SetInt(L"Color", int(s.colour));
    doc.SetInt(L"AutoCrop", s.autoCrop);
    if (withGrid)
        doc.SetInt(L"Grid", s.grid);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

bool ReadRotateSettings(const std::wstring& text, RotateSettings& s) {
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand())
        return false;
    // Entries left unfilled count as 0. The grid is not read here, so s.grid keeps its value.
    double angle = 0;
    int colour = 0, autoCrop = 0;
    doc.GetFloat(L"Angle", angle);
    doc.GetInt(L"Color", colour);
    doc.GetInt(L"AutoCrop", autoCrop);
    // Outside input: an angle that is no number turns nothing, the colour keeps its three bytes.
    s.angle = std::isfinite(angle) ? std::fmod(angle, 360.0) : 0.0;
    s.colour = COLORREF(colour) & 0x00FFFFFF;
    s.autoCrop = autoCrop;
    return true;
}

std::wstring WriteFlipSettings(const FlipSettings& s) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"Flip");
    doc.SetInt(L"Vertical", s.vertical ? 1 : 0);
    doc.SetInt(L"Horizontal", s.horizontal ? 1 : 0);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

bool ReadFlipSettings(const std::wstring& text, FlipSettings& s) {
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand())
        return false;
    int vertical = 0, horizontal = 0;
    doc.GetInt(L"Vertical", vertical);
    doc.GetInt(L"Horizontal", horizontal);
    // Any nonzero number counts as set and is reduced to 1.
    s.vertical = vertical ? 1 : 0;
    s.horizontal = horizontal ? 1 : 0;
    return true;
}

bool RenderFlip(const CDIBPtr& source, CDIBPtr& result, const FlipSettings& s, PixelProgressFunc progress,
                void* context) {
    CImagePtr flipped;
    FlipDIB(flipped, source, s.horizontal, s.vertical, progress, context);
    if (flipped.IsNull())
        return false;
    result = flipped.GetDIB();
    return true;
}

// The grid is shown unless a stored value of 0 says otherwise; a missing key or value gives 1.
int ReadRotateShowGrid() {
    RegistryKey key;
    DWORD value = 1;
    if (key.OpenReadKey(HKEY_CURRENT_USER, kRotateFlipKey) != 0 || key.QueryDWORDValue(L"ShowGrid", value) != 0)
        return 1;
    return value ? 1 : 0;
}

void StoreRotateShowGrid(int show) {
    // A failed write keeps the box as it is for this session only.
    RegistryKey key;
    if (key.OpenWriteKey(HKEY_CURRENT_USER, kRotateFlipKey) == 0)
        key.SetDWORD(L"ShowGrid", show ? 1 : 0);
}
