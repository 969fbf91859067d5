#include "platform/Messages.h"

#include "platform/Form.h"

#include <QApplication>
#include <QFileInfo>
#include <QAbstractButton>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTimer>

namespace fb::platform {

namespace {
QtMessageService realBoxes;
MessageService* current = nullptr;
QString title;
}  // namespace

namespace {

/// A message box sizes itself to its text alone; a window manager then cuts a
/// longer caption ("HOLLOW P…"). A row of the caption's width keeps it whole.
void fitCaption(QMessageBox& box) {
  QFont titleFont = box.font();
  titleFont.setBold(true);  // as window managers draw captions
  // Room beside the caption for the window icon and three title bar buttons.
  constexpr int titleBarButtons = 140;
  const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + titleBarButtons;
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

/// Shows @p box modally, OK focused (Enter presses it even beside "Show Details...").
void run(QMessageBox& box) {
  fitCaption(box);
  keepFixedSize(box);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  QTimer::singleShot(0, &box, [&box] {
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setFocus();
  });
  box.exec();
}

}  // namespace

void QtMessageService::showMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, executableFileName(), text, QMessageBox::Ok, QApplication::activeWindow());
  run(box);
}

void QtMessageService::showError(const QString& text, const QString& detail) {
  QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
  if (!detail.isEmpty()) box.setDetailedText(detail);
  run(box);
}

bool QtMessageService::askYesNo(const QString& text) {
  QMessageBox box(QMessageBox::Question, executableFileName(), text, QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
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
