// A channel mixer's settings and reader as an operation issue would write them, an operation set
// that holds one, and loading a profile from text.
#pragma once

#include <string>
#include <string_view>

#include "BatchProfiles/BatchParser.h"

struct MixerSettings : CBatchProOperation {
    MixerSettings() {
        AddName(L"Normal", 0);
        AddName(L"Monochrome", 1);
    }
    void Dump() override {}
    int32_t m_nRed = 100, m_nGreen = 0, m_nBlue = 0, m_nMode = 0;
    double m_dStrength = 0.5;
    std::wstring m_strLabel = L"none";
};

class MixerReader : public CBatchOperationReader {
public:
    MixerReader() : CBatchOperationReader(L"BatchChannelMixerImpl", L"VykSystems.Lumvue.BatchProcess.ChannelMixer") {}
    static std::unique_ptr<CBatchOperationReader> Make() { return std::make_unique<MixerReader>(); }

protected:
    void ReadSettings() override {
        auto* s = static_cast<MixerSettings*>(Target());
        ReadActivated();
        ReadInt(L"@Red", [s](int32_t v) { s->m_nRed = v; });
        ReadInt(L"@Green", [s](int32_t v) { s->m_nGreen = v; });
        ReadInt(L"@Blue", [s](int32_t v) { s->m_nBlue = v; });
        ReadDouble(L".Strength@value", [s](double v) { s->m_dStrength = v; });
        ReadName(L"@Mode", [s](int32_t v) { s->m_nMode = v; });
        ReadString(L".Label@text", [s](const std::wstring& v) {
            s->m_strLabel = v;
            return true;
        });
    }
};

struct MixerSet : IBatchOperationSet {
    CBatchProOperation* GetOperationSettings(std::wstring_view operation) override {
        return operation == L"ChannelMixer" ? &mixer : nullptr;
    }
    MixerSettings mixer;
};

// Loads the profile text into a fresh set, the way a profile load walks it.
inline void LoadProfile(std::string_view text, MixerSet& set) {
    RegisterBatchReader(L"ChannelMixer", &MixerReader::Make);
    const xmldom::DocumentPtr document = ParseProfileBytes(text, L"profile.xml");
    BatchParser parser(&set);
    if (document) parser.Parse(document->getDocumentElement(), 1);
}

// The frame every profile has, around the given operation elements.
inline std::string Profile(std::string_view operations) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VykSystems>\n <Lumvue package=\"professional\" version=\"2.0\">\n"
           "  <BatchProcess>\n" + std::string(operations) + "\n  </BatchProcess>\n </Lumvue>\n</VykSystems>\n";
}
