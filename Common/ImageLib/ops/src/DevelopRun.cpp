/*
 * Builds a table of repeated logarithms, compares two state blocks and frees what a run's buffers
 * own.
 */
#include "ImageOps/DevelopRun.h"

#include <cmath>
#include <cstdlib>

void CreateLogTable(double* table) {
#pragma omp parallel for schedule(static)
    for (int i = 0; i < kLogTableSize; ++i) {
        double x = i / 65535.0;
        // Entry 65535 starts at 1.0 and becomes 0.693, then 0.527 after two passes; entry 0 stays
        // 0.
        for (int k = 0; k < 10; ++k)
            x = std::log(x + 1.0);
        table[i] = x;
    }
}

CDevelopRunBuffers::~CDevelopRunBuffers() {
    for (void* buffer : m_buffers)
        std::free(buffer);
    // free accepts null; the transform is tested first.
    std::free(m_object);
    if (m_transform)
        cmsDeleteTransform(m_transform);
}

int StateBlocksDiffer(const uint8_t* a, const uint8_t* b) {
    for (size_t i = 0; i < CDevelopRunBuffers::kStateBytes; i += 4) {
        uint32_t x, y;
        std::memcpy(&x, a + i, 4);
        std::memcpy(&y, b + i, 4);
        if (x != y)
            return 1;
    }
    return 0;
}
