// One row per setting that a profile stores, each changing that one setting of a fresh set away
// from its default to a value the reader takes back.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "BatchProfileSet/BatchProfile.h"
#include "CodecPlugIns.h"
#include "Foundation/ResourceModule.h"

namespace profiletest {

// Builds the table of single-setting edits that the profile manager test saves, loads and saves
// again. Each row pairs a label with a function that edits the set it is given; the test runs it
// once on a fresh set and once on a set that gathers all the edits. Row order therefore matters: a
// later row sees what earlier rows left, and the encoder settings row reads the format that the
// PNG row has chosen. ChangedBlock makes the bytes for that row, and the test calls it again to
// know what to expect, so equal formats must give equal blocks.
struct SettingRow {
    // The label appears in the trace of a failed check and has no effect on the edit. It is a bare
    // pointer that the row does not own, so it has to outlive the row; the rows below use string
    // literals, which last as long as the program.
    const char* what;
    // Edits the set in place and returns nothing. Values that depend on the set are worked out
    // when the function is called, not when the table is built. A second call on the same set can
    // therefore undo the first: a row that negates a flag or applies an XOR brings the old value
    // back, so a row is meant to be applied once per set.
    std::function<void(CBatchProfile&)> change;
};

// The format's default encoder settings block with its last byte changed, so that the reader
// keeps it (its size is the encoder's) and it is not the default.
inline std::vector<uint8_t> ChangedBlock(uint32_t format) {
    // The format decides which encoder is asked, and so both the size and the content of the
    // block. Nothing here releases the encoder, and the function uses the pointer only until it
    // returns.
    IE_PlugIn* encoder = CodecPlugIns().FindEncoderByFormat(format);
    // Starts at zero so that a call which reports success without setting a size still falls under
    // the minimum tested next, and the function returns an empty block.
    uint32_t size = 0;
    // The first of two calls: with a null buffer it asks for the size only, and 0 means success.
    // The order of the tests matters, because a null encoder must be caught before it is used, and
    // the size means something only after the call. A format without an encoder, a failed call and
    // a size of 0 to 7 all end in an empty vector. The minimum also guarantees that the block has
    // a last byte to change further down.
    if (!encoder || encoder->GetDefaultEncodeParams(format, &size, nullptr) != 0 || size < 8) return {};
    // The buffer gets exactly the reported number of bytes, all zero until the encoder fills them.
    // A report of 40, for example, gives a block of 40 bytes, and the vector keeps that length
    // whatever the next call stores in size.
    std::vector<uint8_t> block(size);
    // The second call passes the same size variable with a real buffer, and the encoder writes its
    // defaults into it. If this fails, the zeroed buffer is dropped and the caller gets an empty
    // vector, so a block that was never filled cannot pass for encoder settings.
    if (encoder->GetDefaultEncodeParams(format, &size, block.data()) != 0) return {};
    // An XOR with a value other than zero changes the byte whatever it held: 0x00 becomes 0x5A and
    // 0xFF becomes 0xA5. Assigning a fixed value would change nothing for an encoder whose block
    // already ends in that value. The length stays as it was, and since the mask is constant, a
    // repeated call for the same format gives the same block as long as the encoder reports the
    // same defaults.
    block.back() ^= 0x5A;
    // From here the block holds at least 8 bytes and differs from the defaults in its last one.
    // Callers have to tell this from the empty result of the early returns, as the profile manager
    // test does before it compares the block with what the set holds.
    return block;
}

// The call is used twice: as text for the label and as code after "p." in the lambda.
// PROFILE_ROW(GetCrop().SetCustomWidth(3)) gives the label "GetCrop().SetCustomWidth(3)" and runs
// p.GetCrop().SetCustomWidth(3). The parameter name p is part of the contract, because many
// arguments read the present value through it. Commas must stay inside the call's parentheses, as
// in the curve points, or the preprocessor would see a second macro argument. The lambda captures
// nothing, so a row cannot refer to local variables of the function that builds the table.
#define PROFILE_ROW(call) \
    SettingRow { #call, [](CBatchProfile& p) { p.call; } }

// Each call returns a new vector and touches no profile; work such as loading the pixel format
// name or asking the encoder for its block waits until a row is run. The program's resources
// therefore have to be in place before the rows run. A setting added to the profile needs a row
// here, since a missing one makes no test fail by itself.
inline std::vector<SettingRow> EverySettingRows() {
    using R = CBatchProResize;
    // Three kinds of value occur. Literals rely on the default being different. Sums, negations
    // and conditional choices start from the present value, so a changed default does not turn the
    // row into a no-op: a fit of kFitWidth becomes kFitHeight, and anything else becomes
    // kFitWidth. XOR masks do the same for colours and keep a byte within 0 to 255, as 255 ^ 0x11
    // is 238. Neighbouring settings mostly get different numbers, so that two swapped attributes
    // show up. The manager test expects some values literally, among them the start number -40 and
    // metadata 5, so change them in both places.
    return {
        // Rotate
        PROFILE_ROW(GetRotate().SetEnabled(1)),
        PROFILE_ROW(GetRotate().SetBackgroundRed(10)),
        PROFILE_ROW(GetRotate().SetBackgroundGreen(20)),
        PROFILE_ROW(GetRotate().SetBackgroundBlue(30)),
        PROFILE_ROW(GetRotate().SetAngle(12.5)),
        PROFILE_ROW(GetRotate().SetOption(CBatchProRotate::kCustomAngle)),
        PROFILE_ROW(GetRotate().SetAutomaticCropping(!p.GetRotate().GetAutomaticCropping())),
        // Crop
        PROFILE_ROW(GetCrop().SetEnabled(1)),
        PROFILE_ROW(GetCrop().SetProportionId(5)),
        PROFILE_ROW(GetCrop().SetOrientation(CBatchCrop::kPortrait)),
        PROFILE_ROW(GetCrop().SetCustomWidth(3)),
        PROFILE_ROW(GetCrop().SetCustomHeight(2)),
        // Resize
        PROFILE_ROW(GetResize().SetEnabled(1)),
        PROFILE_ROW(GetResize().SetType(p.GetResize().GetType() == R::kPercent ? R::kPixelDimensions : R::kPercent)),
        PROFILE_ROW(GetResize().SetMegapixels(2.25)),
        PROFILE_ROW(GetResize().SetPixelWidth(801)),
        PROFILE_ROW(GetResize().SetPixelHeight(601)),
        PROFILE_ROW(GetResize().SetPercentWidth(33.5)),
        PROFILE_ROW(GetResize().SetPercentHeight(44.125)),
        PROFILE_ROW(GetResize().SetPrintWidth(4.5)),
        PROFILE_ROW(GetResize().SetPrintHeight(6.75)),
        PROFILE_ROW(GetResize().SetPrintResolution(241)),
        PROFILE_ROW(GetResize().SetPrintUnit(p.GetResize().GetPrintUnit() == R::kMillimetres ? R::kInches : R::kMillimetres)),
        PROFILE_ROW(GetResize().SetFit(p.GetResize().GetFit() == R::kFitWidth ? R::kFitHeight : R::kFitWidth)),
        PROFILE_ROW(GetResize().SetReduceEnlarge(p.GetResize().GetReduceEnlarge() == R::kEnlargeOnly ? R::kReduceOnly : R::kEnlargeOnly)),
        PROFILE_ROW(GetResize().SetAspectHandling(p.GetResize().GetAspectHandling() == R::kAddBars ? R::kStretch : R::kAddBars)),
        PROFILE_ROW(GetResize().SetResampling(p.GetResize().GetResampling() == R::kLanczos ? R::kBell : R::kLanczos)),
        PROFILE_ROW(GetResize().SetBarRed(p.GetResize().GetBarRed() + 1)),
        PROFILE_ROW(GetResize().SetBarGreen(p.GetResize().GetBarGreen() + 2)),
        PROFILE_ROW(GetResize().SetBarBlue(p.GetResize().GetBarBlue() + 3)),
        // Vignette
        PROFILE_ROW(GetVignette().SetEnabled(1)),
        PROFILE_ROW(GetVignette().SetHorizontal(p.GetVignette().GetHorizontal() + 11)),
        PROFILE_ROW(GetVignette().SetVertical(p.GetVignette().GetVertical() + 12)),
        PROFILE_ROW(GetVignette().SetClear(p.GetVignette().GetClear() + 13)),
        PROFILE_ROW(GetVignette().SetTransition(p.GetVignette().GetTransition() + 14)),
        PROFILE_ROW(GetVignette().SetRound(!p.GetVignette().GetRound())),
        PROFILE_ROW(GetVignette().SetOperation(CBatchVignette::kRipple)),
        PROFILE_ROW(GetVignette().SetFilterRed(p.GetVignette().GetFilterRed() + 1)),
        PROFILE_ROW(GetVignette().SetFilterGreen(p.GetVignette().GetFilterGreen() + 2)),
        PROFILE_ROW(GetVignette().SetFilterBlue(p.GetVignette().GetFilterBlue() + 3)),
        PROFILE_ROW(GetVignette().SetShowOutline(!p.GetVignette().GetShowOutline())),
        PROFILE_ROW(GetVignette().SetSetting(p.GetVignette().GetSetting() + 5)),
        // Text overlay
        PROFILE_ROW(GetTextOverlay().SetEnabled(1)),
        PROFILE_ROW(GetTextOverlay().SetCurrentTab(3)),
        PROFILE_ROW(GetTextOverlay().GetText().SetText(L"Tom & \"Jerry\" <caf\u00e9>\r\nline two\tend = 50%")),
        PROFILE_ROW(GetTextOverlay().GetText().SetMarginLeft(7)),
        PROFILE_ROW(GetTextOverlay().GetText().SetMarginRight(8)),
        PROFILE_ROW(GetTextOverlay().GetText().SetMarginTop(9)),
        PROFILE_ROW(GetTextOverlay().GetText().SetMarginBottom(10)),
        PROFILE_ROW(GetTextOverlay().GetText().SetAngle(-33.25)),
        PROFILE_ROW(GetTextOverlay().GetText().SetLeftOffsetType(7)),
        PROFILE_ROW(GetTextOverlay().GetText().SetRightOffsetType(8)),
        PROFILE_ROW(GetTextOverlay().GetText().SetTopOffsetType(2)),
        PROFILE_ROW(GetTextOverlay().GetText().SetBottomOffsetType(3)),
        PROFILE_ROW(GetTextOverlay().GetText().SetLeftOffset(21)),
        PROFILE_ROW(GetTextOverlay().GetText().SetRightOffset(22)),
        PROFILE_ROW(GetTextOverlay().GetText().SetTopOffset(23)),
        PROFILE_ROW(GetTextOverlay().GetText().SetBottomOffset(24)),
        PROFILE_ROW(GetTextOverlay().GetText().SetBorder(!p.GetTextOverlay().GetText().GetBorder())),
        PROFILE_ROW(GetTextOverlay().GetText().SetBorderThickness(p.GetTextOverlay().GetText().GetBorderThickness() + 3)),
        PROFILE_ROW(GetTextOverlay().GetText().SetBorderOpacity(p.GetTextOverlay().GetText().GetBorderOpacity() - 7)),
        PROFILE_ROW(GetTextOverlay().GetText().SetBorderRed(p.GetTextOverlay().GetText().GetBorderRed() ^ 0x11)),
        PROFILE_ROW(GetTextOverlay().GetText().SetBorderGreen(p.GetTextOverlay().GetText().GetBorderGreen() ^ 0x12)),
        PROFILE_ROW(GetTextOverlay().GetText().SetBorderBlue(p.GetTextOverlay().GetText().GetBorderBlue() ^ 0x13)),
        PROFILE_ROW(GetTextOverlay().GetText().SetFill(!p.GetTextOverlay().GetText().GetFill())),
        PROFILE_ROW(GetTextOverlay().GetText().SetFillOpacity(p.GetTextOverlay().GetText().GetFillOpacity() - 9)),
        PROFILE_ROW(GetTextOverlay().GetText().SetFillRed(p.GetTextOverlay().GetText().GetFillRed() ^ 0x21)),
        PROFILE_ROW(GetTextOverlay().GetText().SetFillGreen(p.GetTextOverlay().GetText().GetFillGreen() ^ 0x22)),
        PROFILE_ROW(GetTextOverlay().GetText().SetFillBlue(p.GetTextOverlay().GetText().GetFillBlue() ^ 0x23)),
        PROFILE_ROW(GetTextOverlay().GetText().GetFont().SetSize(p.GetTextOverlay().GetText().GetFont().GetSize() + 4)),
        PROFILE_ROW(GetTextOverlay().GetText().GetFont().SetSizeType(p.GetTextOverlay().GetText().GetFont().GetSizeType() == CBatchFont::kSizePixels ? CBatchFont::kSizeRelative : CBatchFont::kSizePixels)),
        PROFILE_ROW(GetTextOverlay().GetText().GetFont().SetOpacity(p.GetTextOverlay().GetText().GetFont().GetOpacity() - 5)),
        PROFILE_ROW(GetTextOverlay().GetText().GetFont().SetBold(!p.GetTextOverlay().GetText().GetFont().GetBold())),
        PROFILE_ROW(GetTextOverlay().GetText().GetFont().SetItalic(!p.GetTextOverlay().GetText().GetFont().GetItalic())),
        PROFILE_ROW(GetTextOverlay().GetText().GetFont().SetUnderline(!p.GetTextOverlay().GetText().GetFont().GetUnderline())),
        PROFILE_ROW(GetTextOverlay().GetText().GetFont().SetAlignment(10)),
        PROFILE_ROW(GetTextOverlay().GetText().GetFont().SetRed(p.GetTextOverlay().GetText().GetFont().GetRed() ^ 0x31)),
        PROFILE_ROW(GetTextOverlay().GetText().GetFont().SetGreen(p.GetTextOverlay().GetText().GetFont().GetGreen() ^ 0x32)),
        PROFILE_ROW(GetTextOverlay().GetText().GetFont().SetBlue(p.GetTextOverlay().GetText().GetFont().GetBlue() ^ 0x33)),
        PROFILE_ROW(GetTextOverlay().GetText().GetFont().SetFaceName(L"DejaVu Serif & <Co>")),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().SetBlendMode(9)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetShadow().SetApply(!p.GetTextOverlay().GetTextEffects().GetShadow().GetApply())),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetShadow().SetDistance(17)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetShadow().SetOpacity(41)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetShadow().SetBlur(3)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetShadow().SetAngle(45)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetBevel().SetApply(1)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetBevel().SetBevel(8)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetBevel().SetElevation(33)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetBevel().SetStrength(44)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetBevel().SetAngle(135)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().SetEffect(7)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().SetApply(1)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetBlur().SetStrength(61)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetTiles().SetSize(62)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetTiles().SetScatter(63)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetWeave().SetStrip(64)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetWeave().SetGap(65)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetShift().SetAngle(66)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetShift().SetAmount(67)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetShift().SetWidth(68)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetSwirl().SetStrength(69)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetDauber().SetIntensity(70)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetDauber().SetFrequency(71)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetSpread().SetDistance(72)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetRipple().SetWavelength(73)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetRipple().SetAmplitude(74)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetStripes().SetWidth(75)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetStripes().SetAngle(76)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetStripes().SetOpacity(77)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetPixelate().SetWidth(78)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetPixelate().SetHeight(79)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetPixelate().SetSquare(!p.GetTextOverlay().GetTextEffects().GetEffects().GetPixelate().GetSquare())),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetFurryEdges().SetAngle(80)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetFurryEdges().SetLength(81)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetFurryEdges().SetFrequency(82)),
        PROFILE_ROW(GetTextOverlay().GetTextEffects().GetEffects().GetFurryEdges().SetOutline(!p.GetTextOverlay().GetTextEffects().GetEffects().GetFurryEdges().GetOutline())),
        PROFILE_ROW(GetTextOverlay().GetBoxEffects().SetBlendMode(12)),
        PROFILE_ROW(GetTextOverlay().GetBoxEffects().GetShadow().SetApply(!p.GetTextOverlay().GetBoxEffects().GetShadow().GetApply())),
        PROFILE_ROW(GetTextOverlay().GetBoxEffects().GetShadow().SetDistance(18)),
        PROFILE_ROW(GetTextOverlay().GetBoxEffects().GetBevel().SetApply(1)),
        PROFILE_ROW(GetTextOverlay().GetBoxEffects().GetBevel().SetBevel(9)),
        PROFILE_ROW(GetTextOverlay().GetBoxEffects().GetEffects().SetEffect(3)),
        PROFILE_ROW(GetTextOverlay().GetBoxEffects().GetEffects().GetBlur().SetStrength(91)),
        // Image overlay
        PROFILE_ROW(GetImageOverlay().SetEnabled(1)),
        PROFILE_ROW(GetImageOverlay().SetCurrentTab(CBatchImageOverlay::kTabMisc)),
        PROFILE_ROW(GetImageOverlay().GetMisc().SetVerticalValue(31)),
        PROFILE_ROW(GetImageOverlay().GetMisc().SetVerticalOption(8)),
        PROFILE_ROW(GetImageOverlay().GetMisc().SetHorizontalValue(32)),
        PROFILE_ROW(GetImageOverlay().GetMisc().SetHorizontalOption(3)),
        PROFILE_ROW(GetImageOverlay().GetMisc().SetBlendingMode(5)),
        PROFILE_ROW(GetImageOverlay().GetMisc().SetOpacity(p.GetImageOverlay().GetMisc().GetOpacity() - 10)),
        PROFILE_ROW(GetImageOverlay().GetMisc().SetWidth(p.GetImageOverlay().GetMisc().GetWidth() + 40)),
        PROFILE_ROW(GetImageOverlay().GetMisc().SetHeight(p.GetImageOverlay().GetMisc().GetHeight() + 30)),
        PROFILE_ROW(GetImageOverlay().GetImage().SetPath(L"/no/such/folder/logo & <mark> \u00e9=.png")),
        PROFILE_ROW(GetImageOverlay().GetImage().SetApplyAlphaChannel(!p.GetImageOverlay().GetImage().GetApplyAlphaChannel())),
        PROFILE_ROW(GetImageOverlay().GetImage().SetApplyTransparency(!p.GetImageOverlay().GetImage().GetApplyTransparency())),
        PROFILE_ROW(GetImageOverlay().GetImage().SetRed(41)),
        PROFILE_ROW(GetImageOverlay().GetImage().SetGreen(42)),
        PROFILE_ROW(GetImageOverlay().GetImage().SetBlue(43)),
        PROFILE_ROW(GetImageOverlay().GetImage().SetMaintainAspectRatio(!p.GetImageOverlay().GetImage().GetMaintainAspectRatio())),
        // Sharpness
        PROFILE_ROW(GetSharpness().SetEnabled(1)),
        PROFILE_ROW(GetSharpness().SetAmount(150)),
        PROFILE_ROW(GetSharpness().SetThreshold(3)),
        PROFILE_ROW(GetSharpness().SetRadius(9)),
        PROFILE_ROW(GetSharpness().SetSoftenThreshold(0)),
        // Color
        PROFILE_ROW(GetColor().SetEnabled(1)),
        PROFILE_ROW(GetColor().SetCurrentTab(CBatchColor::kTabSaturation)),
        PROFILE_ROW(GetColor().SetTint(-12)),
        PROFILE_ROW(GetColor().SetCastRed(200)),
        PROFILE_ROW(GetColor().SetCastGreen(201)),
        PROFILE_ROW(GetColor().SetCastBlue(202)),
        PROFILE_ROW(GetColor().SetStrength(55)),
        PROFILE_ROW(GetColor().SetWhitePoint(CBatchColor::kTungsten)),
        PROFILE_ROW(GetColor().SetTemperature(6500)),
        PROFILE_ROW(GetColor().SetSaturation(-40)),
        // Channel mixer and sepia
        PROFILE_ROW(GetChannelMixer().SetEnabled(1)),
        PROFILE_ROW(GetChannelMixer().SetRed(50)),
        PROFILE_ROW(GetChannelMixer().SetGreen(40)),
        PROFILE_ROW(GetChannelMixer().SetBlue(10)),
        PROFILE_ROW(GetChannelMixer().SetBrightness(-5)),
        PROFILE_ROW(GetSepia().SetEnabled(1)),
        // Exposure
        PROFILE_ROW(GetExposure().SetEnabled(1)),
        PROFILE_ROW(GetExposure().SetCurrentTab(CBatchExposure::kTabCurve)),
        PROFILE_ROW(GetExposure().SetAutoStrength(40)),
        PROFILE_ROW(GetExposure().SetAutoOption(CBatchExposure::kAutoContrast)),
        PROFILE_ROW(GetExposure().SetAutoWarning(1)),
        PROFILE_ROW(GetExposure().SetExposure(5)),
        PROFILE_ROW(GetExposure().SetFillLight(6)),
        PROFILE_ROW(GetExposure().SetBrightness(7)),
        PROFILE_ROW(GetExposure().SetContrast(8)),
        PROFILE_ROW(GetExposure().SetGamma(60)),
        PROFILE_ROW(GetExposure().SetGammaValue(1.5)),
        PROFILE_ROW(GetExposure().SetBrightnessWarning(1)),
        PROFILE_ROW(GetExposure().SetLevelChannel(CBatchExposure::kLevelBlue)),
        PROFILE_ROW(GetExposure().SetLevelWarning(1)),
        PROFILE_ROW(GetExposure().SetLevel(CBatchExposure::kLuminance, BatchLevelRecord{10, 1.25, 240})),
        PROFILE_ROW(GetExposure().SetLevel(CBatchExposure::kRed, BatchLevelRecord{11, 0.75, 241})),
        PROFILE_ROW(GetExposure().SetLevel(CBatchExposure::kGreen, BatchLevelRecord{12, 1.5, 242})),
        PROFILE_ROW(GetExposure().SetLevel(CBatchExposure::kBlue, BatchLevelRecord{13, 2.0, 243})),
        PROFILE_ROW(GetExposure().SetCurveChannel(CBatchExposure::kCurveChannelBlue)),
        PROFILE_ROW(GetExposure().SetShowHistogram(0)),
        PROFILE_ROW(GetExposure().SetCurveWarning(1)),
        PROFILE_ROW(GetExposure().SetControlWidth(200)),
        PROFILE_ROW(GetExposure().SetControlHeight(210)),
        PROFILE_ROW(GetExposure().SetCurvePoints(CBatchExposure::kRGB, BatchCurvePoints{{0, 0}, {64, 80}, {255, 255}})),
        PROFILE_ROW(GetExposure().SetCurvePoints(CBatchExposure::kRed, BatchCurvePoints{{0, 10}, {255, 240}})),
        PROFILE_ROW(GetExposure().SetCurvePoints(CBatchExposure::kGreen, BatchCurvePoints{{0, 5}, {128, 140}, {255, 250}})),
        PROFILE_ROW(GetExposure().SetCurvePoints(CBatchExposure::kBlue, BatchCurvePoints{{0, 0}, {200, 180}, {255, 255}})),
        // LCE
        PROFILE_ROW(GetLCE().SetEnabled(1)),
        PROFILE_ROW(GetLCE().SetBrighteningEnable(0)),
        PROFILE_ROW(GetLCE().SetBrighteningLevel(80)),
        PROFILE_ROW(GetLCE().SetBrighteningCompression(20)),
        PROFILE_ROW(GetLCE().SetDarkeningEnable(0)),
        PROFILE_ROW(GetLCE().SetDarkeningLevel(70)),
        PROFILE_ROW(GetLCE().SetDarkeningCompression(30)),
        PROFILE_ROW(GetLCE().SetColorBoost(50)),
        PROFILE_ROW(GetLCE().SetUseExposureWarning(1)),
        PROFILE_ROW(GetLCE().SetUseAutoSettings(1)),
        // Noise removal
        PROFILE_ROW(GetNoiseRemoval().SetEnabled(1)),
        PROFILE_ROW(GetNoiseRemoval().SetOption(CBatchNoiseRemoval::kDespeckle)),
        PROFILE_ROW(GetNoiseRemoval().SetAmount(60)),
        PROFILE_ROW(GetNoiseRemoval().SetRadius(4)),
        PROFILE_ROW(GetNoiseRemoval().SetColorNoiseReduction(20)),
        // Output option
        PROFILE_ROW(GetOutputOption().SetDestinationOption(CBatchOutputOption::kSpecificFolder)),
        PROFILE_ROW(GetOutputOption().SetSpecificFolder(L"/home/ann/Out & <done> \u00e9=")),
        PROFILE_ROW(GetOutputOption().SetCreateSubFolder(1)),
        PROFILE_ROW(GetOutputOption().SetSubFolder(L"web \"small\"")),
        PROFILE_ROW(GetOutputOption().SetTemplate(L"trip-### *")),
        PROFILE_ROW(GetOutputOption().SetNumbers(0)),
        PROFILE_ROW(GetOutputOption().SetStartNumber(-40)),
        PROFILE_ROW(GetOutputOption().SetFileNameOption(CBatchOutputOption::kTemplateNames)),
        PROFILE_ROW(GetOutputOption().SetFormatByName(L"PNG - Portable Network Graphics")),
        SettingRow{"GetOutputOption().SetEncoderSettings(the format's block, changed)",
                   [](CBatchProfile& p) {
                       // The format is read when the row runs. On a fresh set that is the default
                       // format; on the set that gathers all rows it is PNG, because the row above
                       // has already chosen it. Moved before that row, this one would build its
                       // block for the earlier format, while the manager test computes the block
                       // it expects from the final one. This row is written out without the macro
                       // because it needs two statements.
                       const std::vector<uint8_t> block = ChangedBlock(p.GetOutputOption().GetFormat());
                       // The block is a local vector, so the pointer handed over is valid only
                       // until the lambda returns. If ChangedBlock found no usable defaults, the
                       // length passed here is 0. The pixel format row stays below this one, so
                       // when the rows run in order it is applied with both the format and its
                       // encoder settings already set.
                       p.GetOutputOption().SetEncoderSettings(block.data(), block.size());
                   }},
        // "65,536 grey levels (16 bits)"
        PROFILE_ROW(GetOutputOption().SetPixelFormatByName(LoadResourceString(nullptr, 21075))),
        PROFILE_ROW(GetOutputOption().SetMetadata(5)),
        PROFILE_ROW(GetOutputOption().SetPreserveModifiedDate(1)),
        PROFILE_ROW(GetOutputOption().SetCopyDatabaseInfo(0)),
        PROFILE_ROW(GetOutputOption().SetOutputExistOption(CBatchOutputOption::kExistSkip)),
    };
}

#undef PROFILE_ROW

}  // namespace profiletest
