// The temporary file an encoder writes beside its target, and the replacement of the target by
// it once it is complete.
#pragma once

#include <string>

namespace saving {

// A new empty file "Vyk......" in the target's folder (the current folder for a bare name),
// ending in the target's extension when asked, with the permissions a new file gets (0666 less
// the umask); empty when it cannot be made.
std::wstring MakeTemporaryBeside(const std::wstring& target, bool withExtension = false);

// A temporary copy of an existing file beside it (with its extension); empty on failure.
std::wstring CopyToTemporaryBeside(const std::wstring& path);

// The complete temporary file is made durable and renamed over the target (then the folder is
// made durable); an existing target's permission bits are kept, and its modification time with
// `keepTime`. False (the target unchanged) on failure.
bool ReplaceWithTemporary(const std::wstring& target, const std::wstring& temporary, bool keepTime = true);

}  // namespace saving
