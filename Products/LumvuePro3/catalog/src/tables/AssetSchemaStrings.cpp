// The English display texts of the asset schema: field names, and the item texts of the
// built-in lookup lists. The field names are unique (the definitions' display-name tag
// refuses a second one), whatever their case.
#include <cstdio>
#include <string>

#include "Catalog/tables/CatalogStrings.h"
#include "Foundation/ResourceModule.h"

namespace {

struct Text {
    unsigned id;
    const wchar_t* text;
};

const Text kFieldNames[] = {
    {22514, L"Image Description"}, {22515, L"Camera Make"}, {22516, L"Camera Model"}, {22517, L"Orientation"},
    {22518, L"X Resolution"}, {22519, L"Y Resolution"}, {22520, L"Resolution Unit"}, {22521, L"Software"},
    {22522, L"Date Time"}, {22523, L"Artist"}, {22524, L"White Point"}, {22525, L"Primary Chromaticities"},
    {22526, L"YCbCr Coefficients"}, {22527, L"YCbCr Positioning"}, {22528, L"Reference Black White"},
    {22529, L"Copyright"}, {22530, L"Exposure Time"}, {22531, L"F Number"}, {22532, L"Exposure Program"},
    {22533, L"Spectral Sensitivity"}, {22534, L"ISO Speed"}, {22535, L"OECF"}, {22536, L"Exif Version"},
    {22538, L"Date Digitized"}, {22539, L"Components Configuration"}, {22540, L"Compressed Bits Per Pixel"},
    {22541, L"Shutter Speed"}, {22542, L"Aperture"}, {22543, L"Brightness"}, {22544, L"Exposure Bias"},
    {22545, L"Max Aperture"}, {22546, L"Subject Distance"}, {22547, L"Metering Mode"}, {22548, L"Light Source"},
    {22549, L"Flash"}, {22550, L"Focal Length"}, {22551, L"Maker Note"}, {22552, L"User Comment"},
    {22553, L"Sub-second Time"}, {22554, L"Sub-second Time Original"}, {22555, L"Sub-second Time Digitized"},
    {22556, L"Flashpix Version"}, {22557, L"Color Space"}, {22558, L"Pixel X Dimension"},
    {22559, L"Pixel Y Dimension"}, {22560, L"Related Sound File"}, {22561, L"Interoperability Offset"},
    {22562, L"Flash Energy"}, {22563, L"Spatial Frequency Response"}, {22564, L"Focal Plane X Resolution"},
    {22565, L"Focal Plane Y Resolution"}, {22566, L"Focal Plane Resolution Unit"}, {22567, L"Subject Location"},
    {22568, L"Exposure Index"}, {22569, L"Sensing Method"}, {22570, L"File Source"}, {22571, L"Scene Type"},
    {22572, L"CFA Pattern"}, {22573, L"Image Unique ID"}, {22574, L"Custom Rendered"}, {22575, L"Exposure Mode"},
    {22576, L"White Balance"}, {22577, L"Digital Zoom Ratio"}, {22578, L"Focal Length In 35mm Film"},
    {22579, L"Scene Capture Type"}, {22580, L"Gain Control"}, {22581, L"Contrast"}, {22582, L"Saturation"},
    {22583, L"Sharpness"}, {22584, L"Device Setting Description"}, {22585, L"Subject Distance Range"},
    {22586, L"Related Image Format"}, {22587, L"GPS Version"}, {22588, L"GPS Latitude Ref"},
    {22589, L"GPS Latitude"}, {22590, L"GPS Longitude Ref"}, {22591, L"GPS Longitude"},
    {22592, L"GPS Altitude Ref"}, {22593, L"GPS Altitude"}, {22594, L"GPS Time Stamp"}, {22595, L"GPS Satellites"},
    {22596, L"GPS Status"}, {22597, L"GPS Measure Mode"}, {22598, L"GPS DOP"}, {22599, L"GPS Speed Ref"},
    {22600, L"GPS Speed"}, {22601, L"GPS Track Ref"}, {22602, L"GPS Track"}, {22603, L"GPS Image Direction Ref"},
    {22604, L"GPS Image Direction"}, {22605, L"GPS Map Datum"}, {22606, L"GPS Destination Latitude Ref"},
    {22607, L"GPS Destination Latitude"}, {22608, L"GPS Destination Longitude Ref"},
    {22609, L"GPS Destination Longitude"}, {22610, L"GPS Destination Bearing Ref"},
    {22611, L"GPS Destination Bearing"}, {22612, L"GPS Destination Distance Ref"},
    {22613, L"GPS Destination Distance"}, {22614, L"GPS Processing Method"}, {22615, L"GPS Area Information"},
    {22616, L"GPS Date Stamp"}, {22617, L"GPS Differential"}, {22628, L"Folder"}, {22629, L"File Type"},
    {22630, L"CRC"}, {22631, L"Sort Order"}, {22636, L"File Size"}, {22637, L"Height"}, {22638, L"Width"},
    {22639, L"Bits Per Pixel"}, {22640, L"Pages"}, {22641, L"Read Only"}, {22642, L"Hidden"}, {22643, L"Caption"},
    {22644, L"Notes"}, {22645, L"Author"}, {22646, L"Rating"}, {22647, L"Date Modified"}, {22648, L"Catalog Date"},
    {22649, L"Date Taken"}, {22650, L"Date Created"}, {22651, L"Date Accessed"}, {22652, L"File Attributes"},
    {22653, L"Has Audio"}, {22654, L"Keywords"}, {22655, L"Image Type"}, {22656, L"Media Type"},
    {22657, L"File Format"}, {22658, L"File Compression"}, {22659, L"Byte Order"}, {22660, L"Has Color Profile"},
    {22661, L"Thumbnail Format"}, {22662, L"Duration"}, {22663, L"Video Codec"}, {22664, L"Audio Codec"},
    {22665, L"Title"}, {22666, L"Performer"}, {22667, L"Album"}, {22668, L"Genre"}, {22669, L"Composer"},
    {22670, L"Media Comment"}, {22671, L"Encoder"}, {22672, L"Frame Rate"}, {22673, L"Video Bit Rate"},
    {22674, L"Media Copyright"}, {22675, L"Audio Bit Rate"}, {22676, L"Sample Rate"}, {22677, L"Channels"},
    {22678, L"Bits Per Sample"}, {22679, L"Frame Width"}, {22680, L"Frame Height"}, {22681, L"Frame Count"},
    {22682, L"Track Number"}, {22683, L"Year"}, {22684, L"Video Streams"}, {22747, L"Last Scan"},
    {22750, L"Exif Scanned"}, {22753, L"Record Created"}, {22763, L"Object Name"}, {22764, L"Edit Status"},
    {22765, L"Urgency"}, {22766, L"Category"}, {22767, L"Supplemental Categories"}, {22768, L"Fixture Identifier"},
    {22769, L"IPTC Keywords"}, {22770, L"IPTC Date Created"}, {22771, L"Special Instructions"},
    {22772, L"Release Date"}, {22773, L"Reference Service"}, {22774, L"Object Cycle"}, {22775, L"By-line"},
    {22776, L"By-line Title"}, {22777, L"City"}, {22778, L"Sub-location"}, {22779, L"Province or State"},
    {22780, L"Country Code"}, {22781, L"Country Name"}, {22782, L"Original Transmission Reference"},
    {22783, L"Headline"}, {22784, L"Credit"}, {22785, L"Source"}, {22786, L"Copyright Notice"},
    {22787, L"Writer or Editor"}, {22788, L"Caption or Abstract"}, {22958, L"RAW Settings"},
    {22959, L"RAW Settings Date"}, {22960, L"RAW Settings Used"}, {24015, L"Tagged"}, {24039, L"Thumbnail Rotated"},
    {24040, L"Reserved Flag 1"}, {24041, L"Reserved Flag 2"}, {24042, L"Reserved Flag 3"},
    {24043, L"Reserved Note"}, {24044, L"Reserved Number 1"}, {24045, L"Reserved Number 2"},
    {24046, L"Reserved Number 3"}, {24047, L"Edited"}, {24048, L"Developed"}, {24075, L"Nikon Color Space"},
    {24076, L"Nikon Lens Type"}, {24090, L"Offline Edit"}, {24091, L"Catalog Scanned"}, {24092, L"Online"},
};

// Maker-note fields are numbered within their maker: "Canon Note 1"...
struct MakerRange {
    unsigned first, last;
    const wchar_t* maker;
    unsigned startNumber;
};
const MakerRange kMakerNotes[] = {
    {22685, 22705, L"Canon", 1},   {22706, 22717, L"Casio", 1},    {22718, 22723, L"Olympus", 1},
    {22724, 22731, L"Nikon", 1},   {22754, 22761, L"Nikon", 9},    {24008, 24014, L"Nikon", 17},
    {22732, 22746, L"Fuji", 1},    {22961, 22999, L"Minolta", 1},  {24000, 24007, L"Minolta", 40},
    {24022, 24038, L"Pentax", 1},  {24049, 24074, L"Epson", 1},
};

const Text kItemTexts[] = {
    // Orientation
    {22789, L"Top left"}, {22790, L"Top right"}, {22791, L"Bottom right"}, {22792, L"Bottom left"},
    {22793, L"Left top"}, {22794, L"Right top"}, {22795, L"Right bottom"}, {22796, L"Left bottom"},
    // Resolution unit, YCbCr positioning
    {22797, L"Inches"}, {22798, L"Centimeters"}, {22799, L"Centered"}, {22800, L"Co-sited"},
    // Exposure program
    {22801, L"Not defined"}, {22802, L"Manual"}, {22803, L"Normal program"}, {22804, L"Aperture priority"},
    {22805, L"Shutter priority"}, {22806, L"Creative program"}, {22807, L"Action program"},
    {22808, L"Portrait mode"}, {22809, L"Landscape mode"},
    // Light source
    {22810, L"Unknown"}, {22811, L"Daylight"}, {22812, L"Fluorescent"}, {22813, L"Tungsten"}, {22814, L"Flash"},
    {22815, L"Fine weather"}, {22816, L"Cloudy weather"}, {22817, L"Shade"}, {22818, L"Daylight fluorescent"},
    {22819, L"Day white fluorescent"}, {22820, L"Cool white fluorescent"}, {22821, L"White fluorescent"},
    {22822, L"Standard light A"}, {22823, L"Standard light B"}, {22824, L"Standard light C"}, {22825, L"D55"},
    {22826, L"D65"}, {22827, L"D75"}, {22828, L"D50"}, {22829, L"ISO studio tungsten"}, {22830, L"Other"},
    // Flash
    {22831, L"Flash did not fire"}, {22832, L"Flash fired"}, {22833, L"Strobe return light not detected"},
    {22834, L"Strobe return light detected"}, {22835, L"Fired, compulsory, return not detected"},
    {22836, L"Fired, compulsory, return detected"}, {22837, L"Did not fire, compulsory"},
    {22838, L"Did not fire, auto"}, {22839, L"Fired, auto"}, {22840, L"Fired, auto, return not detected"},
    {22841, L"Fired, auto, return detected"}, {22842, L"No flash function"}, {22843, L"Fired, red-eye reduction"},
    {22844, L"Fired, red-eye, return not detected"}, {22845, L"Fired, red-eye, return detected"},
    {22846, L"Fired, compulsory, red-eye"}, {22847, L"Fired, compulsory, red-eye, return not detected"},
    {22848, L"Fired, compulsory, red-eye, return detected"}, {22849, L"Fired, auto, red-eye"},
    {22850, L"Fired, auto, red-eye, return not detected"}, {22851, L"Fired, auto, red-eye, return detected"},
    // Color space, focal plane unit, sensing method
    {22852, L"sRGB"}, {24089, L"Adobe RGB"}, {22853, L"Uncalibrated"}, {22854, L"Inches"},
    {22855, L"Not defined"}, {22856, L"One-chip color area sensor"}, {22857, L"Two-chip color area sensor"},
    {22858, L"Three-chip color area sensor"}, {22859, L"Color sequential area sensor"},
    {22860, L"Trilinear sensor"}, {22861, L"Color sequential linear sensor"},
    // File source, scene type, custom rendered, exposure mode, white balance
    {22862, L"Digital still camera"}, {22863, L"Directly photographed"}, {22864, L"Normal process"},
    {22865, L"Custom process"}, {22866, L"Auto exposure"}, {22867, L"Manual exposure"}, {22868, L"Auto bracket"},
    {22869, L"Auto white balance"}, {22870, L"Manual white balance"},
    // Scene capture type, gain control, contrast, saturation, sharpness
    {22871, L"Standard"}, {22872, L"Landscape"}, {22873, L"Portrait"}, {22874, L"Night scene"}, {22875, L"None"},
    {22876, L"Low gain up"}, {22877, L"High gain up"}, {22878, L"Low gain down"}, {22879, L"High gain down"},
    {22880, L"Normal"}, {22881, L"Soft"}, {22882, L"Hard"}, {22883, L"Normal"}, {22884, L"Low saturation"},
    {22885, L"High saturation"}, {22886, L"Normal"}, {22887, L"Soft"}, {22888, L"Hard"},
    // Subject distance range
    {22889, L"Unknown"}, {22890, L"Macro"}, {22891, L"Close view"}, {22892, L"Distant view"},
    // GPS references
    {22893, L"North"}, {22894, L"South"}, {22895, L"East"}, {22896, L"West"}, {22897, L"Above sea level"},
    {22898, L"Below sea level"}, {22899, L"Measurement in progress"}, {22900, L"Measurement interoperability"},
    {22901, L"Two-dimensional"}, {22902, L"Three-dimensional"}, {22903, L"Kilometers per hour"},
    {22904, L"Miles per hour"}, {22905, L"Knots"}, {22906, L"True direction"}, {22907, L"Magnetic direction"},
    {22908, L"True direction"}, {22909, L"Magnetic direction"}, {22910, L"North"}, {22911, L"South"},
    {22912, L"East"}, {22913, L"West"}, {22914, L"True direction"}, {22915, L"Magnetic direction"},
    {22916, L"Kilometers"}, {22917, L"Miles"}, {22918, L"Knots"},
    // Metering mode
    {22919, L"Unknown"}, {22920, L"Average"}, {22921, L"Center weighted average"}, {22922, L"Spot"},
    {22923, L"Multi-spot"}, {22924, L"Pattern"}, {22925, L"Partial"}, {22926, L"Other"},
    // IPTC urgency
    {22928, L"1 (most urgent)"}, {22929, L"2"}, {22930, L"3"}, {22931, L"4"}, {22932, L"5 (normal)"},
    {22933, L"6"}, {22934, L"7"}, {22935, L"8 (least urgent)"},
    // IPTC category
    {22936, L"Arts, culture and entertainment"}, {22937, L"Crime, law and justice"},
    {22938, L"Disasters and accidents"}, {22939, L"Economy, business and finance"}, {22940, L"Education"},
    {22941, L"Environmental issues"}, {22942, L"Health"}, {22943, L"Human interest"}, {22944, L"Labour"},
    {22945, L"Lifestyle and leisure"}, {22946, L"Politics"}, {22947, L"Religion and belief"},
    {22948, L"Science and technology"}, {22949, L"Social issues"}, {22950, L"Sport"},
    {22951, L"War, conflict and unrest"}, {22952, L"Weather"},
    // IPTC object cycle
    {22953, L"Morning"}, {22954, L"Evening"}, {22955, L"Both"},
};

}  // namespace

void AddAssetSchemaStrings(ResourceModule& module) {
    for (const Text& t : kFieldNames) module.SetString(t.id, t.text);
    for (const MakerRange& r : kMakerNotes)
        for (unsigned id = r.first; id <= r.last; ++id) {
            wchar_t text[48];
            swprintf(text, 48, L"%ls Note %u", r.maker, r.startNumber + (id - r.first));
            module.SetString(id, text);
        }
    for (const Text& t : kItemTexts) module.SetString(t.id, t.text);
}
