#pragma once
/// @file
/// The message boxes of the program, behind one injectable service.
///
/// Every plain message ("There is no savegame opened"), every error box and
/// every Yes/No question goes through messages(), so GUI tests install a
/// RecordingMessageService and read what would have been shown (and give the
/// answer) instead of blocking on a modal box:
///
///     fb::platform::RecordingMessageService recorder;
///     fb::platform::ScopedMessageService use(recorder);
///     ...; QCOMPARE(recorder.messages, QStringList{"There is no savegame opened"});

#include <QString>
#include <QStringList>

#include <functional>

namespace fb::platform {

class MessageService {
public:
  virtual ~MessageService() = default;
  /// A plain message box: one OK button, caption = the executable's file name.
  virtual void showMessage(const QString& text) = 0;
  /// The error box: stop icon, one OK button, caption = the application title.
  /// @p detail (the file's path, the system's own words) is the box's
  /// detailed text, shown on request; empty for none.
  virtual void showError(const QString& text, const QString& detail) = 0;
  /// A question with Yes and No, No the default (Enter, Escape and the close
  /// box all answer No); caption = the executable's file name. True for Yes.
  virtual bool askYesNo(const QString& text) = 0;
};

/// Shows real, modal message boxes.
class QtMessageService final : public MessageService {
public:
  void showMessage(const QString& text) override;
  void showError(const QString& text, const QString& detail) override;
  bool askYesNo(const QString& text) override;
};

/// Keeps every message and question instead of showing it; each question is
/// answered with `answer` (No unless a test says otherwise).
class RecordingMessageService final : public MessageService {
public:
  void showMessage(const QString& text) override {
    messages.append(text);
    if (whileShown) whileShown(text);
  }
  void showError(const QString& text, const QString& detail) override {
    errors.append(text);
    errorDetails.append(detail);
    if (whileShown) whileShown(text);
  }
  bool askYesNo(const QString& text) override {
    questions.append(text);
    if (whileShown) whileShown(text);
    return answer;
  }
  void clear() {
    messages.clear();
    errors.clear();
    errorDetails.clear();
    questions.clear();
    answer = false;
  }

  QStringList messages;
  QStringList errors;
  QStringList errorDetails;  ///< the detail of each error, in step with errors
  QStringList questions;
  bool answer = false;
  /// Called with each text at the moment its box would be open, so a test can
  /// look at the files then.
  std::function<void(const QString&)> whileShown;
};

/// The service in use (a QtMessageService unless one was installed).
MessageService& messages();
/// Installs @p service; nullptr goes back to the real boxes. Not owned.
void setMessageService(MessageService* service);

/// Installs a service for the lifetime of this object (tests).
class ScopedMessageService {
public:
  explicit ScopedMessageService(MessageService& service) { setMessageService(&service); }
  ~ScopedMessageService() { setMessageService(nullptr); }
  ScopedMessageService(const ScopedMessageService&) = delete;
  ScopedMessageService& operator=(const ScopedMessageService&) = delete;
};

/// Shorthands for messages().showMessage / showError / askYesNo.
inline void showMessage(const QString& text) { messages().showMessage(text); }
inline void showError(const QString& text, const QString& detail = {}) { messages().showError(text, detail); }
inline bool askYesNo(const QString& text) { return messages().askYesNo(text); }

/// The application title: the error box's caption. Set once at start-up.
void setApplicationTitle(const QString& title);
QString applicationTitle();

/// The file name of the running executable ("fieldbook"): the caption of the
/// plain message box.
QString executableFileName();

}  // namespace fb::platform
