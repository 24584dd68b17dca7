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
      "1 / 3 / 7 / 0: the camera under the pointer looks from the front (VPN +z, VUP +y), the "
      "right (VPN +x, VUP +y), the top (VPN +y, VUP -z) or in an iso view (VPN 1 1 1, VUP +y), "
      "framed on the scene as Frame Scene frames it; 9: from the opposite side (VPN negated); "
      "5: switch it between parallel and perspective, the scene's centre keeping its size; 2: "
      "frame that camera alone. The keypad's digits work too, with NumLock on\n"
      "Keys held with Control, Alt or Meta run nothing.\n"
      "\n"
      "Left drag in a viewport: move that camera's VRP, 0.01 per pixel (sideways along "
      "VPN x VUP, up and down along VUP)\n"
      "Right drag in a viewport: move that camera's PRP n by 0.01 per pixel (up increases it)\n"
      "Middle drag in a viewport: orbit that camera about the scene's centre like a turntable. "
      "Sideways turns it about the world axis nearest its VUP, up and down moves it up and "
      "down over the scene, stopping 1 degree short of the axis; a drag across the viewport "
      "(or up it) is a half turn. VRP, VPN and VUP turn together; PRP and the window stay\n"
      "Shift+middle drag in a viewport: pan that camera: its VRP moves in the view plane so "
      "that the point under the pointer stays under it\n"
      "Wheel over a viewport: zoom that camera to the pointer, about 10% a notch (away from "
      "you: larger). It scales the camera's window (umin, umax, vmin, vmax) about its centre "
      "and moves its VRP in the view plane so that the point under the pointer stays put; PRP "
      "and the n bounds stay. Turning back with the pointer where it was gives the camera "
      "back exactly. For a parallel camera, f and b change nothing visible (an oblique one's "
      "picture only slides): its size is the window's\n"
      "The middle button and the wheel act on the camera whose viewport holds the pointer, and "
      "leave the keys where they are\n"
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
      "flight, f or b, a drag, a turn of the wheel, a digit key, an arrow key, a load or "
      "reload\n"
      "\n"
      "View > Show View Volumes: draw every camera's view volume, in a colour of its own, in "
      "the other cameras' viewports, with a cross at its VRP and at its centre of projection\n"
      "View > Show Axes: a small x / y / z triad (red, green, blue) in the bottom-left corner "
      "of every viewport, turned as that camera sees the world's axes; pictures show it too\n"
      "View > Hide Hidden Lines: every camera draws only the parts of edges that no face "
      "covers as it sees them (faces are opaque from both sides); pictures too, and "
      "--hidden-lines does it from the command line\n"
      "File > Open... or a file dropped on the window: load it, then frame every camera on it "
      "(Undo takes back the framing, then the load); Load, Enter, r and R keep the cameras\n"
      "File > Save Cameras...: write every camera as it is now to a camera file; started with "
      "it as cameras_05.txt, the viewer shows the same views");
}

void show_keys_and_gestures(QWidget* root) {
  show_information(root, "Keys and gestures", keys_and_gestures_text());
}

void show_about(QWidget* root) {
  show_information(root, "About",
                   "Wireframe Viewer\n\nShows a scene of polygons and Bezier patches through "
                   "several cameras, each with its own projection, clipping and viewport.");
}
