#pragma once
// How the desktop knows the program: the name of its desktop entry (which
// finds the installed icon and the AppStream entry) and the window icon.

/// The desktop entry's name without ".desktop", e.g. "org.hollowpine.fieldbook".
extern const char* const desktopEntryName;

/// Sets the application's desktop file name and its window icon. Call once
/// the QApplication exists.
void setDesktopIdentity();
