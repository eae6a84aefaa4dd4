/*
 * Computes the outlines, lines and brush rectangles of an open folder picture from a single box.
 * ComputeOpenFolder derives a reference rectangle first, takes its width as S and its height as D,
 * and hands all three to ComputeBack and ComputeFront. Lengths are cut to whole pixels at each
 * step and later ones build on the cut values, so merging two steps can shift a point by a pixel.
 * OpenFolderPictureBox and OpenFolderTiltedCorner work on their own, from nothing but the
 * rectangle they are given.
 */
#include "FileList/OpenFolderGeometry.h"

#include <cmath>

namespace {

int T(double v) { return int(v); }  // truncation toward zero
double Cos(double degrees) { return std::cos(FolderRadians(degrees)); }
double Sin(double degrees) { return std::sin(FolderRadians(degrees)); }
double Tan(double degrees) { return std::tan(FolderRadians(degrees)); }

// The drawing is turned against its reference: S, the reference's width, runs down the page here,
// and D, its height, runs across. X0, Y0 is the upper left corner from which the points are
// measured.
OpenFolderBack ComputeBack(const RECT& ref, int S, int D) {
    const int X0 = ref.left, Y0 = ref.top;
    const int tab = T(0.58 * S), p = T(0.11 * D);
    // The upper edge slopes down by 5 degrees: D = 80 gives v = 79 across and e = 6 down.
    const int v = T(D * Cos(5)), e = T(D * Sin(5));
    const int pc = T(p * Cos(5)), ps = T(p * Sin(5));
    const int n = T(0.45 * S), a = T(n * Cos(58)), c = T(n * Sin(58));
    const int ha = T(0.5 * a), hc = T(0.5 * c);
    const int q = T(0.8 * p), f = T(q * Cos(15)), g = T(q * Sin(15));
    const int p28 = T(0.28 * p);

    OpenFolderBack b;
    // The last point repeats the first, so this outline closes itself; the panel outline below
    // does not repeat its start.
    b.shadow = {{{X0 + a, Y0 + S - c},
                 {X0 + a + v - 2, Y0 + S + e - c - 1},
                 {X0 + a + v, Y0 + S + e - c + 2},
                 {X0 + ha + v + 1, Y0 + S + e - hc - 1},
                 {X0 + ha + f + v - 1, Y0 + S + g - hc + e},
                 {X0 + ha + f + v, Y0 + S + g - hc + e + 2},
                 {X0 + v + f + 1, Y0 + S + g + e - p28},
                 {X0 + v + 2, Y0 + S + e - 2},
                 {X0 + v, Y0 + S + e - 1},
                 {X0, Y0 + S},
                 {X0 + a, Y0 + S - c}}};
    b.shadowBrush = {X0 + a, Y0 + S - c, X0 + v + f, Y0 + S + g + e};
    b.panel = {{{X0, Y0},
                {X0 + v - 2, Y0 + e - 1},
                {X0 + v, Y0 + e + 2},
                {X0 + v, Y0 + e + tab - 2},
                {X0 + v + 1, Y0 + e + tab + 1},
                {X0 + v + pc - 1, Y0 + e + tab + ps + T(0.5 * p)},
                {X0 + v + pc, Y0 + e + tab + ps + T(0.7 * p)},
                {X0 + v + pc, Y0 + e + ps + S - T(0.85 * p)},
                {X0 + v + pc - 1, Y0 + e + S + ps - T(0.55 * p)},
                {X0 + v + 1, Y0 + e + S - p28},
                {X0 + v, Y0 + e + S},
                {X0, Y0 + S}}};
    b.panelBrush = {X0, Y0, X0 + v + pc, Y0 + e + S + ps};

    const int r3 = T(0.3 * tab), r6 = T(0.6 * p);
    const int gx = T(r6 * Cos(20)), gy = T(r6 * Sin(20));
    const int u = T(0.4 * r3);
    // A quarter of the height left over by plate and bar is put above the plate. With S = 110, tab
    // is 63, r3 is 18 and u is 7, so the offset is 38 / 4 = 9.
    const int Xp = X0 + v + 1, Yp = (tab - u - r3) / 4 + Y0 + ps + e + tab;
    b.plate = {{{Xp, Yp}, {Xp + gx, Yp + gy}, {Xp + gx, Yp + gy + r3}, {Xp, Yp + r3}}};
    b.plateBrush = {Xp, Yp, Xp + gx, Yp + gy + r3};
    b.blueBrush = {Xp, Yp, Xp + gx, u + Yp + gy};
    b.blueLine = {{Xp + gx / 2, Yp + r3 / 4 + gy}, {Xp + gx / 2, Yp + (3 * r3) / 4 + gy}};
    // Shares its upper two points with the plate's lower edge, so the two meet without a gap.
    b.blueBar = {{{Xp, Yp + r3}, {Xp + gx, Yp + r3 + gy}, {Xp + gx, Yp + r3 + gy + u}, {Xp, Yp + r3 + u}}};
    return b;
}

OpenFolderFront ComputeFront(const RECT& box, const RECT& ref, int S, int D) {
    const int X0 = ref.left, Y0 = ref.top;
    const int w55 = T(0.55 * S);
    int t12 = T(0.12 * D);
    // Below 5 pixels this part is dropped, which makes m and E zero as well: D = 40 gives 4 and so
    // 0, D = 42 gives 5 and stays.
    if (t12 < 5) t12 = 0;
    const int l = T(Cos(40) * (0.4 * D));
    const int m = T(t12 * Cos(40));
    const int d10 = T(0.1 * D);
    const int E = T(t12 * Sin(40));
    const int F = T(Sin(40) * (0.4 * D));
    const int M = X0 + m + l, Yf = Y0 + E + F;
    const int z = T(0.4 * D * 0.43);
    // The shadow's outer edge lies n to the right of the cover's edge and o below it: D = 80 gives
    // z = 13, n = 10 and o = 7.
    const int n = T(z * Cos(36)), o = T(z * Sin(36));

    OpenFolderFront f;
    f.cover = {{{X0, Y0},
                {M - 2, Yf - d10 - 2},
                {M, Yf - d10 + 2},
                {M, Yf + w55 - 2},
                {M - 1, Yf + w55 + 1},
                {X0 + l + 1, Yf + w55 + d10 / 2 - 1},
                {X0 + l, Yf + w55 + d10 / 2 + 2},
                {X0 + l, Y0 + S + F - 4},
                {X0 + l - 2, Y0 + S + F - 2},
                {X0, Y0 + S}}};
    f.coverBrush = {X0, Y0, M, Y0 + S + E + F};
    // Multiplying before dividing keeps the small fractions, since 2 / 30 alone is 0 in integers.
    // With l = 24 the three edges stand 1, 3 and 4 pixels in.
    const int xs[3] = {X0 + (2 * l) / 30, X0 + (4 * l) / 30, X0 + (6 * l) / 30};
    const int ys[3] = {Y0 + (3 * F) / 30, Y0 + (4 * F) / 30, Y0 + (6 * F) / 30};
    for (int i = 0; i < 3; ++i) f.pageEdges[size_t(i)] = {{xs[i], ys[i]}, {xs[i], ys[i] + S - (i == 0 ? 1 : 0)}};
    f.coverShadow = {{{M, Yf - d10 + 2},
                      {M + n - 2, Yf + o - d10},
                      {M + n, Yf + o - d10 + 4},
                      {M + n, Yf + o + w55 - 3},
                      {M + n - 2, Yf + o + w55},
                      {X0 + l + n + 1, Yf + o + w55 + d10 / 2 - 1},
                      {X0 + l + n, Yf + o + w55 + d10 / 2 + 1},
                      {X0 + l + n, Y0 + S + T(l * Tan(5)) + 2},
                      {X0 + l, Y0 + S + F - 5},
                      {X0 + l, Yf + d10 / 2 + w55},
                      {M - 1, Yf + w55 + 1},
                      {M, Yf + w55 - 2},
                      {M, Yf + 2}}};
    const int W = box.right - box.left;
    f.coverShadowBrush = {X0 + l, Yf - d10 + 2, M + n, W + box.top + E + F - d10};
    return f;
}

}  // namespace

// All four margins are shares of the width, the vertical ones too. A box of 110 by 110 takes the
// first set and keeps 76 by 63; a box that is wider than high takes the second.
RECT OpenFolderPictureBox(const RECT& P) {
    const int W = P.right - P.left, H = P.bottom - P.top;
    if (H >= W) return {P.left + T(0.08 * W), P.top + T(0.15 * W), P.right - T(0.24 * W), P.bottom - T(0.29 * W)};
    return {P.left + T(0.23 * W), P.top + T(0.12 * W), P.right - T(0.27 * W), P.bottom - T(0.24 * W)};
}

// Gives the place of the upper right corner after the upper edge has been turned 5 degrees
// downward about the upper left one: a width of 110 ends 109 across and 9 down.
POINT OpenFolderTiltedCorner(const RECT& box) {
    const int bw = box.right - box.left;
    return {box.left + T(Cos(5) * bw), box.top + T(Sin(5) * bw)};
}

// A square box takes the wide branch. For a box 0, 0, 110, 80 the insets are 17 and 12, leaving
// 17, 12, 93, 68; the shift is then +6 and -15, and the result 23, -3, 99, 53. The reference may
// thus reach above the box.
RECT OpenFolderReference(const RECT& box) {
    const int W = box.right - box.left, Ht = box.bottom - box.top;
    RECT r;
    double dx, dy;
    if (W < Ht) {
        // Upright boxes: the folder lies in the box turned a quarter about its centre.
        const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        r = {cx - Ht / 2, cy - W / 2, cx + Ht / 2, cy + W / 2};
        // Both halves were cut separately, so an odd height loses a pixel: 151 gives 150, the true
        // width of the turned rectangle.
        const int k = 2 * (Ht / 2);
        r = {r.left + T(0.11 * k), r.top + T(0.10 * k), r.right - T(0.11 * k), r.bottom - T(0.10 * k)};
        dx = 0.07;
        dy = -0.22;
    } else {
        const int k = W;
        r = {box.left + T(0.16 * k), box.top + T(0.11 * k), box.right - T(0.16 * k), box.bottom - T(0.11 * k)};
        dx = 0.08;
        dy = -0.20;
    }
    const int w2 = r.right - r.left;
    const int ox = T(dx * w2), oy = T(dy * w2);
    return {r.left + ox, r.top + oy, r.right + ox, r.bottom + oy};
}

OpenFolderGeometry ComputeOpenFolder(const RECT& box) {
    OpenFolderGeometry g;
    g.reference = OpenFolderReference(box);
    g.S = g.reference.right - g.reference.left;
    g.D = g.reference.bottom - g.reference.top;
    g.back = ComputeBack(g.reference, g.S, g.D);
    g.front = ComputeFront(box, g.reference, g.S, g.D);
    return g;
}
