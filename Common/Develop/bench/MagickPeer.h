// ImageMagick behind a small interface: its headers name enumerators like our kernels.
#pragma once

#include <cstdint>

struct MagickPeerImage;

void MagickPeerStart();  // memory policy raised for 24-megapixel pictures
void MagickPeerThreads(int n);
// A copy of packed blue, green, red rows.
MagickPeerImage* MagickPeerLoad(const uint8_t* bgr, int width, int height);
bool MagickPeerResizeMitchell(MagickPeerImage* image, int width, int height);
// `-distort Barrel a b c d` on a copy.
bool MagickPeerBarrel(MagickPeerImage* image, double a, double b, double c, double d);
// `-local-contrast radius x strength` on a copy.
bool MagickPeerLocalContrast(MagickPeerImage* image, double radius, double strength);
void MagickPeerFree(MagickPeerImage* image);
