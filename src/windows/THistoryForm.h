#pragma once
// THistoryForm: "UBRA History", the open slot's history, newest first: each
// change with its time (UTC), what was done and what changed, and the
// snapshots where they stand. "Undo to here" walks the slot back to before the
// selected change, "Restore snapshot" puts a snapshot's files back; each asks
// first, and the name indexes are built again after it.

#include "platform/Form.h"
#include "savegame/HistoryLines.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <cstddef>
#include <vector>

class THistoryForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit THistoryForm(QWidget* parent = nullptr);

  void FormShow();
  void lbx_historyChange();
  void btn_undoClick();
  void btn_restoreClick();
  void btn_closeClick();

protected:
  void showEvent(QShowEvent* event) override;
  /// Enter presses the focused button, as Space does.
  void keyPressEvent(QKeyEvent* event) override;

private:
  // Controls, named as their objectName.
  QLabel* Label1 = nullptr;
  QTreeWidget* lbx_history = nullptr;
  QPushButton* btn_undo = nullptr;
  QPushButton* btn_restore = nullptr;
  QPushButton* btn_close = nullptr;

  /// Lists the slot's history anew, the newest line selected.
  void showHistory();
  /// After an undo or a restore: the list anew, and the name indexes built
  /// again from the files as they now are.
  void showChangedFiles();
  /// The selected line, or nullptr.
  const fb::HistoryLine* selectedLine() const;
  /// How many live changes "Undo to here" on the selected line walks back
  /// (it and every newer one); 0 when that line is no live change.
  std::size_t undoCount() const;

  std::vector<fb::HistoryLine> lines_;      ///< in the list's order
  std::vector<fb::HistoryEntry> undoable_;  ///< newest first
};

/// The one instance, created at start-up (see app/ApplicationForms.h).
extern THistoryForm* HistoryForm;
