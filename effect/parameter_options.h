// The option lists of the effect's option parameters. An option's position is its value, and
// the shaders number shapes, blur areas, blur types and outside modes the same way.
#pragma once

#include <array>

namespace veilmark {

inline constexpr std::array<const char*, 21> kShapeOptions = {
    "Rectangle", "Square",  "Circle", "Ellipse",   "Triangle",      "Diamond",      "Pentagon",
    "Hexagon",   "Octagon", "Star 4", "Star 5",    "Star 6",        "Star 8",       "Heart",
    "Cross",     "Ring",    "Arrow",  "Trapezoid", "Parallelogram", "Rounded Rect", "Astroid"};

inline constexpr std::array<const char*, 2> kShapeFitOptions = {"Stretch to Crop", "Keep Ratio"};

inline constexpr std::array<const char*, 4> kBlurAreaOptions = {"None", "Outside Crop", "Inside Crop",
                                                                "Everywhere"};

inline constexpr std::array<const char*, 25> kBlurTypeOptions = {
    "Gaussian",     "Box",           "Lens Bokeh",   "Zoom",         "Motion",
    "Spin",         "Frosted Glass", "Pixelate",     "Hex Pixelate", "Progressive",
    "Glow",         "Tilt-Shift",    "Iris Focus",   "Chromatic",    "Soft Focus",
    "Fluted Glass", "Ripple Glass",  "Shower Glass", "Crystallize",  "Tiles",
    "Light Streak", "Smear",         "Ghost",        "Hex Bokeh",    "Triangle Pixelate"};

inline constexpr std::array<const char*, 3> kBlurQualityOptions = {"Fast", "Balanced", "High"};

inline constexpr std::array<const char*, 2> kOutsideOptions = {"Cut Out", "Keep"};

}  // namespace veilmark
