/*
 * Assembles the control bars and the canvas on the main window and connects the canvas to the
 * world. Which of the rotate, scale, translate and fly bars are built is settled at compile time:
 * each header found defines a macro that guards both creation and deletion. release() undoes the
 * assembly and serves the destructor as well as a constructor that fails at its last step.
 */
#include "widgets_05/cl_widgets.h"

#include <QVBoxLayout>

#include "graphic_05/cl_world.h"

#if __has_include("widgets_05/cl_rotate_frame.h")
#include "widgets_05/cl_rotate_frame.h"
#define HAVE_ROTATE_FRAME 1
#endif
#if __has_include("widgets_05/cl_scale_frame.h")
#include "widgets_05/cl_scale_frame.h"
#define HAVE_SCALE_FRAME 1
#endif
#if __has_include("widgets_05/cl_translate_frame.h")
#include "widgets_05/cl_translate_frame.h"
#define HAVE_TRANSLATE_FRAME 1
#endif
#if __has_include("widgets_05/cl_fly_frame.h")
#include "widgets_05/cl_fly_frame.h"
#define HAVE_FLY_FRAME 1
#endif

namespace {

// Every bar adds itself as the next row of the window's column.
void ensure_column(QWidget* window) {
  if (!window->layout()) new QVBoxLayout(window);
}

}  // namespace

cl_widgets::cl_widgets(QWidget* ob_root_window, cl_world& ob_world, dialog_seam& dialogs)
    : ob_root_window(ob_root_window), ob_world(ob_world) {
  // Must come first, because the bars add themselves to this layout. They appear from top to
  // bottom in the order they are created below.
  ensure_column(ob_root_window);
  ob_loadfile_frame = new cl_loadfile_frame(ob_root_window, ob_world, dialogs);
#ifdef HAVE_ROTATE_FRAME
  ob_rotate_frame = new cl_rotate_frame(ob_root_window, ob_world);
#endif
#ifdef HAVE_SCALE_FRAME
  ob_scale_frame = new cl_scale_frame(ob_root_window, ob_world);
#endif
#ifdef HAVE_TRANSLATE_FRAME
  ob_translate_frame = new cl_translate_frame(ob_root_window, ob_world);
#endif
#ifdef HAVE_FLY_FRAME
  ob_fly_frame = new cl_fly_frame(ob_root_window, ob_world);
#endif
  ob_canvas_frame = std::make_unique<cl_canvas_frame>(ob_root_window);
  // C++ does not run the destructor of an object whose constructor throws, so the cleanup is
  // called by hand before the exception goes on.
  try {
    ob_world.add_canvas(&ob_canvas_frame->canvas);
  } catch (...) {
    release();
    throw;
  }
}

cl_widgets::~cl_widgets() { release(); }

void cl_widgets::release() {
  // The cameras draw on the canvas that goes with this assembly.
  ob_world.del_cameras();
  // Removes the world's pointer to the canvas while the canvas still exists. Erasing by value does
  // nothing if the pointer was never added, as may be so after a failed add_canvas.
  std::erase(ob_world.canvases, &ob_canvas_frame->canvas);
  // The bars have the main window as parent and would otherwise stay until it is destroyed.
  delete ob_loadfile_frame.data();
#ifdef HAVE_ROTATE_FRAME
  delete ob_rotate_frame.data();
#endif
#ifdef HAVE_SCALE_FRAME
  delete ob_scale_frame.data();
#endif
#ifdef HAVE_TRANSLATE_FRAME
  delete ob_translate_frame.data();
#endif
#ifdef HAVE_FLY_FRAME
  delete ob_fly_frame.data();
#endif
}
