#include "platform/MenuMnemonics.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QShortcutEvent>

namespace fb::platform {

namespace {

/// Watches the bar (Alt+key with no menu open arrives there as an ambiguous
/// shortcut) and its menus (Alt+key while one is open arrives there first).
class MnemonicFilter final : public QObject {
public:
  explicit MnemonicFilter(QMenuBar& bar) : QObject(&bar), bar_(bar) {
    bar.installEventFilter(this);
    for (QAction* action : bar.actions()) {
      if (action->menu()) action->menu()->installEventFilter(this);
    }
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &bar_) {
      if (event->type() != QEvent::Shortcut) return false;
      const auto* shortcut = static_cast<QShortcutEvent*>(event);
      return shortcut->isAmbiguous() && open(shortcut->key(), nullptr);
    }
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu) return false;
    switch (event->type()) {
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress: return menuKey(*menu, *static_cast<QKeyEvent*>(event));
      case QEvent::KeyRelease: return altReleased(*menu, *static_cast<QKeyEvent*>(event));
      default: return false;
    }
  }

private:
  /// A key pressed while @p menu is open.
  bool menuKey(QMenu& menu, QKeyEvent& key) {
    if (key.key() == Qt::Key_Alt) {
      // On a desktop the Alt of the next Alt+F arrives first, on its own; Qt
      // would close the menu on it, and the F would open File again. Held
      // back: only an Alt pressed and let go alone closes the menu.
      if (key.type() == QEvent::KeyPress) altAlone_ = true;
      key.accept();
      return true;
    }
    if (key.type() == QEvent::KeyPress) altAlone_ = false;
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::AltModifier && modifiers != Qt::NoModifier) return false;
    const QKeySequence sequence(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key.key())));
    if (menusWith(sequence).size() < 2) return false;
    // A letter without Alt belongs to the open menu's own items first.
    if (modifiers == Qt::NoModifier && hasItemWithMnemonic(menu, key.key())) return false;
    if (key.type() == QEvent::ShortcutOverride) {
      key.accept();  // the key comes to the menu, not to the bar's shortcut
      return true;
    }
    return open(sequence, menu.menuAction());
  }

  bool altReleased(QMenu& menu, QKeyEvent& key) {
    if (key.key() != Qt::Key_Alt) return false;
    if (altAlone_) {
      altAlone_ = false;
      menu.hide();
      bar_.setActiveAction(nullptr);
    }
    return true;
  }

  static bool hasItemWithMnemonic(const QMenu& menu, int key) {
    const QKeySequence sequence(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key)));
    for (QAction* item : menu.actions()) {
      if (item->isVisible() && !item->isSeparator() && QKeySequence::mnemonic(item->text()) == sequence) return true;
    }
    return false;
  }

  /// The bar's menus whose mnemonic is @p key, in bar order.
  QList<QAction*> menusWith(const QKeySequence& key) const {
    QList<QAction*> matches;
    for (QAction* action : bar_.actions()) {
      if (action->isVisible() && action->isEnabled() && action->menu() && QKeySequence::mnemonic(action->text()) == key)
        matches << action;
    }
    return matches;
  }

  /// Opens the first menu with mnemonic @p key, or the one after @p current.
  bool open(const QKeySequence& key, QAction* current) {
    const QList<QAction*> matches = menusWith(key);
    if (matches.isEmpty()) return false;
    const qsizetype at = current ? matches.indexOf(current) : -1;
    QAction* next = at < 0 ? matches.first() : matches[(at + 1) % matches.size()];
    bar_.setActiveAction(next);
    // As the mnemonic does on its own: the menu's first item is highlighted.
    QMenu* menu = next->menu();
    for (QAction* item : menu->actions()) {
      if (!item->isSeparator() && item->isVisible() && item->isEnabled()) {
        menu->setActiveAction(item);
        break;
      }
    }
    return true;
  }

  QMenuBar& bar_;
  bool altAlone_ = false;  ///< Alt went down in a menu and nothing else since
};

}  // namespace

void openFirstMenuOnMnemonic(QMenuBar& bar) { new MnemonicFilter(bar); }

}  // namespace fb::platform
