// The decode of one page over an open decoder handle: at once (DecodeWhole) or strip by strip
// into an output picture that views show while it fills (StartPage, Step).
#pragma once

#include <memory>
#include <vector>

#include "ImageDocument/ImageLoadOptions.h"
#include "ImageDocument/PageHandles.h"
#include "ImageLib/AreaShrinker.h"
#include "ImageLib/ColorCubeQuantizer.h"
#include "ImageLib/DIB.h"
#include "ImageLib/GammaTable.h"
#include "ImageLib/MedianCutQuantizer.h"

class ID_PlugIn;

class DecodeJob {
public:
    DecodeJob(ID_PlugIn* decoder, IDP_Handle handle);
    ~DecodeJob();
    DecodeJob(const DecodeJob&) = delete;
    DecodeJob& operator=(const DecodeJob&) = delete;

    // What the caller does with the handle after a whole decode, announced to the decoder so that
    // one in a worker answers it with the decode: asks whether the picture was turned (and then
    // closes the image).
    enum class AfterWhole { Unknown, AutoRotation, AutoRotationAndClose };
    // The decoder's request for `settings` (its text points into them).
    static IDP_DecodeRequest RequestFor(const DecodeSettings& settings);
    // One page at once; 0 or a negative code.
    int DecodeWhole(const DecodeSettings& settings, AfterWhole after = AfterWhole::Unknown);
    // Starts a progressive page; 0 or a negative code.
    int StartPage(const DecodeSettings& settings);
    // Places up to `steps` strips and reports the changed rectangles (up to `steps` + 1).
    int Step(int steps, int* outCount, RECT* outRects);
    // 0 .. 10000 of this page, or of every page with `overall`.
    int GetProgress(bool overall) const;
    RECT GetDecodedRect() const { return decoded_; }

    CDIBPtr TakeDisplay() const { return display_; }
    CDIBPtr TakeSixteenBit() const { return sixteen_; }
    HPALETTE TakePalette(bool release);
    HENHMETAFILE TakeMetafile(bool release);
    int IsAutoRotated();

    const DecodeSettings& Settings() const { return settings_; }
    uint32_t ResultFlags() const { return result_.flags; }
    uint32_t HeaderFlags() const { return header_.flags; }
    const IDP_PageInfo& PageInfo() const { return pageInfo_; }
    // The output picture of a progressive page (the page's display picture while it fills).
    CDIBPtr GetOutput() const { return output_; }

private:
    void Clean();
    void BuildRequest();
    void CopyExtra(const IDP_ExtraInfo* extra);
    // The decoder's packed DIB as a picture, checked against the manager's limits; frees it.
    CDIBPtr TakeResultDib();
    int RenderMetafile(CDIBPtr& picture);
    int Develop(CDIBPtr& picture);
    int FinishWhole(CDIBPtr picture);
    int NextStrip(IDP_Strip& strip);
    // 1 placed, 0 nothing placed (the scaler holds it), -1 stop, -2 fault.
    int PlaceRow(const uint8_t* source, int sourceRow);
    int PlaceColumn(const uint8_t* source);
    int PlaceInterlaced(const uint8_t* source, int sourceRow);
    // Scales, corrects and reduces one row into `out` (output depth); false when the scaler has
    // nothing ready.
    bool ProcessRow(const uint8_t* source, int sourceCount, int outCount, uint8_t* out, int rowNumber, bool direct);
    void StoreRow(int outRow, const uint8_t* row);
    void StartPass2();

    ID_PlugIn* decoder_;
    IDP_Handle handle_;
    DecodeSettings settings_;
    IDP_DecodeRequest request_{};
    std::wstring requestText_;
    IDP_DecodeResult result_{};
    IDP_PageInfo pageInfo_{};
    CDIBPtr display_, sixteen_;
    HPALETTE palette_ = nullptr;
    bool ownsPalette_ = false;
    HENHMETAFILE metafile_ = nullptr;
    bool ownsMetafile_ = false;

    // Progressive state.
    IDP_StripHeader header_{};
    bool decoderSteps_ = false;
    bool metafileOnly_ = false;
    CDIBPtr source_, output_, intermediate_;
    int rowsDone_ = 0, hostStrip_ = 0, pageIndex_ = 0, pageCount_ = 1;
    int progress_ = 0, overall_ = 0;
    int passes_ = 1, pass_ = 1;
    int outWidth_ = 0, outHeight_ = 0, outBits_ = 0, workBits_ = 0;
    bool scaling_ = false, fastStretch_ = false, grey_ = false;
    std::vector<uint8_t> row1_, row2_;
    std::unique_ptr<CAreaShrinker> shrinker_;
    std::unique_ptr<CColorCubeQuantizer> reducer_;
    std::unique_ptr<CMedianCutQuantizer> builder_;
    std::unique_ptr<GammaTable> gamma_;
    std::vector<RGBQUAD> sourcePalette_;
    std::vector<int> interlacedRows_;
    RECT decoded_{};
};
