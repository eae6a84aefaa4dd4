#include "BatchProfileSet/BatchProfile.h"

#include <initializer_list>

#include "BatchProfiles/BatchText.h"
#include "Foundation/ResourceModule.h"
#include "Win/CaseFold.h"

namespace {

// The display-name string of each id of the name list, 0 to 13.
constexpr UINT kOperationNameIds[CBatchProfile::kLastNameId + 1] = {
    10627, 10628, 10629, 21324, 21242, 21325, 10631, 21239, 10632, 10633, 10634, 10635, 10636, 10637};
// The profile element of each operation id, 0 to 12.
constexpr const wchar_t* kElementNames[CBatchProfile::kOperationCount] = {
    L"Rotate", L"Crop",      L"Resize",       L"Color",    L"ChannelMixer", L"Sepia",       L"Exposure",
    L"LCE",    L"Sharpness", L"NoiseRemoval", L"Vignette", L"TextOverlay",  L"ImageOverlay"};

}  // namespace

CBatchProfile::CBatchProfile() : m_operations(OperationTable::kInitialCapacity, nullptr) {
    m_operations.m_owner = 0;
    for (int32_t id = 0; id <= kLastNameId; ++id) {
        m_operationNames.push_back(LoadResourceString(nullptr, kOperationNameIds[id]));
        m_operationIds.push_back(id);
    }
    using Operations = std::initializer_list<CBatchProOperation*>;
    // Table order: noise removal before sharpness, unlike the ids.
    for (CBatchProOperation* operation :
         Operations{&m_rotate, &m_crop, &m_resize, &m_color, &m_channelMixer, &m_sepia, &m_exposure, &m_lce,
                    &m_noiseRemoval, &m_sharpness, &m_vignette, &m_textOverlay, &m_imageOverlay})
        m_operations.Add(operation);
}

CBatchProfile::~CBatchProfile() {
    // The table only points at the members, which their own destructors end.
    m_operations.m_owner = 0;
    m_operations.RemoveAll();
}

void CBatchProfile::CopyFrom(const CBatchProfile* source) {
    if (!source || source == this) return;
    m_strName = source->m_strName;
    m_strFolder = source->m_strFolder;
    m_crop.CopyFrom(&source->m_crop);
    m_resize.CopyFrom(&source->m_resize);
    m_rotate.CopyFrom(&source->m_rotate);
    m_vignette = source->m_vignette;
    m_exposure.CopyFrom(&source->m_exposure);
    m_lce.CopyFrom(&source->m_lce);
    m_sharpness.CopyFrom(&source->m_sharpness);
    m_color.CopyFrom(&source->m_color);
    m_channelMixer.CopyFrom(&source->m_channelMixer);
    m_sepia = source->m_sepia;
    m_textOverlay = source->m_textOverlay;
    m_imageOverlay = source->m_imageOverlay;
    m_noiseRemoval.CopyFrom(&source->m_noiseRemoval);
    m_outputOption.CopyFrom(&source->m_outputOption);
}

const CBatchProOperation* CBatchProfile::OperationOf(int32_t id) const {
    switch (id) {
        case kRotate: return &m_rotate;
        case kCrop: return &m_crop;
        case kResize: return &m_resize;
        case kColor: return &m_color;
        case kChannelMixer: return &m_channelMixer;
        case kSepia: return &m_sepia;
        case kExposure: return &m_exposure;
        case kLCE: return &m_lce;
        case kSharpness: return &m_sharpness;
        case kNoiseRemoval: return &m_noiseRemoval;
        case kVignette: return &m_vignette;
        case kTextOverlay: return &m_textOverlay;
        case kImageOverlay: return &m_imageOverlay;
        default: return nullptr;
    }
}

CBatchProOperation* CBatchProfile::GetOperation(int32_t id) { return const_cast<CBatchProOperation*>(OperationOf(id)); }

int32_t CBatchProfile::GetEnabledOperationNames(std::vector<std::wstring>* names) const {
    if (!names) return 0;
    names->clear();
    for (int32_t id = 0; id < kOperationCount; ++id)
        if (OperationOf(id)->IsEnabled()) names->push_back(LoadResourceString(nullptr, kOperationNameIds[id]));
    return int32_t(names->size());
}

int32_t CBatchProfile::GetOperationId(std::wstring_view name) const {
    for (size_t i = 0; i < m_operationNames.size(); ++i)
        if (win::EqualsNoCase(m_operationNames[i], name)) return m_operationIds[i];
    return -1;
}

std::wstring CBatchProfile::GetXML() {
    using batch::Spaces;
    constexpr int kIndent = 12;
    std::wstring xml = L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<VykSystems>\n";
    xml += Spaces(4) + L"<Lumvue package=\"professional\" version=\"2.0\">\n";
    xml += Spaces(8) + L"<BatchProcess>\n";
    using Operations = std::initializer_list<CBatchProOperation*>;
    for (CBatchProOperation* operation :
         Operations{&m_rotate, &m_resize, &m_vignette, &m_textOverlay, &m_imageOverlay, &m_sharpness, &m_color,
                    &m_channelMixer, &m_sepia, &m_exposure, &m_lce, &m_noiseRemoval, &m_crop, &m_outputOption})
        xml += operation->GetXML(kIndent);
    xml += Spaces(8) + L"</BatchProcess>\n";
    xml += Spaces(4) + L"</Lumvue>\n";
    xml += L"</VykSystems>\n";
    return xml;
}

CBatchProOperation* CBatchProfile::GetOperationSettings(std::wstring_view operation) {
    if (operation == L"OutputOption") return &m_outputOption;
    for (int32_t id = 0; id < kOperationCount; ++id)
        if (operation == kElementNames[id]) return GetOperation(id);
    return nullptr;
}

bool RegisterBatchProfileReaders() {
    static const bool registered = [] {
        bool all = RegisterBatchGeometryReaders();
        all &= RegisterBatchAdjustmentReaders();
        all &= RegisterBatchVignetteReader();
        all &= RegisterBatchTextOverlayReader();
        all &= RegisterBatchImageOverlayReader();
        all &= RegisterBatchOutputOptionReader();
        return all;
    }();
    return registered;
}
