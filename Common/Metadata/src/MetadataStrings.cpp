// The English texts of the metadata tables: tag names, value labels and type names. The
// program's resource bundle adds them to its string table; other languages replace them there.
#include "Foundation/ResourceModule.h"
#include "Metadata/MetadataStrings.h"

namespace {

struct Text {
    UINT id;
    const wchar_t* text;
};

// Tag names, 35001 on, in the order of the EXIF table's rows.
constexpr const wchar_t* kTagNames[] = {
    L"Interoperability index", L"Interoperability field 5", L"Interoperability field 8", L"Processing software",
    L"Image description", L"Camera maker", L"Camera model", L"Orientation", L"Horizontal resolution",
    L"Vertical resolution", L"Resolution unit", L"Software", L"Date and time", L"Artist", L"White point",
    L"Primary chromaticities", L"YCbCr coefficients", L"YCbCr positioning", L"Reference black and white",
    L"Copyright", L"Exposure time", L"F-number", L"Exposure program", L"Spectral sensitivity", L"ISO speed",
    L"Opto-electric conversion factor", L"EXIF version", L"Date taken", L"Date digitized",
    L"Components configuration", L"Compressed bits per pixel", L"Shutter speed", L"Aperture", L"Brightness",
    L"Exposure bias", L"Maximum aperture", L"Subject distance", L"Metering mode", L"Light source", L"Flash",
    L"Focal length", L"Maker note", L"User comment", L"Sub-second time", L"Sub-second time taken",
    L"Sub-second time digitized", L"FlashPix version", L"Colour space", L"Image width", L"Image height",
    L"Related sound file", L"Interoperability offset", L"Flash energy", L"Spatial frequency response",
    L"Focal plane horizontal resolution", L"Focal plane vertical resolution", L"Focal plane resolution unit",
    L"Subject location", L"Exposure index", L"Sensing method", L"File source", L"Scene type", L"CFA pattern",
    L"GPS version", L"GPS latitude reference", L"GPS latitude", L"GPS longitude reference", L"GPS longitude",
    L"GPS altitude reference", L"GPS altitude", L"GPS time (atomic clock)", L"GPS satellites", L"GPS receiver status",
    L"GPS measurement mode", L"GPS degree of precision", L"GPS speed unit", L"GPS speed", L"GPS direction of movement reference",
    L"GPS direction of movement", L"GPS image direction reference", L"GPS image direction", L"GPS map datum",
    L"GPS destination latitude reference", L"GPS destination latitude", L"GPS destination longitude reference",
    L"GPS destination longitude", L"GPS destination bearing reference", L"GPS destination bearing",
    L"GPS destination distance reference", L"GPS destination distance"};
static_assert(std::size(kTagNames) == 90);

constexpr Text kTexts[] = {
    {35115, L"Exposure mode"}, {35116, L"White balance"}, {35117, L"Digital zoom ratio"},
    {35118, L"Focal length in 35 mm film"}, {35119, L"Gain control"}, {35120, L"Contrast"}, {35121, L"Saturation"},
    {35122, L"Subject distance range"}, {35123, L"Image unique ID"}, {35124, L"Subject area"},
    {35125, L"Scene capture type"}, {35126, L"Sharpness"}, {35127, L"Device setting description"},
    {35128, L"Custom rendered"},
    {35174, L"Unknown"}, {35175, L"Average"}, {35176, L"Centre-weighted average"}, {35177, L"Spot"},
    {35178, L"Multi-spot"}, {35179, L"Pattern"}, {35180, L"Partial"}, {35181, L"Other"}, {35182, L"Daylight"},
    {35183, L"Fluorescent"}, {35184, L"Tungsten (incandescent light)"}, {35185, L"Not defined"}, {35186, L"Manual"},
    {35187, L"Normal program"}, {35188, L"Aperture priority"}, {35189, L"Shutter priority"},
    {35190, L"Creative program"}, {35191, L"Action program"}, {35192, L"Portrait mode"}, {35193, L"Landscape mode"},
    {35195, L"Not defined"}, {35196, L"One-chip colour area sensor"}, {35197, L"Two-chip colour area sensor"},
    {35198, L"Three-chip colour area sensor"}, {35199, L"Colour sequential area sensor"},
    {35200, L"Trilinear sensor"}, {35201, L"Colour sequential linear sensor"}, {35202, L"sRGB"},
    {35203, L"Uncalibrated"}, {35204, L"Normal"}, {35205, L"Mirrored horizontally"}, {35206, L"Rotated 180\u00B0"},
    {35207, L"Mirrored vertically"}, {35208, L"Mirrored horizontally, rotated 270\u00B0 clockwise"},
    {35209, L"Rotated 90\u00B0 clockwise"}, {35210, L"Mirrored horizontally, rotated 90\u00B0 clockwise"},
    {35211, L"Rotated 270\u00B0 clockwise"}, {35212, L"Centred"}, {35213, L"Co-sited"}, {35214, L"Flash fired"},
    {35215, L"Flash did not fire"}, {35216, L"return light detected"}, {35217, L"return light not detected"},
    {35218, L"flash suppressed"}, {35219, L"flash forced"}, {35220, L"auto mode"}, {35221, L", red-eye reduction"},
    {35222, L"Flash"}, {35223, L"Fine weather"}, {35224, L"Cloudy weather"}, {35225, L"Shade"},
    {35226, L"Daylight fluorescent"}, {35227, L"Day white fluorescent"}, {35228, L"Cool white fluorescent"},
    {35229, L"White fluorescent"}, {35230, L"Standard light A"}, {35231, L"Standard light B"},
    {35232, L"Standard light C"}, {35233, L"D55"}, {35234, L"D65"}, {35235, L"D75"}, {35236, L"D50"},
    {35237, L"ISO studio tungsten"}, {35238, L"Normal"}, {35239, L"Soft"}, {35240, L"Hard"},
    {35241, L"Subject point"}, {35242, L"Subject circle"}, {35243, L"Subject rectangle"},
    {35244, L"Above sea level"}, {35245, L"Below sea level"}, {35246, L"Measurement in progress"},
    {35247, L"Measurement interrupted"}, {35248, L"Two-dimensional measurement"},
    {35249, L"Three-dimensional measurement"}, {35250, L"Kilometres per hour"}, {35251, L"Miles per hour"},
    {35252, L"Knots"}, {35253, L"True direction"}, {35254, L"Magnetic direction"},
    {35255, L"Without differential correction"}, {35256, L"Differential correction applied"},
    {35257, L"Digital still camera"}, {35258, L"Directly photographed"}, {35259, L"Standard"},
    {35260, L"Landscape"}, {35261, L"Portrait"}, {35262, L"Night scene"}, {35263, L"Auto exposure"},
    {35264, L"Manual exposure"}, {35265, L"Auto bracket"}, {35266, L"Auto white balance"},
    {35268, L"Manual white balance"}, {35269, L"None"}, {35270, L"Low gain up"}, {35271, L"High gain up"},
    {35272, L"Low gain down"}, {35273, L"High gain down"}, {35274, L"Normal"}, {35275, L"Soft"}, {35276, L"Hard"},
    {35277, L"Normal"}, {35278, L"Low saturation"}, {35279, L"High saturation"}, {35280, L"Unknown"},
    {35281, L"Macro"}, {35282, L"Close view"}, {35283, L"Distant view"}, {35284, L"Normal process"},
    {35285, L"Custom process"}, {35286, L"Mono"}, {35287, L"Stereo"}, {35288, L"Joint stereo"},
    {35289, L"Dual channel"}, {35290, L"Yes"}, {35291, L"None"}, {35292, L"Stereo"}, {35293, L"Joint stereo"},
    {35294, L"Dual channel"}, {35295, L"Single channel"}, {35296, L"50/15 ms"}, {35297, L"Reserved"},
    {35298, L"CCITT J.17"}, {35299, L"Not defined"}, {35300, L"Layer III"}, {35301, L"Layer II"},
    {35302, L"Layer I"}, {35303, L"Unknown"}, {35304, L"Byte"}, {35305, L"Text"}, {35306, L"Short"},
    {35307, L"Long"}, {35308, L"Rational"}, {35309, L"Signed byte"}, {35310, L"Undefined"}, {35407, L"Infinite"},
    {35495, L"Inches"}, {35496, L"Centimetres"}, {37812, L"Adobe RGB"}};

}  // namespace

void AddMetadataStrings(ResourceModule& module) {
    for (size_t i = 0; i < std::size(kTagNames); ++i) module.SetString(UINT(35001 + i), kTagNames[i]);
    for (const Text& t : kTexts) module.SetString(t.id, t.text);
}
