/*
 * Adds the feature line toggle and the feature angle prompt to a menu. Both work on the same
 * world: the toggle switches the mode, while the prompt stores an angle whether or not the mode is
 * on. The returned struct hands both actions to the caller.
 */
#include "widgets_05/commands/feature_line_commands.h"

#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/drawing_modes.h"
#include "widgets_05/commands/status_words.h"
#include "widgets_05/kit/menu_actions.h"

void feature_angle_callback(QWidget* root, cl_world& world, dialog_seam& dialogs) {
  if (!dialogs.ask_text) throw failure("no dialog to ask for the feature angle");
  const std::optional<QString> typed = dialogs.ask_text(
      root, "Feature Angle",
      "Edges between faces whose normals differ by at least this many degrees are drawn as "
      "sharp edges (0 to 180; 0 draws every edge once):",
      QString::fromStdString(number_words(world.feature_angle)));
  // No answer leaves the angle as it was, without a message.
  if (!typed) return;
  const std::string text = typed->toStdString();
  // Parsing comes before any change, so text that is turned down throws with the old angle still
  // in force.
  const std::optional<double> degrees = feature_angle_of(text);
  if (!degrees)
    throw failure("Feature angle: '" + text + "' is not a number of degrees from 0 to 180");
  set_feature_angle(world, *degrees);
  // Repeats the parsed number, not the typed text, and adds where to turn the mode on when it is
  // off.
  tell_console_listener(console_stream::note,
                        "Feature angle " + number_words(*degrees) + "\u00b0" +
                            (world.feature_lines ? "" : "; View > Feature Lines draws with it"));
}

feature_line_commands add_feature_line_commands(const menu_place& showing, QWidget* root,
                                                cl_world& world, dialog_seam& dialogs) {
  feature_line_commands commands;
  commands.show = add_menu_toggle(
      showing, {"Feature &Lines", [&world](bool on) { show_feature_lines(world, on); },
                // a failure leaves it off
                [&world] { return static_cast<bool>(world.feature_lines); },
                "Draw only each camera's outline, the sharp edges and the borders of open "
                "surfaces, every edge once, in every viewport and picture"});
  // The callbacks hold world and dialogs by reference, so both must outlive the menu actions.
  commands.angle = add_menu_action(
      showing, {"Feature &Angle...",
                [root, &world, &dialogs] { feature_angle_callback(root, world, dialogs); },
                {},
                "Set how sharp an edge must be to be drawn as a feature line: the angle in "
                "degrees, from 0 to 180, between its two faces' normals (30 at start)"});
  return commands;
}
