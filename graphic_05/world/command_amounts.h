// The amounts of the world's commands, checked before anything changes: each step's share of a
// command's amount, and the finiteness of amounts and camera positions, named by their field.
#pragma once

#include <array>
#include <string>

#include "graphic_05/geometry/transforms.h"
#include "graphic_05/mesh/cl_object_3D.h"
#include "graphic_05/support/numbers.h"

// amount / steps; the step count must not be 0.
double divide_by_steps(double amount, const step_count& steps);
// The steps-th root of a factor, as exp(ln s / steps); the factor must be positive.
double scale_step(const real_arg& factor, const step_count& steps);
// A non-finite amount is refused, named by the field that holds it.
void require_finite(double value, const std::string& field);
void require_finite(const std::array<double, 3>& values, const std::string& field);
// A point of the rotation line: coordinates that do not read as reals fail in the object's
// step, as they always have; those that read must be finite.
void require_finite_point(const real_triple& p, const std::string& field);
// A camera position that could not be drawn is refused before the camera takes it.
point finite_position(const point& p, const char* what);
