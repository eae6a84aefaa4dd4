// The slide item both slide-show engines play: an image file, a page of a multi-page file or a
// video, with its times, transitions, background, three texts and their styles. It decodes its
// file anew at every request, at the size of the show window; caching is the engine's.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Foundation/IniSettings.h"
#include "ImageLib/DIB.h"
#include "SlideShow/TextProperties.h"
#include "Win/WinTypes.h"

class Image;
namespace media {
class CMediaGraph;
}

// A fraction of full loudness (percent / 100.0) as a graph volume in hundredths of a decibel:
// trunc(log10(x × 0.99999 + 0.00001) × 2000 + 0.5), so 1.0 is 0, 0.5 is −601 and 0.0 is −9999.
int PercentToVolume(double fraction);

// An image source of a preview window: hands out an open image document and takes it back.
class CImageSrc {
public:
    virtual ~CImageSrc() = default;
    virtual Image* GetImage() = 0;
    virtual void ReleaseImage(Image* image) = 0;
};

// One text's style, in the order the item keeps it.
struct SlideTextStyle {
    int32_t useBG = 0;
    COLORREF fontColor = 0;
    COLORREF bgColor = 0;
    int32_t align = 0;
    LOGFONTW font;
};

// The do-nothing item: every operation gives the base answer. Slot order is kept.
class CSlideShowItem {
public:
    virtual ~CSlideShowItem() = default;
    CSlideShowItem(const CSlideShowItem&) = delete;
    CSlideShowItem& operator=(const CSlideShowItem&) = delete;

    virtual void SetHeader(const std::wstring& text, int useBG, COLORREF bgColor, int align);
    virtual void SetHeaderFont(const LOGFONTW* font, COLORREF fontColor);
    virtual void SetFooter(const std::wstring& text, int useBG, COLORREF bgColor, int align);
    virtual void SetFooterFont(const LOGFONTW* font, COLORREF fontColor);
    virtual void SetSubHeader(const std::wstring& text, int useBG, COLORREF bgColor, int align);
    virtual void SetSubHeaderFont(const LOGFONTW* font, COLORREF fontColor);
    virtual BOOL SetBackgroundColor(COLORREF color);
    virtual BOOL SetTransition(int index);
    virtual BOOL SetTransitions(const std::vector<UINT>& list, int start);
    virtual void SetTransitionTime(int ms);
    virtual void SetDisplayTime(int ms);
    virtual void SetOriginalPath(const std::wstring& path);
    virtual void SetDevelopSettings(const std::wstring& xml);
    virtual int GetTransitionTime();
    virtual int GetDisplayTime();
    virtual void SetPage(int page);
    virtual void SetIsImage(BOOL isImage);
    virtual void SetGamma(double gamma);
    virtual std::wstring GetPath();
    virtual BOOL IsImage();
    virtual BOOL ReservedOperation(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
    virtual BOOL HasHeaderText();
    virtual BOOL HasSubHeaderText();
    virtual COLORREF GetBackgroundColor();
    virtual int NextTransition();
    virtual int GetTransition();
    // The sound side keeps its base answers until the item's audio is built.
    virtual std::wstring GetAnnotationFile();
    virtual void RemoveFile();
    virtual void SetGroupSoundFile(const std::wstring& path, BOOL temporary);
    virtual std::wstring GetGroupSoundFile();
    virtual BOOL HasGroupSound();
    virtual BOOL PrepareGroupSound();
    virtual BOOL PlayGroupSound();
    virtual BOOL StopGroupSound();
    virtual BOOL PauseGroupSound();
    virtual void SetGroupSoundVolume(int percent);
    virtual void SetIndex(int index);
    virtual int GetIndex();
    virtual void SetPrevLink(int link);
    virtual int GetPrevLink();
    virtual void SetNextLink(int link);
    virtual int GetNextLink();
    virtual void SetGroupOwner(int owner);
    virtual int GetGroupOwner();
    virtual BOOL IsGroupFirst();
    virtual BOOL IsGroupLast();
    virtual BOOL IsInGroup();

protected:
    CSlideShowItem() = default;
};

// What both concrete items keep and do; they differ in how they seed the transition choice and
// how they hand out the picture.
class CSlideItemBody : public CSlideShowItem {
public:
    ~CSlideItemBody() override;

    void SetHeader(const std::wstring& text, int useBG, COLORREF bgColor, int align) override;
    void SetHeaderFont(const LOGFONTW* font, COLORREF fontColor) override;
    void SetFooter(const std::wstring& text, int useBG, COLORREF bgColor, int align) override;
    void SetFooterFont(const LOGFONTW* font, COLORREF fontColor) override;
    void SetSubHeader(const std::wstring& text, int useBG, COLORREF bgColor, int align) override;
    void SetSubHeaderFont(const LOGFONTW* font, COLORREF fontColor) override;
    BOOL SetBackgroundColor(COLORREF color) override;
    BOOL SetTransition(int index) override;
    BOOL SetTransitions(const std::vector<UINT>& list, int start) override;
    void SetTransitionTime(int ms) override { transitionTime_ = ms; }
    void SetDisplayTime(int ms) override { displayTime_ = ms; }
    void SetOriginalPath(const std::wstring& path) override { originalPath_ = path; }
    void SetDevelopSettings(const std::wstring& xml) override { developSettings_ = xml; }
    int GetTransitionTime() override { return transitionTime_; }
    int GetDisplayTime() override { return displayTime_; }
    void SetPage(int page) override { page_ = page; }
    void SetIsImage(BOOL isImage) override { isImage_ = isImage; }
    void SetGamma(double gamma) override { gamma_ = gamma; }
    std::wstring GetPath() override { return path_; }
    BOOL IsImage() override { return isImage_; }
    BOOL HasHeaderText() override { return headerText_.empty() ? 0 : 1; }
    BOOL HasSubHeaderText() override { return subHeaderText_.empty() ? 0 : 1; }
    COLORREF GetBackgroundColor() override { return backgroundColor_; }
    int NextTransition() override;
    int GetTransition() override;

    // The picture for the theme: 0 none, 1 black and white, 2 sepia, 3 vivid, 4 soft; any other
    // theme leaves it. A filter that fails leaves what the filter framework returned.
    static void ApplyTheme(CDIBPtr& picture, int theme);
    // Gives the open image back to its source, or destroys it.
    void CloseImage();

    std::wstring GetHeaderText() const { return headerText_; }
    std::wstring GetFooterText() const { return footerText_; }
    std::wstring GetSubHeaderText() const { return subHeaderText_; }
    CTextProperties GetHeaderProperties() const { return Properties(header_); }
    CTextProperties GetFooterProperties() const { return Properties(footer_); }
    CTextProperties GetSubHeaderProperties() const { return Properties(subHeader_); }
    int GetTransitionPosition() const { return transitionPosition_; }
    int GetPage() const { return page_; }

    // The sound side: the annotation found beside the picture or taken out of it, the item's
    // own player of its group sound file, and the audio-group links.
    std::wstring GetAnnotationFile() override;
    void RemoveFile() override;
    void SetGroupSoundFile(const std::wstring& path, BOOL temporary) override;
    std::wstring GetGroupSoundFile() override { return groupSoundFile_; }
    BOOL HasGroupSound() override { return groupSoundFile_.empty() ? 0 : 1; }
    BOOL PrepareGroupSound() override;
    BOOL PlayGroupSound() override;
    BOOL StopGroupSound() override;
    BOOL PauseGroupSound() override;
    void SetGroupSoundVolume(int percent) override;
    void SetIndex(int index) override { index_ = index; }
    int GetIndex() override { return index_; }
    void SetPrevLink(int link) override { prevLink_ = link; }
    int GetPrevLink() override { return prevLink_; }
    void SetNextLink(int link) override { nextLink_ = link; }
    int GetNextLink() override { return nextLink_; }
    void SetGroupOwner(int owner) override { groupOwner_ = owner; }
    int GetGroupOwner() override { return groupOwner_; }
    BOOL IsGroupFirst() override { return groupOwner_ == index_ ? 1 : 0; }
    BOOL IsGroupLast() override { return nextLink_ == index_ ? 1 : 0; }
    BOOL IsInGroup() override { return groupOwner_ != -1 ? 1 : 0; }
    BOOL IsTemporary() const { return temporary_; }
    // The group sound's player, once prepared (tests read its volume).
    media::CMediaGraph* GroupSoundPlayer() const { return player_.get(); }

protected:
    enum class Seeds { Clock, TimeAndConstant };
    CSlideItemBody(std::wstring path, CImageSrc* source, Seeds seeds);

    // Opens, decodes for a box of width x height and closes, under the item's lock: the page's
    // picture, empty when the file cannot be opened or decoded.
    CDIBPtr DecodePicture(int width, int height);

private:
    static CTextProperties Properties(const SlideTextStyle& style);
    uint32_t NextSeed() const;
    uint32_t GetSeed() const;
    CDIBPtr OpenAndDecode(int width, int height);
    std::wstring ExtractAnnotation(Image& image);
    void MakeOwnGroup();

    std::wstring path_;
    std::wstring originalPath_;
    std::wstring developSettings_;
    std::wstring annotationFile_;
    int32_t temporary_ = 1;
    // The annotation is a file this item made (taken out of the picture): only such a file is
    // deleted with the item, whatever `temporary_` says later.
    bool annotationExtracted_ = false;
    std::wstring groupSoundFile_;
    std::unique_ptr<media::CMediaGraph> player_;
    int32_t index_ = -1, prevLink_ = -1, nextLink_ = -1, groupOwner_ = -1;
    std::wstring headerText_, footerText_, subHeaderText_;
    int32_t displayTime_ = 0;
    int32_t transitionTime_ = 0;
    int32_t isImage_ = 1;
    COLORREF backgroundColor_ = 0;
    int32_t page_ = 0;
    int32_t transitionPosition_ = -1;
    SlideTextStyle header_, footer_, subHeader_;
    double gamma_ = 1.0;
    std::vector<UINT> transitions_;
    std::mutex lock_;
    Image* image_ = nullptr;
    CImageSrc* imageSource_ = nullptr;
    Seeds seeds_;
};

// The item of the GL engine: hands out the decoded picture for the engine to upload.
class CD3DSlideShowItem : public CSlideItemBody {
public:
    explicit CD3DSlideShowItem(const std::wstring& path);
    CD3DSlideShowItem(CImageSrc* source, int reserved);

    // The picture for the client rectangle (right - left by bottom - top) in 24 bits, themed;
    // empty for a video or a file that does not decode.
    CDIBPtr GetImage(int left, int top, int right, int bottom, int theme);
};

// The item of the CPU engine, which draws the picture and its texts itself (the drawing is the
// engine's, over the layout functions below).
class COldSlideShowItem : public CSlideItemBody {
public:
    explicit COldSlideShowItem(const std::wstring& path);
    COldSlideShowItem(CImageSrc* source, int reserved);

    // The themed picture at the area's size, as the drawing takes it; empty for a video.
    CDIBPtr GetPicture(int width, int height, int theme);

    // The picture's rectangle in the area, counted from 0 (the area's left and top are not added).
    static RECT CentreRect(const RECT& area, int w, int h);
    // (w, h) scaled into the area keeping proportions; an area side of 0 is the picture's.
    static SIZE FitSize(int areaW, int areaH, int w, int h);
};

// One text as the drawing measured it (in the area less its side margins, words wrapped).
struct SlideTextBlock {
    bool present = false;  // the text is not empty
    SIZE measured{};
    int32_t align = 0;
    int32_t useBG = 0;
};
// Where the drawing puts the texts: each text's rectangle and, with useBG, its framed box; empty
// rectangles for texts that are not drawn.
struct SlideTextLayout {
    RECT header{}, subHeader{}, footer{};
    RECT headerBox{}, subHeaderBox{}, footerBox{};
};
// The top margin is 42 with the play bar shown, else 8; a sub-header that meets the header moves
// below it; the footer ends 8 above the area's bottom. Horizontal places are counted from 0.
SlideTextLayout LayoutSlideTexts(const RECT& area, bool barShown, const SlideTextBlock& header,
                                 const SlideTextBlock& subHeader, const SlideTextBlock& footer);

// The GL engine's placement in `area`, the part of the client rectangle that belongs to the
// picture: top margin 8; alignment 0 at area left + 8, 1 centred as
// ((area width) / 2 − w / 2) + area left, 2 ending 8 before the area's right, any other the
// client's left and right; the sub-header and footer as above.
SlideTextLayout LayoutAnimationTexts(const RECT& client, const RECT& area, const SlideTextBlock& header,
                                     const SlideTextBlock& subHeader, const SlideTextBlock& footer);

// Side margins of the measuring rectangles: 10 for the header and sub-header, 5 for the footer.
inline constexpr int kSlideHeaderMeasureMargin = 10;
inline constexpr int kSlideFooterMeasureMargin = 5;
