/*
 * Brings an output folder into one normal form and checks that it can be used, asking the user
 * before a missing folder is created.
 */
#include "BatchRaw/RawOutputFolder.h"

#include <filesystem>
#include <system_error>

#include "BatchClassic/BatchQuestions.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

// With base "/home/a/pics", the folder "../out/" becomes "/home/a/out". The root "/" keeps its
// slash.
std::wstring ResolveOutputFolder(const std::wstring& folder, const std::wstring& baseFolder) {
    fs::path path(win::WideToUtf8(folder));
    if (path.is_relative() && !baseFolder.empty()) path = fs::path(win::WideToUtf8(baseFolder)) / path;
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return win::Utf8ToWide(text);
}

// The folder is rewritten in its resolved form even if a later check fails. Without questions
// nothing is shown or created, and a missing folder is refused.
bool ValidateRawOutputFolder(std::wstring& folder, const std::wstring& baseFolder, IBatchQuestions* questions,
                             void* owner) {
    const auto tell = [&](uint32_t id, const wchar_t* fallback) {
        if (questions) questions->ShowMessage(BatchText(id, fallback), owner);
    };
    if (folder.empty()) {
        tell(kTextNoOutputFolder, L"Please choose an output folder.");
        return false;
    }
    folder = ResolveOutputFolder(folder, baseFolder);
    std::error_code ec;
    if (!fs::exists(fs::path(win::WideToUtf8(folder)), ec)) {
        if (!questions ||
            !questions->AskOkCancel(BatchText(kTextCreateOutputFolder, L"The output folder does not exist. Create it?"),
                                    owner))
            return false;
        if (!questions->CreateFolder(folder, owner)) return false;
    }
    // This comes last so that a folder created just now is tested as well.
    if (!CBatchOperation::CanCreateFileIn(folder)) {
        tell(kTextOutputFolderNotWritable, L"No files can be written to the output folder.");
        return false;
    }
    return true;
}
