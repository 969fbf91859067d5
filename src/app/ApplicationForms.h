#pragma once
// The start-up steps: all windows are created once, hidden, in a fixed
// order, and live until destroyForms() at exit.

#include <QWidget>

#include <vector>

/// Creates the eleven windows, hidden, in this order: TMainForm, TSetupForm,
/// TMeditForm, TOpenForm, TAboutForm, TGaugeForm, TPSwapForm, TTeamEditForm,
/// TplayerEditForm, TUtilsForm, TPaddForm, and after them the History window
/// THistoryForm. Each gets its name without the T as objectName
/// ("SetupForm"); applicationForms() lists them in that order.
void createForms();
/// Destroys them, the last created first.
void destroyForms();
const std::vector<QWidget*>& applicationForms();
