/*
 * Supplies the slides of a show: their texts, transitions, decoded picture and sound.
 * CSlideShowItem gives neutral answers, CSlideItemBody holds the state and the work both engines
 * share, and the two small item classes at its side differ in how they seed the transition choice
 * and hand out the picture. A picture request opens the image under lock_, decodes it, closes it
 * and then applies the colour theme. Sound goes from a file, found or extracted, through
 * PrepareGroupSound to the play calls. The free functions at the end compute where the texts go
 * and draw nothing.
 */
#include "SlideShow/SlideShowItem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <stdlib.h>
#include <unistd.h>

#include "Develop/ColorFilters.h"
#include "Effects/DiffuseGlow.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageLib/BasicFilters.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/EffectParams.h"
#include "ImageLib/FilterParams.h"
#include "Foundation/PathStrings.h"
#include "Media/MediaGraph.h"
#include "SlideShow/SlideShowDefaults.h"
#include "Win/CrtRandom.h"
#include "Win/TempFolder.h"
#include "Win/TextCodec.h"

// ---- The base answers --------------------------------------------------------------------

void CSlideShowItem::SetHeader(const std::wstring&, int, COLORREF, int) {}
void CSlideShowItem::SetHeaderFont(const LOGFONTW*, COLORREF) {}
void CSlideShowItem::SetFooter(const std::wstring&, int, COLORREF, int) {}
void CSlideShowItem::SetFooterFont(const LOGFONTW*, COLORREF) {}
void CSlideShowItem::SetSubHeader(const std::wstring&, int, COLORREF, int) {}
void CSlideShowItem::SetSubHeaderFont(const LOGFONTW*, COLORREF) {}
BOOL CSlideShowItem::SetBackgroundColor(COLORREF) { return 0; }
BOOL CSlideShowItem::SetTransition(int) { return 1; }
BOOL CSlideShowItem::SetTransitions(const std::vector<UINT>&, int) { return 1; }
void CSlideShowItem::SetTransitionTime(int) {}
void CSlideShowItem::SetDisplayTime(int) {}
void CSlideShowItem::SetOriginalPath(const std::wstring&) {}
void CSlideShowItem::SetDevelopSettings(const std::wstring&) {}
int CSlideShowItem::GetTransitionTime() { return 0; }
int CSlideShowItem::GetDisplayTime() { return 0; }
void CSlideShowItem::SetPage(int) {}
void CSlideShowItem::SetIsImage(BOOL) {}
void CSlideShowItem::SetGamma(double) {}
std::wstring CSlideShowItem::GetPath() { return {}; }
BOOL CSlideShowItem::IsImage() { return 1; }
BOOL CSlideShowItem::ReservedOperation(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }
BOOL CSlideShowItem::HasHeaderText() { return 1; }
BOOL CSlideShowItem::HasSubHeaderText() { return 1; }
COLORREF CSlideShowItem::GetBackgroundColor() { return 0; }
// A fixed answer; CSlideItemBody gives -1 instead when its list is empty.
int CSlideShowItem::NextTransition() { return 0; }
int CSlideShowItem::GetTransition() { return 0; }
std::wstring CSlideShowItem::GetAnnotationFile() { return {}; }
void CSlideShowItem::RemoveFile() {}
void CSlideShowItem::SetGroupSoundFile(const std::wstring&, BOOL) {}
std::wstring CSlideShowItem::GetGroupSoundFile() { return {}; }
BOOL CSlideShowItem::HasGroupSound() { return 1; }
BOOL CSlideShowItem::PrepareGroupSound() { return 1; }
BOOL CSlideShowItem::PlayGroupSound() { return 1; }
BOOL CSlideShowItem::StopGroupSound() { return 1; }
BOOL CSlideShowItem::PauseGroupSound() { return 1; }
void CSlideShowItem::SetGroupSoundVolume(int) {}
void CSlideShowItem::SetIndex(int) {}
int CSlideShowItem::GetIndex() { return 0; }
void CSlideShowItem::SetPrevLink(int) {}
int CSlideShowItem::GetPrevLink() { return 0; }
void CSlideShowItem::SetNextLink(int) {}
int CSlideShowItem::GetNextLink() { return 0; }
void CSlideShowItem::SetGroupOwner(int) {}
int CSlideShowItem::GetGroupOwner() { return 0; }
BOOL CSlideShowItem::IsGroupFirst() { return 0; }
BOOL CSlideShowItem::IsGroupLast() { return 0; }
BOOL CSlideShowItem::IsInGroup() { return 0; }

// ---- What both items share ------------------------------------------------------------------

namespace {

SlideTextStyle DefaultStyle(const SlideShowDefaults& defaults) {
    SlideTextStyle style;
    style.fontColor = defaults.windowTextColor;
    style.bgColor = defaults.windowColor;
    style.font = defaults.guiFont;
    return style;
}

// Leaves the font and its colour alone, so a text and its font can be set in either order.
void SetText(std::wstring& text, SlideTextStyle& style, const std::wstring& value, int useBG, COLORREF bgColor,
             int align) {
    text = value;
    style.useBG = useBG;
    style.bgColor = bgColor;
    style.align = align;
}

// A null font keeps the present one, but the colour is replaced either way.
void SetFont(SlideTextStyle& style, const LOGFONTW* font, COLORREF fontColor) {
    if (font) style.font = *font;
    style.fontColor = fontColor;
}

}  // namespace

// A null source means the item opens path_ itself. The defaults are copied here once, so a later
// SetSlideShowDefaults does not change items that already exist.
CSlideItemBody::CSlideItemBody(std::wstring path, CImageSrc* source, Seeds seeds)
    : path_(std::move(path)), imageSource_(source), seeds_(seeds) {
    const SlideShowDefaults defaults = GetSlideShowDefaults();
    backgroundColor_ = defaults.windowColor;
    header_ = footer_ = subHeader_ = DefaultStyle(defaults);
}

CSlideItemBody::~CSlideItemBody() {
    {
        std::lock_guard hold(lock_);
        CloseImage();
    }
    // The player first: it may still read the group sound file.
    player_.reset();
    std::error_code ignored;
    // Only a recording that this item extracted is deleted; a wav file found beside the picture
    // stays on disk.
    if (annotationExtracted_ && !annotationFile_.empty())
        std::filesystem::remove(win::WideToUtf8(annotationFile_), ignored);
    // When both names are the same file, the test above alone decides whether it goes, so a found
    // wav is not deleted through this second name.
    if (temporary_ && !groupSoundFile_.empty() && groupSoundFile_ != annotationFile_)
        std::filesystem::remove(win::WideToUtf8(groupSoundFile_), ignored);
}

void CSlideItemBody::SetHeader(const std::wstring& text, int useBG, COLORREF bgColor, int align) {
    SetText(headerText_, header_, text, useBG, bgColor, align);
}
void CSlideItemBody::SetHeaderFont(const LOGFONTW* font, COLORREF fontColor) { SetFont(header_, font, fontColor); }
void CSlideItemBody::SetFooter(const std::wstring& text, int useBG, COLORREF bgColor, int align) {
    SetText(footerText_, footer_, text, useBG, bgColor, align);
}
void CSlideItemBody::SetFooterFont(const LOGFONTW* font, COLORREF fontColor) { SetFont(footer_, font, fontColor); }
void CSlideItemBody::SetSubHeader(const std::wstring& text, int useBG, COLORREF bgColor, int align) {
    SetText(subHeaderText_, subHeader_, text, useBG, bgColor, align);
}
void CSlideItemBody::SetSubHeaderFont(const LOGFONTW* font, COLORREF fontColor) {
    SetFont(subHeader_, font, fontColor);
}

BOOL CSlideItemBody::SetBackgroundColor(COLORREF color) {
    backgroundColor_ = color;
    return 1;
}

// A list of one entry: both NextTransition and GetTransition then return it without a draw.
BOOL CSlideItemBody::SetTransition(int index) {
    transitions_.assign(1, UINT(index));
    transitionPosition_ = -1;
    return 1;
}

// A start outside the list becomes -1, which means that no position has been chosen yet. A valid
// start is the current entry, not the next one: with three entries and start 2, GetTransition
// gives entry 2 and the following NextTransition wraps to entry 0.
BOOL CSlideItemBody::SetTransitions(const std::vector<UINT>& list, int start) {
    transitions_ = list;
    transitionPosition_ = start >= 0 && size_t(start) < list.size() ? start : -1;
    return 1;
}

// With TimeAndConstant the seed changes once a second, so two draws from equal lists within one
// second agree. The clock count of the other kind is cut to its low 32 bits.
uint32_t CSlideItemBody::NextSeed() const {
    if (seeds_ == Seeds::TimeAndConstant) return uint32_t(std::time(nullptr));
    return uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

uint32_t CSlideItemBody::GetSeed() const {
    // The constant makes the CPU engine's first pick the same for every list of one size.
    if (seeds_ == Seeds::TimeAndConstant) return 345;
    return uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Draws at random only for the first step; after that it walks the list in order and wraps at the
// end. With four entries and a first draw of 2, the positions run 2, 3, 0, 1. An empty list gives
// -1.
int CSlideItemBody::NextTransition() {
    win::CrtSrand(NextSeed());
    const int n = int(transitions_.size());
    if (n == 0) return -1;
    if (n == 1) return int(transitions_[0]);
    if (transitionPosition_ == -1) transitionPosition_ = win::CrtRand() % n;
    else transitionPosition_ = transitionPosition_ + 1 == n ? 0 : transitionPosition_ + 1;
    return int(transitions_[size_t(transitionPosition_)]);
}

// Reports the current entry without moving on. While no position is chosen it draws one but does
// not store it, so NextTransition still makes its own first draw and may land elsewhere.
int CSlideItemBody::GetTransition() {
    win::CrtSrand(GetSeed());
    const int n = int(transitions_.size());
    if (n == 0) return -1;
    if (n == 1) return int(transitions_[0]);
    const int at = transitionPosition_ == -1 ? win::CrtRand() % n : transitionPosition_;
    return int(transitions_[size_t(at)]);
}

CTextProperties CSlideItemBody::Properties(const SlideTextStyle& style) {
    CTextProperties properties;
    properties.font = style.font;
    properties.bgColor = style.bgColor;
    properties.fontColor = style.fontColor;
    properties.align = style.align;
    properties.useBG = style.useBG;
    return properties;
}

// An image goes back the way it came: to the source that lent it, or to delete if this item
// created it. The callers hold lock_ because image_ is shared state.
void CSlideItemBody::CloseImage() {
    if (!image_) return;
    if (imageSource_) imageSource_->ReleaseImage(image_);
    else delete image_;
    image_ = nullptr;
}

// Returns an empty pointer when the image cannot be had or decoded. After a failed decode image_
// is still set, so the caller has to run CloseImage whatever the result. The size and the other
// options count only when the image is opened here, not when it is already open.
CDIBPtr CSlideItemBody::OpenAndDecode(int width, int height) {
    if (!image_) {
        image_ = imageSource_ ? imageSource_->GetImage() : new Image(path_.c_str());
        if (!image_) return {};
        image_->SetCurrentPage(page_);
        ImageLoadOptions options;
        options.width = width;
        options.height = height;
        options.bitsPerPixel = 24;
        options.gamma = gamma_;
        image_->SetDevelopSettings(developSettings_.c_str(), int(developSettings_.size()));
        if (!image_->Decode(options)) return {};
    }
    return image_->GetPageDIB(page_);
}

// Closing the image on success and failure alike means that the next call opens it afresh with its
// own size, page, gamma and develop settings. The returned bitmap has to outlive the image it came
// from.
CDIBPtr CSlideItemBody::DecodePicture(int width, int height) {
    // Only the image object is guarded: the engines never hold their own locks while they ask.
    std::lock_guard hold(lock_);
    CDIBPtr picture = OpenAndDecode(width, height);
    CloseImage();
    return picture;
}

// The theme numbers are those ColorThemeFromEffectText returns; 0 and unknown numbers leave the
// picture as it is. The result replaces the caller's pointer, so the caller must pass a picture
// that is not null and gets back whatever the filter gave.
void CSlideItemBody::ApplyTheme(CDIBPtr& picture, int theme) {
    switch (theme) {
    case 1: {
        CChannelMixer filter;
        picture = filter.Run(picture, CChannelMixerParams());
        break;
    }
    case 2: {
        CColorize filter;
        CColorizeParams params;
        params.hue = 8;
        params.saturation = 24;
        picture = filter.Run(picture, params);
        break;
    }
    case 3: {
        CSaturation filter;
        CSaturationParams params;
        params.amount = 20;
        picture = filter.Run(picture, params);
        break;
    }
    case 4: {
        CDiffuseGlow filter;
        picture = filter.Run(picture, CDiffuseGlowParams());
        break;
    }
    default: break;
    }
}

// ---- The item's sound ---------------------------------------------------------------------

int PercentToVolume(double fraction) {
    // Gives hundredths of a decibel, from 0 at full volume down to about -10000. The two constants
    // keep the logarithm finite at 0 and exact at 1: a fraction of 1 gives 0, 0.5 gives -601 and 0
    // gives -9999, since the added 0.5 is followed by a cut towards zero.
    return int(std::trunc(std::log10(fraction * 0.99999 + 0.00001) * 2000.0 + 0.5));
}

namespace {

namespace fs = std::filesystem;

// The error code form does not throw, so a path that cannot be examined simply counts as no file.
bool IsFile(const std::wstring& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(win::WideToUtf8(path), error);
}

}  // namespace

// Makes the item a group of one, with owner, previous and next all pointing at itself. It uses
// index_, so the index has to be set before the annotation is asked for.
void CSlideItemBody::MakeOwnGroup() {
    SetGroupOwner(index_);
    SetPrevLink(index_);
    SetNextLink(index_);
}

// A new file of the user's private temporary folder, which no other user can reach or replace;
// the recording goes into it, and a failed write takes the file away again.
std::wstring CSlideItemBody::ExtractAnnotation(Image& image) {
    const fs::path folder = win::UserTempFolder();
    if (folder.empty()) return {};
    std::string name = (folder / "AudXXXXXX").string();
    // mkstemp writes the real name over the six X characters in place and creates the file, which
    // reserves the name. The descriptor is not needed, as the recording is saved by path.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return {};
    ::close(fd);
    const std::wstring file = win::Utf8ToWide(name);
    if (image.SaveEmbeddedAudio(file.c_str()) && IsFile(file)) return file;
    std::error_code ignored;
    fs::remove(name, ignored);
    return {};
}

// Looks for audio embedded in the image first and for a wav file with the same base name second. A
// file that was found is remembered and returned at once next time; an empty answer is not
// remembered, so the search runs again on the next call.
std::wstring CSlideItemBody::GetAnnotationFile() {
    if (!annotationFile_.empty()) return annotationFile_;
    // A unique_lock rather than a lock_guard, because the lock is released early, before the
    // search on disk.
    std::unique_lock hold(lock_);
    Image* image = imageSource_ ? imageSource_->GetImage() : new Image(path_.c_str());
    // Clears the pointer after handing the image back, so a second call does nothing. Each way out
    // below runs it before the lock goes.
    const auto giveBack = [&] {
        if (!image) return;
        if (imageSource_) imageSource_->ReleaseImage(image);
        else delete image;
        image = nullptr;
    };
    if (image && image->HasEmbeddedAudio()) {
        annotationFile_ = ExtractAnnotation(*image);
        giveBack();
        temporary_ = 1;
        annotationExtracted_ = !annotationFile_.empty();
        if (!annotationFile_.empty()) MakeOwnGroup();
        return annotationFile_;
    }
    // For "photo.jpg" the search is for "photo.wav" in the same folder. When originalPath_ is set,
    // its folder and name count, not those of path_.
    const std::wstring base = originalPath_.empty() ? path_ : originalPath_;
    giveBack();
    hold.unlock();
    if (!IsFile(base)) return {};
    std::wstring wav;
    // The buffer has MAX_PATH characters including the terminator, so only shorter paths take this
    // branch.
    if (base.size() < MAX_PATH) {
        wchar_t out[MAX_PATH];
        if (ReplaceExtension(base.c_str(), L"wav", out)) wav = out;
    } else {
        // Longer than the string helpers take: the same rule on the path itself.
        wav = win::Utf8ToWide(fs::path(win::WideToUtf8(base)).replace_extension("wav").string());
    }
    if (!IsFile(wav)) return {};
    temporary_ = 0;
    annotationExtracted_ = false;
    annotationFile_ = wav;
    MakeOwnGroup();
    return annotationFile_;
}

// Deletes the picture file from disk and takes the item out of its group by setting owner and
// links to -1. The neighbours' links are not changed here. An item without a path is left
// untouched.
void CSlideItemBody::RemoveFile() {
    if (path_.empty()) return;
    SetGroupOwner(-1);
    SetPrevLink(-1);
    SetNextLink(-1);
    std::error_code ignored;
    fs::remove(win::WideToUtf8(path_), ignored);
}

// A nonzero temporary hands the file over to this item: the destructor deletes it.
void CSlideItemBody::SetGroupSoundFile(const std::wstring& path, BOOL temporary) {
    groupSoundFile_ = path;
    temporary_ = temporary;
}

// The player is built on the first call and kept until the item is destroyed; later calls do not
// render the file again. PlayGroupSound and PauseGroupSound answer 0 until this has run.
BOOL CSlideItemBody::PrepareGroupSound() {
    if (!HasGroupSound()) return 0;
    if (player_) return 1;
    player_ = std::make_unique<media::CMediaGraph>();
    // A graph that could not be built has no control to run: the player stays, as it would
    // without its media control, and answers 0.
    return SUCCEEDED(player_->RenderFile(win::WideToUtf8(groupSoundFile_), false)) ? 1 : 0;
}

BOOL CSlideItemBody::PlayGroupSound() { return player_ && player_->Run() == S_OK ? 1 : 0; }

// Rewinds after stopping and then pauses, so the graph waits at the beginning for the next Run.
// With nothing rendered there is nothing to stop, and that counts as success.
BOOL CSlideItemBody::StopGroupSound() {
    if (!player_ || !player_->IsRendered()) return 1;
    player_->Stop();
    player_->SetPositions(0);
    player_->Pause();
    return 1;
}

BOOL CSlideItemBody::PauseGroupSound() { return player_ && player_->Pause() == S_OK ? 1 : 0; }

// Works only on a rendered player: a volume given before PrepareGroupSound is dropped, not kept
// for later. 50 percent becomes -601.
void CSlideItemBody::SetGroupSoundVolume(int percent) {
    // The percentage is read as an unsigned number, as the callers pass it.
    if (player_ && player_->IsRendered()) player_->SetVolume(PercentToVolume(double(unsigned(percent)) / 100.0));
}

// ---- The GL engine's item ---------------------------------------------------------------

CD3DSlideShowItem::CD3DSlideShowItem(const std::wstring& path) : CSlideItemBody(path, nullptr, Seeds::Clock) {}
// An item built on a source starts with an empty path, and its images come from the source and
// return to it.
CD3DSlideShowItem::CD3DSlideShowItem(CImageSrc* source, int) : CSlideItemBody(std::wstring(), source, Seeds::Clock) {}

// The rectangle only supplies the size to decode for; its position has no effect. The theme runs
// after the format conversion, which can itself give a null picture, hence the second test.
CDIBPtr CD3DSlideShowItem::GetImage(int left, int top, int right, int bottom, int theme) {
    if (!IsImage()) return {};
    CDIBPtr picture = DecodePicture(right - left, bottom - top);
    if (picture.IsNull()) return picture;
    picture = ConvertDIBFormat(picture, 40);
    if (!picture.IsNull()) ApplyTheme(picture, theme);
    return picture;
}

// ---- The CPU engine's item --------------------------------------------------------------

COldSlideShowItem::COldSlideShowItem(const std::wstring& path)
    : CSlideItemBody(path, nullptr, Seeds::TimeAndConstant) {}
COldSlideShowItem::COldSlideShowItem(CImageSrc* source, int)
    : CSlideItemBody(std::wstring(), source, Seeds::TimeAndConstant) {}

// The same path as the GL item's GetImage, but without the format conversion: the theme works on
// the bitmap as decoded.
CDIBPtr COldSlideShowItem::GetPicture(int width, int height, int theme) {
    if (!IsImage()) return {};
    CDIBPtr picture = DecodePicture(width, height);
    if (!picture.IsNull()) ApplyTheme(picture, theme);
    return picture;
}

// Scales a picture to the largest size that fits the area with its proportions kept. For 1600 x
// 900 in 800 x 600 the scale is the smaller of 0.667 and 0.5, giving 800 x 450. It enlarges too:
// 400 x 300 in the same area becomes 800 x 600. An area side of 0 stands for the picture's own
// size.
SIZE COldSlideShowItem::FitSize(int areaW, int areaH, int w, int h) {
    if (areaW == 0) areaW = w;
    if (areaH == 0) areaH = h;
    // Keeps zero sizes out of the divisions below. Both returns give at least 1 on each side.
    if (w <= 0 || h <= 0) return SIZE{std::max(1, w), std::max(1, h)};
    const float s = std::min(float(areaH) / float(h), float(areaW) / float(w));
    return SIZE{std::max(1, int(std::trunc(float(w) * s + 0.5f))), std::max(1, int(std::trunc(float(h) * s + 0.5f)))};
}

// Shrinks a picture that is too large but never enlarges a small one, since FitSize runs only when
// a side exceeds the area.
RECT COldSlideShowItem::CentreRect(const RECT& area, int w, int h) {
    const int aw = area.right - area.left, ah = area.bottom - area.top;
    if (w > aw || h > ah) {
        const SIZE fitted = FitSize(aw, ah, w, h);
        w = fitted.cx;
        h = fitted.cy;
    }
    RECT out;
    // The result is relative to the area's own corner. 800 x 450 in an 800 x 600 area gives left
    // 0, top 75, right 800 and bottom 525.
    out.left = (aw - w) / 2;
    out.top = (ah - h) / 2;
    out.right = out.left + w;
    out.bottom = out.top + h;
    return out;
}

// ---- Text placement ---------------------------------------------------------------------

namespace {

void PlaceAcross(RECT& rect, int areaWidth, const SlideTextBlock& text) {
    const int w = text.measured.cx;
    switch (text.align) {
    case 1:
        // The extra 1 on each side makes up for the halves being cut down. In a width of 800, a
        // text 101 wide gets 349 to 451, which is 102 and still holds it.
        rect.left = areaWidth / 2 - w / 2 - 1;
        rect.right = areaWidth / 2 + w / 2 + 1;
        break;
    case 2:
        rect.left = areaWidth - w - 8;
        rect.right = areaWidth - 8;
        break;
    default:
        rect.left = 8;
        rect.right = w + 8;
        break;
    }
}

// The background reaches 2 beyond the text, and 3 on the right: 8, 8, 108, 28 becomes 6, 6, 111,
// 30. Without a background the box is empty.
RECT BoxAround(const RECT& text, const SlideTextBlock& block) {
    if (!block.useBG) return RECT{};
    return RECT{text.left - 2, text.top - 2, text.right + 3, text.bottom + 2};
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The comparisons are strict, so rectangles that only share an edge do not meet, and an empty one
// meets nothing.
bool Meets(const RECT& a, const RECT& b) {
    return !IsEmpty(a) && !IsEmpty(b) && std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The vertical rules both engines share: the top margin, the sub-header below a header it
// meets, the footer 8 above the bottom; `across` places a text horizontally.
template <typename Across>
SlideTextLayout LayoutTexts(const RECT& area, int margin, const SlideTextBlock& header,
                            const SlideTextBlock& subHeader, const SlideTextBlock& footer, Across across) {
    SlideTextLayout out;
    if (header.present) {
        out.header.top = area.top + margin;
        out.header.bottom = out.header.top + header.measured.cy;
        across(out.header, header);
        out.headerBox = BoxAround(out.header, header);
    }
    if (subHeader.present) {
        out.subHeader.top = area.top + margin;
        out.subHeader.bottom = out.subHeader.top + subHeader.measured.cy;
        // The horizontal place must be known before the test below, because a left header and a
        // right sub-header can share the top line.
        across(out.subHeader, subHeader);
        if (Meets(out.header, out.subHeader)) {
            // With area top 0, margin 8 and a header 20 high, the header ends at 28 and the
            // sub-header moves from 8 to 36. Its box is built afterwards so that it follows the
            // move.
            out.subHeader.top = out.header.bottom + 8;
            out.subHeader.bottom = out.subHeader.top + subHeader.measured.cy;
        }
        out.subHeaderBox = BoxAround(out.subHeader, subHeader);
    }
    if (footer.present) {
        // The footer hangs from the bottom edge and is not tested against the texts above it. In
        // an area ending at 600, a footer 20 high runs from 572 to 592.
        out.footer.bottom = area.bottom - 8;
        out.footer.top = out.footer.bottom - footer.measured.cy;
        across(out.footer, footer);
        out.footerBox = BoxAround(out.footer, footer);
    }
    return out;
}

}  // namespace

SlideTextLayout LayoutSlideTexts(const RECT& area, bool barShown, const SlideTextBlock& header,
                                 const SlideTextBlock& subHeader, const SlideTextBlock& footer) {
    const int areaWidth = area.right - area.left;
    // A shown bar moves the header and sub-header down by 34; the footer keeps its place.
    return LayoutTexts(area, barShown ? 42 : 8, header, subHeader, footer,
                       [areaWidth](RECT& rect, const SlideTextBlock& text) { PlaceAcross(rect, areaWidth, text); });
}

SlideTextLayout LayoutAnimationTexts(const RECT& client, const RECT& area, const SlideTextBlock& header,
                                     const SlideTextBlock& subHeader, const SlideTextBlock& footer) {
    // Positions include area.left, so the area may start anywhere. Centred text gets exactly its
    // measured width: 100 wide in an area from 100 to 500 runs from 250 to 350.
    return LayoutTexts(area, 8, header, subHeader, footer, [&](RECT& rect, const SlideTextBlock& text) {
        const int w = text.measured.cx;
        switch (text.align) {
        case 0:
            rect.left = area.left + 8;
            rect.right = rect.left + w;
            break;
        case 1:
            rect.left = ((area.right - area.left) / 2 - w / 2) + area.left;
            rect.right = rect.left + w;
            break;
        case 2:
            rect.left = area.right - w - 8;
            rect.right = area.right - 8;
            break;
        default:
            // Alignments other than 0, 1 and 2 span the whole client width here, whereas
            // PlaceAcross treats them as left.
            rect.left = client.left;
            rect.right = client.right;
            break;
        }
    });
}
