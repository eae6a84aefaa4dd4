// The edit manager's develop mode: the source before and after the geometry of the develop
// settings, the unprocessed rendition beside it, the full-size transform on the geometry thread
// and the developed picture the frame stores. It builds on edit mode: the picture it turns is
// edit mode's working image, and the develop group is one of edit mode's filter dialogs.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Edit/DevelopGroupPage.h"
#include "EditManager/DevelopGeometry.h"
#include "EditManager/EditMode.h"
#include "EditManager/GeometryJob.h"

// What the frame tells develop mode of a new picture before its develop image arrives.
struct DevelopImageRecord {
    int32_t raw = 0;
    int32_t imageOption = 0;
    std::wstring settings;  // the picture's develop settings document (empty: none)
    int32_t sourceWidth = 0, sourceHeight = 0;
    // The viewer's image information the develop page takes.
    double info[4] = {};
    int64_t infoValue = 0;
};

// The picture develop mode hands to the host for saving, with the RAW state it was made under.
struct DevelopSaveRecord {
    CDIBPtr image;
    int32_t raw = 0;  // 1 when the RAW fields are filled
    const float* asShotMultipliers = nullptr;  // the camera's four, or null
    const void* rawDecodeData = nullptr;
    std::wstring rawProfile;
};

class CDevelopMode : public CEditMode {
public:
    ~CDevelopMode() override;

    // IEditManager: the viewer frame's calls.
    bool HasChangedDevelopSettings() override;
    bool GetDevelopSettingsText(std::wstring& text) override;
    void DevelopModeSetSourceDIB(const CImagePtr& image, bool reduced) override;
    void DevelopModeNewImageArrived() override;
    void DevelopModePrepareForNewImage(const std::wstring& settings, bool raw) override;
    void DevelopModePrepareForNewImage(const DevelopImageRecord& record);
    // The RAW decoder's record (copied whole), the camera's four as-shot multipliers and the
    // profile text; null or empty values keep what is stored (a new picture clears the record and
    // the multipliers). The page is handed what is then stored; 1 when it took them.
    int DevelopModeSetRAWDecodeData(const void* decodeData, const float* multipliers,
                                    const std::wstring& rawProfile) override;
    // The geometry of the current settings over the untransformed source: at the view's size at
    // once when the source is larger, at full size on the geometry thread. 1 with a source.
    int DevelopModeApplyGeometry();
    // Timer 17: a finished geometry run becomes the working image; 1 when it did.
    int CollectGeometryResult();
    void StartGeometryThread(const CDIBPtr& source, int makeUnprocessed);
    // Stops a running geometry run and waits for its thread; the job goes.
    void StopGeometryThread();
    const GeometryJob* GetGeometryJob() const { return m_geometryJob.get(); }
    // Stands in for the geometry transform (the tests' slow or failing transforms).
    void SetGeometryTransform(GeometryJob::Transform transform) { m_geometryTransform = std::move(transform); }
    // The source, the settings text and the RAW state of the picture being developed, for saving
    // (the record points into the manager until the next save); 0 without the develop page or
    // while only a reduced picture is there.
    int FillDevelopSaveRecord(DevelopSaveRecord& record, std::wstring& settings);
    const CDIBPtr& GetUnprocessedBeforeTransform() const { return m_developUnprocessedBefore; }
    const CDIBPtr& GetUnprocessedAfterTransform() const { return m_developUnprocessedAfter; }
    SIZE GetDevelopOutputSize() const { return m_developOutputSize; }
    const CDevelopRunState& GetDevelopRunState() const { return m_developRunState; }
    const std::wstring& GetRawProfile() const { return m_rawProfile; }
    // The camera's multipliers; null while the picture has none.
    const float* GetAsShotMultipliers() const { return m_hasAsShotMultipliers ? m_asShotMultipliers.data() : nullptr; }
    CImagePtr GetDevelopSource() override { return m_developSourceBefore; }
    // The develop page's rendering of the develop source, sized as asked; nothing without a page.
    CImagePtr GetDevelopedImage(const SIZE* fitSize, const SIZE* maxSize) override;
    // The develop group's page, while the develop group is open.
    IDevelopGroupPage* GetDevelopPage() const;
    void KeepPendingImage(const CImagePtr& image) override { DevelopModeSetSourceDIB(image, false); }

    // IFilterCB: the develop page's calls.
    void GetSourceImage(CDIBPtr* out) override;
    // The develop page tells which tab it shows: the Geometry tab's own mode transforms the source.
    void SetNotGeometryTab(int notGeometry) override { m_developNotGeometryTab = notGeometry; }
    int ApplyDevelopGeometry() override { return DevelopModeApplyGeometry(); }
    // The camera's white-balance record (an `AsShotWhiteBalance`), as the host reads it.
    int GetAsShotWhiteBalance(void* record) override;
    void ClearDevelopSources() override;
    int UsesRawState() override { return m_developFlags[1]; }
    int IsRawImage() override { return m_developFlags[3]; }
    int GetImageOption() override { return m_developFlags[0]; }
    int IsProxyImage() override { return m_developFlags[2]; }
    int IsFullSize() override { return m_developFlags[4] ? 0 : 1; }
    // GetDevelopedImage runs (0) or not (1); timer 17 waits meanwhile.
    void SetDevelopImageReady(int ready) { m_developImageReady = ready; }

protected:
    CDevelopMode() = default;
    void RunGeometryTimer() override;

private:
    // The develop settings in force: the develop page's, else those the picture came with.
    CDevelopParams CurrentDevelopParams();
    DevelopGeometryContext GeometryContext() const;
    GeometryJob::Transform MakeGeometryTransform() const;
    int RunTransformBoth(const CDevelopParams& params, const CDIBPtr& source, CDIBPtr& main, CDIBPtr& unprocessed);
    // The transformed renditions become the working and the unprocessed-tab images; the
    // untransformed ones are kept as the input of the next run.
    void PublishTransformed(const CDIBPtr& main, const CDIBPtr& unprocessed, int sizeFromMain);
    uint32_t DevelopImageFlags() const;
    int DevelopPageMode();

    CDIBPtr m_developSourceBefore;
    CDIBPtr m_developUnprocessedBefore;
    int32_t m_developImageReady = 1;
    int32_t m_developNotGeometryTab = 1;
    // Develop mode's images and state.
    CDIBPtr m_developUnprocessedAfter;
    CDevelopRunState m_developRunState;
    std::array<float, 4> m_asShotMultipliers{};
    bool m_hasAsShotMultipliers = false;
    std::wstring m_developSettings;
    std::wstring m_rawProfile;
    SIZE m_developSourceSize{};
    SIZE m_developOutputSize{};
    GeometryJob::Transform m_geometryTransform;
    // Last: the thread goes before anything it was made from.
    std::unique_ptr<GeometryJob> m_geometryJob;
};
