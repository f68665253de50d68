// The prelude's formulas in C++ single precision, step for step, to compare the GPU's results
// with. Angles in radians, hue in turns.
#pragma once

namespace vmtest {
namespace preluderef {

constexpr float kPi = 3.14159265359f;

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
};

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

Vec2 operator+(Vec2 a, Vec2 b);
Vec2 operator-(Vec2 a, Vec2 b);
Vec2 operator*(Vec2 a, float k);
float Dot(Vec2 a, Vec2 b);
float Length(Vec2 v);

float Hash11(float p);
float Hash21(Vec2 p);
Vec3 Hsv2Rgb(Vec3 hsv);
Vec3 Rgb2Hsv(Vec3 rgb);
Vec2 Rot2(Vec2 p, float a);

float SdBox(Vec2 p, Vec2 b);
float SdStarN(Vec2 p, float r, float ri, float n);
float SdHeartU(Vec2 p);
float SdTri(Vec2 p, Vec2 p0, Vec2 p1, Vec2 p2);
float SdRhombus(Vec2 p, Vec2 b);
float SdTrapezoid(Vec2 p, float r1, float r2, float he);
float SdParallelogram(Vec2 p, float wi, float he, float sk);
float SdShape(Vec2 p, Vec2 h, int s, int fit);

}  // namespace preluderef
}  // namespace vmtest
