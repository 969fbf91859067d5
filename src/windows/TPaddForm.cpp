/*
 * Takes a first and a second name and adds a player under them through the core. The click handler
 * tests both names, runs the add inside guardedWrite and closes the window only when that reports
 * success. A refusal shows its own text and leaves the input as typed.
 */
#include "windows/TPaddForm.h"

#include "savegame/SavegameContext.h"
#include "platform/ErrorBoundary.h"
#include "platform/WriteGuard.h"
#include "platform/Messages.h"
#include "utilities/PlayerAdd.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using fb::platform::named;

TPaddForm* PaddForm = nullptr;

TPaddForm::TPaddForm(QWidget* parent) : fb::platform::Form(parent) {
  setCaption(QStringLiteral("Player Add"));
  setClientSize(320, 112);

  lbl_fname = named(new QLabel(QStringLiteral("First name"), this), "lbl_fname");
  lbl_lname = named(new QLabel(QStringLiteral("Second name"), this), "lbl_lname");
  eb_fname = named(new QLineEdit(this), "eb_fname");
  eb_lname = named(new QLineEdit(this), "eb_lname");
  pb_add = named(new QPushButton(QStringLiteral("Add"), this), "pb_add");

  auto* grid = new QGridLayout(this);
  grid->addWidget(lbl_fname, 0, 0);
  grid->addWidget(eb_fname, 0, 1);
  grid->addWidget(lbl_lname, 1, 0);
  grid->addWidget(eb_lname, 1, 1);
  grid->addWidget(pb_add, 2, 1, Qt::AlignRight);
  grid->setColumnStretch(1, 1);

  fb::platform::connectClick(pb_add, this, &TPaddForm::pb_addClick);
}

void TPaddForm::pb_addClick() {
  const auto& context = fb::savegameContext();
  try {
    // Input before files: a name the game cannot store is refused before a
    // file is opened, so the user learns first what to mend here.
    fb::gameNameBytes(eb_fname->text().toStdString(), "first name");
    // The results of both checks are dropped; they are called for the refusal they throw, which
    // the catch below shows.
    fb::gameNameBytes(eb_lname->text().toStdString(), "second name");
    // The trim keeps the label tidy when one box is empty: "Ann" and "" join to "Ann " and give
    // "Player add: Ann".
    const bool added = fb::platform::guardedWrite(
        context, {context.playerDataPath},
        "Player add: " + (eb_fname->text() + ' ' + eb_lname->text()).trimmed().toStdString(), [&] {
          fb::addPlayer({context.generalDataPath, context.playerIndexPath, context.playerDataPath},
                        eb_fname->text().toStdString(), eb_lname->text().toStdString());
        });
    // No message is added here. An exception of another type also skips close(), so the window
    // stays open then too.
    if (!added) return;
  } catch (const fb::PlayerAddRefused& refusal) {
    // Nothing was written; the window stays open so the name can be mended.
    fb::platform::showMessage(QString::fromUtf8(refusal.what()));
    return;
  }
  close();
}
