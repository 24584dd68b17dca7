#include "widgets_05/app/help_windows.h"

#include <QMessageBox>
#include <QWidget>

namespace {

// A non-modal message window owned by root, found again by its title while it is open.
void show_information(QWidget* root, const QString& title, const QString& text) {
  for (QMessageBox* open : root->findChildren<QMessageBox*>(title, Qt::FindDirectChildrenOnly)) {
    open->raise();
    open->activateWindow();
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Close, root);
  box->setObjectName(title);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  box->show();
}

}  // namespace

QString keys_and_gestures_text() {
  return QStringLiteral(
      "A left click on the canvas gives it the keys; its border then shows the focus colour.\n"
      "\n"
      "Up / Down: turn the object by -4 / +4 degrees about the x axis\n"
      "Left / Right: turn the object by -4 / +4 degrees about the y axis\n"
      "Shift+Up / Shift+Down: move the object by +0.1 / -0.1 along y\n"
      "Shift+Right / Shift+Left: move the object by +0.1 / -0.1 along x\n"
      "f / b: move the first camera 0.5 forward / back along its VPN\n"
      "r / R: lower / raise the patch resolution by 1 and reload the current file\n"
      "Home: View > Frame Scene: move and scale every camera, keeping its direction, "
      "projection and the shape of its view volume, to show the whole scene as large as its "
      "viewport allows\n"
      "Keys held with Control, Alt or Meta run nothing.\n"
      "\n"
      "Left drag in a viewport: move that camera's VRP, 0.01 per pixel (sideways along "
      "VPN x VUP, up and down along VUP)\n"
      "Right drag in a viewport: move that camera's PRP n by 0.01 per pixel (up increases it)\n"
      "Wheel over a viewport: zoom that camera about the viewport's centre, about 10% a notch "
      "(away from you: larger). It scales the camera's window (umin, umax, vmin, vmax) about "
      "its centre and leaves VRP, PRP and the n bounds. For a parallel camera, f and b change "
      "nothing visible (an oblique one's picture only slides): its size is the window's\n"
      "\n"
      "View > Reset Cameras: every camera as the camera file gave it at start-up\n"
      "View > Edit Cameras...: the Cameras window shows every value of the camera chosen in it "
      "(Name, Projection, VRP, VPN, VUP, PRP, Window: umin umax vmin vmax nmin nmax, Viewport: "
      "xmin ymin xmax ymax as fractions of the canvas). Enter or leaving a field applies it, one "
      "step of Undo; a value the camera cannot use is marked red and changes nothing. The fields "
      "follow the camera when anything else moves it. Add Camera copies the chosen camera as "
      "\"Camera N\"; Remove Camera removes it (not the last one); both clear the Undo history\n"
      "Escape or Stop (at the foot of the window while a command runs): end a rotation, scale, "
      "translation or flight after its current step; the steps done stay. Meanwhile the window "
      "answers, and the controls that start commands wait.\n"
      "Edit > Undo (Ctrl+Z) / Redo (Ctrl+Shift+Z or Ctrl+Y): take back / do again the last "
      "command that changed the object or a camera: a whole rotation, scale or translation, a "
      "flight, f or b, a drag, an arrow key, a load or reload\n"
      "\n"
      "View > Show View Volumes: draw every camera's view volume, in a colour of its own, in "
      "the other cameras' viewports, with a cross at its VRP and at its centre of projection\n"
      "View > Hide Hidden Lines: every camera draws only the parts of edges that no face "
      "covers as it sees them (faces are opaque from both sides); pictures too, and "
      "--hidden-lines does it from the command line\n"
      "File > Save Cameras...: write every camera as it is now to a camera file; started with "
      "it as cameras_05.txt, the viewer shows the same views\n"
      "--threads N (1 to 64) on the command line: share the work of each command and each "
      "repaint among N threads (by default one per processor the viewer may use, at most 16); "
      "what it shows is the same for every N");
}

void show_keys_and_gestures(QWidget* root) {
  show_information(root, "Keys and gestures", keys_and_gestures_text());
}

void show_about(QWidget* root) {
  show_information(root, "About",
                   "Wireframe Viewer\n\nShows a scene of polygons and Bezier patches through "
                   "several cameras, each with its own projection, clipping and viewport.");
}
