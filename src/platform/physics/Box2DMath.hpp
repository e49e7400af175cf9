#pragma once

// Box2D's trigonometry, made the simulation's own. The build forces this file
// into Box2D's sources and into every file that may include Box2D's headers
// (cmake/Box2D.cmake): Box2D calls sinf, cosf and atan2f by those names, from
// its own files and from inline code in b2_math.h (b2Rot) that is compiled
// into ours too, so all of them must see the same mapping, or two copies of
// one inline function would differ.
//
// <cmath> and <math.h> come first, so the library declares its own functions
// before the names are taken; later includes of them change nothing. Only
// calls spelled sinf(...), cosf(...) and atan2f(...) are mapped: std::sin and
// the rest of <cmath> stay the C library's, for the drawing code.

#include <math.h>

#include <cmath>

#include "platform/core/SimMath.hpp"

#define sinf(x) ::platform::SimMath::sin(x)
#define cosf(x) ::platform::SimMath::cos(x)
#define atan2f(y, x) ::platform::SimMath::atan2(y, x)
