#include "BatchClassic/BatchConvert.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>

#include "Data/DirEntry.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryValues.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

struct DwordSetting {
    const wchar_t* name;
    int32_t CBatchConvert::*member;
    int32_t fallback;
};

constexpr DwordSetting kDwordSettings[] = {
    {L"BatchConvertUseOutputFolder", &CBatchConvert::UseOutputFolder, 0},
    {L"BatchConvertOverwrite", &CBatchConvert::OverwriteMode, 0},
    {L"BatchConvertPreserveTimeStamps", &CBatchConvert::PreserveTimeStamps, 1},
    {L"BatchConvertReplaceOriginals", &CBatchConvert::ReplaceOriginals, 0},
    {L"BatchConvertSaveDBInfo", &CBatchConvert::SaveDBInfo, 1},
    {L"BatchConvertSaveMetadata", &CBatchConvert::SaveMetadata, 1},
    {L"BatchConvertSkipOptions", &CBatchConvert::SkipOptions, 0},
    {L"BatchConvertAutoClose", &CBatchConvert::AutoClose, 0},
    {L"BatchConvertVectorSpecificRes", &CBatchConvert::VectorSpecificRes, 0},
    {L"BatchConvertVectorResolution", &CBatchConvert::VectorResolution, 1},
    {L"BatchConvertVectorAntialias", &CBatchConvert::VectorAntialias, 0},
};
constexpr const wchar_t* kFormatValue = L"BatchConvertFormatID";
constexpr const wchar_t* kOutputFolderValue = L"BatchConvertOutputFolder";

std::string Narrow(const std::wstring& path) { return win::WideToUtf8(path); }
std::wstring Wide(const fs::path& path) { return win::Utf8ToWide(path.string()); }

bool Exists(const std::wstring& path) {
    struct stat facts {};
    return ::lstat(Narrow(path).c_str(), &facts) == 0;
}

// The path without the extension of its last component.
std::wstring WithoutExtension(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    const size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) || dot == slash + 1) return path;
    return path.substr(0, dot);
}

int DecimalDigits(int value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

// ---- Settings ------------------------------------------------------------------------------

void CBatchConvert::LoadSettings(const std::wstring& registryKey, const std::wstring& defaultFolder,
                                 CDirRefTable* items) {
    RegistryKeyPath = registryKey;
    SetItems(items);
    HKEY key = nullptr;
    const bool open = RegOpenKeyExW(HKEY_CURRENT_USER, registryKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
    for (const DwordSetting& s : kDwordSettings) this->*s.member = int32_t(open ? RegReadDword(key, s.name, s.fallback) : s.fallback);
    FormatID = open ? RegReadDword(key, kFormatValue, 0) : 0;
    OutputFolder = open ? RegReadString(key, kOutputFolderValue, L"") : L"";
    if (open) RegCloseKey(key);
    if (OutputFolder.empty()) OutputFolder = defaultFolder;
    RememberSettings = 1;
    MultiPageOutputPossible = 0;
    PageSelection = kAllPages;
    PageMode = kOutputPerSource;
}

bool CBatchConvert::SaveSettings() const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, RegistryKeyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    bool ok = RegWriteDword(key, kFormatValue, int32_t(FormatID));
    for (const DwordSetting& s : kDwordSettings) ok = RegWriteDword(key, s.name, this->*s.member) && ok;
    ok = RegWriteString(key, kOutputFolderValue, OutputFolder) && ok;
    RegCloseKey(key);
    return ok;
}

// ---- Format --------------------------------------------------------------------------------

bool CBatchConvert::SetFormat(uint32_t formatId) {
    CPlugInManager* manager = GetImagePlugInManager();
    int index = 0;
    IE_PlugIn* encoder = manager ? manager->FindEncoderByFormat(formatId, &index) : nullptr;
    if (!encoder || index < 0 || index >= encoder->GetFormatCount()) return false;
    const IEP_FormatInfo& record = encoder->GetFormats()[size_t(index)];
    const std::string extension(record.extension, strnlen(record.extension, sizeof record.extension));
    SetFormat(formatId, win::Utf8ToWide(extension));
    return true;
}

void CBatchConvert::SetFormat(uint32_t formatId, const std::wstring& extension) {
    FormatID = formatId;
    m_extension = extension;
    std::transform(m_extension.begin(), m_extension.end(), m_extension.begin(),
                   [](wchar_t c) { return wchar_t(std::towlower(c)); });
}

// ---- Output names --------------------------------------------------------------------------

bool CBatchConvert::IsSelectedSource(const std::wstring& path) const {
    struct stat target {};
    const bool exists = ::stat(Narrow(path).c_str(), &target) == 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        const DirEntryRefCountPtr item = GetItem(i);
        if (item.IsNull()) continue;
        const std::wstring source = item->GetPath();
        if (source == path) return true;
        struct stat facts {};
        if (exists && ::stat(Narrow(source).c_str(), &facts) == 0 && facts.st_dev == target.st_dev &&
            facts.st_ino == target.st_ino)
            return true;
    }
    return false;
}

bool CBatchConvert::AskOverwrite(const std::wstring& finalPath, void* owner) {
    QuestionBoxParams params;
    const std::wstring title = fs::path(Narrow(finalPath)).filename().wstring();
    params.SetTexts((title + L"\n" + BatchText(kTextConvertOutputExists, L"This file exists already. Replace it?"))
                        .substr(0, 260),
                    BatchText(kTextConvertOutputExistsCaption, L"Output file exists"));
    if (IBatchQuestions* questions = GetQuestions()) questions->ShowQuestionBox(params, owner);
    switch (params.answer) {
    case kAnswerYes:
        return true;
    case kAnswerYesToAll:
        AskOnCollision = 0;
        RememberedAnswer = 1;
        return true;
    case kAnswerNoToAll:
        AskOnCollision = 0;
        RememberedAnswer = 0;
        return false;
    default:
        return false;
    }
}

bool CBatchConvert::MakeOutputName(int index, int page, int pageCount, std::wstring& writePath,
                                   std::wstring& finalPath, void* owner) {
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull()) return false;
    const std::wstring source = item->GetPath();
    std::wstring base = source;
    if (UseOutputFolder)
        base = Wide(fs::path(Narrow(OutputFolder)) / fs::path(Narrow(source)).filename());
    base = WithoutExtension(base);

    std::wstring name = base;
    if ((!MultiPageOutputPossible || PageMode == kOutputPerPage) && PageSelection == kAllPages && pageCount > 1) {
        const std::wstring number = std::to_wstring(page + 1);
        name += L"_p" + std::wstring(size_t(std::max(0, DecimalDigits(pageCount) - int(number.size()))), L'0') + number;
    }
    finalPath = name + L"." + m_extension;
    writePath = finalPath;

    bool write;
    if (OverwriteMode == kOverwriteReplace || !Exists(finalPath)) {
        write = true;
    } else if (!AskOnCollision) {
        write = RememberedAnswer != 0;
    } else if (OverwriteMode == kOverwriteSkip) {
        write = false;
    } else if (OverwriteMode == kOverwriteNumber) {
        // The first free number; when all are taken the output is skipped, never overwritten.
        write = false;
        for (int number = 2; number <= kLastNumber && !write; ++number) {
            const std::wstring candidate = base + L"_" + std::to_wstring(number) + L"." + m_extension;
            if (!Exists(candidate)) {
                finalPath = writePath = candidate;
                write = true;
            }
        }
    } else {
        write = OverwriteMode != kOverwriteAsk || AskOverwrite(finalPath, owner);
    }
    if (!write) return false;

    // An output that replaces a selected source goes to a temporary of its own first, made
    // exclusively in the final folder; the source stays whole until the output is complete.
    if (IsSelectedSource(finalPath)) {
        const fs::path final(Narrow(finalPath));
        std::string temporary = (final.parent_path() / ("." + final.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0) return false;
        ::close(fd);
        writePath = win::Utf8ToWide(temporary);
    }
    return true;
}
