#pragma once
/// @file
/// The error boundary: any exception that ends a handler becomes the error
/// box, and the program goes on in its event loop. What the handler did before
/// the failing step stays done.
///
/// Qt's own code is not written for exceptions: one that unwinds through it
/// skips Qt's clean-up (the state of the mouse press being delivered, for
/// one) and leaks or corrupts it. So every handler is caught before control
/// goes back into Qt:
///  - a control's handler is connected through connectGuarded/connectClick,
///    which wrap the call in runGuarded:
///
///     platform::connectClick(btn_load, this, &TplayerEditForm::btn_loadClick);
///     platform::connectGuarded(ComboBox1, &QComboBox::currentIndexChanged,
///                              this, &TTeamEditForm::ComboBox1Change);
///     platform::connectGuarded(ShapeH1, &ColorShape::mouseDown,
///                              this, &TTeamEditForm::ShapeH1MouseDown);  // gets the button
///
///    A handler may take the signal's arguments or none.
///  - an event override calls its handler through runGuarded:
///
///     void TSetupForm::showEvent(QShowEvent* event) {
///       Form::showEvent(event);
///       platform::runGuarded([this] { FormShow(); });
///     }
///
/// Application::notify (platform/Application.h) still catches whatever gets
/// past these, so that the program goes on, and counts it: a test that sees
/// the count rise has found a handler that is not guarded.

#include <QAbstractButton>
#include <QAction>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>

namespace fb::platform {

/// Runs @p handler; an exception is shown in the error box (its what(), e.g.
/// "File not found") and swallowed; a ReadRefused (the savegame changed
/// since it was opened) as a plain message. Returns false when the handler
/// failed.
bool runGuarded(const std::function<void()>& handler);

/// Turns the exception being handled into the error box (call inside catch).
void reportCurrentException();

/// The error box's message for @p error: its what(), and for a file error
/// whose code has no text in the run time's table the system's words first,
/// "File too large (I/O error 1027)".
QString errorMessage(const std::exception& error);

/// The error box's detailed text for @p error: for a file error the file's
/// path, and on a line of its own the system's words when the system
/// reported the failure; empty for other errors.
QString errorDetail(const std::exception& error);

/// Connects @p signal of @p sender to the member @p handler of @p receiver
/// through runGuarded. The handler takes all of the signal's arguments or none.
template <typename Sender, typename SignalOwner, typename... Args, typename Receiver, typename Handler>
QMetaObject::Connection connectGuarded(Sender* sender, void (SignalOwner::*signal)(Args...), Receiver* receiver,
                                       Handler handler) {
  // The slot takes exactly the signal's arguments, so Qt never probes it
  // with fewer (which a handler taking them could not be called with).
  return QObject::connect(sender, signal, receiver, [receiver, handler](Args... args) {
    runGuarded([&] {
      if constexpr (std::is_invocable_v<Handler, Receiver*, Args...>) {
        std::invoke(handler, receiver, args...);
      } else {
        std::invoke(handler, receiver);
      }
    });
  });
}

/// A button's click (also button->click() from a test).
template <typename Receiver, typename Handler>
QMetaObject::Connection connectClick(QAbstractButton* button, Receiver* receiver, Handler handler) {
  return connectGuarded(button, &QAbstractButton::clicked, receiver, handler);
}

/// A menu item (also action->trigger() from a test).
template <typename Receiver, typename Handler>
QMetaObject::Connection connectTriggered(QAction* action, Receiver* receiver, Handler handler) {
  return connectGuarded(action, &QAction::triggered, receiver, handler);
}

}  // namespace fb::platform
