#pragma once
// A real desktop for the window program: an X server (Xvfb), a window manager
// (openbox) that can be stopped and started again, real key presses
// (xdotool), and pictures of the screen through this test's own connection to
// the same X server. Every wait polls for its condition with a generous
// deadline; nothing sleeps a fixed time and hopes.

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace fb::desktop {

/// Polls @p condition every 20 ms until it holds or @p timeoutMs has passed,
/// handling this process's events meanwhile. Returns whether it held.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000);

/// The X server and the window manager of the test run.
class Desktop {
public:
  /// Starts Xvfb on a free display and points DISPLAY at it.
  Desktop();
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  QString display() const { return display_; }

  /// Starts openbox (when it is not running) and waits until it manages the screen.
  void startWindowManager();
  /// Stops openbox and waits until it has gone.
  void stopWindowManager();
  bool windowManagerRunning() const;

private:
  QProcess server_;
  QProcess windowManager_;
  QString display_;
  QTemporaryDir home_;  // openbox's settings and caches
};

/// Runs @p program with @p arguments on the desktop and returns its standard
/// output, trimmed ("" when it fails).
QString run(const QString& program, const QStringList& arguments);

/// xdotool with @p arguments.
QString xdotool(const QStringList& arguments);

/// Presses keys as a person would, one after another ("alt+f", "o").
void keys(const QStringList& sequence);

/// The visible windows whose title is exactly @p title.
QStringList windowsTitled(const QString& title);
bool windowShown(const QString& title);
/// The title of the window that has the keyboard focus ("" for none).
QString focusedTitle();
/// The window's frame-less position and size on the screen.
QRect windowGeometry(const QString& windowId);
/// An X property of a window as xprop prints it.
QString windowProperty(const QString& windowId, const QString& property);

/// Asks the window manager, as its window menu or a key of its would, to put
/// @p windowId into the _NET_WM_STATE @p states (e.g. "_NET_WM_STATE_FULLSCREEN").
void requestWindowState(const QString& windowId, const QStringList& states);

/// A picture of @p area of the screen, as the X server holds it now.
QImage screenshot(const QRect& area);

}  // namespace fb::desktop
