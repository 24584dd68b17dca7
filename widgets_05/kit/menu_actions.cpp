/*
 * Builds menu commands and toggles as actions owned by their menu, and connects their handlers
 * through the failure guard. Both kinds share one helper for creation, tips and position.
 */
#include "widgets_05/kit/menu_actions.h"

#include <QAction>
#include <QMenu>

#include "widgets_05/kit/dispatcher.h"

namespace {

// The action, owned by the menu, put at the bottom of the place.
QAction* place_action(const menu_place& place, const QString& text, const QString& status_tip,
                      const QString& tooltip) {
  auto* action = new QAction(text, place.menu);
  if (!status_tip.isEmpty()) action->setStatusTip(status_tip);
  if (!tooltip.isEmpty()) action->setToolTip(tooltip);
  // A null end makes insertAction append to the menu.
  place.menu->insertAction(place.end, action);
  return action;
}

}  // namespace

QAction* add_menu_action(const menu_place& place, const menu_action& command) {
  QAction* action = place_action(place, command.text, command.status_tip, command.tooltip);
  if (!command.shortcuts.isEmpty()) action->setShortcuts(command.shortcuts);
  // The handler is copied into the connection, so the caller's struct may be a temporary.
  QObject::connect(action, &QAction::triggered, place.menu, [run = command.run] { guarded(run); });
  return action;
}

QAction* add_menu_toggle(const menu_place& place, const menu_toggle& toggle) {
  QAction* action = place_action(place, toggle.text, toggle.status_tip, toggle.tooltip);
  action->setCheckable(true);
  action->setChecked(false);
  // Listens to triggered, which setChecked does not emit, so correcting the mark below cannot run
  // the handler again.
  QObject::connect(action, &QAction::triggered, place.menu,
                   [action, set = toggle.set, is_on = toggle.is_on](bool on) {
                     guarded([&] { set(on); });
                     // Qt has already flipped the mark by now; this sets it to the actual state.
                     action->setChecked(is_on());
                   });
  return action;
}

menu_place place_above_separator(QMenu* menu) { return {menu, menu->addSeparator()}; }
