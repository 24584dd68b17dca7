#include "graphic_05/world/command_amounts.h"

#include <cmath>

#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"

double divide_by_steps(double amount, const step_count& steps) {
  if (steps.real == 0) throw failure("division by zero: the step count is 0");
  return amount / steps.real;
}

// The steps-th root of a factor, as exp(ln s / steps).
double scale_step(const real_arg& factor, const step_count& steps) {
  const double s = factor.value();
  if (!(s > 0) && !std::isnan(s))
    throw failure("math domain error: scale factor " + format_real(s) + " is not positive");
  return std::exp(divide_by_steps(std::log(s), steps));
}

// A non-finite amount would carry into every coordinate it touches and spoil the model for
// good, so it is refused before anything changes, named by the field that holds it.
void require_finite(double value, const std::string& field) {
  if (!std::isfinite(value))
    throw failure(field + " must be a finite number (below about 1.8e308), not " +
                  format_real(value));
}

void require_finite(const std::array<double, 3>& values, const std::string& field) {
  static constexpr const char* axes[] = {"x", "y", "z"};
  for (std::size_t i = 0; i < 3; ++i) require_finite(values[i], field + " " + axes[i]);
}

// A point of the rotation line: coordinates that do not read as reals fail in the object's
// step, as they always have; those that read must be finite.
void require_finite_point(const real_triple& p, const std::string& field) {
  static constexpr const char* axes[] = {"x", "y", "z"};
  for (std::size_t i = 0; i < 3; ++i) {
    double value = 0;
    try {
      value = p[i].value();
    } catch (const failure&) {
      continue;
    }
    require_finite(value, field + " " + axes[i]);
  }
}

// A camera position that could not be drawn is refused before the camera takes it.
point finite_position(const point& p, const char* what) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
    throw failure(std::string(what) +
                  ": the camera's next VRP would be beyond the range of real numbers; the "
                  "camera stays where it is");
  return p;
}
