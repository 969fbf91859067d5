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
    if (!menu || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::AltModifier) return false;
    const QKeySequence sequence(key->keyCombination());
    if (menusWith(sequence).size() < 2) return false;
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();  // the key comes to the menu, not to the bar's shortcut
      return true;
    }
    return open(sequence, menu->menuAction());
  }

private:
  /// The bar's menus whose mnemonic is @p key, in bar order.
  QList<QAction*> menusWith(const QKeySequence& key) const {
    QList<QAction*> matches;
    for (QAction* action : bar_.actions()) {
      if (action->isVisible() && action->isEnabled() && action->menu() &&
          QKeySequence::mnemonic(action->text()) == key)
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
};

}  // namespace

void openFirstMenuOnMnemonic(QMenuBar& bar) { new MnemonicFilter(bar); }

}  // namespace fb::platform
