// The English texts of the metadata tables: tag names, value labels and type names. The
// program's resource bundle adds them to its string table; other languages replace them there.
#include "Foundation/ResourceModule.h"
#include "Metadata/MetadataStrings.h"

namespace {

// Pairs an explicit id with its text, for ids that can't be counted off from a table position. The
// tag names need no such pairs, because there the id is the position plus 35001; here the numbers
// have gaps (35193 is followed by 35195, 35266 by 35268) and the rows aren't sorted, so each row
// has to carry its own number.
struct Text {
    // The number that SetString files the text under. It is the contract with any code that asks
    // for a text, and with the translations that replace it, so an existing number must keep its
    // meaning: a new text takes a number that neither this table nor the run 35001 to 35090 uses
    // already. A number reused for a second text would make two rows write to one id, and the row
    // further down would be set last.
    UINT id;
    // Points at a string literal, which lives as long as the program. The struct owns nothing,
    // copying it copies just the pointer, and nobody may free it or write through it. Some texts
    // read as the continuation of other words, such as 35221, which begins with a comma and a
    // space; both belong to the text and mustn't be trimmed.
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
// Ids come from the position alone, so the length of the list fixes the range: 90 names fill 35001
// to 35090, the last one being L"GPS destination distance". The check stops the build when a name
// is lost or added by accident, as a missing comma does by joining two neighbouring literals into
// one. It can't see order: two swapped names still count 90, yet both would appear under the wrong
// tag. A name put in the middle also moves the ids of all names after it.
static_assert(std::size(kTagNames) == 90);

// Value labels, type names and further tag names. Several runs follow the numeric order of the
// EXIF values: orientation 1 to 8 stands at 35204 to 35211, so 6 is 35209, L"Right top", and the
// type codes 1 to 7 stand at 35304 to 35310, so 3 is 35306, L"Short". Keep the order inside such
// runs. Equal English texts keep separate ids, as L"Normal" does at 35238, 35274, 35277 and 35434,
// since a translation may need different words for each; merging them would leave ids without a
// text.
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
    {35203, L"Uncalibrated"}, {35204, L"Top left"}, {35205, L"Top right"}, {35206, L"Bottom right"},
    {35207, L"Bottom left"}, {35208, L"Left top"}, {35209, L"Right top"}, {35210, L"Right bottom"},
    {35211, L"Left bottom"}, {35212, L"Centred"}, {35213, L"Co-sited"}, {35214, L"Flash fired"},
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
    {35307, L"Long"}, {35308, L"Rational"}, {35309, L"Signed byte"}, {35310, L"Undefined"}, {35407, L"Infinity"},
    {35495, L"Inches"}, {35496, L"Centimetres"}, {37812, L"Adobe RGB"},
    // Maker notes.
    {35314, L"ISO 50"}, {35315, L"ISO 100"}, {35316, L"ISO 200"}, {35317, L"ISO 400"}, {35318, L"0 EV"},
    {35319, L"+1/3 EV"}, {35320, L"-1/3 EV"}, {35321, L"+1/2 EV"}, {35322, L"-1/2 EV"}, {35323, L"+2/3 EV"},
    {35324, L"-2/3 EV"}, {35325, L"+1 EV"}, {35326, L"-1 EV"}, {35327, L"+1 1/3 EV"}, {35328, L"-1 1/3 EV"},
    {35329, L"+1 1/2 EV"}, {35330, L"-1 1/2 EV"}, {35331, L"+1 2/3 EV"}, {35332, L"-1 2/3 EV"}, {35333, L"+2 EV"},
    {35334, L"-2 EV"}, {35336, L"Lens adapter"}, {35337, L"Automatic depth of field"}, {35338, L"AF focus position"},
    {35339, L"AF point"}, {35340, L"AI Focus AF"}, {35341, L"AI Servo AF"}, {35343, L"Auto"},
    {35344, L"Auto with red-eye reduction"}, {35349, L"Automatic"}, {35350, L"Aperture priority"},
    {35351, L"Black and white"}, {35353, L"Bottom"}, {35357, L"Camera serial number"}, {35359, L"Centre"},
    {35360, L"Centre-weighted"}, {35361, L"Cloudy"}, {35363, L"Colour mode"}, {35364, L"Continuous"},
    {35365, L"Drive mode"}, {35366, L"Contrast"}, {35369, L"Custom"}, {35370, L"Daylight"}, {35372, L"Digital zoom"},
    {35374, L"Easy shooting"}, {35375, L"Easy shooting mode"}, {35377, L"Evaluative"}, {35378, L"Exposure mode"},
    {35379, L"External flash"}, {35376, L"Economy"}, {35381, L"Fast shutter"}, {35382, L"Fine"},
    {35383, L"Firmware version"}, {35385, L"Flash"}, {35386, L"Flash compensation"}, {35388, L"Flash mode"},
    {35389, L"Not fired"}, {35390, L"Flash setting"}, {35393, L"Fluorescent"}, {35395, L"Focus mode"},
    {35398, L"Full auto"}, {35399, L"Hard"}, {35400, L"High"}, {35401, L"Image adjustment"}, {35402, L"Image number"},
    {35403, L"Image sharpening"}, {35404, L"Image size"}, {35405, L"Image type"}, {35408, L"ISO speed"},
    {35409, L"ISO selection"}, {35410, L"ISO setting"}, {35416, L"Landscape"}, {35417, L"Large"}, {35418, L"Left"},
    {35419, L"Low"}, {35420, L"Macro"}, {35421, L"Macro mode"}, {35422, L"Manual"}, {35425, L"Manual focus distance"},
    {35426, L"Medium"}, {35427, L"Metering mode"}, {35428, L"Manual focus"}, {35430, L"Night scene"},
    {35433, L"None (manual focus)"}, {35434, L"Normal"}, {35436, L"Off"}, {35437, L"On"},
    {35438, L"On with red-eye reduction"}, {35439, L"One-shot AF"}, {35442, L"Owner name"}, {35443, L"Pan focus"},
    {35445, L"Partial"}, {35449, L"Portrait"}, {35451, L"Program"}, {35453, L"Quality"},
    {35455, L"Red-eye reduction"}, {35456, L"Right"}, {35457, L"Saturation"}, {35458, L"Self-timer"},
    {35459, L"Sepia"}, {35460, L"Shade"}, {35461, L"Sharpness"}, {35463, L"Single"}, {35465, L"Slow shutter"},
    {35467, L"Slow synchro"}, {35468, L"Small"}, {35469, L"Soft"}, {35473, L"Sports"}, {35476, L"Sunny"},
    {35482, L"Top"}, {35483, L"Tungsten"}, {35484, L"Shutter priority"}, {35485, L"Other"}, {35490, L"White balance"},
    {35505, L"Fired"}, {35506, L"Date"}, {35507, L"Time"}, {35529, L"RAW"}, {35530, L"Super fine"},
    {35534, L"Multi-segment"}, {35561, L"Flash type"}, {35562, L"Flash bracket compensation"},
    {35563, L"Noise reduction"}, {35564, L"Image optimisation"}, {35565, L"White balance mode"},
    {35566, L"Daylight fluorescent"}, {35567, L"Day white fluorescent"}, {35568, L"White fluorescent"},
    {35569, L"Underwater"}, {35710, L"Colour space"}, {35711, L"Lens"}, {37813, L"sRGB (mode I)"},
    {37814, L"sRGB (mode III)"}, {37815, L"Black and white"}, {37816, L"PC set 1"}, {37817, L"PC set 2"},
    {37818, L"PC set 3"}, {35471, L"Special mode"}, {35415, L"JPEG quality"}, {35373, L"Digital zoom ratio"},
    {35470, L"Software"}, {35446, L"Picture information"}, {35380, L"Fast"}, {35444, L"Panorama"},
    {35474, L"Standard quality"}, {35477, L"Super high quality"}, {35358, L"CCD sensitivity"}, {35394, L"Focus"},
    {35384, L"Converter"}, {35486, L"VGA basic"}, {35488, L"VGA normal"}, {35487, L"VGA fine"},
    {35478, L"SXGA basic"}, {35480, L"SXGA normal"}, {35479, L"SXGA fine"}, {35362, L"Colour"},
    {35429, L"Monochrome"}, {35356, L"Brighter"}, {35355, L"Darker"}, {35368, L"More contrast"},
    {35367, L"Less contrast"}, {35414, L"ISO 80"}, {35412, L"ISO 160"}, {35413, L"ISO 320"}, {35411, L"ISO 100"},
    {35450, L"Preset"}, {35406, L"Incandescent"}, {35392, L"Fluorescent light"}, {35472, L"Speedlight"},
    {35492, L"None"}, {35493, L"Fisheye converter"}, {35481, L"Tone"}, {35391, L"Flash strength"},
    {35466, L"Slow synchro mode"}, {35447, L"Picture mode"}, {35354, L"Auto bracketing"}, {35352, L"Blur warning"},
    {35396, L"Focus warning"}, {35346, L"Exposure warning"}, {35371, L"Daylight fluorescent"},
    {35494, L"Warm white fluorescent"}, {35491, L"Cool white fluorescent"}, {35347, L"Auto focus"},
    {35424, L"Manual focus"}, {35448, L"Portrait scene"}, {35452, L"Program AE"}, {35342, L"Aperture priority AE"},
    {35462, L"Shutter priority AE"}, {35423, L"Manual exposure"}, {35432, L"No blur"}, {35348, L"Good focus"},
    {35440, L"Out of focus"}, {35345, L"Good exposure"}, {35441, L"Over-exposed"}, {35454, L"Recording mode"},
    {35397, L"Focusing mode"}, {35387, L"Flash intensity"}, {35435, L"Object distance"},
    {35464, L"Single shutter"}, {35431, L"Night"}, {35489, L"Weak"}, {35475, L"Strong"}, {35311, L"+1.0"},
    {35312, L"+2.0"}, {35313, L"+3.0"}, {37819, L"Daylight fluorescent"}, {37820, L"Custom 2"}};

}  // namespace

// Fills the module's string table in two passes, one for each table. The first id of kTexts,
// 35115, lies above the last id of kTagNames, 35090, and no row of kTexts goes below it, so the
// passes never write the same id and could run in either order. Ids 35091 to 35114 get no text
// here. Translations replace these texts, so a call made after a translation was loaded would
// write English to the same ids again.
void AddMetadataStrings(ResourceModule& module) {
    // The cast narrows the size_t sum to the id type; the largest sum is 35001 + 89 = 35090, far
    // inside the range of UINT. Position 7, L"Orientation", gets 35008. The start 35001 has to
    // match whatever turns a tag's table row into an id, because nothing in the list itself
    // carries the number.
    for (size_t i = 0; i < std::size(kTagNames); ++i) module.SetString(UINT(35001 + i), kTagNames[i]);
    // The row's own id decides where the text goes, not its place, so the unsorted maker note part
    // works as it stands: 35379, 35376 and 35381 follow each other there. New rows may be put next
    // to related ones without renumbering anything.
    for (const Text& t : kTexts) module.SetString(t.id, t.text);
}
