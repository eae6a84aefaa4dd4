// The Tune tab's curves group: the tone curves and, for a camera RAW image, the camera curves, each
// set a master, red, green and blue curve edited one at a time in the curve control over the
// picture's histogram, with black point, gamma and white point as numbers with spin buttons and as
// the three markers of the strip under it; automatic black and white points from the histogram.
// The arithmetic lives in DevelopMode/DevelopCurvesModel.h.
#pragma once

#include <string>

#include "DevelopMode/DevelopCurvesModel.h"
#include "DevelopModeUI/DevelopGroup.h"
#include "ImageLib/HistogramSet.h"

class CAMSEditWindow;
class CCurveControl;
class CFlatComboBox;
class CGradientWindow;
class CHistogramMarker;
class CVykButtonST;
class CVykEdit;
class CVykSpinButtonCtrl;
class wxStaticText;
class wxTextCtrl;

class CDevelopCurvesGroup : public CDevelopGroup {
public:
    static constexpr int kTemplate = 27233;
    static constexpr int kHorizontalGradient = 27113, kVerticalGradient = 27114, kMarker = 26608;
    static constexpr int kBlackSpin = 27116, kWhiteSpin = 27118, kGammaSpin = 27117;
    static constexpr int kChannelList = 27115, kSetList = 27124;
    static constexpr int kBlackEdit = 27128, kWhiteEdit = 27119, kGammaEdit = 27129, kAutomatic = 27304;
    static constexpr int kCurve = 27175;
    static constexpr int kCurveWidth = 224, kCurveHeight = 176;

    CDevelopCurvesGroup();
    ~CDevelopCurvesGroup() override;
    bool Create(wxWindow* parent);

    void WriteParams(CDevelopParams& out) override;
    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void OnNewImage() override;
    void OnImageReady() override;
    void GetSelection(DevelopGroupSelection& out) override;
    void GetTitle(std::wstring& out) override;

    // The histogram drawn behind the curve; an unchanged one changes nothing.
    void SetHistogram(const CHistogramSet& histogram);
    // The camera's curves as the page reports them become the defaults.
    void LoadCameraCurves();
    // Automatic levels: marker 1 black, 3 white, 0 both (the button).
    void AutomaticPoints(int marker);

    const DevelopCurvesModel& Model() const { return m_model; }
    CCurveControl* GetCurve() const { return m_curve; }
    CHistogramMarker* GetMarker() const { return m_marker; }
    CFlatComboBox* GetChannelList() const { return m_channelList; }
    CFlatComboBox* GetSetList() const { return m_setList; }
    wxTextCtrl* GetEdit(int id) const;
    CVykButtonST* GetAutomaticButton() const { return m_automatic; }
    CVykSpinButtonCtrl* GetSpin(int id) const;

private:
    void OnChannelChanged(int item);
    void OnSetChanged(int set, bool notify);
    // Nodes, fields, markers, lists and bars from the model.
    void RefreshControls();
    void LoadNodes();
    void FillFields();
    void PlaceMarkers();
    void WriteField(wxTextCtrl* edit, const std::wstring& text);
    void StoreNodesFromControl();
    void OnFieldChanged(int id);
    void OnFieldLeft(int id);
    void OnSpin(int id, int step);
    void OnMarker(int message, int marker, int level);
    void ResetField(int id);
    void ShowSetControls();
    void Changed();

    DevelopCurvesModel m_model;
    CHistogramSet m_histogram;
    std::wstring m_lastBlack, m_lastWhite, m_lastGamma;  // the texts the group itself wrote
    bool m_loading = false;  // fields and controls set from code: their reports are not changes

    CGradientWindow* m_horizontal = nullptr;
    CGradientWindow* m_vertical = nullptr;
    CHistogramMarker* m_marker = nullptr;
    CVykSpinButtonCtrl* m_blackSpin = nullptr;
    CVykSpinButtonCtrl* m_whiteSpin = nullptr;
    CVykSpinButtonCtrl* m_gammaSpin = nullptr;
    CFlatComboBox* m_channelList = nullptr;
    CFlatComboBox* m_setList = nullptr;
    CVykEdit* m_blackEdit = nullptr;
    CVykEdit* m_whiteEdit = nullptr;
    CAMSEditWindow* m_gammaEdit = nullptr;
    CVykButtonST* m_automatic = nullptr;
    CCurveControl* m_curve = nullptr;
    wxStaticText* m_channelLabel = nullptr;
    wxStaticText* m_setLabel = nullptr;
    wxStaticText* m_blackLabel = nullptr;
    wxStaticText* m_gammaLabel = nullptr;
    wxStaticText* m_whiteLabel = nullptr;
};
