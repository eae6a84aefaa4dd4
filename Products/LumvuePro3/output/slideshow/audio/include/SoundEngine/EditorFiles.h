// The files the audio editor makes for itself: working copies, converted files and recordings,
// each a new name of its own in the user's private temporary folder. The clean-up deletes only
// these; a file the user chose is never among them, wherever it lies.
#pragma once

#include <string>
#include <vector>

class CEditorFiles {
public:
    CEditorFiles() = default;
    ~CEditorFiles() { DeleteAll(); }
    CEditorFiles(const CEditorFiles&) = delete;
    CEditorFiles& operator=(const CEditorFiles&) = delete;

    // A new empty file "<stem>-XXXXXX.wav" made exclusively in the private temporary folder
    // (`stem` "Image" when empty; cut at a path separator); empty when none can be made.
    std::wstring Make(const std::wstring& stem);
    // A file handed to the editor to own (the frame's temporary sound file it copied into).
    void Adopt(const std::wstring& path);
    bool Owns(const std::wstring& path) const;
    const std::vector<std::wstring>& Files() const { return files_; }
    // Deletes one owned file (not an unowned one) and forgets it.
    void Delete(const std::wstring& path);
    void DeleteAll();

private:
    std::vector<std::wstring> files_;
};

// The ".wav" beside the image: the name with its extension (from the last '.') replaced, ".wav"
// appended to a name without one, in `folder`.
std::wstring AnnotationTargetPath(const std::wstring& folder, const std::wstring& imageName);
