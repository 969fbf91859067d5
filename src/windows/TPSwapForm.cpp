#include "windows/TPSwapForm.h"

#include "savegame/SavegameContext.h"
#include "platform/Controls.h"
#include "platform/ErrorBoundary.h"
#include "platform/WriteGuard.h"
#include "platform/GameText.h"
#include "platform/IndexLists.h"
#include "platform/Messages.h"
#include "platform/NameList.h"
#include "utilities/PlayerSwap.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

using fb::platform::NameComboBox;
using fb::platform::named;

TPSwapForm* PSwapForm = nullptr;

namespace {

fb::PlayerSwapFiles swapFiles() {
  const auto& context = fb::savegameContext();
  return {context.teamIndexPath, context.teamDataPath, context.playerIndexPath, context.playerDataPath};
}

/// The selected row of a squad list, -1 for none.
int selectedRow(const QListWidget& list) {
  const auto selected = list.selectedItems();
  return selected.isEmpty() ? -1 : list.row(selected.first());
}

/// A squad name, whole in its tooltip where the list is too narrow for it.
void setText(QListWidget& list, int row, const QString& text) {
  if (QListWidgetItem* item = list.item(row)) {
    item->setText(text);
    item->setToolTip(text);
  }
}

}  // namespace

TPSwapForm::TPSwapForm(QWidget* parent) : fb::platform::Form(parent) {
  setCaption(QStringLiteral("UBRA PlayerSwap"));
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  setClientSize(404, 246);

  lbl_title = named(new QLabel(QStringLiteral("PlayerSwap"), this), "lbl_title");
  lbl_title->setFont(fb::platform::titleFont(27));
  lbl_title->setAlignment(Qt::AlignCenter);
  lbl_title->setGeometry(0, 4, 404, 36);

  auto* frame = named(new QFrame(this), "Bevel1");
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setGeometry(8, 44, 388, 194);

  const auto column = [&](int left, const char* caption, const char* labelName, const char* comboName,
                          const char* listName, QLabel*& label, NameComboBox*& combo, QListWidget*& list) {
    label = named(new QLabel(QString::fromLatin1(caption), frame), labelName);
    label->setGeometry(left, 6, 150, 16);
    combo = named(new NameComboBox(frame), comboName);
    combo->setSorted(true);
    combo->setGeometry(left, 24, 150, 24);
    list = named(new QListWidget(frame), listName);
    list->setGeometry(left, 54, 150, 132);
    // A long name ends in "…" and shows whole as a tooltip, not behind a scroll bar.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideRight);
  };
  column(8, "Team A", "Label1", "ComboBox1", "ListBox1", Label1, ComboBox1, ListBox1);
  column(230, "Team B", "Label2", "ComboBox2", "ListBox2", Label2, ComboBox2, ListBox2);

  Button2 = named(new QPushButton(QStringLiteral("Swap"), frame), "Button2");
  Button2->setGeometry(164, 104, 60, 28);

  using fb::platform::connectClick;
  using fb::platform::connectGuarded;
  // activated is the user's choice; refilling the lists does not emit it.
  connectGuarded(ComboBox1, &QComboBox::activated, this, &TPSwapForm::ComboBox1Change);
  connectGuarded(ComboBox2, &QComboBox::activated, this, &TPSwapForm::ComboBox2Change);
  connectClick(Button2, this, &TPSwapForm::Button2Click);
}

void TPSwapForm::showEvent(QShowEvent* event) {
  Form::showEvent(event);
  fb::platform::runGuarded([this] { FormShow(); });
}

void TPSwapForm::FormShow() {
  const auto& context = fb::savegameContext();
  release_ = context.release();
  // The squad lists keep what they showed; only the team boxes are refilled,
  // so no team is selected afterwards.
  const QSignalBlocker quiet1(ComboBox1);
  const QSignalBlocker quiet2(ComboBox2);
  fb::platform::fillFromIndex(*ComboBox1, *ComboBox2, context.teamIndexPath, fb::IndexKind::Team);
  ComboBox1->selectRow(-1);
  ComboBox2->selectRow(-1);
  // Squads of an earlier savegame name players of other files: gone with it.
  if (squadsOfOpen_ != context.openCount) {
    ListBox1->clear();
    ListBox2->clear();
    squadsOfOpen_ = context.openCount;
  }
}

void TPSwapForm::showSquad(const NameComboBox& combo, QListWidget& list) {
  list.clear();
  const auto team = combo.selectedRecordNumber();
  if (!team) return;
  for (const std::string& name : fb::readSquadNames(swapFiles(), release_, *team)) {
    list.addItem(fb::platform::fromGameText(name));
    setText(list, list.count() - 1, list.item(list.count() - 1)->text());
  }
}

void TPSwapForm::ComboBox1Change() { showSquad(*ComboBox1, *ListBox1); }

void TPSwapForm::ComboBox2Change() { showSquad(*ComboBox2, *ListBox2); }

void TPSwapForm::Button2Click() {
  // After a new showing the team boxes have no team while the squad lists
  // still show the old squads: there is nothing to swap with.
  const auto teamA = ComboBox1->selectedRecordNumber();
  const auto teamB = ComboBox2->selectedRecordNumber();
  if (!teamA || !teamB) {
    fb::platform::showMessage(QStringLiteral("Choose team A and team B first."));
    return;
  }
  const int i = selectedRow(*ListBox1);
  const int j = selectedRow(*ListBox2);
  if (i < 0 || j < 0) {
    fb::platform::showMessage(QStringLiteral("Select a player of team A and a player of team B first."));
    return;
  }

  const auto& context = fb::savegameContext();
  const bool swapped = fb::platform::guardedWrite(
      context, {context.teamDataPath, context.playerDataPath},
      "Player swap: " +
          (ListBox1->item(i)->text().trimmed() + QStringLiteral(" \u2194 ") + ListBox2->item(j)->text().trimmed())
              .toStdString(),
      [&] {
        fb::swapPlayers(swapFiles(), release_, {*teamA, static_cast<std::size_t>(i)},
                        {*teamB, static_cast<std::size_t>(j)});
      });
  if (!swapped) return;

  // Each list shows its team's squad as it now is. With one team on both
  // sides both lists show that squad, and both places change in each.
  const QString movedFromA = ListBox1->item(i)->text();
  const QString movedFromB = ListBox2->item(j)->text();
  setText(*ListBox1, i, movedFromB);
  setText(*ListBox2, j, movedFromA);
  if (*teamA == *teamB) {
    setText(*ListBox1, j, movedFromA);
    setText(*ListBox2, i, movedFromB);
  }
}
