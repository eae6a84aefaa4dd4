// Starting another program of the suite (the viewer from the photo frame, the main program from
// the viewer) so that it lives on its own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace shell {

// Starts `program` with `arguments` as they stand (no shell reads them: a blank or a quote is only
// a character), in a session of its own, so that it outlives us and no signal of our terminal
// reaches it; a thread of ours reaps it whenever it ends. With `folder` it starts there. Answers
// 0, or the errno of the failed start.
int StartDetachedProgram(const std::filesystem::path& program, const std::vector<std::wstring>& arguments,
                         const std::filesystem::path& folder = {});

}  // namespace shell
