// What the program calls before and after it writes into an image file: the keeper of kept
// originals implements it, and the saver calls it around replacing an existing file.
#pragma once

#include <string>

class CClientFinalize {
public:
    virtual ~CClientFinalize() = default;
    // False when the original could not be kept (the write must not go on).
    virtual bool BeforeFileChange(const std::wstring& path, bool force) = 0;
    // The file at `path` was replaced.
    virtual bool AfterFileChange(const std::wstring& path) = 0;
};
