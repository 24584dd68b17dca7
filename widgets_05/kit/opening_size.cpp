/*
 * Limits each dimension separately; the minimum is applied last, so it wins.
 */
#include "widgets_05/kit/opening_size.h"

QSize opening_size(QSize natural, QSize minimum, QSize available) {
  return natural.boundedTo(available).expandedTo(minimum);
}
