// What the HSL, RGB and channel mixer pages share on the screen: a column of sliders made from a
// table, and the two preview strips under it, every hue before (26357) and after (26358) the
// page's adjustment. A slider the user moves asks for one render and rebuilds the second strip;
// values the page sets itself (reset, a settings text) rebuild the strip once for each slider they
// change, and the page then asks for its render.
#pragma once

#include <vector>

#include "EditUI/ColourTabPage.h"

class CEditDIBView;

struct PageSliderRow {
    int id;
    UINT caption;
    int minimum, maximum;
};

class CHueStripPage : public CColourTabPage {
public:
    static constexpr int kSpectrumView = 26357, kAdjustedView = 26358;
    static constexpr int kStripHeight = 16;

    // The sliders, the strips and the reset button at the page's state; one render and the
    // second strip.
    void OnInitDialog() override;

    CSafeFancySlider* GetSlider(int id) const;
    CEditDIBView* GetSpectrumView() const { return m_spectrumView; }
    CEditDIBView* GetAdjustedView() const { return m_adjustedView; }
    const CDIBPtr& GetSpectrum() const { return m_spectrum; }
    const CDIBPtr& GetAdjustedStrip() const { return m_adjusted; }
    // How often the second strip has been made, for the window's tests.
    int GetStripUpdateCount() const { return m_stripUpdates; }

protected:
    CHueStripPage(const ColourPageRow& row, std::vector<PageSliderRow> sliders);

    // The sliders' values in the table's order.
    std::vector<int> SliderValues() const;
    // Sets the sliders to the page's state quietly, rebuilding the strip after each one that
    // changes, then asks for one render.
    void ShowState();
    // Sets the sliders to the page's state as if each that changes had been moved: a render and
    // the strip for each, nothing when none changes.
    void ReportState();
    // The page's own controls under the strips, from `top`; their bottom.
    virtual int MakePageControls(int top) { return top; }
    // The page's state in the sliders' order.
    virtual std::vector<int> StateInSliderOrder() const = 0;
    // The page's adjustment of the spectrum; empty when nothing came out.
    virtual CDIBPtr AdjustStrip(const CDIBPtr& spectrum) = 0;
    // The sliders' values have moved: the page takes them into its state.
    virtual void TakeSliderValues(const std::vector<int>& values) = 0;
    // The second strip cleared, then made again from the spectrum.
    void UpdateStrip();

private:
    int MakeSliders(int top);
    int MakeStrips(int top);
    void ShowChangedSliders();
    void OnStrengthChanged(int) override {}  // the strip pages have no strength slider

    std::vector<PageSliderRow> m_rows;
    std::vector<CSafeFancySlider*> m_sliders;  // by row
    CEditDIBView* m_spectrumView = nullptr;
    CEditDIBView* m_adjustedView = nullptr;
    CDIBPtr m_spectrum, m_adjusted;
    int m_stripUpdates = 0;
};
