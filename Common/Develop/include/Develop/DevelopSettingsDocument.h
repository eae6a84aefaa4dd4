// Develop settings as text: the "Develop" command-list document that the catalog, the clipboard,
// presets, the registry defaults, batch RAW processing and image loading and saving carry; the
// group selection that says which parts of the settings a document holds or a copy takes; the
// reader of the older id set; the copy of chosen groups between two records.
//
// Every number is written in the C locale, and write(read(write(R))) gives write(R) byte for
// byte for every record and selection, because catalogs compare and de-duplicate stored texts.
// Nothing here keeps state: any thread may call any of it with records of its own.
#pragma once

#include "Develop/CommandListDocument.h"
#include "Foundation/DevelopSettingsText.h"  // DevelopCropPoint
#include "ImageLib/DevelopParams.h"

#include <array>
#include <cstdint>
#include <string>

// The groups of develop settings, in the order of the selection's flags.
enum DevelopGroup : int {
    kDevelopGroupExposure,
    kDevelopGroupHighlightRecovery,
    kDevelopGroupContrast,
    kDevelopGroupFillLight,
    kDevelopGroupSaturation,
    kDevelopGroupWhiteBalance,
    kDevelopGroupColorProfile,
    kDevelopGroupToneCurves,
    kDevelopGroupCameraCurves,
    kDevelopGroupLighting,
    kDevelopGroupSharpening,
    kDevelopGroupNoiseReduction,
    kDevelopGroupChromaticAberration,
    kDevelopGroupLensDistortion,
    kDevelopGroupRotation,
    kDevelopGroupPerspective,
    kDevelopGroupCrop,
    kDevelopGroupAdvancedHSL,
};

// The groups chosen for copying, pasting or writing develop settings: four, then five, then
// nine flags.
struct DevelopGroupSelection {
    static constexpr int kGroups = 18;
    std::array<bool, kGroups> chosen;
    DevelopGroupSelection() { chosen.fill(true); }  // a fresh selection chooses every group
    void SetAll(bool value) { chosen.fill(value); }
    bool Any() const;
    bool operator==(const DevelopGroupSelection&) const = default;
};
// Bits 0-3 the first four groups, 6-10 the next five, 12-20 the last nine; 4, 5 and 11 stay 0.
uint32_t PackDevelopGroups(const DevelopGroupSelection& groups);
// The other bits of `value` are ignored.
DevelopGroupSelection UnpackDevelopGroups(uint32_t value);

// The chosen groups of `params` as a "Develop" document. Always true.
bool WriteDevelopSettingsXml(const CDevelopParams& params, const DevelopGroupSelection& groups, std::wstring& text);
bool WriteDevelopSettingsXmlAll(const CDevelopParams& params, std::wstring& text);

// False, the record and the selection unchanged, when the text is not well-formed (an empty text
// is not a document either). Otherwise the fields the document holds are set and `groups` tells
// which groups it held; a document in the older form is converted (and `groups` left as passed).
bool ReadDevelopSettingsXml(const wchar_t* text, CDevelopParams& params, DevelopGroupSelection& groups);
// False, the record unchanged, also when the text holds none of the settings: no command element
// or none of its parameters (ids and types as written) readable.
bool ReadDevelopSettingsXmlAll(const wchar_t* text, CDevelopParams& params);
// The older id set of a parsed document, over a reset record. False, the record unchanged, when
// the document has no int "ExposureCompensationAmount".
bool ReadOlderDevelopSettingsXml(CDevelopParams& params, CEITCCXMLParser& parser);

// The nodes "<name>X<i>" and "<name>Y<i>" (i below `count`) of an older curve, in pixels of a
// width x height curve control, as 0 .. 1 with y upwards; a missing node keeps its value.
void ReadOlderCurveNodes(CEITCCXMLParser& doc, const wchar_t* name, int count, double width, double height, double* x,
                         double* y);

// The chosen groups of `from` into `to`; with any of the five exposure groups chosen, the exposure
// flag of `to` becomes the OR of both.
void CopyDevelopGroups(const CDevelopParams& from, CDevelopParams& to, const DevelopGroupSelection& groups);

// The older crop quadrilateral (corners in order round it, fractions of the image, y from the bottom) as a straighten angle in degrees and
// a crop rectangle (fractions, top and bottom from the top edge). A quadrilateral with an edge
// upright at the first corner, or one whose aspect cannot be derived (a degenerate one), is taken
// as upright: angle 0 and its bounding box.
void ConvertCornerCrop(const DevelopCropPoint corners[4], double& angle, DevelopCropPoint& leftTop,
                       DevelopCropPoint& rightBottom);
// The extents of a width x height rectangle turned by `angle` degrees, in place.
void RotatedExtents(double& height, double& width, double angle);
