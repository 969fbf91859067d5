/*
 * Flushes the X connection Qt itself paints through, in builds with XCB.
 */
#include "platform/ScreenFlush.h"

#include <QGuiApplication>

#ifdef FIELDBOOK_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace fb::platform {

void flushToScreen() {
#ifdef FIELDBOOK_HAVE_XCB
  // Looked up once and kept, null included, so the first call belongs after the application object
  // exists.
  static xcb_connection_t* const connection = [] {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
  }();
  if (connection) xcb_flush(connection);
#endif
}

}  // namespace fb::platform
