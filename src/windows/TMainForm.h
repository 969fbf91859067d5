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
  // Controls, named as their objectName.
  QMenuBar* MainMenu1 = nullptr;
  QMenu* File1 = nullptr;
  QAction* Open1 = nullptr;
  QAction* Close1 = nullptr;
  QAction* Properties1 = nullptr;
  QAction* Exit1 = nullptr;
  QAction* History1 = nullptr;
  QMenu* Players1 = nullptr;
  QAction* Edit1 = nullptr;
  QAction* Add1 = nullptr;
  QAction* Swap1 = nullptr;
  QAction* Fixcapsbug1 = nullptr;
  QMenu* Managers1 = nullptr;
  QAction* edit2 = nullptr;
  QMenu* Teams1 = nullptr;
  QAction* Edit3 = nullptr;
  QMenu* Fun1 = nullptr;
  QAction* StadiumFiller1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* Contents1 = nullptr;
  QAction* About1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;

  void createMenu();
  void createContents();
  /// True when a savegame is open; otherwise shows "There is no savegame opened".
  bool savegameGuard();
  /// The guard, and: the last open built all three name indexes.
  bool indexGuard();
};

/// The one instance, created at start-up.
extern TMainForm* MainForm;

/// "HOLLOW PINE's Fieldbook v0.91b", with the program's version (FIELDBOOK_VERSION).
extern const char* const applicationTitleText;
