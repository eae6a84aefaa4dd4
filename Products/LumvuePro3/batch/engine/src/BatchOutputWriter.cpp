#include "BatchEngine/BatchOutputWriter.h"

#include <sys/stat.h>

#include <cwchar>
#include <cwctype>

#include "BatchOperations/BatchProFileRename.h"
#include "BatchProfileSet/BatchProfile.h"
#include "Browser/FileCommands.h"
#include "Browser/ImageOperationHelper.h"
#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace {

// A text of the language bundle, with its English form when the bundle lacks it.
std::wstring Text(unsigned id) {
    std::wstring text = LoadResourceString(nullptr, id);
    if (!text.empty()) return text;
    switch (id) {
        case CBatchOutputWriter::kErrorKindID: return L"Error";
        case CBatchOutputWriter::kSuccessKindID: return L"Success";
        case CBatchOutputWriter::kNoticeKindID: return L"Notice";
        case CBatchOutputWriter::kTitleID: return L"Output file";
        case CBatchOutputWriter::kNoProfileID: return L"No operation set is bound to the run.";
        case CBatchOutputWriter::kReplacedID: return L"The existing output file was replaced.";
        case CBatchOutputWriter::kSkippedID: return L"The output file exists already and was left unchanged.";
        case CBatchOutputWriter::kNewNameID: return L"%s exists already; the output was written under a new name.";
        case CBatchOutputWriter::kNoImageID: return L"There was no image to write.";
        case CBatchOutputWriter::kNotReplacedID: return L"The existing output file could not be replaced.";
        case CBatchOutputWriter::kOriginalRefusedID:
            return L"The original of the output file could not be kept, so it was left unchanged.";
        default: return L"The output file could not be written.";
    }
}

bool Exists(const std::wstring& path) {
    struct stat state {};
    return ::lstat(win::WideToUtf8(path).c_str(), &state) == 0;
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring(L".") : slash == 0 ? std::wstring(L"/") : path.substr(0, slash);
}

std::wstring NameOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The name without its last extension ("beach.day" for beach.day.jpg; a leading dot is no
// extension), and that extension without its dot.
void SplitName(const std::wstring& name, std::wstring& stem, std::wstring& extension) {
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || dot == 0) {
        stem = name;
        extension.clear();
    } else {
        stem = name.substr(0, dot);
        extension = name.substr(dot + 1);
    }
}

// The format's word of its display name "JPG - JPEG File Interchange": up to the last hyphen,
// trimmed.
std::wstring FormatWord(const std::wstring& displayName) {
    std::wstring word = displayName.substr(0, std::min(displayName.rfind(L'-'), displayName.size()));
    const size_t first = word.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return {};
    return word.substr(first, word.find_last_not_of(L" \t") - first + 1);
}

// A sub-folder name is one path component.
bool IsOneComponent(const std::wstring& name) {
    return !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring::npos &&
           name.find(L'\0') == std::wstring::npos;
}

}  // namespace

bool BatchOutputFileName(const CBatchOutputOption& option, int fileIndex, const std::wstring& inputPath,
                         CDataManager* data, COptions* options, std::wstring& name) {
    name.clear();

    std::wstring stem, inputExtension;
    SplitName(NameOf(inputPath), stem, inputExtension);
    const std::wstring word = FormatWord(option.GetFormatName());
    if (word.empty()) return false;
    // An input whose extension is one of the output format's keeps its spelling, so that an
    // output kept under the input's name lands on the input; otherwise the format's word.
    std::wstring extension;
    const CPlugInManager* plugIns = GetImagePlugInManager();
    if (!inputExtension.empty() && plugIns && plugIns->GetFormatByExtension(inputExtension.c_str()) == option.GetFormat())
        extension = inputExtension;
    else
        for (wchar_t c : word) extension += wchar_t(std::towlower(c));

    if (option.GetFileNameOption() == CBatchOutputOption::kKeepNames) {
        name = stem + L"." + extension;
    } else {
        CBatchProFileRename renamer;
        renamer.SetDataManager(data);
        renamer.SetOptions(options);
        const DirEntryRefCountPtr item = data ? data->GetDirEntry(inputPath) : DirEntryRefCountPtr();
        // The renamer takes the input's extension off itself; the output's goes through it as
        // literal text, so that a name cut to the file system's length keeps it.
        renamer.ExpandTemplate(NameOf(inputPath), option.GetTemplate() + L"\\." + extension, option.GetStartNumber() + fileIndex,
                               option.GetNumbers() != 0, item, true, name);
    }
    return true;
}

void CBatchOutputWriter::BeginRun(const std::vector<std::wstring>& inputs) {
    std::lock_guard lock(m_lock);
    m_files.Begin(inputs);
}

bool CBatchOutputWriter::GetOutputPath(int fileIndex, const std::wstring& inputPath, std::wstring& outputPath) {
    outputPath.clear();
    if (!m_pProfile || inputPath.empty()) return false;
    const CBatchOutputOption& option = m_pProfile->GetOutputOption();

    std::wstring folder;
    if (option.GetDestinationOption() == CBatchOutputOption::kSourceFolder) {
        folder = FolderOf(inputPath);
        // An empty sub-folder name passes the options page and is stored so: the outputs then go
        // to the input's folder itself rather than failing every file of the run.
        if (option.GetCreateSubFolder() && !option.GetSubFolder().empty()) {
            if (!IsOneComponent(option.GetSubFolder())) return false;
            folder += L"/" + option.GetSubFolder();
        }
    } else {
        folder = option.GetSpecificFolder();
        while (folder.size() > 1 && folder.back() == L'/') folder.pop_back();
        if (folder.empty()) return false;
    }
    if (!CreateFolderPath(folder.c_str())) return false;

    std::wstring name;
    if (!BatchOutputFileName(option, fileIndex, inputPath, m_pData, m_pOptions, name)) return false;
    outputPath = (folder == L"/" ? folder : folder + L"/") + name;
    return true;
}

bool CBatchOutputWriter::IsTaken(const std::wstring& path) const {
    return m_files.IsClaimed(path) || Exists(path);
}

int CBatchOutputWriter::AskAboutExisting(const std::wstring& outputPath) {
    const CBatchOutputOption& option = m_pProfile->GetOutputOption();
    // One question at a time; an answer that turned the question off holds for those waiting.
    std::lock_guard prompt(m_promptLock);
    {
        std::lock_guard lock(m_lock);
        if (!m_bAsk) return m_nRemembered;
    }
    bool skip = false, replace = false, newName = false, ask = false;
    option.GetOutputExistFlags(skip, replace, newName, ask);
    if (skip) return kSkipped;
    if (replace) return kReplaced;
    if (newName) return kUniqueName;
    if (!m_pPrompt) return kSkipped;  // nobody to ask: the existing file stays
    bool stopAsking = false;
    const int answer = m_pPrompt->AskOutputExists(NameOf(outputPath) + L"\n", stopAsking);
    const int state = answer == IBatchPrompt::kReplace ? kReplaced : answer == IBatchPrompt::kNewName ? kUniqueName
                                                                                                     : kSkipped;
    std::lock_guard lock(m_lock);
    m_nRemembered = state;
    if (stopAsking) m_bAsk = false;
    return state;
}

int CBatchOutputWriter::DecideState(const std::wstring& inputPath, const std::wstring& outputPath) {
    {
        std::lock_guard lock(m_lock);
        m_files.MarkRead(inputPath);
        // An output of this run, or an input it has still to read, is never written over,
        // however the output folder is spelt.
        if (m_files.IsClaimed(outputPath)) return kUniqueName;
        // Claimed before the question, so that another worker's output of the same name is not
        // asked about too but moves to a new name.
        m_files.Claim(outputPath);
        if (!Exists(outputPath)) return kNewFile;
    }
    return AskAboutExisting(outputPath);
}

void CBatchOutputWriter::Log(unsigned kind, const std::wstring& inputPath, const std::wstring& message) {
    m_pProfile->GetOutputOption().AddLogItem(Text(kind), inputPath, Text(kTitleID), message);
}

void CBatchOutputWriter::Fail(const std::wstring& inputPath, unsigned message) {
    if (m_pProfile) {
        m_pProfile->GetOutputOption().SetRecordStatus(inputPath, kStatusFailed);
        Log(kErrorKindID, inputPath, Text(message));
    }
}

int CBatchOutputWriter::WriteOutput(const CDIBPtr& finalImage, Image* source, const std::wstring& inputPath,
                                    int fileIndex) {
    if (!m_pProfile) return kFailed;  // no option to report into
    if (finalImage.IsNull() || !source || inputPath.empty()) {
        Fail(inputPath, kNoImageID);
        return kFailed;
    }
    CBatchOutputOption& option = m_pProfile->GetOutputOption();
    std::wstring outputPath;
    if (!GetOutputPath(fileIndex, inputPath, outputPath)) {
        Fail(inputPath, kNotWrittenID);
        return kFailed;
    }
    option.SetRecordText(inputPath, outputPath);

    int state = DecideState(inputPath, outputPath);
    if (state == kSkipped) {
        option.SetRecordStatus(inputPath, kStatusExisting);
        Log(kNoticeKindID, inputPath, Text(kSkippedID));
        return kSkipped;
    }
    std::wstring target = outputPath;
    if (state == kUniqueName) {
        std::lock_guard lock(m_lock);
        target = MakeUniqueFileName(outputPath, L'_', [&](const std::wstring& name) { return IsTaken(name); });
        m_files.Claim(target);
    }

    CImageOperationHelper::BatchSave save;
    save.formatId = option.GetFormat();
    save.metadataBits = option.GetMetadata();
    const CBatchProResize& resize = m_pProfile->GetResize();
    if (resize.IsEnabled() && resize.GetType() == CBatchProResize::kPrintDimensions)
        save.printResolution = resize.GetPrintResolution();
    save.keepSourceTime = option.GetPreserveModifiedDate() != 0;
    save.newFile = state != kReplaced;
    // A file that appears at the name meanwhile is kept too: the output moves on to a free name.
    save.taken = [this](const std::wstring& name) {
        std::lock_guard lock(m_lock);
        if (IsTaken(name)) return true;
        m_files.Claim(name);
        return false;
    };
    const std::vector<uint8_t> settings = option.GetEncoderSettings();
    const DirEntryRefCountPtr sourceItem = m_pData ? m_pData->GetDirEntry(inputPath) : DirEntryRefCountPtr();
    CDirRefTable added, replaced;
    std::wstring error, finalPath;
    int existed = 0;
    CImageOperationHelper helper;
    const bool saved = helper.SaveImageToFile(
        sourceItem, inputPath, target, source, 1, false, false, settings.empty() ? nullptr : settings.data(), &added,
        &replaced, m_pFrame, [](void* image, int) { return *static_cast<const CDIBPtr*>(image); },
        const_cast<CDIBPtr*>(&finalImage), nullptr, nullptr, error, finalPath, existed, true, &save);
    if (!saved) {
        {
            std::lock_guard lock(m_lock);
            m_files.Release(finalPath);
        }
        // An empty text: the picture came, so the kept original was refused.
        Fail(inputPath, error.empty() ? kOriginalRefusedID
                        : state == kReplaced && error == CImageOperationHelper::GetFailureText(CImageOperationHelper::kReplaceFailedTextID)
                            ? kNotReplacedID
                            : kNotWrittenID);
        return kFailed;
    }
    if (state == kNewFile && finalPath != outputPath) state = kUniqueName;

    CImageOperationHelper::UpdateCatalogForOutput(sourceItem, finalPath,
                                                  option.GetCopyDatabaseInfo() != 0 || state == kReplaced, m_pData);
    if (m_pResults) {
        std::lock_guard lock(m_lock);
        for (int i = 0; i < added.GetCount(); ++i) m_pResults->added.Add(added.GetAt(i));
        for (int i = 0; i < replaced.GetCount(); ++i) m_pResults->replaced.Add(replaced.GetAt(i));
    }
    switch (state) {
        case kReplaced:
            option.SetRecordStatus(inputPath, kStatusExisting);
            Log(kNoticeKindID, inputPath, Text(kReplacedID));
            break;
        case kUniqueName: {
            std::wstring message = Text(kNewNameID);
            if (const size_t at = message.find(L"%s"); at != std::wstring::npos) message.replace(at, 2, outputPath);
            option.SetRecordStatus(inputPath, kStatusExisting);
            option.SetRecordText(inputPath, finalPath);
            Log(kNoticeKindID, inputPath, message);
            break;
        }
        default: Log(kSuccessKindID, inputPath, finalPath);
    }
    return state;
}
