// The operation set: one settings object of each batch operation and of the output option. The
// profile manager keeps a default set and a current one, the profile walker fills a fresh set
// from a file, the engine runs the enabled operations of a copy, and the batch pages edit the
// settings objects of the current set directly.
//
// Operations are known by their id (0 Rotate to 12 ImageOverlay), the position of their display
// name in the set's name list; the list has a fourteenth entry, id 13, that names no operation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BatchOperations/BatchAdjustments.h"
#include "BatchOperations/BatchGeometry.h"
#include "BatchOperations/BatchImageOverlay.h"
#include "BatchOperations/BatchOutputOption.h"
#include "BatchOperations/BatchTextOverlay.h"
#include "BatchOperations/BatchVignette.h"
#include "BatchProfiles/BatchParser.h"
#include "Foundation/Table.h"

class CBatchProfile : public IBatchOperationSet {
public:
    enum OperationId : int32_t {
        kRotate = 0, kCrop, kResize, kColor, kChannelMixer, kSepia, kExposure, kLCE, kSharpness,
        kNoiseRemoval, kVignette, kTextOverlay, kImageOverlay,
        kOperationCount,           // 13 operations, ids 0 to 12
        kLastNameId = kOperationCount,  // the name list's fourteenth entry
    };
    using OperationTable = Table<CBatchProOperation, CBatchProOperation*>;

    // Every settings object at its class's defaults; the names come from the default resources.
    CBatchProfile();
    ~CBatchProfile() override;
    CBatchProfile(const CBatchProfile&) = delete;
    CBatchProfile& operator=(const CBatchProfile&) = delete;

    // Every setting of every operation and of the output option, the name and the folder; the
    // page flags stay, and so do the output option's records and log. Null and the set itself
    // do nothing.
    void CopyFrom(const CBatchProfile* source);

    void SetName(const std::wstring& name) { m_strName = name; }
    const std::wstring& GetName() const { return m_strName; }
    void SetFolder(const std::wstring& folder) { m_strFolder = folder; }
    const std::wstring& GetFolder() const { return m_strFolder; }

    // The 13 operations in table order: Rotate, Crop, Resize, Color, ChannelMixer, Sepia,
    // Exposure, LCE, NoiseRemoval, Sharpness, Vignette, TextOverlay, ImageOverlay. The table
    // points at the embedded objects and never deletes them.
    const OperationTable& GetOperationTable() const { return m_operations; }
    // The settings of operation id 0 to 12; null for any other id.
    CBatchProOperation* GetOperation(int32_t id);

    // Empties the list, then appends the display names of the enabled operations by ascending
    // id; the number appended. Null gives 0.
    int32_t GetEnabledOperationNames(std::vector<std::wstring>* names) const;
    // The id whose display name equals the name ignoring case (13 included), else -1.
    int32_t GetOperationId(std::wstring_view name) const;

    // The whole profile document, lines ending in a line feed: the frame around the fourteen
    // elements in file order (Rotate, Resize, Vignette, TextOverlay, ImageOverlay, Sharpness,
    // Color, ChannelMixer, Sepia, Exposure, LCE, NoiseRemoval, Crop, OutputOption).
    std::wstring GetXML();

    // The profile walker's way in: the settings object of an operation element's name.
    CBatchProOperation* GetOperationSettings(std::wstring_view operation) override;

    CBatchProRotate& GetRotate() { return m_rotate; }
    CBatchCrop& GetCrop() { return m_crop; }
    CBatchProResize& GetResize() { return m_resize; }
    CBatchColor& GetColor() { return m_color; }
    CBatchChannelMixer& GetChannelMixer() { return m_channelMixer; }
    CBatchSepia& GetSepia() { return m_sepia; }
    CBatchExposure& GetExposure() { return m_exposure; }
    CBatchLCE& GetLCE() { return m_lce; }
    CBatchSharpness& GetSharpness() { return m_sharpness; }
    CBatchNoiseRemoval& GetNoiseRemoval() { return m_noiseRemoval; }
    CBatchVignette& GetVignette() { return m_vignette; }
    CBatchTextOverlay& GetTextOverlay() { return m_textOverlay; }
    CBatchImageOverlay& GetImageOverlay() { return m_imageOverlay; }
    CBatchOutputOption& GetOutputOption() { return m_outputOption; }

private:
    const CBatchProOperation* OperationOf(int32_t id) const;

    OperationTable m_operations;
    std::wstring m_strName;
    std::wstring m_strFolder;
    std::vector<std::wstring> m_operationNames;
    std::vector<int32_t> m_operationIds;
    // Constructed in this order, destroyed in the reverse one.
    CBatchCrop m_crop;
    CBatchProResize m_resize;
    CBatchProRotate m_rotate;
    CBatchVignette m_vignette;
    CBatchExposure m_exposure;
    CBatchLCE m_lce;
    CBatchSharpness m_sharpness;
    CBatchColor m_color;
    CBatchChannelMixer m_channelMixer;
    CBatchSepia m_sepia;
    CBatchTextOverlay m_textOverlay;
    CBatchImageOverlay m_imageOverlay;
    CBatchNoiseRemoval m_noiseRemoval;
    CBatchOutputOption m_outputOption;
};

// Registers the readers of the fourteen elements for the profile walker, once; false when one
// was refused.
bool RegisterBatchProfileReaders();
