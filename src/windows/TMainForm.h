#pragma once
// TMainForm (unit Ubra_u1): "UBRA Main", the main window and its menu.
//
// The menu commands show the other windows with showModal(), through the one
// instance each window declares (`extern TOpenForm* OpenForm;`); app/ApplicationForms
// creates them all at start-up.

#include "savegame/Progress.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <functional>

class TMainForm : public QMainWindow {
  Q_OBJECT
public:
  explicit TMainForm(QWidget* parent = nullptr);

  QMenuBar* MainMenu1;
  QMenu* File1;
  QAction* Open1;
  QAction* Close1;
  QAction* Properties1;
  QAction* Exit1;
  QAction* History1;
  QMenu* Players1;
  QAction* Edit1;
  QAction* Add1;
  QAction* Swap1;
  QAction* Fixcapsbug1;
  QMenu* Managers1;
  QAction* edit2;
  QMenu* Teams1;
  QAction* Edit3;
  QMenu* Fun1;
  QAction* StadiumFiller1;
  QMenu* Help1;
  QAction* Contents1;
  QAction* About1;
  QLabel* Image1;
  QLabel* Label1;
  QLabel* Label2;

  void FormCreate();
  void Open1Click();
  void Close1Click();
  void Properties1Click();
  void Exit1Click();
  void History1Click();
  void Edit1Click();
  void Add1Click();
  void Swap1Click();
  void Fixcapsbug1Click();
  void edit2Click();
  void Edit3Click();
  void StadiumFiller1Click();
  void About1Click();

  /// Runs a whole-savegame utility under TUtilsForm: sets its title, puts the
  /// gauge at 0, shows and paints the window, runs, and hides the window.
  /// When the run fails, the exception goes on and the window stays up.
  void runUtility(const QString& title, const std::function<void(fb::Progress&)>& run);

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void createMenu();
  void createContents();
  /// True when a savegame is open; otherwise shows "There is no savegame opened".
  bool savegameGuard();
  /// The guard, and: the last open built all three name indexes.
  bool indexGuard();
};

/// The one instance, created at start-up.
extern TMainForm* MainForm;

/// "HOLLOW PINE's Fieldbook v0.91b".
extern const char* const applicationTitleText;
