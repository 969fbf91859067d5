#pragma once
/// @file
/// Sends what the windows have painted to the screen now, for runs that do not
/// return to the event loop.
///
/// Qt hands its drawing to an X server through a buffered connection, which
/// its event loop empties before it waits. Under a window manager that asks
/// for frame synchronisation it leaves the buffer alone after a paint, so a
/// run that never waits would show nothing of what it paints until it ends.
/// flushToScreen() empties the buffer: requests only, no round trip to the server.

namespace fb::platform {

/// Sends the window system's buffered requests; a no-op where nothing buffers them.
void flushToScreen();

}  // namespace fb::platform
