// The words the Pipeline window and its pictures show for a stage: its heading, the factor that
// led to it with the values it was built from, and a matrix entry in four significant digits
// or exactly (the shortest text that reads back to the same double).
#pragma once

#include <QString>
#include <cstddef>

class pipeline_stages;
struct viewing_factor;
struct matrix;

// "3. After Ax: turned about x: the VPN in the xz plane"
QString stage_heading(const pipeline_stages& stages, std::size_t index);
// "Ax = Rx turning the VPN into the xz plane; VPN = (0.5, 0.4, 1)"
QString factor_words(const viewing_factor& factor);
// The stage's factor, when it has one, and what it has to say; may be empty.
QString stage_details(const pipeline_stages& stages, std::size_t index);

QString four_digits(double value);  // "0.7071", "-2", "1.5e-07"
QString exact_words(double value);  // "0.7071067811865476", "-2"
// A matrix exactly, row by row: "[1, 0, 0, -1; 0, 1, 0, -2; 0, 0, 1, -3; 0, 0, 0, 1]"
QString exact_words(const matrix& m);
