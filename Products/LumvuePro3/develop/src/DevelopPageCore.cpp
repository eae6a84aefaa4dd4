/*
 * Runs the develop page: it keeps the current settings, passes them between tabs and host, renders
 * previews and final pictures, and records undo steps. A change in a tab reaches Apply, which
 * collects the tabs' values and asks the host for a preview; SetParams goes the other way and
 * fills the tabs. Two flags guard re-entry: m_suspendApply while tabs are filled, m_busy while the
 * page's processor runs. A new picture is cleared for by ResetForNewImage, given its settings by
 * OpenSettings and marked ready by OnNewImageArrived.
 */
#include "DevelopMode/DevelopPageCore.h"
#include "DevelopMode/ViewToolId.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "DevelopProcessor/DevelopSettingsProcessing.h"
#include "Edit/DevelopSettingsStore.h"
#include "Edit/FilterCB.h"
#include "Foundation/DeltaTimer.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/HistogramSet.h"
#include "ImageLib/PixelFormat.h"

namespace {

// The groups whose change replaces the edit manager's source by a geometry-corrected one.
DevelopGroupSelection GeometryGroups() {
    DevelopGroupSelection groups;
    groups.SetAll(false);
    for (int group : {kDevelopGroupRotation, kDevelopGroupLensDistortion, kDevelopGroupPerspective, kDevelopGroupCrop})
        groups.chosen[size_t(group)] = true;
    return groups;
}

bool GroupsDiffer(const CDevelopParams& a, const CDevelopParams& b, const DevelopGroupSelection& groups) {
    // Only the chosen groups of `b` are laid over a copy of `a`, so a difference elsewhere does
    // not count: a changed contrast alone gives false for the geometry groups.
    CDevelopParams merged(a);
    CopyDevelopGroups(b, merged, groups);
    return !merged.IsSame(a);
}

bool SameNoCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

// Used on both sides of a comparison when only the values matter and not whether their groups are
// switched on.
void ClearEnables(CDevelopParams& p) {
    p.exposureActive = p.wbActive = p.toneCurvesActive = p.cameraCurvesActive = p.hslActive = p.profileActive = 0;
    p.lightingActive = p.sharpenActive = p.noiseActive = p.caActive = p.lensActive = p.rotationActive = 0;
    p.perspectiveActive = p.cropActive = 0;
}

// Half away from zero, as the camera's values are kept.
int Hundredths(double value) { return int(std::lround(value * 100.0)); }

// Ends the wait state on whichever return leaves the scope; a null window makes it do nothing.
struct WaitScope {
    IDevelopPageWindow* window;
    explicit WaitScope(IDevelopPageWindow* w) : window(w) {
        if (window) window->BeginWait();
    }
    ~WaitScope() {
        if (window) window->EndWait();
    }
};

// The processor develops grey, RGB and RAW pictures: one with a colour table becomes RGB first
// (its indices would be taken for grey levels).
CDIBPtr Developable(const CDIBPtr& image) {
    if (image.IsNull() || image->GetBitCount() > 8 || image->IsGrayscale()) return image;
    const CDIBPtr rgb = ConvertDIBFormat(image, PF_RGB24);
    // If the conversion fails the picture is passed on as it is, so the result is null only for a
    // null input.
    return rgb.IsNull() ? image : rgb;
}

std::wstring Formatted(const std::wstring& format, const std::wstring& value) {
    // Replaces the first "%s" by plain text search. The value is never read as a format, so a
    // preset name that contains percent signs comes out unchanged.
    const size_t at = format.find(L"%s");
    return at == std::wstring::npos ? format : format.substr(0, at) + value + format.substr(at + 2);
}

}  // namespace

DevelopPageCore::DevelopPageCore()
    : m_registry(std::make_unique<CRegistryDevelopStorage>()), m_processor(std::make_unique<CDevelopProcessor>()) {
    // A plain pointer to the object that m_registry owns; the page's other methods test it for
    // null before use.
    m_storage = m_registry.get();
    m_selection.SetAll(false);
}

DevelopPageCore::~DevelopPageCore() = default;

void DevelopPageCore::SetTab(int place, CDevelopTab* tab) {
    // A place outside the range is ignored, and a null tab empties its place, which is why the
    // loops over m_tabs test each entry.
    if (place < 0 || place >= kTabPlaces) return;
    m_tabs[size_t(place)] = tab;
    if (tab) tab->SetCallback(this);
}

// ---- settings ---------------------------------------------------------------------------------

void DevelopPageCore::GetParams(CDevelopParams& out) {
    // Starting from the current record keeps the values of groups whose tab is absent; the tabs
    // then write theirs over it. Callers may pass m_currentParams itself to refresh it in place.
    if (&out != &m_currentParams) out = m_currentParams;
    for (CDevelopTab* tab : m_tabs)
        if (tab) tab->GetParams(out);
}

void DevelopPageCore::SetParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    // While this is set Apply returns at once. A tab that reports changes as its controls are
    // filled would otherwise make Apply collect a mix of new values and those of tabs not yet
    // filled.
    m_suspendApply = 1;
    m_previousParams = m_currentParams;
    if (selection)
        CopyDevelopGroups(in, m_currentParams, *selection);
    else
        m_currentParams = in;
    // As-shot flags are turned into numbers before the tabs get the record, so the tabs receive
    // the values that will be used.
    ApplyCameraDefaults(m_currentParams);
    for (CDevelopTab* tab : m_tabs)
        if (tab) tab->SetParams(m_currentParams, selection);
    // Settings loaded on another tab reach the source's geometry at once; on the Geometry tab
    // they wait until the tab is left.
    if (m_currentTab != kGeometryTab && m_host && !m_host->IsDevelopBypassed() &&
        GroupsDiffer(m_previousParams, m_currentParams, GeometryGroups()))
        ApplyGeometryToSource();
    // Must be cleared before Apply, which would do nothing otherwise. Apply also overwrites
    // m_previousParams, so the geometry comparison above has to come before it.
    m_suspendApply = 0;
    Apply(kApplyPreview);
}

void DevelopPageCore::Apply(int mode) {
    if (m_suspendApply) return;
    // Collected into a separate record so that m_currentParams still holds the old state when it
    // is saved as the previous one.
    CDevelopParams next;
    GetParams(next);
    ApplyDisplayProfile(next);
    m_previousParams = m_currentParams;
    m_currentParams = next;
    // The marks are worked out from m_currentParams, so this has to follow the assignment.
    UpdateTabMarks();
    if (m_host && mode != kApplyWithoutPreview) m_host->UpdatePreview(mode == kApplyForcedPreview ? 1 : 0);
}

void DevelopPageCore::ApplyDisplayProfile(const CDevelopParams& next) {
    // The view follows the settings whenever they name another profile than the one it was given:
    // settings loaded into the tabs (a preset, an undo) count as much as a change of the group.
    const bool profile = next.profileActive && next.useColorProfile;
    // A name of fewer than two characters counts as none; with the profile switched on the host is
    // then given a null name.
    const std::wstring name = profile && next.profileName.size() > 1 ? next.profileName : std::wstring();
    if (profile == m_viewProfileOn && SameNoCase(name, m_viewProfile)) return;
    m_viewProfileOn = profile, m_viewProfile = name;
    // A profile that cannot be opened leaves the view's transform as it was; the settings go on.
    if (m_host) m_host->SetViewColorProfile(name.empty() ? nullptr : name.c_str());
}

void DevelopPageCore::ApplyWithSnapshot(const std::wstring& label, int mode) {
    // Apply comes first because it refreshes m_currentParams from the tabs, and that record is
    // what the undo list receives.
    Apply(mode);
    m_undo.RecordChange(m_currentParams, label);
    UpdateUndoRedoTexts();
}

void DevelopPageCore::Snapshot(int kind, const std::wstring& label) {
    // If applying is suspended this call returns without effect, and the record is taken as it
    // stands.
    Apply(kApplyPreview);
    m_undo.Record(m_currentParams, kind, label);
    UpdateUndoRedoTexts();
}

void DevelopPageCore::ApplyCameraDefaults(CDevelopParams& p) {
    // Replaces values marked as shot by the camera's own for RAW pictures, and by neutral ones for
    // others. Values without the mark are left alone, so a setting chosen by the user survives.
    if (IsRAW()) {
        const auto [contrast, vibrance, sharpening, noise] = m_cameraValues;
        if (p.contrastAsShot) {
            p.contrast = contrast;
            // A camera value other than zero switches the group on; zero leaves the switch as it
            // was, since other exposure settings may need it.
            if (contrast) p.exposureActive = 1;
        }
        if (p.vibranceAsShot) {
            p.vibrance = vibrance;
            if (vibrance) p.exposureActive = 1;
        }
        if (p.sharpenAsShot) {
            p.sharpenActive = sharpening != 0;
            // Camera values are kept in hundredths: a sharpening of 0.25 is held as 25 and gives
            // an amount of 75.
            p.sharpenAmount = 3 * sharpening;
            p.sharpenRadius = 2, p.sharpenThreshold = 5;
        }
        if (p.noiseAsShot) {
            p.noiseLuma = 0;
            p.noiseActive = noise != 0;
            // Colour noise goes back from hundredths to a fraction: 40 becomes 0.4.
            p.noiseColor = noise / 100.0;
        }
        // Curves already in the record are kept; an empty first curve is the sign that the
        // camera's four are still to be filled in.
        if (p.cameraCurves[0].nodeCount == 0)
            if (const DevelopCurve* curves = GetCameraToneData())
                for (int c = 0; c < 4; ++c) p.cameraCurves[c] = curves[c];
        return;
    }
    if (p.contrastAsShot) p.contrast = 0;
    if (p.vibranceAsShot) p.vibrance = 0;
    if (p.sharpenAsShot) p.sharpenActive = 0, p.sharpenAmount = 0, p.sharpenRadius = 2, p.sharpenThreshold = 5;
    if (p.noiseAsShot) p.noiseActive = 0, p.noiseLuma = 0, p.noiseColor = 0;
}

bool DevelopPageCore::IsAtDefault(const DevelopGroupSelection* selection, int ignoreEnables) {
    CDevelopParams neutral;
    // The neutral record gets the camera's values too, so a RAW picture with untouched as-shot
    // settings compares as default.
    ApplyCameraDefaults(neutral);
    CDevelopParams mine(neutral);
    // Only the selected groups are laid over the neutral copy, so changes in other groups cannot
    // affect the answer. A null selection uses a newly constructed one.
    CopyDevelopGroups(m_currentParams, mine, selection ? *selection : DevelopGroupSelection());
    if (ignoreEnables) ClearEnables(mine), ClearEnables(neutral);
    // Values that do not count as changes.
    neutral.contrastAsShot = mine.contrastAsShot, neutral.vibranceAsShot = mine.vibranceAsShot;
    // The as-shot marks are made equal on both sides: a value typed by hand that matches the
    // camera's does not count as a change.
    neutral.noiseAsShot = mine.noiseAsShot, neutral.sharpenAsShot = mine.sharpenAsShot;
    neutral.storedCurves = mine.storedCurves;
    // The lighting group's mode and band count choose how it is edited: with flat curves and
    // zero amounts every mode leaves the picture as it is.
    neutral.lightingMode = mine.lightingMode, neutral.numEQPoints = mine.numEQPoints;
    neutral.proportionConstrainedOriginal = mine.proportionConstrainedOriginal;
    neutral.proportionConstrained = mine.proportionConstrained;
    neutral.proportionNum = mine.proportionNum, neutral.proportionDen = mine.proportionDen;
    return mine.IsSame(neutral);
}

void DevelopPageCore::UpdateTabMarks() {
    // Before the picture is ready the as-shot values may not have arrived, so marks worked out now
    // could be wrong. OnNewImageArrived sets the flag and calls this again.
    if (!m_imageReady) return;
    for (int place = 0; place < kTabPlaces; ++place) {
        CDevelopTab* tab = m_tabs[size_t(place)];
        if (!tab) continue;
        DevelopGroupSelection groups;
        // The selection is emptied first so that it holds just the groups this tab reports.
        groups.SetAll(false);
        tab->GetSelection(groups);
        // The 0 keeps the enable switches in the comparison.
        m_tabMarks[size_t(place)] = IsAtDefault(&groups, 0) ? 0 : 1;
    }
    if (m_window) m_window->SetTabMarks(m_tabMarks);
}

// Both conditions are needed: after stepping back to the original values the page counts as
// unmodified, even if earlier undo steps remain.
bool DevelopPageCore::IsModified() const { return m_undo.CanUndo() && !m_currentParams.IsSame(m_originalParams); }

// ---- the edit manager ---------------------------------------------------------------------------

bool DevelopPageCore::IsRAW() { return m_host && m_host->IsRawImage(); }
bool DevelopPageCore::IsGreyscale() { return m_host && m_host->IsGreyscaleImage(); }
bool DevelopPageCore::HasEditManagerRaw() { return m_host && m_host->HasRAWDecodeData(); }
bool DevelopPageCore::IsPreviewIdle() { return m_host && m_host->IsPreviewIdle(); }

void DevelopPageCore::ActivateViewTool(const uint32_t classId[4], void* argument) {
    if (!m_host) return;
    // `argument` is cast without a check, so it has to be null or point to a ToolInfo.
    m_host->CreateTool(UnpackToolGuid(classId), static_cast<const ToolInfo*>(argument));
    NotifyViewToolChanged();
}

void DevelopPageCore::NotifyViewToolChanged() {
    if (CDevelopTab* tab = CurrentTab()) tab->OnViewToolChanged(GetViewTool());
}

void* DevelopPageCore::GetViewTool() { return m_host ? m_host->GetTool() : nullptr; }

void DevelopPageCore::DeactivateViewTool() {
    if (m_host) m_host->DeleteTool();
    NotifyViewToolChanged();
}

void DevelopPageCore::RefreshCurrentTab() {
    CDevelopTab* tab = CurrentTab();
    if (!tab) return;
    // A refresh may replace or remove the view tool. Comparing pointers tells the tab about the
    // tool only if that happened.
    void* before = GetViewTool();
    tab->OnRefresh();
    if (GetViewTool() != before) tab->OnViewToolChanged(GetViewTool());
}

int DevelopPageCore::GetAsShotWhiteBalance(void* record) { return m_host ? m_host->GetAsShotWhiteBalance(record) : 0; }

bool DevelopPageCore::GetAsShotMultipliers(double out[4]) {
    // Until SetRAWDecodeData has delivered multipliers for this picture, `out` is left untouched;
    // stale ones may still lie in m_runState.
    if (!m_haveMultipliers) return false;
    std::copy(m_runState.asShotMultipliers, m_runState.asShotMultipliers + 4, out);
    return true;
}

void DevelopPageCore::GetSourceImage(CDIBPtr& out) {
    // Released first so that the caller gets a null picture, not its old one, when there is no
    // host.
    out.Release();
    if (m_host) m_host->GetDisplayImage(&out, 1);
}

void DevelopPageCore::GetViewImage(CDIBPtr& out) {
    out.Release();
    // On the Geometry tab the view shows the render, not the edit manager's picture, which is
    // not turned: what the crop tool draws on must be the frame the crop is cut from, so until
    // the tab's first render there is none.
    if (m_currentTab == kGeometryTab) out = m_geometryRender;
    else if (m_host) m_host->GetViewImage(&out);
}

bool DevelopPageCore::GetProcessedSize(int& width, int& height) {
    // On failure both sizes are set to 0, so a caller does not go on with half a size.
    if (!m_processor->GetProcessedSize(width, height) || !width || !height) return width = height = 0, false;
    return true;
}

bool DevelopPageCore::SampleLevels(double x, double y, int& first, int& second) {
    CDIBPtr low, high;
    if (!m_processor->GetLevelImages(low, high) || low.IsNull() || high.IsNull()) return false;
    // Positions are fractions of the picture, both ends included.
    if (x < 0 || x > 1 || y < 0 || y > 1) return false;
    const auto read = [&](const CDIBPtr& image) {
        const int w = image->GetWidth(), h = image->GetHeight();
        // Rows are counted from the bottom: with a height of 51, y = 0 reads row 50. Scaling by
        // width - 1 and height - 1 keeps x = 1 and y = 1 inside the picture.
        const int column = int(std::lround(x * (w - 1))), row = (h - 1) - int(std::lround(y * (h - 1)));
        // Reads one byte per pixel, so the level images have to be 8 bits deep.
        return int(image->GetScanLine(row)[column]);
    };
    first = read(low), second = read(high);
    return true;
}

void DevelopPageCore::ShowStatusMessage(const std::wstring& text, double seconds) {
    if (m_host) m_host->ShowStatusMessage(text.c_str(), seconds);
}

void DevelopPageCore::HideStatusMessage() {
    if (m_host) m_host->HideStatusMessage();
}

int DevelopPageCore::MapSourceOutline(const CDevelopParams& params, std::vector<POINT>& outline) {
    return m_processor->MapSourceOutline(m_sourceWidth, m_sourceHeight, params, outline);
}

int DevelopPageCore::ConvertRawSample(const uint16_t sample[4], uint8_t out[3]) {
    return m_processor->ConvertRawSample(sample, out);
}

void DevelopPageCore::GetDevelopedSize(int out[2]) {
    out[0] = out[1] = 0;
    const bool raw = IsRAW();
    // The camera's orientation is part of a RAW picture's size, so the size stays 0 x 0 until the
    // decode record is there.
    if (raw && !m_haveDecodeRecord) return;
    CDIBPtr source;
    if (m_host) m_host->GetCurrentSource(&source);
    if (source.IsNull()) return;
    out[0] = source->GetWidth(), out[1] = source->GetHeight();
    int degrees = m_currentParams.rotationActive ? 90 * m_currentParams.rotate90 : 0;
    if (raw) degrees += m_runState.rawData.OrientationAngle();
    // User and camera turns are added before the test: 90 and 90 make 180 and keep the sides,
    // while 90 alone swaps them, as does -90.
    if (degrees % 180 != 0) std::swap(out[0], out[1]);
}

void DevelopPageCore::SetAutoCollapse(int value, int apply) {
    m_autoCollapse = value;
    // Tabs are asked to carry out the collapse only if the option is being switched on; switching
    // it off just passes the value.
    for (CDevelopTab* tab : m_tabs)
        if (tab) tab->SetAutoCollapse(value, value && apply);
    if (m_storage) m_storage->WriteAutoCollapse(value);
}

void DevelopPageCore::SelectTab(int index) {
    if (m_window) m_window->SelectTab(index);
}

void DevelopPageCore::ExpandAllGroups() {
    if (CDevelopTab* tab = CurrentTab()) tab->ExpandAllGroups();
}

void DevelopPageCore::CollapseAllGroups() {
    if (CDevelopTab* tab = CurrentTab()) tab->CollapseAllGroups();
}

// ---- undo -------------------------------------------------------------------------------------

void DevelopPageCore::UpdateUndoRedoTexts() {
    // Only the current tab receives the texts, so OnTabChanged calls this again for the tab it
    // brings up.
    CDevelopTab* tab = CurrentTab();
    if (!tab) return;
    std::wstring undo, redo;
    m_undo.GetUndoText(undo);
    m_undo.GetRedoText(redo);
    tab->SetUndoRedo(m_undo.CanUndo(), undo, m_undo.CanRedo(), redo);
}

void DevelopPageCore::Undo() {
    std::wstring text;
    // Read before stepping, because afterwards the list would name the next step instead of the
    // one being undone.
    m_undo.GetUndoText(text);
    CDevelopParams state;
    if (!m_undo.StepBack(state)) return;
    // SetParams ends in a plain Apply, which records nothing, so stepping through the list does
    // not add to it.
    SetParams(state, nullptr);
    UpdateUndoRedoTexts();
    ShowStatusMessage(text, kStatusSeconds);
}

void DevelopPageCore::Redo() {
    std::wstring text;
    m_undo.GetRedoText(text);
    CDevelopParams state;
    if (!m_undo.StepForward(state)) return;
    SetParams(state, nullptr);
    UpdateUndoRedoTexts();
    ShowStatusMessage(text, kStatusSeconds);
}

// ---- RAW data ---------------------------------------------------------------------------------

void DevelopPageCore::SetRAWDecodeData(const IDP_RawInfo* record, const float* multipliers, const wchar_t* curvesText) {
    // Each of the three sources may be missing; what was delivered earlier then stays. The flags
    // tell other methods which parts belong to this picture.
    m_runState.hasRawData = 1;
    if (record) {
        m_runState.rawData = RAWDecodeData(*record);
        m_haveDecodeRecord = 1;
    }
    if (multipliers) {
        for (int i = 0; i < 4; ++i) m_runState.asShotMultipliers[i] = multipliers[i];
        m_haveMultipliers = 1;
    }
    // Empty text leaves earlier camera curves valid, while text that cannot be read clears their
    // flag. The Tune tab is told in both of the latter outcomes, read or failed.
    if (curvesText && *curvesText) {
        int32_t active = 0;
        m_haveCameraCurves = ReadRawCurvesXml(curvesText, &m_runState, &active, m_cameraCurves) ? 1 : 0;
        if (CDevelopTab* tune = GetTab(kTuneTab)) tune->OnCameraCurvesChanged();
    }
}

void DevelopPageCore::SetCameraValues(double contrast, double vibrance, double sharpening, double noise) {
    // Stored as whole hundredths in the order in which ApplyCameraDefaults unpacks them: contrast,
    // vibrance, sharpening, noise.
    m_cameraValues = {Hundredths(contrast), Hundredths(vibrance), Hundredths(sharpening), Hundredths(noise)};
}

// The flag for showing camera curves is copied only on request: the preview render asks for it,
// while the unprocessed histograms and the full-size render do not.
void DevelopPageCore::CopyRawInto(CDevelopRunState& state, bool withCurvesFlag) const {
    state.hasRawData = 1;
    state.rawData = m_runState.rawData;
    std::copy(m_runState.asShotMultipliers, m_runState.asShotMultipliers + 4, state.asShotMultipliers);
    state.toneCurves = m_runState.toneCurves;
    if (withCurvesFlag) state.cameraCurvesShown = m_runState.cameraCurvesShown;
}

bool DevelopPageCore::NeedsGeometry() {
    // On the Geometry tab the answer is no, because geometry changes wait there until the tab is
    // left.
    if (m_currentTab == kGeometryTab) return false;
    CDevelopRunState state;
    if (HasEditManagerRaw()) state = m_runState;
    return m_processor->HasGeometryChange(m_currentParams, state);
}

void DevelopPageCore::GetOutputSize(int out[2], int width, int height, int anyTab) {
    // Refreshes the current record in place, so the size follows what the tabs show now and not
    // the last applied state.
    GetParams(m_currentParams);
    CDevelopRunState state = HasEditManagerRaw() ? m_runState : CDevelopRunState();
    state.forceRun = 1;  // the full-size flag: the crop counts on every tab
    // Run modes are tab indexes plus one, which leaves 0 to stand for no particular tab.
    const SIZE size =
        CDevelopProcessor::GetOutputSize(width, height, anyTab ? 0 : m_currentTab + 1, m_currentParams, state);
    out[0] = size.cx, out[1] = size.cy;
}

bool DevelopPageCore::IsTuneOnRAW() {
    return IsRAW() && m_currentTab == kTuneTab && m_runState.rawData.values[0] == 3;
}

// ---- rendering --------------------------------------------------------------------------------

CDIBPtr DevelopPageCore::RunProcessor(CDevelopProcessor& processor, const CDIBPtr& source,
                                      const CDevelopParams& params) {
    return processor.Run(source, params);
}

void DevelopPageCore::UpdateUnprocessedHistograms(const CDIBPtr& preview) {
    DeltaTimer timer(L"CDevelopPage::RenderFilteredImage - Update unprocessed histograms");
    // A processor of its own leaves the page's processor, with its caches and histograms, as it
    // was.
    CDevelopProcessor neutral;
    CDevelopRunState state;
    if (HasEditManagerRaw()) CopyRawInto(state, false);
    state.mode = kTuneTab + 1;
    state.preToneHistogram = 1;
    state.previewImage = preview;
    neutral.SetRunState(state);
    CDevelopParams params;
    // Default settings with the camera's values resolved: this is the picture before the user's
    // changes.
    ApplyCameraDefaults(params);
    neutral.Run(preview, params);
    m_unprocessedHistograms = neutral.GetHistograms();
    m_unprocessedBlack = neutral.GetHistogramLow(), m_unprocessedWhite = neutral.GetHistogramHigh();
    m_haveUnprocessedHistograms = 1;
    // Remembering the source lets RenderFilteredImage skip this work until a different one
    // arrives.
    m_lastSource = preview;
}

void DevelopPageCore::UpdateTuneHistograms() {
    CDevelopTab* tune = GetTab(kTuneTab);
    if (m_currentTab != kTuneTab || !tune) return;
    // If the processed histograms are wanted but not valid yet, the unprocessed ones are shown in
    // their place; without those too, the tab keeps what it has.
    if (m_showProcessed && m_processor->GetHistograms().IsValid()) {
        tune->SetHistograms(m_processor->GetHistograms(), m_processor->GetDevelopedHistograms());
        tune->SetHistogramValues(m_processor->GetHistogramLow(), m_processor->GetHistogramHigh());
    } else if (m_haveUnprocessedHistograms) {
        tune->SetHistograms(m_unprocessedHistograms, m_unprocessedHistograms);
        tune->SetHistogramValues(m_unprocessedBlack, m_unprocessedWhite);
    }
}

int DevelopPageCore::RenderDetailPreview(int* status) {
    CDevelopTab* detail = GetTab(kDetailTab);
    RECT rect{};
    if (m_currentTab != kDetailTab || !detail || !detail->GetPreviewRect(rect)) return 0;
    // Default settings remain in use when the processed view is off, which gives the comparison
    // picture.
    CDevelopParams params;
    if (m_showProcessed) params = m_currentParams;
    const CDIBPtr image = m_processor->RenderDetail(rect, params, status);
    return image.IsNull() ? 0 : detail->SetDetailPreview(image);
}

void DevelopPageCore::SetShowProcessed(int value) {
    m_showProcessed = value;
    RenderDetailPreview(nullptr);
    UpdateTuneHistograms();
}

bool DevelopPageCore::RenderFilteredImage(const CDIBPtr& given, CDIBPtr* result, RECT rect, int numerator,
                                          int denominator, int options) {
    // Stays 3 on the returns that come before the processor has run: missing input, bypass or a
    // render already under way.
    m_renderStatus = 3;
    DeltaTimer timer(L"CDevelopPage::RenderFilteredImage");
    if (given.IsNull() || !result) return false;
    const CDIBPtr source = Developable(given);
    source->SetName(L"DevelopMode.Source");
    // A quick render uses quality 0, leaves out the extra histograms and puts off the detail
    // preview until the picture is done.
    const bool quick = options == 0;
    // With developing bypassed the source itself is the result, and the Tune tab gets that
    // picture's histograms for both of its sets.
    if (m_host && m_host->IsDevelopBypassed()) {
        CHistogramSet histograms;
        histograms.Compute(source);
        if (CDevelopTab* tune = GetTab(kTuneTab)) {
            tune->SetHistograms(histograms, histograms);
            tune->SetHistogramValues(0, 0);
        }
        *result = source;
        return true;
    }
    if (m_currentTab == kTuneTab && !(source == m_lastSource)) UpdateUnprocessedHistograms(source);
    m_sourceWidth = source->GetWidth(), m_sourceHeight = source->GetHeight();
    CDevelopParams params;
    GetParams(params);
    // A full render tries the detail preview early; if nothing was shown, it is tried again below
    // once the processor has run.
    const int detailShown = quick ? 0 : RenderDetailPreview(nullptr);
    // A render of this page runs already (a tab's refresh inside it asked again): the edit
    // manager keeps the preview it shows and asks again later.
    if (m_busy) return false;
    // Each path from here must reach the reset after the run. A return added in between would
    // leave the flag set and refuse the renders that follow.
    m_busy = 1;
    CDevelopRunState state;
    state.mode = m_currentTab + 1;
    state.quality = quick ? 0 : 1;
    state.preToneHistogram = m_currentTab == kTuneTab && !quick;
    state.collectLocalHistograms = state.preToneHistogram;  // the lighting group's automatic bands
    if (m_host) {
        m_host->GetCurrentSource(&state.fullImage);
        // The display picture is handed over only while the preview is idle; otherwise
        // detailSource stays null.
        if (IsPreviewIdle()) m_host->GetDisplayImage(&state.detailSource, 0);
        state.fullImage = Developable(state.fullImage), state.detailSource = Developable(state.detailSource);
    }
    state.previewImage = source;
    state.visibleRect = rect;
    // 1 over 4 gives 0.25, a ratio above 1 is cut to 1, and a zero denominator counts as full
    // scale.
    state.proxyScale = std::min(1.0, denominator ? double(numerator) / denominator : 1.0);
    state.zoom = std::min(1.0, m_host ? m_host->GetViewScale() : 1.0);
    if (HasEditManagerRaw()) {
        CopyRawInto(state, true);
        // High quality is asked for only on the Detail tab and with a preview at full size or
        // more: 1/1 qualifies, 1/2 does not.
        state.highQualityRequested = m_currentTab == kDetailTab && numerator >= denominator;
    }
    CDevelopTab* tune = GetTab(kTuneTab);
    m_processor->SetClippingDisplay(tune && tune->IsClippingShown() ? 1 : 0);
    m_processor->SetRunState(state);
    *result = RunProcessor(*m_processor, source, params);
    m_renderStatus = m_processor->GetStatus();
    m_busy = 0;
    const bool rendered = !result->IsNull();
    // Kept because GetViewImage hands out this picture on the Geometry tab, where the crop has to
    // match the turned frame.
    if (rendered && m_currentTab == kGeometryTab) m_geometryRender = *result;
    if ((rendered || m_renderStatus == 2) && m_window) m_window->PostRefreshTab();
    // `*result` may hold a picture even though false is returned: success needs a status of 1 as
    // well.
    if (!rendered || m_renderStatus != 1) return false;
    if (!detailShown) RenderDetailPreview(nullptr);
    UpdateTuneHistograms();
    return true;
}

CDIBPtr DevelopPageCore::GetDevelopedImage(const CDIBPtr& givenFull, const CDIBPtr& previewSource, double scale,
                                           PixelProgressFunc progress, void* context) {
    WaitScope wait(m_window);
    DeltaTimer timer(L"CDevelopPage::GetDevelopedImage");
    if (givenFull.IsNull()) return {};
    const CDIBPtr fullImage = Developable(givenFull);
    GetParams(m_currentParams);
    CDevelopRunState state;
    state.mode = m_currentTab + 1;
    state.quality = 2;
    if (m_host) m_host->GetCurrentSource(&state.fullImage);
    // The host's source is preferred, and the picture passed in takes its place if there is none.
    state.fullImage = state.fullImage.IsNull() ? fullImage : Developable(state.fullImage);
    state.detailSource = previewSource;
    state.previewImage = fullImage;
    state.forceRun = 1;
    // Here the scale is full size over preview, averaged over both sides: 4000 x 3000 against 1000
    // x 750 gives 4. A preview without a width or height is skipped to avoid dividing by zero.
    if (!previewSource.IsNull() && previewSource->GetWidth() && previewSource->GetHeight())
        state.proxyScale = (double(fullImage->GetWidth()) / previewSource->GetWidth() +
                            double(fullImage->GetHeight()) / previewSource->GetHeight()) / 2;
    state.zoom = state.proxyScale * scale;
    if (HasEditManagerRaw()) {
        CopyRawInto(state, false);
        state.highQualityRequested = state.highQualityDemosaic = 1;
    }
    // A copy takes the progress callback and its context, so these pointers do not stay in the
    // page's record after the call.
    CDevelopParams params(m_currentParams);
    params.progressFunc = progress;
    params.progressData = context;
    // The page's processor keeps the preview's caches: while it runs, another one renders.
    if (m_busy) {
        CDevelopProcessor temporary;
        temporary.SetRunState(state);
        return temporary.RunBasic(fullImage, params);
    }
    // While the full picture is developed, a preview asked for in the meantime is turned away by
    // the same flag.
    m_busy = 1;
    m_processor->SetRunState(state);
    CDIBPtr result = RunProcessor(*m_processor, fullImage, params);
    m_busy = 0;
    return result;
}

void DevelopPageCore::ApplyGeometryToSource() {
    WaitScope wait(m_window);
    // m_host must be set: SetParams and OnTabChanged test it before they call.
    m_host->ApplyDevelopGeometry();
}

// ---- lifecycle ----------------------------------------------------------------------------------

void DevelopPageCore::Initialize() {
    m_undo.Reset(m_currentParams);
    // Without storage the option defaults to on.
    m_autoCollapse = m_storage ? m_storage->ReadAutoCollapse() : 1;
    for (CDevelopTab* tab : m_tabs)
        if (tab) tab->SetAutoCollapse(m_autoCollapse, 0);
}

void DevelopPageCore::LoadTabOnFirstShow(int place) {
    CDevelopTab* tab = GetTab(place);
    if (!tab) return;
    // Filling the tab must not trigger Apply halfway; one Apply follows when its controls hold the
    // whole record.
    m_suspendApply = 1;
    tab->SetParams(m_currentParams, nullptr);
    m_suspendApply = 0;
    Apply(kApplyPreview);
}

void DevelopPageCore::OnTabChanging() {
    if (CDevelopTab* tab = CurrentTab()) tab->Activate(0);
    // m_currentTab still names the tab being left. The note made here lets OnTabChanged apply the
    // geometry edited on it.
    if (m_currentTab == kGeometryTab) m_geometryPending = 1;
}

void DevelopPageCore::OnTabChanged(int place) {
    m_currentTab = place;
    // A render of an earlier visit may show settings changed since: the tab's next render gives
    // the frame again.
    m_geometryRender.Release();
    if (place == kGeometryTab) m_geometryPending = 1;
    if (m_host) m_host->SetNotGeometryTab(place != kGeometryTab);
    // m_currentTab has already changed, so the news that the tool is gone reaches the new tab,
    // before it is activated and can create its own.
    DeactivateViewTool();
    if (CDevelopTab* tab = CurrentTab()) tab->Activate(1);
    UpdateUndoRedoTexts();
    if (m_host) m_host->UpdatePreview(1);
    // Runs when the Geometry tab is entered or left; a switch between two other tabs does not
    // rebuild the source.
    if (m_geometryPending && m_host && !m_host->IsDevelopBypassed()) ApplyGeometryToSource();
    // Cleared even if the step above was skipped, so an old request does not fire on a later
    // switch.
    m_geometryPending = 0;
}

void DevelopPageCore::ResetForNewImage() {
    m_processor->Reset();
    m_processor->ClearHistograms();
    if (m_host) m_host->DeleteTool();
    for (CDevelopTab* tab : m_tabs)
        if (tab) tab->OnNewImage();
    // The stored multipliers and record are not wiped; clearing these flags is what makes them
    // invalid for the next picture.
    m_haveMultipliers = m_haveDecodeRecord = m_haveCameraCurves = 0;
    m_runState.hasRawData = 0;
    // Forgetting the source makes the next render on the Tune tab compute the unprocessed
    // histograms afresh.
    m_lastSource.Release();
    m_geometryRender.Release();
    m_currentParams = CDevelopParams();
    m_sourceWidth = m_sourceHeight = 0;
    // Holds back the tab marks until OnNewImageArrived.
    m_imageReady = 0;
}

void DevelopPageCore::OpenSettings(const std::wstring& text) {
    CDevelopParams stored;
    // Empty text keeps the default record, so a picture without stored settings opens with
    // defaults.
    if (!text.empty()) ReadDevelopSettingsXmlAll(text.c_str(), stored);
    // The preview request of SetParams is a plain one; the record as read is the original.
    SetParams(stored, nullptr);
    m_originalParams = stored;
    // Undo starts over from this record, so steps of the previous picture cannot be reached.
    m_undo.Reset(stored);
}

void DevelopPageCore::OnNewImageArrived() {
    for (CDevelopTab* tab : m_tabs)
        if (tab) tab->OnImageReady();
    if (IsRAW()) {
        int temperature = 0, tint = 0;
        if (CDevelopTab* tune = GetTab(kTuneTab)) tune->GetAsShotTemperature(temperature, tint);
        CDevelopParams asShot;
        asShot.wbAbsTemperature = temperature, asShot.wbAbsTint = tint;
        // Curves are added to the as-shot state only if the camera's text was read; otherwise it
        // keeps the default curves.
        if (m_haveCameraCurves)
            for (int c = 0; c < 4; ++c) asShot.cameraCurves[c] = m_cameraCurves[c];
        m_undo.UpdateAsShot(asShot);
    }
    UpdateUndoRedoTexts();
    // Has to be set before the next call, which returns at once without it.
    m_imageReady = 1;
    UpdateTabMarks();
}

void DevelopPageCore::ResetToNeutral() {
    if (m_host) m_host->DropExtraImages();
    const CDevelopParams neutral;
    SetParams(neutral, nullptr);
    // Later comparisons in IsModified and a reset to the original now refer to the neutral record.
    m_originalParams = neutral;
}

std::wstring DevelopPageCore::GetSettingsText() {
    CDevelopParams params;
    GetParams(params);
    std::wstring text;
    WriteDevelopSettingsXmlAll(params, text);
    return text;
}

bool DevelopPageCore::SaveLastUsedSettings() {
    std::wstring text;
    // Writes the last applied record, whereas GetSettingsText asks the tabs for their present
    // values.
    WriteDevelopSettingsXmlAll(m_currentParams, text);
    const bool written = m_storage && m_storage->WriteLastUsed(text);
    // The unprocessed histograms are dropped whether or not the write succeeded.
    m_haveUnprocessedHistograms = 0;
    m_unprocessedBlack = m_unprocessedWhite = 0;
    return written;
}

// ---- commands -----------------------------------------------------------------------------------

void DevelopPageCore::ApplyCommand(const CDevelopParams& params, const DevelopGroupSelection* groups, int kind,
                                   const std::wstring& label, const std::wstring& message) {
    SetParams(params, groups);
    ShowStatusMessage(message, kStatusSeconds);
    // The state as applied, recorded directly: a tab's snapshot would apply once more.
    m_undo.Record(m_currentParams, kind, label);
    UpdateUndoRedoTexts();
}

void DevelopPageCore::CopySettings() {
    // The dialog works on a copy, so cancelling leaves the remembered selection alone.
    DevelopGroupSelection groups = m_selection;
    if (!m_dialogs || !m_dialogs->ChooseCopyGroups(groups)) return;
    ShowStatusMessage(DevelopText(kCopiedText, L"Settings copied"), kStatusSeconds);
    m_selection = groups;
    CDevelopParams params;
    GetParams(params);
    if (m_storage) m_storage->CopyToClipboard(params, m_selection);
}

bool DevelopPageCore::PasteSettings() {
    CDevelopParams params;
    DevelopGroupSelection groups;
    // Without storage or readable settings nothing is applied and no undo step is recorded.
    if (!m_storage || !m_storage->ReadClipboard(params, groups)) return false;
    ApplyCommand(params, &groups, kSnapshotPaste, {}, DevelopText(kPastedText, L"Settings pasted"));
    return true;
}

void DevelopPageCore::SavePreset() {
    std::wstring name = m_presetName;
    DevelopGroupSelection groups = m_selection;
    if (!m_dialogs || !m_dialogs->ChoosePreset(name, groups)) return;
    m_presetName = name, m_selection = groups;
    CDevelopParams params;
    GetParams(params);
    std::wstring text;
    // Only the chosen groups go into the preset, so applying it later leaves the other groups as
    // they are.
    WriteDevelopSettingsXml(params, groups, text);
    // A save the user asked for never fails silently.
    if (!m_storage || !m_storage->WritePreset(name, text)) {
        m_dialogs->ShowError(Formatted(DevelopText(kPresetSaveFailedText, L"The preset \"%s\" could not be saved."), name));
        return;
    }
    ShowStatusMessage(Formatted(L"Settings saved to preset: \"%s\"", name), kStatusSeconds);
}

void DevelopPageCore::ManagePresets() {
    if (m_dialogs) m_dialogs->ManagePresets(kGlobalDevelopPresetsKey);
}

void DevelopPageCore::ResetToOriginal() {
    // A null selection replaces the whole record. The reset is itself an undo step, so it can be
    // taken back.
    ApplyCommand(m_originalParams, nullptr, kSnapshotResetToOriginal, {},
                 DevelopText(kResetToOriginalText, L"Reset to Original"));
}

void DevelopPageCore::ResetAll() {
    ApplyCommand(CDevelopParams(), nullptr, kSnapshotResetAll, {}, DevelopText(kResetAllText, L"Reset All"));
}

void DevelopPageCore::ApplyLastUsedSettings() {
    CDevelopParams params;
    DevelopGroupSelection groups;
    if (!m_storage || !m_storage->ReadLastUsed(params, groups)) return;
    ApplyCommand(params, &groups, kSnapshotLastUsed, {},
                 DevelopText(kLastUsedAppliedText, L"Last used settings applied"));
}

void DevelopPageCore::ApplyPreset(const std::wstring& name) {
    // Kept even if the preset cannot be read; SavePreset offers this name as its starting value.
    m_presetName = name;
    CDevelopParams params;
    DevelopGroupSelection groups;
    if (!m_storage || !m_storage->ReadPreset(name, params, groups)) return;
    ApplyCommand(params, &groups, kSnapshotPreset, name,
                 Formatted(DevelopText(kPresetAppliedText, L"Preset: %s"), name));
}

bool DevelopPageCore::CanPaste() { return m_storage && m_storage->HasClipboardSettings(); }
bool DevelopPageCore::HasLastUsedSettings() { return m_storage && m_storage->HasLastUsed(); }

std::vector<std::wstring> DevelopPageCore::PresetNames() {
    return m_storage ? m_storage->PresetNames() : std::vector<std::wstring>();
}

bool DevelopPageCore::IsPresetCurrent(const std::wstring& name) {
    return m_storage && m_storage->IsPresetCurrent(name, m_currentParams);
}
