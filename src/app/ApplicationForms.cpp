/*
 * Builds the program's windows at start-up and tears them down at exit. One list holds each window
 * in creation order; it owns them, while the global form pointers only give typed access to the
 * same objects.
 */
#include "app/ApplicationForms.h"

#include "windows/TAboutForm.h"
#include "windows/TGaugeForm.h"
#include "windows/THistoryForm.h"
#include "windows/TMainForm.h"
#include "windows/TMeditForm.h"
#include "windows/TOpenForm.h"
#include "windows/TPSwapForm.h"
#include "windows/TPaddForm.h"
#include "windows/TSetupForm.h"
#include "windows/TTeamEditForm.h"
#include "windows/TUtilsForm.h"
#include "windows/TplayerEditForm.h"

namespace {
std::vector<QWidget*> forms;
}  // namespace

void createForms() {
  // Returns the form with its own type, so the list can hold plain QWidget pointers while each
  // global is assigned without a cast.
  const auto add = [](auto* form, const char* name) {
    form->setObjectName(QString::fromLatin1(name));
    forms.push_back(form);
    return form;
  };
  MainForm = add(new TMainForm, "MainForm");
  // The other windows belong to the main window: they stay in front of it and
  // have no task-bar entry of their own.
  QWidget* owner = MainForm;
  SetupForm = add(new TSetupForm(owner), "SetupForm");
  MeditForm = add(new TMeditForm(owner), "MeditForm");
  OpenForm = add(new TOpenForm(owner), "OpenForm");
  AboutForm = add(new TAboutForm(owner), "AboutForm");
  GaugeForm = add(new TGaugeForm(owner), "GaugeForm");
  PSwapForm = add(new TPSwapForm(owner), "PSwapForm");
  TeamEditForm = add(new TTeamEditForm(owner), "TeamEditForm");
  playerEditForm = add(new TplayerEditForm(owner), "playerEditForm");
  UtilsForm = add(new TUtilsForm(owner), "UtilsForm");
  PaddForm = add(new TPaddForm(owner), "PaddForm");
  HistoryForm = add(new THistoryForm(owner), "HistoryForm");
}

void destroyForms() {
  // Last created goes first: a Qt parent deletes its children, so deleting MainForm earlier would
  // leave dangling pointers to its owned windows in the list.
  while (!forms.empty()) {
    delete forms.back();
    forms.pop_back();
  }
  // Cleared only after the loop, so a form's destructor must not reach through these to a window
  // created later, which is already gone.
  MainForm = nullptr;
  SetupForm = nullptr;
  MeditForm = nullptr;
  OpenForm = nullptr;
  AboutForm = nullptr;
  GaugeForm = nullptr;
  PSwapForm = nullptr;
  TeamEditForm = nullptr;
  playerEditForm = nullptr;
  UtilsForm = nullptr;
  PaddForm = nullptr;
  HistoryForm = nullptr;
}

const std::vector<QWidget*>& applicationForms() { return forms; }
