// ImageMagick's rotational and motion blurs behind a small interface (its headers clash with
// ours), the peers of the spin and zoom blur benchmarks.
#pragma once

#include <cstdint>

struct BlurPeerImage;

void BlurPeerStart();
void BlurPeerThreads(int n);
// A copy of packed blue, green, red rows.
BlurPeerImage* BlurPeerLoad(const uint8_t* bgr, int width, int height);
// `-rotational-blur degrees` and `-motion-blur 0xsigma+angle` on a copy.
bool BlurPeerRotational(BlurPeerImage* image, double degrees);
bool BlurPeerMotion(BlurPeerImage* image, double sigma, double angle);
void BlurPeerFree(BlurPeerImage* image);
