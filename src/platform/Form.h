#pragma once
/// @file
/// Form: the base of every window except the main window.
///
/// A form has a fixed client size and a caption, is centred on the screen each
/// time it is shown, and closing it only hides it, so its controls keep their
/// contents until it is shown again. All forms live from start-up to exit.
///
/// A form too large for its screen's available area (a small screen, or a
/// large scale factor) is made as large as that area, and its client area
/// scrolls: the controls move into a scroll area that brings the focused
/// control into view. A form that fits is left as it is.
///
/// A window hooks its FormShow/FormClose by overriding Qt's events and calling
/// the base first:
///
///     void TSetupForm::showEvent(QShowEvent* event) {
///       Form::showEvent(event);
///       runGuarded([this] { FormShow(); });
///     }
///     void TSetupForm::closeEvent(QCloseEvent* event) {
///       Form::closeEvent(event);
///       runGuarded([this] { FormClose(); });
///     }
///
/// closeEvent runs once for every way the form closes: its close box, close()
/// from code, Escape, reject()/accept()/done(). runGuarded turns a failing
/// FormShow or FormClose into the error box before Qt's event code sees it.
/// Handlers of controls are connected with connectClick/connectGuarded
/// (platform/ErrorBoundary.h); event overrides call theirs through runGuarded.
///
/// Enter in a field presses a form's button only when the form has a default
/// button (QPushButton::setDefault before it is first shown, as the Open
/// dialog's Ok). In every other form Enter in a field presses nothing. Enter
/// and Space on a focused push button press it, in every form.

#include <QDialog>
#include <QPointer>

class QScrollArea;

namespace fb::platform {

class Form : public QDialog {
  Q_OBJECT
public:
  explicit Form(QWidget* parent = nullptr);

  /// Fixes the client area (the size inside the border).
  void setClientSize(int width, int height);
  /// The window's caption.
  void setCaption(const QString& caption) { setWindowTitle(caption); }

  /// Shows the form modally and waits until it is closed (the old ShowModal).
  int showModal();

  /// A form the user cannot close: no close box, and Escape, Alt+F4 and
  /// close() do nothing; code takes it away with hide(). Closable by default.
  void setUserClosable(bool closable);

  /// Shows the form without waiting, brings it to the front, waits until the
  /// window system has put it on the screen and paints it, for a run that
  /// does not return to the event loop (progress windows). The window takes
  /// no focus: the one that had it keeps it through the run.
  void showAndPaint();

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

private:
  /// Without a default button, no push button takes Enter (see above).
  void keepEnterOffButtons();
  /// Sizes the window to its screen's available area when the client size
  /// does not fit in it (see above).
  void fitToScreen();
  /// Moves the controls into scroller_.
  void scrollClientArea();

  QSize clientSize_;
  /// The border fitToScreen last allowed for.
  QSize border_;
  /// Holds the controls once the form has not fitted its screen.
  QScrollArea* scroller_ = nullptr;

  bool userClosable_ = true;
  bool inDone_ = false;
  /// The window that was active when this one was shown; it gets the focus
  /// back when this one is hidden. A window manager may hand it elsewhere,
  /// and without one nobody hands it on at all.
  QPointer<QWidget> activeBeforeShow_;
};

/// Handles events other than user input until @p window is exposed on the
/// screen, for at most @p timeoutMs. Returns whether it is.
bool waitUntilExposed(QWidget& window, int timeoutMs = 3000);

/// Keeps @p window at its fixed size when a window manager maximises it or
/// makes it full screen anyway (openbox offers full screen for any window):
/// the window goes back to its normal state at once.
void keepFixedSize(QWidget& window);

/// Moves a top-level window to the centre of its screen (the main window uses
/// it; forms do it each time they are shown).
void centreOnScreen(QWidget& window);

/// Gives a control its objectName (the name tests find it by) and returns it:
///     btn_load = named(new QPushButton("Load", this), "btn_load");
template <typename Control>
Control* named(Control* control, const char* objectName) {
  control->setObjectName(QString::fromLatin1(objectName));
  return control;
}

}  // namespace fb::platform
