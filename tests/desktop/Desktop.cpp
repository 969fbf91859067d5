/*
 * Runs an Xvfb server and openbox as child processes and drives windows on that display through
 * command line tools. The constructor puts the server's display into this process's DISPLAY. From
 * there it reaches openbox, the tools and a QGuiApplication made afterwards, so a Desktop has to
 * exist before all of them. Most helpers start xdotool, xprop or xwininfo through run() and parse
 * the text; requestWindowState() and screenshot() use this process's own X connection instead and
 * need the QGuiApplication. Window ids travel as the decimal strings xdotool prints.
 */
#include "Desktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>

#include <cstdlib>
#include <stdexcept>

#include <xcb/xcb.h>

namespace fb::desktop {

namespace {
QProcessEnvironment desktopEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
  return environment;
}
}  // namespace

// The condition is tested before the deadline, so it runs at least once, even with a timeout of 0,
// and once more after the last sleep. A slow condition can overrun the timeout, since nothing
// interrupts it.
bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents();
    QThread::msleep(20);
  }
}

Desktop::Desktop() {
  // -displayfd: the server picks a free display and says which on its output.
  server_.setProcessChannelMode(QProcess::SeparateChannels);
  server_.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                 QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  if (!server_.waitForStarted(10000)) throw std::runtime_error("Xvfb does not start");
  QByteArray number;
  QDeadlineTimer deadline(20000);
  // The number may arrive in pieces; only the newline proves it complete. Stopping at the first
  // bytes could take "1" for "12".
  while (!number.contains('\n') && !deadline.hasExpired()) {
    server_.waitForReadyRead(200);
    number += server_.readAllStandardOutput();
  }
  if (!number.contains('\n')) throw std::runtime_error("Xvfb names no display");
  display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
  // Must precede the QGuiApplication, which connects to the display named here;
  // desktopEnvironment() reads it back for the children.
  qputenv("DISPLAY", display_.toLocal8Bit());
  if (!home_.isValid()) throw std::runtime_error("no scratch folder for openbox");
}

Desktop::~Desktop() {
  // The manager goes first: removing its property with xprop needs a live server.
  stopWindowManager();
  server_.terminate();
  server_.waitForFinished(5000);
}

void Desktop::startWindowManager() {
  if (windowManagerRunning()) return;
  QProcessEnvironment environment = desktopEnvironment();
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral("cache")));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
  windowManager_.setProcessEnvironment(environment);
  windowManager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  windowManager_.start(QStringLiteral("openbox"), {});
  if (!windowManager_.waitForStarted(10000)) throw std::runtime_error("openbox does not start");
  // openbox names its check window on the root once it manages the screen.
  if (!waitFor([] {
        // xprop prints "window id" only when the property has a value. A leftover from an earlier
        // openbox would end this wait at once, which is why stopWindowManager() removes it.
        return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .contains(QStringLiteral("window id"));
      }))
    throw std::runtime_error("openbox does not take the screen");
}

void Desktop::stopWindowManager() {
  if (!windowManagerRunning()) return;
  windowManager_.terminate();
  windowManager_.waitForFinished(10000);
  // The property stays on the root; a client of the next run looks for a
  // manager through it, so it goes with the manager.
  run(QStringLiteral("xprop"),
      {QStringLiteral("-root"), QStringLiteral("-remove"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
}

// A process still starting counts as running.
bool Desktop::windowManagerRunning() const { return windowManager_.state() != QProcess::NotRunning; }

// Blocks for up to 30 seconds. An empty result can mean a timeout, a program that did not start,
// or simply no output.
QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessEnvironment(desktopEnvironment());
  process.start(program, arguments);
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList& arguments) { return run(QStringLiteral("xdotool"), arguments); }

// No window is named, so the keys go to whichever has the focus; wait for the intended window
// before calling this.
void keys(const QStringList& sequence) {
  // A short delay between keys, as a person types; the program handles them in order.
  xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + sequence);
}

QStringList windowsTitled(const QString& title) {
  // xdotool matches a POSIX extended expression: only its operators are escaped.
  QString pattern = QStringLiteral("^");
  // A title "Book v2.0" becomes "^Book v2\.0$": the dot matches only a dot, and the anchors keep
  // out longer titles that contain this one.
  for (const QChar c : title) {
    if (QStringLiteral(".[]()*+?{}|^$\\").contains(c)) pattern += QLatin1Char('\\');
    pattern += c;
  }
  pattern += QLatin1Char('$');
  const QString found =
      xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
  // Splitting an empty output would otherwise give one empty entry, and windowShown() would report
  // a window that is not there.
  return found.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool windowShown(const QString& title) { return !windowsTitled(title).isEmpty(); }

// One xdotool call chains both commands: the first finds the focused window, the second prints the
// name of the window found.
QString focusedTitle() { return xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")}); }

QRect windowGeometry(const QString& windowId) {
  const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId});
  // Reads the number after a label: "Width: 640" gives 640, and a window past the left edge gives
  // a negative X. Case matters, so "Border width:" is not taken for "Width:". A missing label
  // gives 0, so a window that has gone yields an empty rectangle.
  const auto value = [&info](const char* name) {
    const QRegularExpression line(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)"));
    return line.match(info).captured(1).toInt();
  };
  return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
}

QString windowProperty(const QString& windowId, const QString& property) {
  return run(QStringLiteral("xprop"), {QStringLiteral("-id"), windowId, property});
}

void requestWindowState(const QString& windowId, const QStringList& states) {
  // This interface exists only on Qt's xcb platform, which the test's main() selects before it
  // creates the application.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11->connection();
  const auto atom = [connection](const QString& name) {
    const QByteArray bytes = name.toLatin1();
    // The 0 asks the server to create an unknown atom rather than answer none. Each lookup waits
    // for a reply, which the caller must free.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(bytes.size()), bytes.constData()),
        nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return result;
  };
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = windowId.toUInt();
  message.type = atom(QStringLiteral("_NET_WM_STATE"));
  message.data.data32[0] = 1;  // add
  message.data.data32[1] = atom(states.value(0));
  // One message carries at most two states, so maximising sends its vertical and horizontal halves
  // together; further entries are ignored.
  message.data.data32[2] = states.size() > 1 ? atom(states.value(1)) : xcb_atom_t{XCB_ATOM_NONE};
  message.data.data32[3] = 2;  // from a pager or a user's tool: the manager obeys at once
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // The event goes to the root, where the window manager listens with the redirect mask;
  // message.window tells it which window is meant.
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  // xcb buffers requests; without the flush the message could stay in this process while the
  // caller polls for its effect.
  xcb_flush(connection);
}

// Window 0 is the whole screen, so the picture includes anything lying over the area, not just one
// window's content.
QImage screenshot(const QRect& area) {
  return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

}  // namespace fb::desktop
