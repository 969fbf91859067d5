#include "platform/ErrorBoundary.h"

#include "platform/Messages.h"

#include <exception>

namespace fb::platform {

void reportCurrentException() {
  try {
    throw;
  } catch (const std::exception& error) {
    showError(QString::fromUtf8(error.what()));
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
