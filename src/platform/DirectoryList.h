#pragma once
/// @file
/// DirectoryList (the path down to the current directory, then its
/// subdirectories; double-click or Enter opens one) and DriveList (the
/// system's drives or roots), bound together. Both read the file system
/// synchronously, so a test sees the result at once.

#include <QComboBox>
#include <QListWidget>

#include <vector>

namespace fb::platform {

/// How paths are written: Windows has drive letters, UNC shares and both
/// separators; on POSIX "/" alone separates (a backslash is part of a name).
enum class PathSyntax { Posix, Windows };

/// One entry of the path down to a directory.
struct PathStep {
  QString name;  ///< as listed: a root in its native form ("/", "C:\", "\\server\share"), else the folder's name
  QString path;  ///< the step's absolute path, with "/" separators
};

/// The steps from the root down to the absolute, clean @p directory, the root
/// first. A UNC share's root is its server and share together: neither alone
/// is a folder one can list.
std::vector<PathStep> pathSteps(const QString& directory, PathSyntax syntax);

class DirectoryList : public QListWidget {
  Q_OBJECT
public:
  explicit DirectoryList(QWidget* parent = nullptr);

  /// The current directory, absolute, without a trailing separator except
  /// for a root ("/", "C:\"), in native form.
  QString directory() const { return directory_; }
  /// Moves to @p path. Returns false, changing nothing, when it is not a
  /// readable directory.
  bool setDirectory(const QString& path);

signals:
  void directoryChanged(const QString& directory);

protected:
  /// Enter opens the current entry and goes no further (it does not press
  /// the dialog's default button).
  void keyPressEvent(QKeyEvent* event) override;

public:
  /// Typed letters go to the next entry whose name starts with them (the
  /// indent in front of a name is not part of it), as in a file dialog.
  void keyboardSearch(const QString& search) override;

private:
  void refill();
  void open(QListWidgetItem* item);

  QString directory_;
  QString typed_;            ///< the letters typed in a row
  qint64 lastTypedMs_ = -1;  ///< when the last of them came
};

class DriveList : public QComboBox {
  Q_OBJECT
public:
  explicit DriveList(QWidget* parent = nullptr);

  /// Binds @p list: choosing a drive moves the list to its root, and the
  /// drive shown follows the list's directory.
  void setDirectoryList(DirectoryList* list);
  /// The root of the chosen drive, in native form ("/", "C:\").
  QString drive() const;

private:
  void showDriveOf(const QString& directory);

  DirectoryList* list_ = nullptr;
};

}  // namespace fb::platform
