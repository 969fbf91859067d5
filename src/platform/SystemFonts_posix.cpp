// The POSIX side of SystemFonts.h: fontconfig already maps "Times New Roman"
// to Liberation Serif, made to its metrics, and gives a sans-serif UI font.

#include "platform/SystemFonts.h"

namespace fb::platform {

void useStandInFonts() {}

}  // namespace fb::platform
