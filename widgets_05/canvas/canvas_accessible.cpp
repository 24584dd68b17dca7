#include "widgets_05/canvas/canvas_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

const char* const canvas_mark = "viewer_canvas";

// The toolkit gives a plain widget the client role; the canvas is a drawing one interacts with.
QAccessibleInterface* canvas_interface(const QString&, QObject* object) {
  if (object && object->isWidgetType() && object->property(canvas_mark).toBool())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Canvas);
  return nullptr;
}

}  // namespace

void describe_canvas_for_assistive_tools(QWidget* canvas) {
  static const bool installed = [] {
    QAccessible::installFactory(canvas_interface);
    return true;
  }();
  (void)installed;
  canvas->setProperty(canvas_mark, true);
  canvas->setAccessibleName("Canvas");
  canvas->setAccessibleDescription(
      "Every camera's view of the scene in its viewport; a left click gives it the keys");
}
