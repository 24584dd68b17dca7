/*
 * Holds the program's help as plain data and shows it in a window of its own. Each section is a
 * heading, an introduction and a list of entries; keys_and_gestures puts them in reading order,
 * and keys_and_gestures_html turns them into rich text, escaping every piece.
 * show_keys_and_gestures opens the window, whose constructor asks for that text once, or brings
 * forward the one already open. The sections are written by hand and read nothing from the code
 * that handles keys and menus, so a change of a key, step or default there must be repeated here.
 */
#include "widgets_05/app/help_windows.h"

#include <QKeyEvent>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include "widgets_05/app/command_line.h"

namespace {

// Serves as title, accessible name and object name. show_keys_and_gestures finds an open window by
// the last, so the constructor and the search must use the same constant.
const QString window_name = QStringLiteral("Keys and Gestures");

// Where an entry names several keys, its text gives their effects in the same order: Up turns by
// -4 degrees and Down by +4, while Shift+Up moves by +0.1 and Shift+Down by -0.1. Reordering one
// side alone would reverse the meaning.
help_section canvas_keys() {
  return {"Keys on the canvas",
          "A left click on the canvas gives it the keys; its border then shows the focus "
          "colour. Keys held with Control, Alt or Meta run nothing on the canvas.",
          {
              {"Up / Down", "turn the object by -4 / +4 degrees about the x axis"},
              {"Left / Right", "turn the object by -4 / +4 degrees about the y axis"},
              {"Shift+Up / Shift+Down", "move the object by +0.1 / -0.1 along y"},
              {"Shift+Right / Shift+Left", "move the object by +0.1 / -0.1 along x"},
              {"f / b", "move the first camera 0.5 forward / back along its VPN"},
              {"r / R", "lower / raise the patch resolution by 1 and reload the current file"},
              {"Home",
               "View > Frame Scene: move and scale every camera, keeping its direction, "
               "projection and the shape of its view volume, to show the whole scene as large "
               "as its viewport allows"},
              {"1 / 3 / 7 / 0",
               "the camera under the pointer looks from the front (VPN +z, VUP +y), the right "
               "(VPN +x, VUP +y), the top (VPN +y, VUP -z) or in an iso view (VPN 1 1 1, VUP +y), "
               "framed on the scene as Frame Scene frames it"},
              {"9", "the camera under the pointer looks from the opposite side (VPN negated)"},
              {"5",
               "switch the camera under the pointer between parallel and perspective, the "
               "scene's centre keeping its size"},
              {"2",
               "frame the camera under the pointer alone. The keypad's digits work too, with "
               "NumLock on"},
          }};
}

// The rates are per pixel or per notch, so a reader can work out a drag: at 0.01 per pixel, 50
// pixels move the VRP by 0.5. For the orbit the measure is the viewport instead: a drag over half
// its width is a quarter turn.
help_section gestures() {
  return {"The pointer",
          "The middle button and the wheel act on the camera whose viewport holds the pointer, "
          "and leave the keys where they are.",
          {
              {"Left drag in a viewport",
               "move that camera's VRP, 0.01 per pixel (sideways along VPN x VUP, up and down "
               "along VUP)"},
              {"Right drag in a viewport",
               "move that camera's PRP n by 0.01 per pixel (up increases it)"},
              {"Middle drag in a viewport",
               "orbit that camera about the scene's centre like a turntable. Sideways turns it "
               "about the world axis nearest its VUP, up and down moves it up and down over the "
               "scene, stopping 1 degree short of the axis; a drag across the viewport (or up "
               "it) is a half turn. VRP, VPN and VUP turn together; PRP and the window stay"},
              {"Shift+middle drag in a viewport",
               "pan that camera: its VRP moves in the view plane so that the point under the "
               "pointer stays under it"},
              {"Wheel over a viewport",
               "zoom that camera to the pointer, about 10% a notch (away from you: larger). It "
               "scales the camera's window (umin, umax, vmin, vmax) about its centre and moves "
               "its VRP in the view plane so that the point under the pointer stays put; PRP and "
               "the n bounds stay. Turning back with the pointer where it was gives the camera "
               "back exactly. For a parallel camera, f and b change nothing visible (an oblique "
               "one's picture only slides): its size is the window's"},
              {"Drop a model file on the window",
               "load it, as File > Open... does, and frame every camera on it"},
          }};
}

// Each entry starts with the menu path and puts the shortcut in brackets. Both are copies: F11,
// for instance, is set in add_full_screen_toggle. The option names and the feature angle's range
// and default are repeated from the command line's option texts, so a change there has to be made
// here too.
help_section menu_commands() {
  return {
      "Menu commands and their keys",
      "These keys work wherever the keys are in the main window.",
      {
          {"File > Open... (Ctrl+O)",
           "pick a model or scene file, load it and frame every camera on it (Undo takes back "
           "the framing, then the load); r and R then reload it, and Load, Enter, r and R keep "
           "the cameras"},
          {"File > Save Picture... (Ctrl+S)", "write the canvas to a PNG, SVG or PDF file"},
          {"File > Save Cameras...",
           "write every camera as it is now to a camera file; started with it as "
           "cameras_05.txt, the viewer shows the same views"},
          {"File > Quit (Ctrl+Q)", "close the viewer, once you confirm, as closing the window"},
          {"Edit > Undo (Ctrl+Z) / Redo (Ctrl+Shift+Z or Ctrl+Y)",
           "take back / do again the last command that changed the object or a camera: a "
           "whole rotation, scale or translation, a flight, f or b, a drag, a turn of the wheel, "
           "a digit key, an arrow key, a load or reload"},
          {"View > Frame Scene (Home on the canvas)", "show the whole scene in every camera"},
          {"View > Reset Cameras", "every camera as the camera file gave it at start-up"},
          {"View > Edit Cameras...",
           "the Cameras window shows every value of the camera chosen in it (Name, Projection, "
           "VRP, VPN, VUP, PRP, Window: umin umax vmin vmax nmin nmax, Viewport: xmin ymin xmax "
           "ymax as fractions of the canvas). Enter or leaving a field applies it, one step of "
           "Undo; a value the camera cannot use is marked red and changes nothing. The fields "
           "follow the camera when anything else moves it. Add Camera copies the chosen camera "
           "as \"Camera N\"; Remove Camera removes it (not the last one); both clear the Undo "
           "history"},
          {"View > Pipeline Stages...",
           "the Pipeline window lays the chosen camera's viewing pipeline open, stage by stage: "
           "the world, the scene and the view volume after each factor of its composite (T1, "
           "Ax, Ay, Az, then Sh, T2, S in parallel or T2, Sh, S in perspective), what clipping "
           "keeps (black) and cuts (grey), and the camera's viewport picture. Beside each stage, "
           "its factor and the composite so far as 4x4 grids (an entry's exact value in its "
           "tooltip). Page Up / Page Down or Previous / Next step through them; Play moves every "
           "point from stage to stage, 30 frames a stage (Escape or Stop ends it); Ctrl+S there "
           "saves the stage shown; --render-stages OUT.svg writes every stage of every camera"},
          {"View > Show View Volumes",
           "draw every camera's view volume, in a colour of its own, in the other cameras' "
           "viewports, with a cross at its VRP and at its centre of projection"},
          {"View > Hide Hidden Lines",
           "every camera draws only the parts of edges that no face covers as it sees them "
           "(faces are opaque from both sides); pictures too, and --hidden-lines does it from "
           "the command line"},
          {"View > Feature Lines",
           "every camera draws only its outline (the edges between a face turned towards it and "
           "one turned away), the sharp edges (whose two faces' normals differ by at least the "
           "feature angle, or that three faces share) and the borders of open surfaces, each "
           "edge once; with Hide Hidden Lines too, only their visible parts; pictures too, and "
           "--feature-lines does it from the command line"},
          {"View > Feature Angle...",
           "the angle that makes an edge sharp, in degrees from 0 to 180 (30 at start; 0 draws "
           "every edge once); --feature-angle DEGREES sets it from the command line"},
          {"View > Show Axes",
           "a small x / y / z triad (red, green, blue) in the bottom-left corner of every "
           "viewport, turned as that camera sees the world's axes; pictures show it too"},
          {"View > Full Screen (F11)",
           "the window on the whole screen; F11 again, or Escape, brings it back"},
          {"Help > Keys and Gestures (F1)", "this window; Escape closes it"},
      }};
}

// The limits 1 to 64 and 16 are written out here, while read_threads takes its upper bound from
// worker_pool::most_threads. Changing that constant does not change this text.
help_section running_commands() {
  return {"While a command runs",
          "A rotation, scale, translation or flight runs step by step, and a format read by the "
          "mesh library loads in a reader program of its own; meanwhile the window answers, and "
          "the controls that start commands wait.",
          {
              {"Escape or Stop (at the foot of the window)",
               "end the command after its current step, and the steps done stay; or stop the "
               "load, and the scene that was there stays"},
              {"--threads N (1 to 64) on the command line",
               "share the work of each command and each repaint among N threads (by default one "
               "per processor the viewer may use, at most 16); what it shows is the same for every "
               "N"},
          }};
}

// "<b>what</b>: does", each piece escaped for the rich text.
QString entry_html(const help_entry& entry) {
  // Escaping comes before the tags are added, so the bold marks work while quotes, "<" and "&" in
  // an entry show as typed.
  return "<p><b>" + entry.what.toHtmlEscaped() + "</b>: " + entry.does.toHtmlEscaped() + "</p>";
}

// A separate window that is still a child of the main one: Qt destroys it with its parent, and the
// parent can find it by name.
class keys_and_gestures_window : public QWidget {
 public:
  // Qt::Window is what makes it a window of its own; with a parent alone it would be drawn inside
  // the main window.
  explicit keys_and_gestures_window(QWidget* root) : QWidget(root, Qt::Window) {
    setObjectName(window_name);
    setWindowTitle(window_name);
    // Closing must destroy the window and not just hide it. show_keys_and_gestures calls show only
    // on a new one, so a hidden one left behind would be found and raised but stay invisible.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QTextBrowser(this);
    text->setAccessibleName(window_name);
    // The text is made once here; a later opening builds a new window and so makes it again.
    text->setHtml(keys_and_gestures_html());
    auto* column = new QVBoxLayout(this);
    // Without margins the text browser fills the window to its edges.
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(text);
    resize(620, 560);
  }

 protected:
  // The text browser normally has the keys, and this receives those it leaves unhandled. Only a
  // plain Escape closes; Shift+Escape and every other key go on to QWidget.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
      close();
    else
      QWidget::keyPressEvent(event);
  }
};

}  // namespace

// The order here is the order on the page. The last section carries the whole usage text as its
// introduction, with no entries, and is marked preformatted so that its columns stay aligned.
std::vector<help_section> keys_and_gestures() {
  return {canvas_keys(),
          gestures(),
          menu_commands(),
          running_commands(),
          {"The command line", command_line_usage(), {}, true}};
}

// Needs the application object, as usage_text does; the help window cannot exist without one
// anyway.
QString command_line_usage() {
  QString usage = usage_text();
  // The usage names the program as it was started; the window names it as one types it.
  const qsizetype first_end = usage.indexOf(" [options]");
  // 7 is the length of "Usage: ", so the replaced part runs from there up to " [options]". For
  // "Usage: ./prog [options]" first_end is 13, and the 6 characters of "./prog" give way to the
  // typed name. When the text does not have this form, as it may not in a translation, it stays as
  // it is.
  if (usage.startsWith("Usage: ") && first_end > 0) usage.replace(7, first_end - 7, "viewer_05");
  return usage +
         "\n--help-all also lists the toolkit's own window options (-style, -platform, ...).";
}

// The result is a fragment without html or body tags, which setHtml accepts.
QString keys_and_gestures_html() {
  QString html;
  for (const help_section& section : keys_and_gestures()) {
    html += "<h2>" + section.heading.toHtmlEscaped() + "</h2>";
    if (section.preformatted)
      html += "<pre>" + section.intro.toHtmlEscaped() + "</pre>";
    else if (!section.intro.isEmpty())
      html += "<p>" + section.intro.toHtmlEscaped() + "</p>";
    // Entries follow the introduction in either case; a section without any simply ends there.
    for (const help_entry& entry : section.entries) html += entry_html(entry);
  }
  return html;
}

// Keeps at most one help window for each root: a second call finds the first window instead of
// adding another.
void show_keys_and_gestures(QWidget* root) {
  // Searching direct children is enough, because the constructor makes the window a direct child
  // of root, and it avoids walking through all the controls of the main window.
  auto* open = root->findChild<QWidget*>(window_name, Qt::FindDirectChildrenOnly);
  if (!open) {
    // No pointer is kept: the window deletes itself on closing, or root deletes it, and the next
    // call searches again.
    open = new keys_and_gestures_window(root);
    open->show();
  }
  // Done for a new window and an old one alike, so that the command also brings back a window
  // covered by others and gives it the keys, which Escape needs.
  open->raise();
  open->activateWindow();
}
