#pragma once
/// @file
/// The fonts the windows ask for ("Times New Roman" for titles, the system's
/// message font for the rest), where the system lacks them: the stand-ins
/// that keep every caption inside its control. SystemFonts_windows.cpp and
/// SystemFonts_posix.cpp hold the two sides.

namespace fb::platform {

/// Sets up the stand-ins; called once the application object exists.
void useStandInFonts();

}  // namespace fb::platform
