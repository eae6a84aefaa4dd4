// A test's view of the engine's crash-sensitive writes: each step is named as it is passed (a
// file swap's renames and syncs, an index commit's journal and writes in place, a batch's
// records and count). Tests kill their child process in the hook; null (the default) for none.
#pragma once

namespace xbase {

using StepHook = void (*)(const char* step);
void SetStepHook(StepHook hook);
void PassStep(const char* step);

}  // namespace xbase
