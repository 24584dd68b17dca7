// A camera's composite as the list of its factors, in the order they act (the rightmost of the
// composite first): T1, Ax, Ay, Az, then Sh, T2, S for a parallel camera or T2, Sh, S for a
// perspective one. The composites (viewing.h) are the product of this list, and the pipeline
// stages show it factor by factor, so both read the same matrices. Nothing here prints.
#pragma once

#include <string>
#include <vector>

#include "graphic_05/geometry/camera_values.h"
#include "graphic_05/geometry/transforms.h"

// A value a factor is built from: a number, or a point's three components.
struct factor_value {
  std::string name;  // "VRP", "Ax·VPN", "back"
  std::vector<double> values;
};

struct viewing_factor {
  std::string name;  // as the composite writes it: "T1", "Ax", ...; "I" for a two-sided fallback
  std::string form;  // how it is built: "T(-VRP)"
  std::vector<factor_value> from;
  matrix m;
};

struct viewing_factors {
  std::vector<viewing_factor> factors;  // in the order they act
  double zmin = 0;                      // the frustum's front plane; 0 in parallel
  bool two_sided = false;               // a perspective volume on both sides of the PRP
};

// World to the unit cube; throws `failure` when a window axis has no extent.
viewing_factors parallel_factors(const camera_values& camera);
// World to the frustum, with zmin; throws `failure` when a scale cannot be formed. A two-sided
// volume gives the fallback the camera draws with: the one factor I, zmin 0.5.
viewing_factors perspective_factors(const camera_values& camera);
// The factors of the camera's own projection.
viewing_factors camera_factors(const camera_values& camera);

// F_n * ... * F_2 * F_1, formed from the right as the composite always was, so its bits are
// the composite's.
matrix composite_of(const std::vector<viewing_factor>& factors);
