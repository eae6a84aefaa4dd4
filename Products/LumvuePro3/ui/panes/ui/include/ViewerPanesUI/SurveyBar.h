// The viewer's navigator pane: the image view's survey window above a strip with the zoom slider
// (positions 1 to 200, a tenth of the zoom in percent) and the zoom in percent.
#pragma once

#include <wx/slider.h>
#include <wx/stattext.h>

#include "ViewerPanesUI/ViewerPane.h"

class ImageView;
class SurveyWindow;

// Where a navigator pane of `pane`'s size shows a picture of `picture`'s size above its strip of
// `strip` pixels: the picture keeps its shape, fitted into the area above the strip and centred
// there (the whole area while the size is not known).
wxRect SurveyPictureArea(const wxSize& pane, const wxSize& picture, int strip);

class CSurveyWindowControls : public wxWindow {
public:
    static constexpr int kHeight = 25;
    enum { kSlider = 1001, kText = 1002 };

    CSurveyWindowControls(CViewerPane* pane);
    wxSlider* Slider() const { return m_slider; }
    wxStaticText* Text() const { return m_text; }
    void SetPosition(int pos);
    // The slider moved: the text follows and the viewer zooms.
    void OnSliderMoved();
    void Recolour();

private:
    void Arrange();

    CViewerPane* m_pane;
    wxSlider* m_slider;
    wxStaticText* m_text;
};

class CSurveyBar : public CViewerPane {
public:
    static constexpr int kControlsId = 1236;

    explicit CSurveyBar(wxWindow* parent);
    void SetImageView(ImageView* view) { m_view = view; }
    // The viewer's zoom changed.
    void SetZoom(double percent);
    // A new image is shown: the survey window shows it.
    void UpdateSurvey();
    CSurveyWindowControls* GetControls() const { return m_controls; }
    SurveyWindow* GetSurvey() const { return m_survey; }

protected:
    void CreateContent() override;

private:
    void Arrange();

    ImageView* m_view = nullptr;
    SurveyWindow* m_survey = nullptr;
    CSurveyWindowControls* m_controls = nullptr;
    wxSize m_pictureSize;  // of the page the survey shows
};
