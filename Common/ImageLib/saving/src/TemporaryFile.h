// The temporary file an encoder writes beside its target, and the replacement of the target by
// it once it is complete.
#pragma once

#include <string>

namespace saving {

// A new empty file "Vyk......" in the target's folder (the current folder for a bare name);
// empty when it cannot be made.
std::wstring MakeTemporaryBeside(const std::wstring& target);

// The complete temporary file's contents replace the target through the atomic writer; an
// existing target's permission bits and modification time are kept. The temporary file is
// removed once the target holds its contents. False (the target unchanged) on failure.
bool ReplaceWithTemporary(const std::wstring& target, const std::wstring& temporary);

}  // namespace saving
