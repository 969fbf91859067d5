#pragma once
/// @file
/// The error boundary: any exception that ends a handler becomes the error
/// box, and the program goes on in its event loop. What the handler did before
/// the failing step stays done.
///
/// Two ways in, both needed:
///  - Application (platform/Application.h) overrides QApplication::notify, which
///    covers everything that arrives as an event: clicks and key presses,
///    menu actions chosen by the user, showEvent/closeEvent (FormShow/FormClose).
///  - A signal emitted from code (a test's button->click(), a direct
///    action->trigger()) is not an event. So every handler is connected through
///    connectGuarded/connectClick, which wraps the call in runGuarded:
///
///     platform::connectClick(btn_load, this, &TplayerEditForm::btn_loadClick);
///     platform::connectGuarded(ComboBox1, &QComboBox::currentIndexChanged,
///                              this, &TTeamEditForm::ComboBox1Change);
///     platform::connectGuarded(shape, &ColorShape::mouseDown,
///                              this, &TTeamEditForm::ShapeH1MouseDown);  // gets the button
///
/// A handler may take the signal's arguments or none.

#include <QAbstractButton>
#include <QAction>
#include <QObject>

#include <functional>
#include <type_traits>

namespace fb::platform {

/// Runs @p handler; an exception is shown in the error box (its what(), e.g.
/// "File not found") and swallowed. Returns false when the handler failed.
bool runGuarded(const std::function<void()>& handler);

/// Turns the exception being handled into the error box (call inside catch).
void reportCurrentException();

/// Connects @p signal of @p sender to the member @p handler of @p receiver
/// through runGuarded. The handler takes all of the signal's arguments or none.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* receiver, Handler handler) {
  return QObject::connect(sender, signal, receiver, [receiver, handler](auto... args) {
    runGuarded([&] {
      if constexpr (std::is_invocable_v<Handler, Receiver*, decltype(args)...>) {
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
