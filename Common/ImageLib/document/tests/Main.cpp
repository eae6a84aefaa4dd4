/*
 * Registers one shared environment with Google Test during static initialisation and hands it out
 * through Env().
 */
#include "DocumentFixture.h"

namespace {
// Google Test owns the environment and deletes it.
DocumentEnvironment* const g_env =
    static_cast<DocumentEnvironment*>(::testing::AddGlobalTestEnvironment(new DocumentEnvironment));
}

DocumentEnvironment& Env() { return *g_env; }
