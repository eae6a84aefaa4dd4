// The image overlay operation's settings: one picture (a logo or watermark, or the built-in logo
// "[Lumvue]") laid on every image of a batch run, and where and how it is laid. The placement
// and the picture are two settings objects of their own that the operation embeds; the picture
// group also holds the loaded picture, as a 24-bit colour image and, for a picture with
// transparency, a 24-bit image of its alpha.
//
// The picture's path comes from profiles that users exchange, and it is loaded while the profile
// loads: only a regular file is opened, its size is checked before it is decoded, and a picture
// that cannot be loaded leaves the group empty and says why, so that the run fails each file
// instead of stamping some other picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "BatchProfiles/BatchProOperation.h"
#include "BatchProfiles/BatchReader.h"
#include "Edit/WatermarkModel.h"
#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

class CBatchImageOverlayMisc : public CBatchProOperation {
public:
    // Values of the one table of placements and blending modes; a blending mode is stored as its
    // index, the value less kFirstBlendingMode.
    enum : int32_t {
        kCentered = 1,
        kPixelsFromLeft = 2,
        kPixelsFromTop = 6,
        kFirstBlendingMode = 10,
        kLastBlendingMode = 24,
    };

    CBatchImageOverlayMisc();
    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override;
    // The defaults, then the size of the picture as laid.
    void ResetToSize(int32_t width, int32_t height);

    // Any name of the table is stored; another stores "pixels from left" or "pixels from top"
    // (not the default "centered"), false.
    bool SetHorizontalOptionByName(std::wstring_view name);
    bool SetVerticalOptionByName(std::wstring_view name);
    // "normal" to "luminosity" are stored as 0 to 14; another name stores 0, false.
    bool SetBlendingModeByName(std::wstring_view name);

    int32_t GetVerticalValue() const { return m_nVerticalValue; }
    void SetVerticalValue(int32_t v) { m_nVerticalValue = v; }
    int32_t GetVerticalOption() const { return m_nVerticalOption; }
    void SetVerticalOption(int32_t v) { m_nVerticalOption = v; }
    int32_t GetHorizontalValue() const { return m_nHorizontalValue; }
    void SetHorizontalValue(int32_t v) { m_nHorizontalValue = v; }
    int32_t GetHorizontalOption() const { return m_nHorizontalOption; }
    void SetHorizontalOption(int32_t v) { m_nHorizontalOption = v; }
    int32_t GetBlendingMode() const { return m_nBlendingMode; }
    void SetBlendingMode(int32_t v) { m_nBlendingMode = v; }
    int32_t GetOpacity() const { return m_nOpacity; }
    void SetOpacity(int32_t v) { m_nOpacity = v; }
    int32_t GetWidth() const { return m_nWidth; }
    void SetWidth(int32_t v) { m_nWidth = v; }
    int32_t GetHeight() const { return m_nHeight; }
    void SetHeight(int32_t v) { m_nHeight = v; }

private:
    int32_t m_nVerticalValue, m_nVerticalOption, m_nHorizontalValue, m_nHorizontalOption;
    int32_t m_nBlendingMode, m_nOpacity, m_nWidth, m_nHeight;
};

class CBatchImageOverlayImage : public CBatchProOperation {
public:
    // The path of the built-in logo, icon 26979 of the resources.
    static constexpr const wchar_t* kBuiltInLogo = kBuiltInWatermark;
    static constexpr UINT kLogoIconId = kWatermarkLogoIcon;
    static constexpr int kLogoSize = kWatermarkLogoSide;
    // Pictures above this many pixels are not decoded: the split doubles them, and a profile
    // from elsewhere could name any file.
    static constexpr int64_t kMaxPicturePixels = kMaxWatermarkPixels;

    // Why the picture of the path is not held.
    enum class PictureFailure {
        None,             // the picture is loaded
        NotLoaded,        // nothing was tried yet (after SetDefaults)
        NotARegularFile,  // missing, a folder, a pipe or a device
        CannotOpen,       // no decoder knows it
        TooLarge,         // above kMaxPicturePixels
        CannotDecode,     // the decoder failed
        NoLogo,           // the resources have no built-in logo
    };

    // Holds the built-in logo.
    CBatchImageOverlayImage();
    ~CBatchImageOverlayImage() override;
    void Dump() override;
    std::wstring GetXML(int indent) override;
    // Key colour 0, 0, 0, the built-in logo's path, alpha on, transparency and aspect off, no
    // pictures; nothing is loaded.
    void SetDefaults() override;

    // Stores the path and loads its picture; true in every case (a failure is the group's state).
    bool SetPath(const std::wstring& path);
    std::wstring GetPath() const { return m_strPath; }
    // Loads the picture the path names; on failure both pictures are dropped.
    void LoadPicture();
    // SetDefaults, then LoadPicture.
    void Reload();
    bool IsPictureLoaded() const { return m_failure == PictureFailure::None; }
    PictureFailure GetPictureFailure() const { return m_failure; }

    // New references to the stored pictures (null when none).
    CDIBPtr GetColorImage() const { return m_colorImage; }
    CDIBPtr GetAlphaImage() const { return m_alphaImage; }
    // A copy of the picture replaces the stored one; null is ignored.
    void SetColorImage(const CDIBPtr& image);
    void SetAlphaImage(const CDIBPtr& image);

    int32_t GetApplyAlphaChannel() const { return m_bApplyAlphaChannel; }
    void SetApplyAlphaChannel(int32_t v) { m_bApplyAlphaChannel = v; }
    int32_t GetApplyTransparency() const { return m_bApplyTransparency; }
    void SetApplyTransparency(int32_t v) { m_bApplyTransparency = v; }
    int32_t GetRed() const { return m_nRed; }
    void SetRed(int32_t v) { m_nRed = v; }
    int32_t GetGreen() const { return m_nGreen; }
    void SetGreen(int32_t v) { m_nGreen = v; }
    int32_t GetBlue() const { return m_nBlue; }
    void SetBlue(int32_t v) { m_nBlue = v; }
    // The key colour as one Windows value, red in the low byte.
    COLORREF GetKeyColor() const { return RGB(BYTE(m_nRed), BYTE(m_nGreen), BYTE(m_nBlue)); }
    int32_t GetMaintainAspectRatio() const { return m_bMaintainAspectRatio; }
    void SetMaintainAspectRatio(int32_t v) { m_bMaintainAspectRatio = v; }

private:
    void DropPictures();

    CDIBPtr m_colorImage;
    CDIBPtr m_alphaImage;
    std::wstring m_strPath;
    int32_t m_bApplyAlphaChannel, m_bApplyTransparency, m_nRed, m_nGreen, m_nBlue, m_bMaintainAspectRatio;
    PictureFailure m_failure = PictureFailure::NotLoaded;
};

class CBatchImageOverlay : public CBatchProOperation {
public:
    enum : int32_t { kTabMisc = 1, kTabImage = 2 };

    CBatchImageOverlay();
    void Dump() override;
    std::wstring GetXML(int indent) override;
    // The image tab, the picture reloaded, the placement reset to the picture's size, not
    // modified; the enabled flag stays.
    void SetDefaults() override;

    // Any name of the table is stored; another stores 2 ("image"), false.
    bool SetTabByName(std::wstring_view name);
    int32_t GetCurrentTab() const { return m_nCurrentTab; }
    void SetCurrentTab(int32_t v) { m_nCurrentTab = v; }
    int32_t GetModified() const { return m_bModified; }
    void SetModified(int32_t v) { m_bModified = v; }
    CBatchImageOverlayMisc& GetMisc() { return m_misc; }
    CBatchImageOverlayImage& GetImage() { return m_image; }
    const CBatchImageOverlayMisc& GetMisc() const { return m_misc; }
    const CBatchImageOverlayImage& GetImage() const { return m_image; }

private:
    int32_t m_bModified = 0;
    int32_t m_nCurrentTab = kTabImage;
    CBatchImageOverlayMisc m_misc;
    CBatchImageOverlayImage m_image;
};

// ---- Readers: each is bound with its object and the ImageOverlay element ------------------

class BatchImageOverlayMiscImpl : public CBatchOperationReader {
public:
    BatchImageOverlayMiscImpl();

protected:
    void ReadSettings() override;
};

// The path is read last of the group's keys and loads the picture.
class BatchImageOverlayImageImpl : public CBatchOperationReader {
public:
    BatchImageOverlayImageImpl();

protected:
    void ReadSettings() override;
};

class BatchImageOverlayImpl : public CBatchOperationReader {
public:
    BatchImageOverlayImpl();
    static std::unique_ptr<CBatchOperationReader> Make() { return std::make_unique<BatchImageOverlayImpl>(); }

protected:
    void ReadSettings() override;

private:
    BatchImageOverlayMiscImpl m_misc;
    BatchImageOverlayImageImpl m_image;
};

// Registers the reader for the profile walker ("ImageOverlay").
bool RegisterBatchImageOverlayReader();
