/*
 * Keeps the values of a picture border, converts them to engine parameters and to settings text
 * and back, and finds the picture files offered as textures and edges. The mode decides which of
 * two angle and distance pairs is in use, shadow or bevel, so code that changes or reads them has
 * to have the mode set first. Margins follow an overall slider by differences, which relies on
 * marginReference holding the slider's last position.
 */
#include "Edit/BorderModel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <system_error>

#include "Develop/CommandListDocument.h"

namespace fs = std::filesystem;

namespace {

constexpr UINT kShadowCaption = 26104, kBevelCaption = 27375;

// Plain mode falls through to the shadow value. The setters below therefore check for plain
// themselves before writing through these references.
int& AngleOf(BorderValues& v) { return v.mode == kBorderBevel ? v.bevelAngle : v.shadowAngle; }
double& DistanceOf(BorderValues& v) { return v.mode == kBorderBevel ? v.bevelDistance : v.shadowDistance; }

}  // namespace

// Shifts the four margins by the slider's movement, so their differences survive: moving from 10
// to 15 turns margins 10, 10, 20, 0 into 15, 15, 25, 5. The results are not clamped, because
// clamping would flatten those differences and moving the slider back would no longer restore
// them.
void MoveOverallMargin(BorderValues& v, int slider) {
    const int change = slider - v.marginReference;
    for (int* margin : {&v.marginTop, &v.marginBottom, &v.marginLeft, &v.marginRight}) *margin += change;
    v.marginReference = slider;
    v.overallMargin = slider;
}

void SetPopupMargin(BorderValues& v, int id, int value) {
    switch (id) {
    case 1: v.marginTop = value; break;
    case 2: v.marginBottom = value; break;
    case 3: v.marginLeft = value; break;
    case 4: v.marginRight = value; break;
    default: break;
    }
}

// Limits only the starting value given for a margin; the stored margin may lie outside 0 to 100
// after MoveOverallMargin.
int PopupMarginStart(int margin) { return std::clamp(margin, 0, 100); }

void TurnBorderAngle(BorderValues& v, int degrees) {
    if (v.mode == kBorderPlain)
        return;
    // Mirrors the given angle: 90 stays 90, 0 becomes 180 and 200 becomes 340. Input from 0 to 360
    // is stored as 1 to 360, with 180 giving 360 and not 0.
    int w = degrees - 180;
    if (w > 360)
        w -= 360;
    else if (w < 0)
        w += 360;
    AngleOf(v) = 360 - w;
}

void SetBorderDistance(BorderValues& v, double distance) {
    if (v.mode != kBorderPlain && std::isfinite(distance))
        DistanceOf(v) = distance;
}

int BorderAngle(const BorderValues& v) { return v.mode == kBorderBevel ? v.bevelAngle : v.shadowAngle; }
double BorderDistance(const BorderValues& v) { return v.mode == kBorderBevel ? v.bevelDistance : v.shadowDistance; }

int BorderModeOf(bool shadowChecked, bool bevelChecked) {
    // Shadow wins when both boxes are checked.
    return shadowChecked ? kBorderShadow : bevelChecked ? kBorderBevel : kBorderPlain;
}

BorderModeControls BorderModeControlsOf(int mode) {
    BorderModeControls c;
    c.shadowSliders = mode == kBorderShadow;
    c.bevelSliders = mode == kBorderBevel;
    c.edgeBlur = mode != kBorderBevel;
    c.angle = mode != kBorderPlain;
    c.effectCaption = mode == kBorderBevel ? kBevelCaption : mode == kBorderShadow ? kShadowCaption : 0;
    return c;
}

int ScaledBevelStrength(int strength, int numerator, int denominator) {
    // Without a usable zoom ratio the strength is passed on as it is, without the 2.5 factor, and
    // the division by zero is avoided.
    if (denominator <= 0)
        return strength;
    // Working in double keeps the fraction until the final rounding: strength 50 at 1/2 gives
    // 62.5, which rounds to 63.
    return int(double(strength) * 2.5 * numerator / denominator + 0.5);
}

CBorderParams BuildBorderParams(const BorderValues& v, int numerator, int denominator, SIZE reference,
                                const CDIBPtr& texture, const std::wstring& texturePath, const CDIBPtr& edge,
                                const std::wstring& edgePath) {
    CBorderParams p;
    // A picture background needs both the flag and a loaded image; with either missing the plain
    // colour is used. The edge mask below follows the same rule, and both paths are passed on
    // regardless.
    p.textureMode = v.textureBackground && !texture.IsNull() ? 1 : 0;
    p.backgroundColour = v.background;
    p.texturePath = texturePath;
    if (p.textureMode)
        p.textureImage = texture;
    p.maskFromFile = v.edgePicture && !edge.IsNull() ? 1 : 0;
    p.maskPath = edgePath;
    if (p.maskFromFile)
        p.maskImage = edge;
    p.marginTop = v.marginTop * 10;
    p.marginBottom = v.marginBottom * 10;
    p.marginLeft = v.marginLeft * 10;
    p.marginRight = v.marginRight * 10;
    p.shadowSoftness = v.shadowBlur;
    p.shadowOpacity = v.shadowOpacity;
    if (v.mode == kBorderBevel) {
        // The bevel uses the opposite direction and the complement of its distance, so angle 315
        // becomes 495 and distance 0.3 becomes 0.7. The angle is not wrapped to 360 here.
        p.lightAngle = v.bevelAngle + 180;
        p.distance = 1.0 - v.bevelDistance;
    } else {
        p.lightAngle = v.shadowAngle;
        p.distance = v.shadowDistance;
    }
    p.edgeSoftness = v.edgeBlur;
    p.bevelWidth = v.bevelSize;
    // This is the one value scaled by the zoom ratio; margins, softness and bevel width go in
    // unscaled, next to the reference size.
    p.embossSize = ScaledBevelStrength(v.bevelStrength, numerator, denominator);
    p.colourizeBevel = v.colouredBevel;
    p.edgeStyle = v.mode;
    p.referenceWidth = reference.cx;
    p.referenceHeight = reference.cy;
    return p;
}

std::wstring WriteBorderSettings(const BorderValues& v) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"CBorder");
    doc.SetInt(L"EdgeBlur", v.edgeBlur);
    doc.SetInt(L"EdgeMarginSize", v.overallMargin);
    doc.SetInt(L"MarginSizeLeft", v.marginLeft);
    doc.SetInt(L"MarginSizeRight", v.marginRight);
    doc.SetInt(L"MarginSizeTop", v.marginTop);
    doc.SetInt(L"MarginSizeBottom", v.marginBottom);
    doc.SetInt(L"DropShadowOpacity", v.shadowOpacity);
    doc.SetInt(L"DropShadowBlur", v.shadowBlur);
    doc.SetInt(L"BackgroundColor", int(v.background));
    doc.SetInt(L"ColoredBevel", v.colouredBevel);
    doc.SetInt(L"EdgeType", v.edgePicture);
    doc.SetInt(L"BackgroundType", v.textureBackground);
    doc.SetInt(L"BorderMode", v.mode);
    // Both modes share these two names, so the text carries just the active mode's pair, and the
    // reader needs BorderMode to know where they belong. Plain mode writes neither.
    if (v.mode != kBorderPlain) {
        doc.SetFloat(L"DropShadowDistance", BorderDistance(v));
        doc.SetInt(L"Angle", BorderAngle(v));
    }
    doc.SetInt(L"BevelSize", v.bevelSize);
    doc.SetInt(L"BevelStrength", v.bevelStrength);
    doc.SetInt(L"TextureNum", v.textureIndex);
    doc.SetInt(L"EdgeNum", v.edgeIndex);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

bool ReadBorderSettings(const std::wstring& text, BorderValues& values) {
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand())
        return false;
    // Work goes on in a copy that is assigned at the end, so values is unchanged when parsing
    // fails, and entries read through keep retain the caller's value when absent.
    BorderValues v = values;
    // Outside input: sliders are held to their ranges, flags read as 0 or 1.
    auto slider = [&](const wchar_t* name, int low, int high) {
        int value = 0;
        doc.GetInt(name, value);
        return std::clamp(value, low, high);
    };
    auto flag = [&](const wchar_t* name) {
        int value = 0;
        doc.GetInt(name, value);
        return value != 0 ? 1 : 0;
    };
    auto keep = [&](const wchar_t* name, int& value) {
        int read = 0;
        if (doc.GetInt(name, read))
            value = read;
    };
    v.edgeBlur = slider(L"EdgeBlur", 0, 50);
    // The reference is set along with the slider, so the next MoveOverallMargin measures from here
    // and does not shift the margins just read.
    v.overallMargin = v.marginReference = slider(L"EdgeMarginSize", 0, 100);
    keep(L"MarginSizeLeft", v.marginLeft);
    keep(L"MarginSizeRight", v.marginRight);
    keep(L"MarginSizeTop", v.marginTop);
    keep(L"MarginSizeBottom", v.marginBottom);
    v.shadowOpacity = slider(L"DropShadowOpacity", 1, 255);
    v.shadowBlur = slider(L"DropShadowBlur", 1, 100);
    int colour = int(v.background);
    keep(L"BackgroundColor", colour);
    // Drops the top byte, leaving the three colour bytes of the COLORREF.
    v.background = COLORREF(colour) & 0x00FFFFFF;
    v.edgePicture = flag(L"EdgeType");
    v.textureBackground = flag(L"BackgroundType");
    int mode = 0;
    doc.GetInt(L"BorderMode", mode);
    v.mode = mode == kBorderShadow || mode == kBorderBevel ? mode : kBorderPlain;
    // The mode has to be settled before this line, because AngleOf and DistanceOf pick the shadow
    // or bevel field by it.
    keep(L"Angle", AngleOf(v));
    double distance = 0;
    if (doc.GetFloat(L"DropShadowDistance", distance) && std::isfinite(distance))
        DistanceOf(v) = distance;
    v.bevelSize = slider(L"BevelSize", 1, 100);
    v.bevelStrength = slider(L"BevelStrength", 1, 100);
    v.textureIndex = slider(L"TextureNum", -1, INT32_MAX);
    v.edgeIndex = slider(L"EdgeNum", -1, INT32_MAX);
    v.colouredBevel = flag(L"ColoredBevel");
    values = v;
    return true;
}

bool IsBorderPictureFile(const fs::path& path) {
    // Only the name's own ending counts: a folder called "x.png" makes no text file a picture.
    std::string extension = path.extension().string();
    // Lower-casing lets .JPG match .jpg. The unsigned char parameter matters because tolower is
    // undefined for negative char values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    static constexpr std::array<const char*, 6> kExtensions = {".bmp", ".jpg", ".gif", ".tif", ".emf", ".png"};
    return std::any_of(kExtensions.begin(), kExtensions.end(), [&](const char* e) { return extension == e; });
}

std::vector<std::wstring> ListBorderPictures(const std::vector<fs::path>& folders) {
    std::vector<std::wstring> pictures;
    for (const fs::path& folder : folders) {
        std::vector<fs::path> found;
        std::error_code error;
        // The error_code overloads keep an unreadable or missing folder from throwing; it just
        // adds no pictures.
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file(error) && IsBorderPictureFile(it->path()))
                found.push_back(it->path());
        // Directory order is unspecified, so each folder is sorted on its own to give repeatable
        // positions, while the folders keep the order they were passed in.
        std::sort(found.begin(), found.end());
        for (const fs::path& path : found) pictures.push_back(path.wstring());
    }
    return pictures;
}

std::vector<fs::path> BorderPictureFolders(const fs::path& programFolder, const fs::path& dataHome, const char* kind) {
    std::vector<fs::path> folders;
    std::error_code error;
    const fs::path beside = programFolder / "borders";
    // The folder beside the program is preferred; the shared one two levels up is used when that
    // does not exist. The user's own folder comes after either, and is left out when dataHome is
    // empty.
    folders.push_back((fs::is_directory(beside, error) ? beside : programFolder / ".." / ".." / "share" / "lumvue" /
                                                                      "borders") /
                      kind);
    if (!dataHome.empty())
        folders.push_back(dataHome / "Vyk Systems" / "borders" / kind);
    return folders;
}

// Only the sign of step counts: -5 moves back by one, and 0 moves forward. At either end the
// selection stays put.
int StepBorderSelection(int count, int selection, int step) {
    if (step < 0)
        return CanSelectPrevious(selection) ? selection - 1 : selection;
    return CanSelectNext(count, selection) ? selection + 1 : selection;
}
