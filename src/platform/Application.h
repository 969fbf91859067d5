#pragma once
/// @file
/// The program's QApplication: the last line of the error boundary (see
/// ErrorBoundary.h). Tests create one too (tests/gui/support).

#include <QApplication>

namespace fb::platform {

class Application : public QApplication {
  Q_OBJECT
public:
  Application(int& argc, char** argv);
  /// Delivers the event; an exception that a handler let through becomes the
  /// error box and the event counts as handled. Such an exception has already
  /// unwound through Qt's event code, so each one is counted.
  bool notify(QObject* receiver, QEvent* event) override;

  /// How many exceptions reached notify since start: 0 when every handler
  /// and event override is guarded.
  static int exceptionsThroughQt();
};

}  // namespace fb::platform
