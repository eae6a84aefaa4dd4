#include "SaveFixture.h"

namespace {
SaveEnvironment* const g_env = static_cast<SaveEnvironment*>(::testing::AddGlobalTestEnvironment(new SaveEnvironment));
}

SaveEnvironment& Env() { return *g_env; }
