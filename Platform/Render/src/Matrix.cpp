/*
 * Builds and combines 4×4 matrices for row vectors: a point multiplies from the left, so
 * translation lies in row 3 and the left factor of a product acts first. The builders write just
 * the entries that differ from a new Matrix4, which they take to be the identity. Transformation2D
 * chains the simple builders, LookAtRH and PerspectiveRH make the view and projection, and
 * TransformCoord carries a point through the result.
 */
#include "Render/Matrix.h"

#include <cmath>

namespace render {

namespace {

Vector3 Subtract(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 Normalize(const Vector3& v) {
    const float length = std::sqrt(Dot(v, v));
    // A zero vector comes back as it is, since dividing by its length would give NaN.
    if (length == 0.0f) return v;
    return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 out;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            out.m[row][column] = a.m[row][0] * b.m[0][column] + a.m[row][1] * b.m[1][column] +
                                 a.m[row][2] * b.m[2][column] + a.m[row][3] * b.m[3][column];
        }
    }
    return out;
}

Matrix4 Scaling(float sx, float sy, float sz) {
    Matrix4 out;
    out.m[0][0] = sx;
    out.m[1][1] = sy;
    out.m[2][2] = sz;
    return out;
}

Matrix4 Translation(float x, float y, float z) {
    Matrix4 out;
    out.m[3][0] = x;
    out.m[3][1] = y;
    out.m[3][2] = z;
    return out;
}

// A positive angle turns +x towards +y: at 90 degrees (1, 0) becomes (0, 1), which looks clockwise
// where y points down.
Matrix4 RotationZ(float angle) {
    Matrix4 out;
    const float c = std::cos(angle), s = std::sin(angle);
    out.m[0][0] = c;
    out.m[0][1] = s;
    out.m[1][0] = -s;
    out.m[1][1] = c;
    return out;
}

Matrix4 RotationX(float angle) {
    Matrix4 out;
    const float c = std::cos(angle), s = std::sin(angle);
    out.m[1][1] = c;
    out.m[1][2] = s;
    out.m[2][1] = -s;
    out.m[2][2] = c;
    return out;
}

Matrix4 RotationY(float angle) {
    Matrix4 out;
    const float c = std::cos(angle), s = std::sin(angle);
    out.m[0][0] = c;
    out.m[0][2] = -s;
    out.m[2][0] = s;
    out.m[2][2] = c;
    return out;
}

// The eye lands on the origin and the view looks along −z, as zAxis points from the target back to
// the eye. With `up` parallel to that axis the cross product is zero, and so are the x and y
// columns.
Matrix4 LookAtRH(const Vector3& eye, const Vector3& at, const Vector3& up) {
    const Vector3 zAxis = Normalize(Subtract(eye, at));
    const Vector3 xAxis = Normalize(Cross(up, zAxis));
    const Vector3 yAxis = Cross(zAxis, xAxis);
    Matrix4 out;
    out.m[0][0] = xAxis.x, out.m[0][1] = yAxis.x, out.m[0][2] = zAxis.x, out.m[0][3] = 0;
    out.m[1][0] = xAxis.y, out.m[1][1] = yAxis.y, out.m[1][2] = zAxis.y, out.m[1][3] = 0;
    out.m[2][0] = xAxis.z, out.m[2][1] = yAxis.z, out.m[2][2] = zAxis.z, out.m[2][3] = 0;
    out.m[3][0] = -Dot(xAxis, eye), out.m[3][1] = -Dot(yAxis, eye), out.m[3][2] = -Dot(zAxis, eye);
    out.m[3][3] = 1;
    return out;
}

Matrix4 PerspectiveRH(float width, float height, float zNear, float zFar) {
    Matrix4 out;
    out.m[0][0] = 2.0f * zNear / width;
    out.m[1][1] = 2.0f * zNear / height;
    // Depth runs from 0 to 1. With near 1 and far 5 both this entry and m[3][2] are −1.25: z = −1
    // gives 0, and z = −5 gives 5, which w = 5 divides to 1.
    out.m[2][2] = zFar / (zNear - zFar);
    out.m[2][3] = -1.0f;
    out.m[3][2] = zNear * zFar / (zNear - zFar);
    out.m[3][3] = 0.0f;
    return out;
}

Matrix4 Transformation2D(const Vector2* scalingCenter, float scalingRotation, const Vector2* scaling,
                         const Vector2* rotationCenter, float rotation, const Vector2* translation) {
    const Vector2 sc = scalingCenter ? *scalingCenter : Vector2{};
    const Vector2 s = scaling ? *scaling : Vector2{1, 1};
    const Vector2 rc = rotationCenter ? *rotationCenter : Vector2{};
    const Vector2 t = translation ? *translation : Vector2{};
    Matrix4 out = Translation(-sc.x, -sc.y, 0);
    // Turning back, scaling and turning forth scales along axes tilted by `scalingRotation`.
    // Scaling by 2 about (10, 10) takes (12, 10) to (14, 10).
    out = out * RotationZ(-scalingRotation) * Scaling(s.x, s.y, 1) * RotationZ(scalingRotation);
    out = out * Translation(sc.x, sc.y, 0);
    out = out * Translation(-rc.x, -rc.y, 0) * RotationZ(rotation) * Translation(rc.x, rc.y, 0);
    return out * Translation(t.x, t.y, 0);
}

Vector3 TransformCoord(const Vector3& p, const Matrix4& m) {
    const float x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    const float y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    const float z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
    const float w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    // With w at zero there is no finite point, so the undivided coordinates are returned.
    if (w == 0.0f) return {x, y, z};
    return {x / w, y / w, z / w};
}

}  // namespace render
