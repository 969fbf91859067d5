#pragma once
/// @file
/// Menu bars whose menus share a mnemonic ("&File" and "&Fun"): Alt+F opens
/// the first of them whenever no menu is open; pressed again while one is
/// open it moves on to the next. Qt alone cycles through them on every press,
/// so "Alt+F, O" would open the wrong menu every second time.

#include <QMenuBar>

namespace fb::platform {

/// Installs the behaviour above on @p bar and the menus it holds now (for
/// the bar's lifetime). Call once the menus are added.
void openFirstMenuOnMnemonic(QMenuBar& bar);

}  // namespace fb::platform
