// The client area of the comparison window: four slots of which the first one to four are shown
// side by side or in a 2 x 2 grid, each with its view, histogram, caption and tool bar. The bar
// loads documents into slots, steps a slot to the next item no other slot shows, keeps the
// slots' zoom and scroll in step, and caches the documents of single-image mode. A document is
// decoded on its slot's own worker thread; the slot shows it once its picture is ready.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <wx/window.h>

#include "Compare/CompareSlots.h"
#include "Compare/DocumentCache.h"
#include "Compare/ImageBarLayout.h"
#include "CompareUI/CompareSlotWindows.h"

class HistogramDisplay;
class wxMenu;
class ICompareHost;
class Image;

class CImageBar : public wxWindow {
public:
    CImageBar();
    ~CImageBar() override;

    bool CreateImageBar(wxWindow* parent, ICompareHost* host, COptions* options);

    void SetShownCount(int count);
    int GetShownCount() const { return m_slots.GetShownCount(); }
    void SetSlotItem(int slot, int item);
    int GetSlotItem(int slot) const { return m_slots.GetSlotItem(slot); }
    int GetActiveSlot() const { return m_slots.GetActiveSlot(); }
    Image* GetSlotImage(int slot) const;
    double GetSlotZoom(int slot) const;
    // Slots 0 to 3; null for any other index.
    CCImageView* GetSlotView(int slot) const;
    CComparatorViewWnd* GetSlotWindow(int slot) const;
    CCompareMenu* GetSlotCaption(int slot) const;
    CCompareButtonBar* GetSlotButtonBar(int slot) const;
    HistogramDisplay* GetSlotHistogram(int slot) const;
    void SetActiveSlot(int slot, bool focus);

    void LayoutSlots(int count);
    // Lays the slots out again when the captions' texts need another height.
    void RefitCaptions();
    void ShowSlots(int count);
    void ShowCaptions(bool on);
    void ShowButtonBars(bool on);
    void SetHistogramOptions(bool show, bool luminance, bool red, bool green, bool blue);
    const ImageBarLayout& GetLayout() const { return m_layout; }

    // Shows the document in the slot: at once when it is decoded, else once the slot's worker has
    // decoded it (the slot is empty meanwhile); the host hears when it shows.
    void LoadSlot(int slot, Image* document);
    // The slot shows the picture it was last given (false while its worker decodes it).
    bool IsSlotImageReady(int slot) const;
    void SetSlotImageReady(bool ready, int slot);
    // Some slot's worker is still decoding.
    bool IsDecoding() const;
    void ClearSlot(int slot);
    void FillEmptySlot(int slot);
    // The slots' items once `count` slots are shown (CompareSlots::ItemsForLayout).
    std::array<int, kCompareSlotCount> ItemsForLayout(int count) const;
    // Forward (+1) or backward (-1) to the next item no other shown slot displays.
    void StepSlot(int slot, int direction);
    int NextFreeItem(int slot) const;
    int PreviousFreeItem(int slot) const;
    void DropFile(const std::wstring& path, int slot);

    void SetSlotZoom(double percent, int slot);
    void ZoomIn(bool all);
    void ZoomOut(bool all);
    // For `slot` (-1: the active slot; none active answers no).
    bool CanZoomIn(int slot) const;
    bool CanZoomOut(int slot) const;
    double FitWidthZoom(int slot) const;
    double FitHeightZoom(int slot) const;
    double FitZoom(int slot) const;

    void SetLinked(bool linked);
    // A linked slot was scrolled by the user: the others follow when the pan lock is on.
    void ScrollOthers(int slot, int dx, int dy);

    void SetOverExposureWarning(bool on);
    void SetUnderExposureWarning(bool on);
    void SetDarkThreshold(int value);
    void SetBrightThreshold(int value);
    void UpdateBackgroundColour();
    wxColour GetSlotBackground() const { return m_background; }

    // The slot's context menu: the commands of its tool bar, enabled and checked as there, then
    // the window's category submenu (named by string 2141) when it lends one.
    std::unique_ptr<wxMenu> BuildSlotContextMenu(int slot) const;
    void ShowSlotContextMenu(int slot);
    // A command chosen in the slot's context menu: the tool bar's run as its buttons, the others
    // go to the window.
    void RunSlotMenuCommand(int slot, int command);

    Image* FindCachedDocument(const std::wstring& path) const { return m_cache.Find(path); }
    const DocumentCache<Image>& GetCache() const { return m_cache; }
    ICompareHost* GetHost() const { return m_host; }

private:
    // Each slot's decode: the document its worker decodes and what runs once the slot shows it.
    struct SlotDecode {
        Image* document = nullptr;
        uint64_t run = 0;
        std::function<void()> whenShown;
        std::jthread worker;  // last: joined before the rest goes
    };
    void StartLoad(int slot, Image* document, std::function<void()> whenShown);
    void StopDecode(int slot);
    void OnSlotDecoded(int slot, uint64_t run);
    void ShowDecoded(int slot, Image* document, const std::function<void()>& whenShown);
    // The window's zoom for the slot's new picture: the remembered one when chosen explicitly.
    void ApplyZoomChoice(int slot, double remembered);
    void OnPaint(wxPaintEvent& event);
    void RefreshHistogram(int slot);
    Image* DocumentFor(int item);
    void ApplyMarks();
    bool IsShownInASlot(const Image* document) const;
    void StepZoom(bool up, bool all);
    SlotFits Fits(int slot) const;
    // The caption area that holds every shown caption's text whole.
    int CaptionHeightFor(int count) const;

    ICompareHost* m_host = nullptr;
    COptions* m_options = nullptr;
    CompareSlots m_slots;
    std::array<CComparatorViewWnd*, kCompareSlotCount> m_windows{};
    std::array<CCompareMenu*, kCompareSlotCount> m_captions{};
    std::array<CCompareButtonBar*, kCompareSlotCount> m_buttonBars{};
    std::array<HistogramDisplay*, kCompareSlotCount> m_histograms{};
    bool m_histogramsOn = false, m_luminance = true, m_red = false, m_green = false, m_blue = false;
    bool m_captionsOn = true, m_buttonBarsOn = true;
    ClippingMarks m_marks;
    wxColour m_background;
    ImageBarLayout m_layout;
    bool m_scrollingOthers = false;
    std::array<bool, kCompareSlotCount> m_ready{};
    uint64_t m_runs = 0;
    DocumentCache<Image> m_cache;
    // Last: the workers are joined before anything they use goes.
    std::array<SlotDecode, kCompareSlotCount> m_decodes;
};
