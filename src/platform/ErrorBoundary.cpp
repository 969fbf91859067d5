#include "platform/ErrorBoundary.h"

#include "platform/Messages.h"
#include "runtime/IoError.h"
#include "savegame/ReadRefused.h"

namespace fb::platform {

QString errorDetail(const std::exception& error) {
  const auto* ioError = dynamic_cast<const rt::IoError*>(&error);
  if (!ioError) return {};
  QStringList lines;
  if (!ioError->path().empty()) lines << QString::fromStdString(ioError->path());
  if (!ioError->systemText().empty()) lines << QString::fromStdString(ioError->systemText());
  return lines.join(QLatin1Char('\n'));
}

QString errorMessage(const std::exception& error) {
  const auto* ioError = dynamic_cast<const rt::IoError*>(&error);
  // A code outside the run time's table says nothing by its number alone
  // ("I/O error 1027"); the system's own words lead ("File too large").
  if (ioError && ioError->code() >= rt::io_code::systemErrorBase && !ioError->systemText().empty())
    return QStringLiteral("%1 (%2)").arg(QString::fromStdString(ioError->systemText()),
                                         QString::fromUtf8(error.what()));
  return QString::fromUtf8(error.what());
}

void reportCurrentException() {
  try {
    throw;
  } catch (const ReadRefused& refused) {
    // Not an error of the program: the files changed under it.
    showMessage(QString::fromUtf8(refused.what()));
  } catch (const std::exception& error) {
    showError(errorMessage(error), errorDetail(error));
  } catch (...) {
    showError(QStringLiteral("Unknown error"));
  }
}

bool runGuarded(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (...) {
    reportCurrentException();
    return false;
  }
}

}  // namespace fb::platform
