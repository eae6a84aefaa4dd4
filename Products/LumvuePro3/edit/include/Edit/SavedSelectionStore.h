// The selections a user keeps: one 8-bit grey BMP per selection, named by the selection, in the
// folder "Vyk Systems/Saved Selections" of the user's application data. The folder is outside
// input: a file that is not an 8-bit grey BMP of the image's size is never listed or loaded, and
// listing reads only each file's header, never the whole mask. A typed name becomes a file name,
// so only a name that is one plain file name in that folder is accepted.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ImageLib/DIB.h"

enum class SavedSelectionResult {
    Done,
    Cancelled,     // the user kept the file already saved under the name
    BadName,       // empty, "." or "..", or holds a character a file name cannot hold
    NameTooLong,   // the file name would pass NAME_MAX bytes of UTF-8
    NotFound,      // no saved selection of that name
    NotAMask,      // the file does not decode to an 8-bit grey image
    WrongSize,     // the mask does not fit the image
    WriteFailed,   // nothing replaced: a file of the name keeps what it held
    DeleteFailed,
};

class SavedSelectionStore {
public:
    // The folder of the user's saved selections.
    static std::filesystem::path DefaultFolder();

    explicit SavedSelectionStore(std::filesystem::path folder = DefaultFolder());

    const std::filesystem::path& Folder() const { return folder_; }

    // Done, BadName or NameTooLong for a name typed for a new selection.
    static SavedSelectionResult CheckName(const std::wstring& name);
    // The file a valid name is saved in; empty for a name CheckName refuses.
    std::filesystem::path PathOf(const std::wstring& name) const;

    // The names of the saved selections of `width` x `height`, sorted. The folder is not made.
    std::vector<std::wstring> List(int width, int height) const;
    bool Exists(const std::wstring& name) const;

    // Writes `mask` (8 bits) under `name`, making the folder. When a file of the name exists,
    // `confirmReplace` decides; without it the file is replaced. The new file takes the name only
    // once complete.
    SavedSelectionResult Save(const std::wstring& name, const CDIBPtr& mask,
                              const std::function<bool()>& confirmReplace = {}) const;
    // The mask saved under `name`, decoded whole before anything is handed out: `mask` is set only
    // on Done, to an 8-bit image of `width` x `height`.
    SavedSelectionResult Load(const std::wstring& name, int width, int height, CDIBPtr& mask) const;
    SavedSelectionResult Delete(const std::wstring& name) const;

private:
    std::filesystem::path folder_;
};
