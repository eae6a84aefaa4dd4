// What the develop processor keeps for a run: its settings, its working buffers and colour
// transform, and the logarithmic table of its tone stages (shared with RAW processing).
#pragma once

#include "ImageLib/DevelopParams.h"

#include <lcms2.h>

#include <cstdint>
#include <cstring>

// 200,000 doubles; entry i is x = i / 65,535 put ten times through x <- ln(x + 1).
inline constexpr int kLogTableSize = 200000;
// Fills `table` on the parallel-loop runtime; the same bytes at any thread count.
void CreateLogTable(double* table);

// The run buffers. Every buffer is the record's from the C heap (malloc) and freed with it; the
// colour transform is deleted with it.
class CDevelopRunBuffers {
public:
    static constexpr size_t kStateBytes = 16416;

    CDevelopRunBuffers() = default;
    CDevelopRunBuffers(const CDevelopRunBuffers&) = delete;
    CDevelopRunBuffers& operator=(const CDevelopRunBuffers&) = delete;
    ~CDevelopRunBuffers();

    CDevelopParams& Settings() { return m_settings; }
    // Buffers 0..3 are the image planes, 4..10 the further work buffers.
    void*& Buffer(int index) { return m_buffers[index]; }
    // The owned block and the two tables inside it.
    uint8_t*& Object() { return m_object; }
    uint8_t* ObjectAt0x40000() const { return m_object ? m_object + 0x40000 : nullptr; }
    uint8_t* ObjectAt0x80000() const { return m_object ? m_object + 0x80000 : nullptr; }
    cmsHTRANSFORM& Transform() { return m_transform; }
    int32_t& Value(int index) { return m_values[index]; }
    uint8_t* Block() { return m_block; }
    uint8_t* State() { return m_state; }
    const uint8_t* State() const { return m_state; }

private:
    CDevelopParams m_settings;
    void* m_buffers[11] = {};
    uint8_t* m_object = nullptr;
    cmsHTRANSFORM m_transform = nullptr;
    int32_t m_values[3] = {};
    uint8_t m_block[32] = {};
    uint8_t m_state[kStateBytes] = {};
};

// 1 when the two state blocks differ (compared four bytes at a time), 0 when equal.
int StateBlocksDiffer(const uint8_t* a, const uint8_t* b);
