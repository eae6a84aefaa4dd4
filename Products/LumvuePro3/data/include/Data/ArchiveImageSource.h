// The bytes of one archive member for the image library, decoded into memory: step by step
// when the plug-in can, else at once. The source keeps its own copy of the member record
// (the folder replaces its table after each change) and its share of the opened archive.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Data/ArchiveFolder.h"
#include "ImageDocument/ImageSource.h"

class ArchiveImageSource : public ImageSource {
public:
    ArchiveImageSource(std::shared_ptr<CArchiveFolder::COpenArchive> archive, const AMP_FileInfo& member);
    ~ArchiveImageSource() override;

    // Allocates the buffer and starts decoding. 0 for a member larger than the cap or than
    // its archive could hold, and when the plug-in fails; 1 also when the password was
    // declined earlier (nothing ever becomes available then).
    int Open() override;
    int EnsureAvailable(uint32_t size) override;
    void Close() override;
    const wchar_t* GetName(int* notAFile) override;

private:
    std::shared_ptr<CArchiveFolder::COpenArchive> m_archive;
    AMP_FileInfo m_member;
    std::wstring m_name;
    std::vector<uint8_t> m_buffer;
    int32_t m_decode = 0;
    bool m_opened = false;
};
