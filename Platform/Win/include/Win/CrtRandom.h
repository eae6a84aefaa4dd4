// The classic Windows C runtime generator (state x 214013 + 2531011, value = bits 16-30), one
// state per thread, so that equal seeds give equal images on every platform.
#pragma once

#include <cstdint>

namespace win {

inline constexpr int CRT_RAND_MAX = 0x7FFF;

// Seeds the calling thread's generator; a thread that never seeds starts at 1.
void CrtSrand(uint32_t seed);
// Next value 0..CRT_RAND_MAX of the calling thread's sequence.
int CrtRand();

// The same generator as a value, for code that keeps its own state.
class CrtRandomState {
public:
    explicit CrtRandomState(uint32_t seed = 1) : m_state(seed) {}
    void Seed(uint32_t seed) { m_state = seed; }
    int Next() {
        m_state = m_state * 214013u + 2531011u;
        return int((m_state >> 16) & 0x7FFF);
    }

private:
    uint32_t m_state;
};

}  // namespace win
