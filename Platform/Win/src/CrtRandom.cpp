/*
 * Gives each thread its own random sequence, so seeding one leaves the others alone.
 */
#include "Win/CrtRandom.h"

namespace win {

namespace {
thread_local CrtRandomState t_state{1};
}

void CrtSrand(uint32_t seed) { t_state.Seed(seed); }

int CrtRand() { return t_state.Next(); }

}  // namespace win
