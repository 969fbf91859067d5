#include "platform/Messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace fb::platform {

namespace {
QtMessageService realBoxes;
MessageService* current = nullptr;
QString title;
}  // namespace

void QtMessageService::showMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, executableFileName(), text, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

void QtMessageService::showError(const QString& text, const QString& detail) {
  QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
  if (!detail.isEmpty()) box.setDetailedText(detail);
  box.exec();
}

bool QtMessageService::askYesNo(const QString& text) {
  QMessageBox box(QMessageBox::Question, executableFileName(), text, QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

MessageService& messages() { return current ? *current : realBoxes; }
void setMessageService(MessageService* service) { current = service; }

void setApplicationTitle(const QString& newTitle) { title = newTitle; }
QString applicationTitle() { return title.isEmpty() ? executableFileName() : title; }

QString executableFileName() {
  const QString path = QCoreApplication::applicationFilePath();
  return path.isEmpty() ? QCoreApplication::applicationName() : QFileInfo(path).fileName();
}

}  // namespace fb::platform
