#include "app/DesktopIdentity.h"

#include "windows/TAboutForm.h"

#include <QApplication>

const char* const desktopEntryName = FIELDBOOK_APP_ID;

void setDesktopIdentity() {
  QGuiApplication::setDesktopFileName(QString::fromLatin1(desktopEntryName));
  // The installed theme icon where there is one, else the drawn one.
  QApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(desktopEntryName), programIconSet()));
}
