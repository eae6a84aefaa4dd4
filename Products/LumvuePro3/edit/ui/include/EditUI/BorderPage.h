// The border page of the borders group: four margins around the picture (moved together by the
// overall slider), a background of colour or of a texture picture, an outline from an edge
// picture, softened, and a drop shadow or a bevel lit from the angle control's direction. The
// page owns one border engine, whose stage caches serve every render while only the settings of
// later stages change, and shows the size the result will have. Values: Edit/BorderModel.h.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/timer.h>
#include <wx/weakref.h>

#include "Edit/BorderModel.h"
#include "EditUI/DlgPopupSliders.h"
#include "EditUI/TabFilterPage.h"
#include "EditUI/ThumbnailPopupWnd.h"

class CAngleControl;
class CBorder;
class CColorPicker;
class CDlgPopupSliders;
class CFancySlider;
class CSurveyButton;
class wxCheckBox;
class wxRadioButton;
class wxStaticBox;
class wxStaticText;

class CBorderDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 27283;
    static constexpr int kEdgeBlur = 27294, kMargin = 27295, kShadowOpacity = 27293, kShadowBlur = 27291;
    static constexpr int kBevelSize = 27312, kBevelStrength = 27313;
    static constexpr int kNoEdge = 27309, kEdgePicture = 27297, kEdgeFrame = 27307, kEdgeBrowse = 27296;
    static constexpr int kEdgePrevious = 27305, kEdgeNext = 27302;
    static constexpr int kColourBackground = 27288, kTextureBackground = 27310, kColour = 27284, kColourText = 27317;
    static constexpr int kTextureFrame = 27308, kTextureBrowse = 27311, kTexturePrevious = 27306, kTextureNext = 27303;
    static constexpr int kShadow = 27289, kBevel = 27285, kEffectFrame = 27292, kAngle = 27290, kAngleFrame = 27374;
    static constexpr int kColouredBevel = 27316, kMarginPopup = 27314, kReset = 27315, kResultSize = 27304;
    static constexpr UINT kName = 26097, kSizeText = 26098, kHelp = 13060, kResetTip = 26121;
    static constexpr UINT kMarginsTip = 26099, kEdgesTip = 26100, kTexturesTip = 26111;
    static constexpr int kMarginPopupId = 5322, kPopupTimer = 9325;

    // A picture file decoded to a size at 24 bits; empty when it cannot be opened or decoded.
    using PictureDecoder = std::function<CDIBPtr(const std::wstring& path, int width, int height)>;
    // The decoder the page uses unless told otherwise: the image documents' plug-ins.
    static CDIBPtr DecodeWithPlugIns(const std::wstring& path, int width, int height);

    CBorderDlg();
    ~CBorderDlg() override;

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet*) override { return 1; }
    void OnActivate() override;
    void OnDeactivate() override;
    void OnImageChanged() override;
    void Reset() override;
    int GetHelpId() override { return int(kHelp); }
    void Update(int code, void* data) override;

    void ApplySettingsText(const std::wstring& text);
    const BorderValues& GetValues() const { return m_values; }
    // The lists' pictures in their folders' order, and the chosen ones' paths (empty: none).
    const std::vector<std::wstring>& GetEdges() const { return m_edges; }
    const std::vector<std::wstring>& GetTextures() const { return m_textures; }
    std::wstring EdgePath() const;
    std::wstring TexturePath() const;
    // The folders the lists are filled from when the page is made (a test gives its own).
    void SetPictureFolders(std::vector<std::filesystem::path> edges, std::vector<std::filesystem::path> textures);
    void SetPictureDecoder(PictureDecoder decoder);
    // The engine the page runs (a test gives one that counts).
    void SetFilter(std::unique_ptr<CBorder> filter);
    CBorder* GetFilter() const { return m_filter.get(); }

    CFancySlider* GetSlider(int id) const;
    wxWindow* GetControl(int id) const { return FindWindow(id); }
    wxString GetResultSizeText() const;
    // The margin popup last opened, while it exists.
    CDlgPopupSliders* GetMarginPopup() const { return m_marginPopup.get(); }
    // The thumbnail popup of the edges (browse button 27296) or textures (27311), while it is open.
    CThumbnailPopupWnd* GetThumbnailPopup() const { return m_thumbnailPopup.get(); }
    // The window the thumbnail popup covers, and follows while it is open.
    wxWindow* PopupCover() const;

private:
    void Refresh0();
    void OnControl(wxEvent& event);
    void OnSliderMoved(wxWindow* slider);
    void OnAngle(int degrees);
    void OnDistance(double distance);
    void ChooseMode(int clicked);
    void ChooseEdge(bool picture);
    void ChooseBackground(bool texture);
    void StepList(bool edges, int step);
    // The controls as the values say, without rendering.
    void ShowValues();
    void ShowMode();
    void ShowPictureControls();
    void PlaceAngleControl();
    void FillLists();
    // A picture decoded once per path and size, so that renders hand the engine the same image and
    // its caches keep serving.
    CDIBPtr Picture(int slot, const std::wstring& path, int width, int height, bool grey);
    void CreatePickTool();
    void OpenMarginPopup();
    void OpenThumbnailPopup(bool edges);
    void ChoosePicture(bool edges, const std::wstring& path);
    void KeepPopupOverCover();
    void PrepareView(bool active);

    BorderValues m_values;
    std::unique_ptr<CBorder> m_filter;
    PictureDecoder m_decode;
    std::vector<std::filesystem::path> m_edgeFolders, m_textureFolders;
    bool m_foldersGiven = false;
    std::vector<std::wstring> m_edges, m_textures;
    struct Decoded {
        std::wstring path;
        int width = 0, height = 0;
        CDIBPtr image;
    };
    std::array<Decoded, 4> m_decoded;  // edge and texture, for the renders and for the frames
    std::array<CFancySlider*, 6> m_sliders{};
    wxRadioButton *m_noEdge = nullptr, *m_edgePicture = nullptr;
    wxRadioButton *m_colourBackground = nullptr, *m_textureBackground = nullptr;
    wxCheckBox *m_shadow = nullptr, *m_bevel = nullptr, *m_colouredBevel = nullptr;
    CColorPicker* m_picker = nullptr;
    CAngleControl* m_angle = nullptr;
    wxStaticBox *m_effectFrame = nullptr, *m_angleFrame = nullptr;
    wxWindow *m_edgeFrame = nullptr, *m_textureFrame = nullptr;
    wxStaticText* m_resultSize = nullptr;
    std::array<CSurveyButton*, 6> m_pictureButtons{};  // edge previous, next, browse; texture the same
    CSurveyButton *m_marginButton = nullptr, *m_reset = nullptr;
    wxWeakRef<CDlgPopupSliders> m_marginPopup;
    wxWeakRef<CThumbnailPopupWnd> m_thumbnailPopup;
    wxTimer m_popupTimer;
    bool m_quiet = false;
};

void RegisterBorderPage();
