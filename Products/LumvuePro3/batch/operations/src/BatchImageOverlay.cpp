/*
 * Holds the settings of an image laid over each picture of a batch, writes them as profile XML and
 * reads them back. CBatchImageOverlay joins two parts, the placement and blending in one and the
 * picture with its colour key and flags in the other. Options and blending modes are kept as
 * numbers but travel through the XML as names, by way of the name table each object fills in its
 * constructor. Setting a path loads the picture at once, so reading a profile also loads its
 * image. The outer reader binds the two inner readers to the parts of its own target.
 */
#include "BatchOperations/BatchImageOverlay.h"

#include <cstring>

#include "BatchOperations/BatchOutputOption.h"
#include "BatchProfiles/BatchParser.h"
#include "Edit/WatermarkModel.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "Options/EqualsUtf8.h"
#include "OverlayXml.h"
#include "Win/TextCodec.h"

using overlayxml::As;
using overlayxml::Attr;
using overlayxml::Flag;
using overlayxml::Int;
using overlayxml::StoreByName;

namespace {

const std::wstring kImageOverlayPrefix = std::wstring(kBatchProcessKeyPath) + L".ImageOverlay";
CDIBPtr CopyOf(const CDIBPtr& image) {
    CDIBManagerPtr manager = GetDIBManager();
    // Without a DIB manager the copy is null, and the setters below then hold no picture.
    return manager ? manager->CopyDIB(image) : CDIBPtr();
}

}  // namespace

// ---- Placement -----------------------------------------------------------------------------

CBatchImageOverlayMisc::CBatchImageOverlayMisc() {
    SetDefaults();
    static constexpr const wchar_t* kNames[] = {L"centered",
                                                L"pixels from left",
                                                L"pixels from right",
                                                L"percent from left",
                                                L"percent from right",
                                                L"pixels from top",
                                                L"pixels from bottom",
                                                L"percent from top",
                                                L"percent from bottom",
                                                L"normal",
                                                L"screen",
                                                L"multiply",
                                                L"dodge",
                                                L"burn",
                                                L"overlay",
                                                L"difference",
                                                L"darken",
                                                L"lighten",
                                                L"hard light",
                                                L"soft light",
                                                L"hue",
                                                L"saturation",
                                                L"color",
                                                L"luminosity"};
    // The ids follow the position in the table, counted from 1: "centered" is 1 and "normal" is
    // 10. The order must match the option and blending mode constants, since an entry put in the
    // middle shifts the ids of those behind it.
    for (int32_t i = 0; i < int32_t(std::size(kNames)); ++i) AddName(kNames[i], i + 1);
}

void CBatchImageOverlayMisc::SetDefaults() {
    m_nVerticalValue = -1, m_nVerticalOption = kCentered;
    m_nHorizontalValue = -1, m_nHorizontalOption = kCentered;
    m_nBlendingMode = 0, m_nOpacity = 100, m_nWidth = 0, m_nHeight = 0;
}

void CBatchImageOverlayMisc::ResetToSize(int32_t width, int32_t height) {
    // Placement, blending and opacity go back to their defaults too, so a size set before this
    // call is lost and the new one has to be stored afterwards.
    SetDefaults();
    m_nWidth = width, m_nHeight = height;
}

bool CBatchImageOverlayMisc::SetHorizontalOptionByName(std::wstring_view name) {
    return StoreByName(*this, name, m_nHorizontalOption, kPixelsFromLeft);
}

bool CBatchImageOverlayMisc::SetVerticalOptionByName(std::wstring_view name) {
    return StoreByName(*this, name, m_nVerticalOption, kPixelsFromTop);
}

bool CBatchImageOverlayMisc::SetBlendingModeByName(std::wstring_view name) {
    // Blending modes share one table with the placement options, so a name can be found and still
    // be no blending mode. The field counts from 0 at the first blending mode: the third one in
    // the table is stored as 2. A name that does not fit sets 0 and returns false.
    const int32_t value = LookupName(name);
    const bool blending = value >= kFirstBlendingMode && value <= kLastBlendingMode;
    m_nBlendingMode = blending ? value - kFirstBlendingMode : 0;
    return blending;
}

std::wstring CBatchImageOverlayMisc::GetXML(int indent) {
    const std::wstring n4 = batch::Spaces(indent + 4), n8 = batch::Spaces(indent + 8);
    // The stored mode counts from 0, so the offset taken off in SetBlendingModeByName is put back
    // to find the name.
    std::wstring xml = batch::Spaces(indent) + L"<Misc" +
                       Attr(L"BlendingMode", GetName(m_nBlendingMode + kFirstBlendingMode)) +
                       Int(L"Opacity", m_nOpacity) + L">\n";
    xml += n4 + L"<Location>\n";
    xml += n8 + L"<Horizontal" + Int(L"value", m_nHorizontalValue) + Attr(L"option", GetName(m_nHorizontalOption)) +
           L"/>\n";
    xml += n8 + L"<Vertical" + Int(L"value", m_nVerticalValue) + Attr(L"option", GetName(m_nVerticalOption)) + L"/>\n";
    xml += n8 + L"<Width" + Int(L"value", m_nWidth) + L"/>\n";
    xml += n8 + L"<Height" + Int(L"value", m_nHeight) + L"/>\n";
    xml += n4 + L"</Location>\n";
    return xml + batch::Spaces(indent) + L"</Misc>\n";
}

void CBatchImageOverlayMisc::Dump() {
    overlayxml::DumpFields(L"Batch ImageOverlayMisc :",
                           {{L"vertical value", m_nVerticalValue},
                            {L"vertical option", m_nVerticalOption},
                            {L"horizontal value", m_nHorizontalValue},
                            {L"horizontal option", m_nHorizontalOption},
                            {L"blending mode", m_nBlendingMode},
                            {L"opacity", m_nOpacity},
                            {L"width", m_nWidth},
                            {L"height", m_nHeight}},
                           GetDebugInfo());
}

// ---- Picture -------------------------------------------------------------------------------

CBatchImageOverlayImage::CBatchImageOverlayImage() {
    // SetDefaults only names the built-in logo; LoadPicture then fetches it, so that a new object
    // already has its picture if the logo can be loaded.
    SetDefaults();
    LoadPicture();
}

CBatchImageOverlayImage::~CBatchImageOverlayImage() { DropPictures(); }

void CBatchImageOverlayImage::SetDefaults() {
    m_nRed = m_nGreen = m_nBlue = 0;
    m_strPath = kBuiltInLogo;
    m_bApplyAlphaChannel = 1, m_bApplyTransparency = 0, m_bMaintainAspectRatio = 0;
    // The path has just changed, so pictures loaded from the old one must not stay. Nothing is
    // loaded here: the failure state remains NotLoaded until a caller runs LoadPicture.
    DropPictures();
    m_failure = PictureFailure::NotLoaded;
}

void CBatchImageOverlayImage::DropPictures() {
    m_colorImage.Release();
    m_alphaImage.Release();
}

void CBatchImageOverlayImage::SetColorImage(const CDIBPtr& image) {
    // A null image is ignored and does not clear the one held. Otherwise the object takes a copy
    // of its own, apart from the caller's image.
    if (!image.IsNull()) m_colorImage = CopyOf(image);
}

void CBatchImageOverlayImage::SetAlphaImage(const CDIBPtr& image) {
    if (!image.IsNull()) m_alphaImage = CopyOf(image);
}

bool CBatchImageOverlayImage::SetPath(const std::wstring& path) {
    // The path is kept even if its picture cannot be loaded, so GetXML writes it back unchanged.
    // The return value is true in both cases; the outcome of the load is in m_failure.
    m_strPath = path;
    m_alphaImage.Release();
    LoadPicture();
    return true;
}

void CBatchImageOverlayImage::Reload() {
    // This goes back to the built-in logo and the default colour and flags. It does not read the
    // current path again, which SetDefaults overwrites.
    SetDefaults();
    LoadPicture();
}

void CBatchImageOverlayImage::LoadPicture() {
    // A picture that cannot be loaded leaves nothing behind: the run must not lay the one held
    // before (the built-in logo, in a freshly loaded set) in its place.
    DropPictures();
    const WatermarkPicture picture = LoadWatermarkPicture(m_strPath);
    using Loaded = WatermarkPicture::Failure;
    // The loader's result is translated into this class's own failure codes. There is no default
    // case, so a code added to the loader needs a case here, or m_failure would keep its earlier
    // value.
    switch (picture.failure) {
    case Loaded::None: m_failure = PictureFailure::None; break;
    case Loaded::NotAFile: m_failure = PictureFailure::NotARegularFile; break;
    case Loaded::CannotOpen: m_failure = PictureFailure::CannotOpen; break;
    case Loaded::TooLarge: m_failure = PictureFailure::TooLarge; break;
    case Loaded::CannotDecode: m_failure = PictureFailure::CannotDecode; break;
    case Loaded::NoLogo: m_failure = PictureFailure::NoLogo; break;
    }
    // Both images were released above, so on failure the object holds neither a colour nor an
    // alpha image.
    if (m_failure != PictureFailure::None) return;
    // The loader's images are taken over directly, without the copy that the setters make.
    m_colorImage = picture.colour;
    m_alphaImage = picture.alpha;
}

std::wstring CBatchImageOverlayImage::GetXML(int indent) {
    const std::wstring n4 = batch::Spaces(indent + 4);
    std::wstring xml = batch::Spaces(indent) + L"<Image>\n";
    // A path may hold "&", "<" or a quote: written bare, they would make the whole profile
    // unreadable.
    xml += n4 + L"<File" + Attr(L"path", EncodeProfileText(m_strPath)) + L"/>\n";
    xml += n4 + L"<ApplyAlphaChannel" + Flag(L"status", m_bApplyAlphaChannel) + L"/>\n";
    xml += n4 + L"<ApplyTransparency" + Flag(L"status", m_bApplyTransparency) + L"/>\n";
    xml += n4 + L"<Color" + Int(L"red", m_nRed) + Int(L"green", m_nGreen) + Int(L"blue", m_nBlue) + L"/>\n";
    xml += n4 + L"<MaintainAspectRatio" + Flag(L"status", m_bMaintainAspectRatio) + L"/>\n";
    return xml + batch::Spaces(indent) + L"</Image>\n";
}

void CBatchImageOverlayImage::Dump() {
    batch::TraceLine(L"--------------------------------------------------------------------------------");
    batch::TraceLine(L"Batch ImageOverlayImage :");
    // The load state is traced beside the path, because a path is kept even when its picture
    // failed to load.
    batch::Trace(L"path = %ls (%ls)", m_strPath.c_str(), IsPictureLoaded() ? L"loaded" : L"not loaded");
    batch::Trace(L"apply alpha channel = %d, apply transparency = %d", m_bApplyAlphaChannel, m_bApplyTransparency);
    batch::Trace(L"key colour = %d, %d, %d", m_nRed, m_nGreen, m_nBlue);
    batch::Trace(L"maintain aspect ratio = %d", m_bMaintainAspectRatio);
    batch::TraceLine(GetDebugInfo());
}

// ---- Operation -----------------------------------------------------------------------------

CBatchImageOverlay::CBatchImageOverlay() {
    // The tab is set by its number here, so the defaults do not depend on the names added below.
    SetDefaults();
    AddName(L"misc", kTabMisc);
    AddName(L"image", kTabImage);
}

void CBatchImageOverlay::SetDefaults() {
    m_nCurrentTab = kTabImage;
    // The picture has to be reloaded before the placement is reset, because the placement takes
    // its width and height from it. If the logo could not be loaded, the size becomes 0 x 0.
    m_image.Reload();
    const CDIBPtr colour = m_image.GetColorImage();
    m_misc.ResetToSize(colour.IsNull() ? 0 : colour->GetWidth(), colour.IsNull() ? 0 : colour->GetHeight());
    // Cleared last, so that a reset overlay counts as unmodified.
    m_bModified = 0;
}

bool CBatchImageOverlay::SetTabByName(std::wstring_view name) {
    return StoreByName(*this, name, m_nCurrentTab, kTabImage);
}

std::wstring CBatchImageOverlay::GetXML(int indent) {
    // Both parts are written four blanks deeper, inside this element. The readers' key prefixes
    // rely on that nesting.
    return batch::Spaces(indent) + L"<ImageOverlay" + Flag(L"Activated", IsEnabled()) +
           Attr(L"tab", GetName(m_nCurrentTab)) + Flag(L"Modified", m_bModified) + L">\n" + m_misc.GetXML(indent + 4) +
           m_image.GetXML(indent + 4) + batch::Spaces(indent) + L"</ImageOverlay>\n";
}

void CBatchImageOverlay::Dump() {
    overlayxml::DumpFields(L"Batch ImageOverlay :",
                           {{L"enabled", IsEnabled()}, {L"modified", m_bModified}, {L"tab", m_nCurrentTab}},
                           GetDebugInfo());
    m_misc.Dump();
    m_image.Dump();
}

// ---- Readers -------------------------------------------------------------------------------

BatchImageOverlayMiscImpl::BatchImageOverlayMiscImpl()
    : CBatchOperationReader(L"BatchImageOverlayMiscImpl", kImageOverlayPrefix + L".Misc") {}

void BatchImageOverlayMiscImpl::ReadSettings() {
    auto& m = As<CBatchImageOverlayMisc>(Target());
    ReadInt(L"@Opacity", [&m](int32_t v) { m.SetOpacity(v); });
    ReadInt(L".Location.Vertical@Value", [&m](int32_t v) { m.SetVerticalValue(v); });
    ReadInt(L".Location.Horizontal@Value", [&m](int32_t v) { m.SetHorizontalValue(v); });
    // The size from the profile replaces the one taken from the default picture. Loading the
    // profile's own picture does not change it, since SetPath leaves the placement alone.
    ReadInt(L".Location.Width@Value", [&m](int32_t v) { m.SetWidth(v); });
    ReadInt(L".Location.Height@Value", [&m](int32_t v) { m.SetHeight(v); });
    ReadString(L"@BlendingMode", [&m](const std::wstring& v) { return m.SetBlendingModeByName(v); });
    ReadString(L".Location.Vertical@Option", [&m](const std::wstring& v) { return m.SetVerticalOptionByName(v); });
    ReadString(L".Location.Horizontal@Option", [&m](const std::wstring& v) { return m.SetHorizontalOptionByName(v); });
}

BatchImageOverlayImageImpl::BatchImageOverlayImageImpl()
    : CBatchOperationReader(L"BatchImageOverlayImageImpl", kImageOverlayPrefix + L".Image") {}

void BatchImageOverlayImageImpl::ReadSettings() {
    auto& i = As<CBatchImageOverlayImage>(Target());
    ReadInt(L".Color@Red", [&i](int32_t v) { i.SetRed(v); });
    ReadInt(L".Color@Green", [&i](int32_t v) { i.SetGreen(v); });
    ReadInt(L".Color@Blue", [&i](int32_t v) { i.SetBlue(v); });
    ReadBool(L".ApplyAlphaChannel@status", [&i](int32_t v) { i.SetApplyAlphaChannel(v); });
    ReadBool(L".ApplyTransparency@status", [&i](int32_t v) { i.SetApplyTransparency(v); });
    ReadBool(L".MaintainAspectRatio@status", [&i](int32_t v) { i.SetMaintainAspectRatio(v); });
    // The path was written through EncodeProfileText, so its equals encoding is undone before
    // SetPath loads the picture.
    ReadString(L".File@path", [&i](const std::wstring& v) { return i.SetPath(DecodeEqualsUtf8(v)); });
}

BatchImageOverlayImpl::BatchImageOverlayImpl() : CBatchOperationReader(L"BatchImageOverlayImpl", kImageOverlayPrefix) {}

void BatchImageOverlayImpl::ReadSettings() {
    auto& o = As<CBatchImageOverlay>(Target());
    ReadActivated();
    ReadString(L"@tab", [&o](const std::wstring& v) { return o.SetTabByName(v); });
    ReadBool(L"@Modified", [&o](int32_t v) { o.SetModified(v); });
    // The inner readers get the overlay's own parts as targets and this reader's element, so they
    // write straight into the overlay being read.
    m_misc.Bind(&o.GetMisc(), Element());
    m_image.Bind(&o.GetImage(), Element());
}

// The name must be the element name that GetXML writes, or saved overlays would not find their
// reader.
bool RegisterBatchImageOverlayReader() { return RegisterBatchReader(L"ImageOverlay", &BatchImageOverlayImpl::Make); }
