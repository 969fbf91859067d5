#pragma once
// The shared fixture of the window tests:
//
//   control<T>(window, "btn_load")   a control found by its objectName
//   MessageRecorder                  every message, error box and question recorded,
//                                    not shown; questions get `answer` (No by default)
//   WindowFixture<TForm>             a test's window, made anew per test, with
//                                    control<T>("name") and a recorder
//   saveScreenshot(window, "x.png")  a picture, when FIELDBOOK_SCREENSHOT_DIR
//                                    names a directory
//
//   class PlayerAddTest : public QObject, fb::test::WindowFixture<TPaddForm> {
//     Q_OBJECT
//   private slots:
//     void init() { createWindow(); }
//     void cleanup() { destroyWindow(); }
//     void refusesEmptyNames() {
//       control<QPushButton>("pb_add")->click();
//       QCOMPARE(recorder.messages.size(), 1);
//     }
//   };

#include "platform/Messages.h"

#include <QByteArray>
#include <QString>
#include <QTest>
#include <QWidget>

#include <memory>

namespace fb::test {

/// The child of @p window named @p name; a missing control ends the test program.
template <class T = QWidget>
T* control(const QWidget* window, const char* name) {
  T* found = window->findChild<T*>(QString::fromLatin1(name));
  if (!found) qFatal("no control %s", name);
  return found;
}

/// Records every message and error box while it lives, instead of showing
/// them (one recorder at a time: the real boxes come back when it goes).
class MessageRecorder {
public:
  void clear() { service_.clear(); }

private:
  platform::RecordingMessageService service_;
  platform::ScopedMessageService use_{service_};

public:
  QStringList& messages = service_.messages;          ///< the plain boxes' texts, in order
  QStringList& errors = service_.errors;              ///< the error boxes' texts, in order
  QStringList& errorDetails = service_.errorDetails;  ///< their detailed texts, in step with errors
  QStringList& questions = service_.questions;        ///< the Yes/No questions' texts, in order
  bool& answer = service_.answer;                     ///< every question's answer: false is "No"
  /// Called with each text at the moment its box would be open.
  std::function<void(const QString&)>& whileShown = service_.whileShown;
};

/// One window of type @p Form for each test, and the messages it shows.
template <class Form>
class WindowFixture {
protected:
  /// From init(): a new window, and no messages recorded yet.
  void createWindow() {
    recorder.clear();
    form = std::make_unique<Form>();
  }
  /// From cleanup().
  void destroyWindow() { form.reset(); }

  /// The window's child named @p name; a missing control ends the test program.
  template <class T = QWidget>
  T* control(const char* name) const {
    return fb::test::control<T>(form.get(), name);
  }

  MessageRecorder recorder;
  std::unique_ptr<Form> form;
};

/// The directory FIELDBOOK_SCREENSHOT_DIR names; empty when it is not set.
inline QString screenshotDirectory() { return qEnvironmentVariable("FIELDBOOK_SCREENSHOT_DIR"); }

/// The reason a screenshot test gives when it is skipped.
inline constexpr const char* noScreenshotDirectory =
    "set FIELDBOOK_SCREENSHOT_DIR to a directory to write the pictures";

/// Saves @p window as FIELDBOOK_SCREENSHOT_DIR/@p file. Returns false only
/// when the picture could not be written (true when no directory is set).
inline bool saveScreenshot(QWidget* window, const char* file) {
  const QString dir = screenshotDirectory();
  if (dir.isEmpty()) return true;
  QTest::qWait(100);
  return window->grab().save(dir + "/" + QString::fromLatin1(file));
}

}  // namespace fb::test
