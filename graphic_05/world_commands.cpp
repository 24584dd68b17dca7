// The animated commands: the per-step amounts are worked out first, then each step changes the
// object or a camera and redraws every camera.
#include <cmath>

#include "graphic_05/cl_world.h"
#include "graphic_05/console.h"
#include "graphic_05/failure.h"

namespace {

// The callers work out their steps before changing anything, so a zero count throws with the scene
// untouched. A negative count passes here, but the loops then run no step.
double divide_by_steps(double amount, int steps) {
  if (steps == 0) throw failure("division by zero: the step count is 0");
  return amount / static_cast<double>(steps);
}

// The steps-th root of a factor, as exp(ln s / steps).
double scale_step(const real_arg& factor, int steps) {
  const double s = factor.value();
  // Zero and negative factors are refused because they have no real logarithm. NaN is let through
  // on purpose and comes out as a NaN step.
  if (!(s > 0) && !std::isnan(s))
    throw failure("math domain error: scale factor " + format_real(s) + " is not positive");
  // Repeated scaling multiplies, so the factor is split by root and not by division: 8 in 3 steps
  // gives exp(ln 8 / 3) = 2, and 2 * 2 * 2 is 8 again.
  return std::exp(divide_by_steps(std::log(s), steps));
}

}  // namespace

void cl_world::rotate_around_line(const real_arg& angle_d, int steps, const real_triple& A,
                                  const real_triple& B) {
  const double degreeInEachStep = divide_by_steps(angle_d.value(), steps);
  // Objects move one after the other: the first finishes all its steps before the second starts.
  // Turning two objects by 90 degrees in 3 steps makes six redraws of 30 degrees each.
  for (const auto& object : objects)
    for (int k = 1; k <= steps; ++k) {
      object->rotate_around_line(degreeInEachStep, A, B);
      take_pictures();
    }
}

void cl_world::rotate_around_axis(const real_arg& angle_d, int steps, const std::string& axis) {
  const double degreeInEachStep = divide_by_steps(angle_d.value(), steps);
  for (const auto& object : objects)
    for (int k = 1; k <= steps; ++k) {
      object->rotate_around_axis(degreeInEachStep, axis);
      take_pictures();
    }
}

void cl_world::scale(const real_arg& sx, const real_arg& sy, const real_arg& sz, int steps) {
  // All three factors are checked before the first object is scaled, so a bad sz cannot leave a
  // scene half scaled.
  const double xscaleInEachStep = scale_step(sx, steps);
  const double yscaleInEachStep = scale_step(sy, steps);
  const double zscaleInEachStep = scale_step(sz, steps);
  for (const auto& object : objects)
    for (int k = 1; k <= steps; ++k) {
      object->scale(xscaleInEachStep, yscaleInEachStep, zscaleInEachStep);
      take_pictures();
    }
}

void cl_world::translate(const real_arg& dx, const real_arg& dy, const real_arg& dz, int steps) {
  const double dxInEachStep = divide_by_steps(dx.value(), steps);
  const double dyInEachStep = divide_by_steps(dy.value(), steps);
  const double dzInEachStep = divide_by_steps(dz.value(), steps);
  for (const auto& object : objects)
    for (int k = 1; k <= steps; ++k) {
      object->translate(dxInEachStep, dyInEachStep, dzInEachStep);
      take_pictures();
    }
}

void cl_world::fly(int camera_number_to_fly, double x1, double y1, double z1, double x2,
                   double y2, double z2, int steps) {
  // Worked out ahead of the camera check, so a zero step count is reported even in a world without
  // cameras.
  const double dx = divide_by_steps(x2 - x1, steps);
  const double dy = divide_by_steps(y2 - y1, steps);
  const double dz = divide_by_steps(z2 - z1, steps);
  if (cameras.empty()) return;
  cl_camera& camera = camera_at(camera_number_to_fly);
  // Both ends are included, giving steps + 1 pictures: x from 0 to 10 in 4 steps visits 0, 2.5, 5,
  // 7.5 and 10. The camera jumps to the start point first, wherever it was.
  for (int i = 0; i <= steps; ++i) {
    // each position from the start point, so errors do not pile up along the way
    camera.vrp = point{x1 + i * dx, y1 + i * dy, z1 + i * dz};
    take_pictures();
  }
}

void cl_world::move_camera_forward(int camera_number_to_fly) { move_camera(camera_number_to_fly, 0.5); }

void cl_world::move_camera_backward(int camera_number_to_fly) { move_camera(camera_number_to_fly, -0.5); }

// Moves the VRP along the view plane normal, with a negative distance going backward. VPN, VUP and
// the window stay as they are, so the view direction does not change.
void cl_world::move_camera(int camera_number_to_fly, double distance) {
  if (cameras.empty()) return;
  cl_camera& camera = camera_at(camera_number_to_fly);
  const point n = camera.vpn;
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (length == 0) throw failure("division by zero: the camera's view plane normal is (0, 0, 0)");
  // Normalising makes the distance independent of the length of the VPN: with (0, 0, 2) and 0.5, z
  // grows by 0.5 and not by 1.
  const point unit{n.x / length, n.y / length, n.z / length};
  camera.vrp = point{camera.vrp.x + distance * unit.x, camera.vrp.y + distance * unit.y,
                     camera.vrp.z + distance * unit.z};
  take_pictures();
  say({camera.vrp});
}

cl_camera& cl_world::camera_at(int index) {
  // The sign is tested before the cast, because a negative index would turn into a huge unsigned
  // number and be reported only by luck of the comparison.
  if (index < 0 || static_cast<std::size_t>(index) >= cameras.size())
    throw failure("no camera number " + std::to_string(index) + "; there are " +
                  std::to_string(cameras.size()));
  return *cameras[index];
}
