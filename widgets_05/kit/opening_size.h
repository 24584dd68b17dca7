// The size a main window opens at: its natural size (what its contents ask for), unless the
// screen's available area is smaller; then that area, in the dimension that does not fit, but
// never below the minimum that shows every control whole.
#pragma once

#include <QSize>

QSize opening_size(QSize natural, QSize minimum, QSize available);
