// What the selection tests and benchmarks share: a scratch folder made by each test, a data manager
// whose image, RAW and editable tests go by extension, and encoder look-ups that count their calls.
#pragma once

#include <stdlib.h>
#include <strings.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "Browser/IsEncodableMap.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "PlugIns/PlugInKinds.h"

namespace selectiontest {

namespace fs = std::filesystem;

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& under = "/tmp") {
        std::string pattern = under + "/lumvue-selection-XXXXXX";
        m_path = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    const fs::path& Path() const { return m_path; }
    fs::path Make(const std::string& relative) const {
        fs::create_directories(m_path / relative);
        return m_path / relative;
    }
    fs::path Write(const std::string& relative, const std::string& bytes = "x") const {
        fs::create_directories((m_path / relative).parent_path());
        std::ofstream(m_path / relative, std::ios::binary) << bytes;
        return m_path / relative;
    }

private:
    fs::path m_path;
};

inline bool HasOneOf(const std::wstring& name, std::initializer_list<const wchar_t*> extensions) {
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    for (const wchar_t* e : extensions)
        if (wcscasecmp(name.c_str() + dot + 1, e) == 0) return true;
    return false;
}

// JPEG, PNG and GIF are pictures the program writes; CR2 is a camera RAW picture.
inline void InstallTests(CDataManager& manager) {
    manager.SetImageTest([](const std::wstring& name) { return HasOneOf(name, {L"jpg", L"png", L"gif", L"cr2"}); });
    manager.SetRawSidecarTest([](const std::wstring& path) { return HasOneOf(path, {L"cr2"}); });
    manager.SetEditableTest([](const std::wstring& path) { return HasOneOf(path, {L"jpg", L"png"}); });
}

// A JPEG writer for "jpg" (any case) and "png"; "cr2" is listed by the DNG writer or the RAW
// decoder, as the test chooses.
class CountingEncoders : public IEncoderLookup {
public:
    const PlugIn* FindEncoderByFormat(int32_t imageType) override {
        ++calls;
        const auto it = byType.find(imageType);
        return it == byType.end() ? nullptr : it->second;
    }
    const PlugIn* FindEncoderByExtension(const std::wstring& extension) override {
        ++calls;
        if (HasOneOf(L"." + extension, {L"jpg", L"png"})) return &jpeg;
        if (HasOneOf(L"." + extension, {L"cr2"})) return rawByDng ? static_cast<const PlugIn*>(&dng) : &rawDecoder;
        return nullptr;
    }

    IE_PlugIn jpeg{nullptr, L"/plug-ins/IE_VykStd.apl"};
    IE_PlugIn dng{nullptr, L"/plug-ins/Dravelin.apl"};
    IE_PlugIn rawDecoder{nullptr, L"/plug-ins/ID_Pollisk.apl"};
    bool rawByDng = true;
    std::map<int32_t, const PlugIn*> byType;
    int calls = 0;
};

}  // namespace selectiontest
