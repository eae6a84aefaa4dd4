// The temporary file an encoder writes beside its target, and the replacement of the target by
// it once it is complete.
#pragma once

#include <string>

namespace saving {

// A new empty file "Vyk......" in the target's folder (the current folder for a bare name),
// ending in the target's extension when asked; empty when it cannot be made.
std::wstring MakeTemporaryBeside(const std::wstring& target, bool withExtension = false);

// A temporary copy of an existing file beside it (with its extension); empty on failure.
std::wstring CopyToTemporaryBeside(const std::wstring& path);

// The complete temporary file replaces the target. Over an existing file it is renamed into
// place with the target's permission bits (and its modification time with `keepTime`), made
// durable first; a new target is written through the atomic writer, which gives it the usual
// permissions. The temporary file is gone once the target holds its contents. False (the
// target unchanged) on failure.
bool ReplaceWithTemporary(const std::wstring& target, const std::wstring& temporary, bool keepTime = true);

}  // namespace saving
