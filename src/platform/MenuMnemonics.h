#pragma once
/// @file
/// Menu bars whose menus share a mnemonic ("&File" and "&Fun"): Alt+F opens
/// the first of them whenever no menu is open; pressed again while one is
/// open, with Alt or without, it moves on to the next (a letter without Alt
/// that an item of the open menu carries goes to that item). Qt alone cycles
/// through them on every press, so "Alt+F, O" would open the wrong menu every
/// second time; and on a desktop the Alt of a second Alt+F, which arrives on
/// its own, would close the menu. Alt pressed and let go alone still closes it.

#include <QMenuBar>

namespace fb::platform {

/// Installs the behaviour above on @p bar and the menus it holds now (for
/// the bar's lifetime). Call once the menus are added.
void openFirstMenuOnMnemonic(QMenuBar& bar);

}  // namespace fb::platform
