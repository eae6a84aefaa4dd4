// The image-comparison window: exposure warnings, histogram, zoom and pan locks,
// magnifier, the information shown for images, thumbnails and the properties
// panel, and the window's last position.
#pragma once

#include "Options/OptionsTemplate.h"
#include "Win/WinTypes.h"

class CCompareOptions : public COptionsTemplate {
public:
    explicit CCompareOptions(std::wstring keyPath);
    ~CCompareOptions() override;

    void Load() override;
    void Save() override;
    void SetDefaults() override {}

    void SetWindowRect(int left, int top, int right, int bottom) { m_windowRect = {left, top, right, bottom}; }
    void GetWindowRect(RECT& out) const { out = m_windowRect; }

    // The information of one block (image, thumbnail or panel).
    struct InfoBlock {
        std::wstring metaDataFields;
        int showFileName = 1;
        int showFileSize = 1;
        int showDims = 1;
        int showType = 1;
        int showDate = 1;
        int fieldNames = 1;
        int showMetaData = 1;
    };

    int m_ueWarning = 0;
    int m_oeWarning = 0;
    int m_ueThreshold = 5;
    int m_oeThreshold = 250;
    int m_histogram = 0;
    int m_histRed = 0;
    int m_histGreen = 0;
    int m_histBlue = 0;
    int m_histGrey = 1;
    int m_zoomMode = 3;
    int m_zoomLock = 1;
    int m_panLock = 1;
    int m_maximized = 1;
    int m_text = 0;
    int m_prevNextButtons = 1;
    int m_propertiesPanel = 0;
    int m_magnifyingGlassPower = 4;
    int m_magnifyingGlassSmoothing = 1;
    InfoBlock m_image;
    InfoBlock m_thumb{{}, 1, 0, 0, 0, 0, 0, 1};
    InfoBlock m_panel;
    RECT m_windowRect{};
};

// "<" group ":" field ">" for the four default fields, from the resource strings.
std::wstring DefaultCompareFieldText();
