// The channel mixer operation's tab: the three weights and the brightness of the grey mix, a strip
// of every hue and the strip as the mix turns it grey, and a thumbnail of the preview picture as
// one channel alone makes it while the pointer rests on that channel's weight slider. The strips
// and the thumbnail are drawn into bitmaps when they change, never on each paint.
#pragma once

#include <array>

#include <wx/bitmap.h>

#include "BatchUI/TabFilterPageEx.h"
#include "ImageLib/DIB.h"

class CBatchChannelMixer;
class CSafeFancySlider;
class wxScrolledWindow;
class wxStaticBitmap;
class wxStaticText;
class wxWindow;

class CDialogBatchChannelMixer : public CTabFilterPageEx {
public:
    static constexpr int kTemplate = 21265, kRed = 21213, kGreen = 21214, kBlue = 21215, kBrightness = 21216,
                         kSpectrumView = 21217, kResultView = 21218, kReset = 21219, kChannelText = 21220;
    static constexpr UINT kTitle = 21242, kRedText = 27211, kGreenText = 27212, kBlueText = 27213,
                          kBrightnessText = 27214;
    static constexpr int kHelp = 1648;
    // The frame the channel thumbnail is fitted into (its caption takes the bottom).
    static constexpr int kChannelFrameWidth = 136, kChannelFrameHeight = 120;

    CDialogBatchChannelMixer();
    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    int GetHelpContextId() override { return kHelp; }
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;
    // A new preview picture: the channel thumbnails are made again from it.
    void SourceImageChanged() override;
    // The channel thumbnails made from this picture (the preview picture the host gives).
    void TakePreviewPicture(const CDIBPtr& preview);

    // What the user does.
    void MoveSlider(int sliderId, int value);
    // The pointer over a slider: the hover code it sends (0 for the brightness slider, which
    // sends none).
    void HoverSlider(int hoverCode);
    void ResetControls();

    CSafeFancySlider* GetSlider(int sliderId) const;
    const CDIBPtr& GetSpectrum() const { return m_spectrum; }
    const CDIBPtr& GetMixedSpectrum() const { return m_mixedSpectrum; }
    // The thumbnail of a channel (1 red, 2 green, 3 blue); empty before a preview picture.
    const CDIBPtr& GetChannelThumbnail(int channel) const;
    int GetShownChannel() const { return m_shown; }
    wxStaticText* GetChannelText() const { return m_channelText; }
    wxWindow* GetChannelView() const { return m_channelView; }
    // How often the channel view has been drawn again, for the window's tests.
    int GetChannelRedraws() const { return m_channelRedraws; }

private:
    void OnSliderChanged();
    void UpdateResult();
    void ShowChannel(int channel);
    void RefreshPreview();

    CBatchChannelMixer* m_live = nullptr;  // the operation set's record, from the batch host
    wxScrolledWindow* m_body = nullptr;
    std::array<CSafeFancySlider*, 4> m_sliders{};  // red, green, blue, brightness
    wxStaticBitmap* m_spectrumView = nullptr;
    wxStaticBitmap* m_resultView = nullptr;
    wxWindow* m_channelView = nullptr;  // the frame the thumbnail is drawn in
    wxStaticText* m_channelText = nullptr;
    CDIBPtr m_spectrum, m_mixedSpectrum;
    std::array<CDIBPtr, 3> m_thumbnails;  // red, green, blue alone
    wxBitmap m_shownBitmap;               // the shown channel's thumbnail, ready to draw
    RECT m_thumbnailRect{};               // in the channel view
    int m_shown = 0;                      // the channel shown: 0 none, 1 red, 2 green, 3 blue
    int m_channelRedraws = 0;
};

// A bitmap of the picture at its own size; an empty bitmap for an empty picture.
wxBitmap BitmapOfPicture(const CDIBPtr& picture);

// Registers the tab with the filter page factory ("CDialogBatchChannelMixer").
void RegisterBatchChannelMixerTab();
