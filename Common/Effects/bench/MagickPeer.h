// ImageMagick behind a small interface (its headers clash with ours), the peer of the effect and
// develop benchmarks. Each operation runs on a copy of the loaded picture.
#pragma once

#include <cstdint>

struct MagickPeerImage;

void MagickPeerStart();  // memory policy raised for 24-megapixel pictures
void MagickPeerThreads(int n);
// A copy of packed blue, green, red rows.
MagickPeerImage* MagickPeerLoad(const uint8_t* bgr, int width, int height);
// `-rotational-blur degrees` and `-motion-blur 0xsigma+angle` on a copy.
bool MagickPeerRotational(MagickPeerImage* image, double degrees);
bool MagickPeerMotion(MagickPeerImage* image, double sigma, double angle);
// `-paint radius`, `-swirl degrees`, `-wave amplitude x length`, `-implode amount`,
// `-spread radius` and `+noise Uniform`.
bool MagickPeerOilPaint(MagickPeerImage* image, double radius);
bool MagickPeerSwirl(MagickPeerImage* image, double degrees);
bool MagickPeerWave(MagickPeerImage* image, double amplitude, double length);
bool MagickPeerImplode(MagickPeerImage* image, double amount);
bool MagickPeerSpread(MagickPeerImage* image, double radius);
bool MagickPeerUniformNoise(MagickPeerImage* image);
// Resize with the Mitchell filter, `-distort Barrel a b c d`, `-local-contrast radius x strength`.
bool MagickPeerResizeMitchell(MagickPeerImage* image, int width, int height);
bool MagickPeerBarrel(MagickPeerImage* image, double a, double b, double c, double d);
bool MagickPeerLocalContrast(MagickPeerImage* image, double radius, double strength);
// `-flop`, `-edge radius` and `-gaussian-blur 0xsigma`.
bool MagickPeerFlop(MagickPeerImage* image);
bool MagickPeerEdge(MagickPeerImage* image, double radius);
bool MagickPeerGaussian(MagickPeerImage* image, double sigma);
void MagickPeerFree(MagickPeerImage* image);
