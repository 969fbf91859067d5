#pragma once
/// @file
/// The program's QApplication: the error boundary for everything that arrives
/// as an event (see ErrorBoundary.h). Tests create one too (tests/gui/support).

#include <QApplication>

namespace fb::platform {

class Application : public QApplication {
  Q_OBJECT
public:
  Application(int& argc, char** argv);
  /// Delivers the event; an exception from a handler becomes the error box
  /// and the event counts as handled.
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace fb::platform
