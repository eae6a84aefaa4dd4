/*
 * Registers the shared save-test environment with googletest; Env() returns it.
 */
#include "SaveFixture.h"

namespace {
DocumentEnvironment* const g_env = static_cast<DocumentEnvironment*>(::testing::AddGlobalTestEnvironment(new SaveEnvironment));
}

DocumentEnvironment& Env() { return *g_env; }
