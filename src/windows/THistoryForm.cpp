/*
 * Lists a savegame slot's changes and snapshots and takes the slot back to a chosen one.
 * showHistory() fills the list, lines_ and undoable_ from one reading of the history, and row i of
 * the list stands for lines_[i], which is how a selection finds its data. A new selection decides
 * which button is enabled; the click handlers look the selection up again, ask the user, and then
 * call the savegame code through showingRefusal(). The list and the name indexes are built again
 * only when that returns true.
 */
#include "windows/THistoryForm.h"

#include "platform/ErrorBoundary.h"
#include "platform/Messages.h"
#include "platform/WriteGuard.h"
#include "savegame/SavegameContext.h"
#include "savegame/SlotRestore.h"
#include "savegame/WriteSession.h"
#include "windows/TOpenForm.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

using fb::platform::named;

THistoryForm* HistoryForm = nullptr;

namespace {

constexpr int clientWidth = 800;
constexpr int clientHeight = 400;

enum Column { NumberColumn, TimeColumn, ActionColumn, ChangesColumn };

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

QString entryNumber(std::uint64_t sequence) { return QStringLiteral("#") + QString::number(sequence); }

/// The list's row for a change: undone ones say by which, and are grey.
QTreeWidgetItem* entryItem(const fb::HistoryEntry& entry, const QPalette& palette) {
  QStringList changes;
  for (const std::string& change : entry.changes) changes << fromUtf8(change);
  QString changed = changes.join(QStringLiteral("; "));
  // First, so that a cut text still shows it.
  if (entry.undoneBy != 0)
    changed = QStringLiteral("Undone by ") + entryNumber(entry.undoneBy) + (changed.isEmpty() ? "" : ": ") + changed;
  // Created without a parent, so the caller owns the item until addTopLevelItem() hands it to the
  // list.
  auto* item = new QTreeWidgetItem(
      QStringList{entryNumber(entry.sequence), fromUtf8(fb::utcTimeText(entry.time)), fromUtf8(entry.action), changed});
  // The tooltip gives the changes one to a line and without the "Undone by" prefix, since the cell
  // itself is a single line that may be cut.
  item->setToolTip(ChangesColumn, changes.join(QStringLiteral("\n")));
  item->setToolTip(ActionColumn, item->text(ActionColumn));
  if (entry.undoneBy != 0) {
    for (int column = 0; column < item->columnCount(); ++column)
      item->setForeground(column, palette.brush(QPalette::Disabled, QPalette::Text));
  }
  return item;
}

/// The list's row for a snapshot, in italics: the files as they were before change k.
QTreeWidgetItem* snapshotItem(const fb::Snapshot& snapshot) {
  auto* item = new QTreeWidgetItem(QStringList{QString(), fromUtf8(fb::utcTimeText(snapshot.time)),
                                               QStringLiteral("Snapshot ") + fromUtf8(snapshot.name),
                                               QStringLiteral("The files before ") + entryNumber(snapshot.sequence)});
  // Font and colour belong to a cell, not to a row, so each column is set in turn.
  for (int column = 0; column < item->columnCount(); ++column) {
    QFont font = item->font(column);
    font.setItalic(true);
    item->setFont(column, font);
  }
  return item;
}

}  // namespace

THistoryForm::THistoryForm(QWidget* parent) : fb::platform::Form(parent) {
  setCaption(QStringLiteral("UBRA History"));
  setClientSize(clientWidth, clientHeight);

  Label1 = named(new QLabel(this), "Label1");
  Label1->setGeometry(12, 8, clientWidth - 24, 22);

  lbx_history = named(new QTreeWidget(this), "lbx_history");
  lbx_history->setGeometry(12, 34, clientWidth - 24, clientHeight - 34 - 52);
  lbx_history->setColumnCount(4);
  lbx_history->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Time (UTC)"), QStringLiteral("What was done"),
                                QStringLiteral("What changed")});
  lbx_history->setRootIsDecorated(false);
  lbx_history->setUniformRowHeights(true);
  lbx_history->setAllColumnsShowFocus(true);
  lbx_history->setSelectionMode(QAbstractItemView::SingleSelection);
  lbx_history->setFocusPolicy(Qt::StrongFocus);
  lbx_history->setTextElideMode(Qt::ElideRight);
  lbx_history->header()->setStretchLastSection(true);
  lbx_history->header()->setSectionsMovable(false);
  lbx_history->setColumnWidth(NumberColumn, 48);
  lbx_history->setColumnWidth(TimeColumn, 145);
  lbx_history->setColumnWidth(ActionColumn, 240);

  const int buttonTop = clientHeight - 40;
  btn_undo = named(new QPushButton(QStringLiteral("Undo to here"), this), "btn_undo");
  btn_undo->setGeometry(12, buttonTop, 130, 28);
  btn_restore = named(new QPushButton(QStringLiteral("Restore snapshot"), this), "btn_restore");
  btn_restore->setGeometry(150, buttonTop, 130, 28);
  btn_close = named(new QPushButton(QStringLiteral("Close"), this), "btn_close");
  btn_close->setGeometry(clientWidth - 12 - 96, buttonTop, 96, 28);

  setTabOrder(lbx_history, btn_undo);
  setTabOrder(btn_undo, btn_restore);
  setTabOrder(btn_restore, btn_close);

  fb::platform::connectGuarded(lbx_history, &QTreeWidget::itemSelectionChanged, this, &THistoryForm::lbx_historyChange);
  fb::platform::connectClick(btn_undo, this, &THistoryForm::btn_undoClick);
  fb::platform::connectClick(btn_restore, this, &THistoryForm::btn_restoreClick);
  fb::platform::connectClick(btn_close, this, &THistoryForm::btn_closeClick);
}

void THistoryForm::showEvent(QShowEvent* event) {
  Form::showEvent(event);
  // A spontaneous show comes from the window system, for example when a minimised window is
  // restored. Stopping here keeps the user's selection then; only a show by the program reads the
  // history anew.
  if (event->spontaneous()) return;
  lbx_history->setFocus();
  fb::platform::runGuarded([this] { FormShow(); });
}

void THistoryForm::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The cast gives null when the focus is on the list or nowhere, and Enter then goes on to the
  // base class.
  auto* button = qobject_cast<QPushButton*>(focusWidget());
  if (enter && event->modifiers() == Qt::NoModifier && button && button->window() == this) {
    button->click();
    return;
  }
  Form::keyPressEvent(event);
}

void THistoryForm::FormShow() { showHistory(); }

void THistoryForm::showHistory() {
  const fb::SavegameContext& context = fb::savegameContext();
  // Emptied first: a history that cannot be read leaves nothing to act on.
  lbx_history->clear();
  lines_.clear();
  undoable_.clear();
  const int slot = fb::slotOf(context).slot;
  const fb::History history = fb::slotHistory(context);
  lines_ = fb::historyLines(history);
  undoable_ = history.undoable();

  // One row is added for each line, in the same order. selectedLine() depends on this, so nothing
  // may be skipped or sorted here.
  for (const fb::HistoryLine& line : lines_) {
    const auto* entry = std::get_if<fb::HistoryEntry>(&line);
    lbx_history->addTopLevelItem(entry ? entryItem(*entry, palette()) : snapshotItem(std::get<fb::Snapshot>(line)));
  }
  Label1->setText(lines_.empty() ? QStringLiteral("No change to savegame %1 is kept yet.").arg(slot)
                                 : QStringLiteral("The changes to savegame %1, newest first.").arg(slot));
  if (!lines_.empty()) lbx_history->setCurrentItem(lbx_history->topLevelItem(0));
  // Called directly as well, because an empty history selects no row and no selection signal can
  // then be relied on to update the buttons.
  lbx_historyChange();
}

const fb::HistoryLine* THistoryForm::selectedLine() const {
  const QList<QTreeWidgetItem*> selected = lbx_history->selectedItems();
  if (selected.isEmpty()) return nullptr;
  const int row = lbx_history->indexOfTopLevelItem(selected.front());
  // The pointer leads into lines_, so it holds only until showHistory() next clears that vector.
  // The range check gives nullptr should the list and the vector ever differ in length.
  return row >= 0 && static_cast<std::size_t>(row) < lines_.size() ? &lines_[static_cast<std::size_t>(row)] : nullptr;
}

std::size_t THistoryForm::undoCount() const {
  const fb::HistoryLine* line = selectedLine();
  const auto* entry = line ? std::get_if<fb::HistoryEntry>(line) : nullptr;
  if (!entry) return 0;
  // Changes are matched by sequence number, and the place found plus one is the count. With live
  // changes 9, 7 and 4, selecting #7 finds index 1 and gives 2: 9 and 7 are walked back. A change
  // that is already undone is not found and gives 0.
  const auto live = std::find_if(undoable_.begin(), undoable_.end(),
                                 [&](const fb::HistoryEntry& e) { return e.sequence == entry->sequence; });
  return live == undoable_.end() ? 0 : static_cast<std::size_t>(live - undoable_.begin()) + 1;
}

void THistoryForm::lbx_historyChange() {
  const fb::HistoryLine* line = selectedLine();
  btn_undo->setEnabled(undoCount() > 0);
  btn_restore->setEnabled(line && std::holds_alternative<fb::Snapshot>(*line));
}

void THistoryForm::btn_undoClick() {
  const std::size_t count = undoCount();
  if (count == 0) return;
  // The reverse of undoCount(): the last of the count newest live changes is the selected one. It
  // is copied so that the text below does not depend on undoable_ while the question is open.
  const fb::HistoryEntry target = undoable_[count - 1];
  const QString changes =
      count == 1 ? QStringLiteral("the last change") : QStringLiteral("the last %1 changes").arg(count);
  // All three texts go into one arg() call, which replaces them in a single pass. With chained
  // calls, a "%3" inside an action's text would be taken for a place marker.
  if (!fb::platform::askYesNo(QStringLiteral("Undo %1, down to %2 \"%3\"?\n\nThe undo is kept in the history too, "
                                             "so it can be undone in turn.")
                                  .arg(changes, entryNumber(target.sequence), fromUtf8(target.action))))
    return;
  const auto& context = fb::savegameContext();
  const std::string action = "History: Undo to here (#" + std::to_string(target.sequence) + ")";
  if (fb::platform::showingRefusal([&] { fb::undoChanges(context, count, action); })) showChangedFiles();
}

void THistoryForm::btn_restoreClick() {
  const fb::HistoryLine* line = selectedLine();
  const auto* snapshot = line ? std::get_if<fb::Snapshot>(line) : nullptr;
  if (!snapshot) return;
  // A copy, because the pointer leads into lines_ and the name is still needed after the question
  // has been answered.
  const fb::Snapshot chosen = *snapshot;
  // The slot number fills %1 first; the name and the entry number then go in together, so a
  // percent sign in the name is left as it is.
  if (!fb::platform::askYesNo(QStringLiteral("Put the files of savegame %1 back as snapshot %2 holds them, as they "
                                             "were before %3?\n\nThe restore is kept in the history too, so it can be "
                                             "undone in turn.")
                                  .arg(fb::slotOf(fb::savegameContext()).slot)
                                  .arg(fromUtf8(chosen.name), entryNumber(chosen.sequence))))
    return;
  const auto& context = fb::savegameContext();
  const std::string action = "History: Restore snapshot " + chosen.name;
  if (fb::platform::showingRefusal([&] { fb::restoreSnapshot(context, chosen.name, action); })) showChangedFiles();
}

void THistoryForm::showChangedFiles() {
  showHistory();
  // The names may have changed with the files: the editors' lists are filled from the indexes.
  OpenForm->buildIndexes();
  // The newest line is selected by now, so the button just pressed may have become disabled. The
  // keyboard focus returns to the list, ready for the next choice.
  lbx_history->setFocus();
}

void THistoryForm::btn_closeClick() { close(); }
