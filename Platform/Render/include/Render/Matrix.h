// The matrices of the render device, in the row-vector convention the slide-show code was written
// for: a point is a row (x, y, z, 1) multiplied from the left, so A × B applies A first. Every
// computation is single precision in a fixed order, so results are the same on every machine.
#pragma once

namespace render {

struct Vector2 {
    float x = 0, y = 0;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
};

struct Matrix4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};  // [row][column]

    static Matrix4 Identity() { return Matrix4{}; }
    bool operator==(const Matrix4&) const = default;
};

// a × b: the result applies a, then b.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
inline Matrix4 operator*(const Matrix4& a, const Matrix4& b) { return Multiply(a, b); }

Matrix4 Scaling(float sx, float sy, float sz);
Matrix4 Translation(float x, float y, float z);
// Rotation about the z axis by `angle` radians, x turning toward y.
Matrix4 RotationZ(float angle);

// Rotations about x and y by `angle` radians, with Direct3D's rows: about x (1, 0, 0),
// (0, cos, sin), (0, −sin, cos); about y (cos, 0, −sin), (0, 1, 0), (sin, 0, cos).
Matrix4 RotationX(float angle);
Matrix4 RotationY(float angle);

// A right-handed view from `eye` toward `at`.
Matrix4 LookAtRH(const Vector3& eye, const Vector3& at, const Vector3& up);
// A right-handed perspective of the view volume's width and height at the near plane. The
// slide shows pass a negative near plane (the eye's distance behind the screen plane).
Matrix4 PerspectiveRH(float width, float height, float zNear, float zFar);

// Scaling about a centre (after turning the scaling axes by `scalingRotation`), then a rotation
// about `rotationCenter`, then a translation. A null argument stands for no centre, unit scale or
// no translation.
Matrix4 Transformation2D(const Vector2* scalingCenter, float scalingRotation, const Vector2* scaling,
                         const Vector2* rotationCenter, float rotation, const Vector2* translation);

// The point (x, y, z, 1) through `m`, divided by its w.
Vector3 TransformCoord(const Vector3& point, const Matrix4& m);

}  // namespace render
