/*
 * Watches the native X events of the application for a window manager's request to close one
 * window, and calls a callback if a modal dialog is open at that moment. The constructor looks up
 * the two atoms and installs the filter only when both are found; the filter merely observes and
 * lets each event continue.
 */
#include "widgets_05/kit/held_close_request.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <string_view>

namespace {

// Waits for the server's answer; 0, which is no valid atom, means failure. The reply is allocated
// by xcb and must be freed here.
std::uint32_t intern_atom(xcb_connection_t* connection, std::string_view name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return 0;
  const std::uint32_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

held_close_request::held_close_request(QWidget* window, std::function<void()> hold)
    : window_(window), hold_(std::move(hold)) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  wm_protocols_ = intern_atom(x11->connection(), "WM_PROTOCOLS");
  wm_delete_window_ = intern_atom(x11->connection(), "WM_DELETE_WINDOW");
  if (wm_protocols_ && wm_delete_window_) qApp->installNativeEventFilter(this);
}

held_close_request::~held_close_request() { qApp->removeNativeEventFilter(this); }

bool held_close_request::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks events sent by another client, as a window manager's are, so it is masked
  // off before comparing.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  if (client->type != wm_protocols_ || client->data.data32[0] != wm_delete_window_) return false;
  if (client->window != window_->winId() || !QApplication::activeModalWidget()) return false;
  hold_();
  return false;  // the toolkit drops it as before
}
