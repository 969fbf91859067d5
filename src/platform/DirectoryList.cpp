/*
 * Lists a directory's ancestors and subdirectories and keeps a drive box in step with them.
 * pathSteps splits a path into its root and folders; the list shows these as indented rows and the
 * drive box takes the first as its root. Moves made through either control go through
 * setDirectory, which checks the target, refills the rows and then emits directoryChanged, and the
 * drive box follows that signal. Each row carries its full path as item data, so the indented text
 * is never parsed back into a path.
 */
#include "platform/DirectoryList.h"

#include <QDateTime>

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>

namespace fb::platform {

namespace {
constexpr int pathRole = Qt::UserRole;
constexpr int indentBlanks = 2;

// Gives one spelling per absolute path, so that setDirectory can tell by comparing strings whether
// the directory changed.
QString normalised(const QString& path) {
  return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

PathSyntax nativeSyntax() { return QDir::separator() == u'\\' ? PathSyntax::Windows : PathSyntax::Posix; }
}  // namespace

// On Windows "C:\Games\Saves" gives the names "C:\", "Games" and "Saves" with the paths "C:/",
// "C:/Games" and "C:/Games/Saves".
std::vector<PathStep> pathSteps(const QString& directory, PathSyntax syntax) {
  const bool windows = syntax == PathSyntax::Windows;
  const QString path = windows ? QString(directory).replace(u'\\', u'/') : directory;
  // The root: "//server/share", "C:/", "/" or (for a relative path) none.
  qsizetype rootLength = 0;
  if (windows && path.startsWith(u"//")) {
    // In "//server/share/a" the server ends at 8 and the share at 14, so the root is the first 14
    // characters. Without a further slash the whole path is the root.
    const qsizetype serverEnd = path.indexOf(u'/', 2);
    const qsizetype shareEnd = serverEnd < 0 ? -1 : path.indexOf(u'/', serverEnd + 1);
    rootLength = shareEnd < 0 ? path.size() : shareEnd;
  } else if (windows && path.size() >= 2 && path[1] == u':' && path[0].isLetter()) {
    rootLength = path.size() > 2 && path[2] == u'/' ? 3 : 2;
  } else if (path.startsWith(u'/')) {
    rootLength = 1;
  }
  std::vector<PathStep> steps;
  QString step = path.left(rootLength);
  // A bare "C:" means the current directory on that drive, so the slash is added to make it the
  // root.
  if (step.size() == 2 && step[1] == u':') step += u'/';
  if (!step.isEmpty()) steps.push_back({windows ? QString(step).replace(u'/', u'\\') : step, step});
  for (const QString& name : path.mid(rootLength).split(u'/', Qt::SkipEmptyParts)) {
    // "C:/" and "/" already end in a slash, but a share root and every folder step need one before
    // the next name.
    if (!step.isEmpty() && !step.endsWith(u'/')) step += u'/';
    step += name;
    steps.push_back({name, step});
  }
  return steps;
}

// ---------------------------------------------------------------------------
// DirectoryList

DirectoryList::DirectoryList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  connect(this, &QListWidget::itemActivated, this, &DirectoryList::open);
  setDirectory(QDir::currentPath());
}

bool DirectoryList::setDirectory(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  // All checks come before the first change, so a failed call leaves the rows and directory_ as
  // they were.
  if (!info.isDir() || !info.isReadable() || !QDir(path).isReadable()) return false;
  const QString target = normalised(path);
  const bool changed = target != directory_;
  directory_ = target;
  // Refills even when the directory is the same, so opening the current entry reads the disk
  // again; the signal is sent for a real change alone. It comes last, so receivers see the new
  // rows.
  refill();
  if (changed) emit directoryChanged(directory_);
  return true;
}

void DirectoryList::refill() {
  clear();
  const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

  // The path from the root down to the current directory.
  int depth = 0;
  for (const PathStep& step : pathSteps(directory_, nativeSyntax())) {
    auto* item = new QListWidgetItem(openIcon, QString(depth * indentBlanks, u' ') + step.name, this);
    item->setData(pathRole, step.path);
    ++depth;
  }
  // At this point the last row is the current directory itself; the subdirectories are added below
  // it afterwards.
  setCurrentRow(count() - 1);

  // The subdirectories of the current one, hidden ones too: the game often
  // lives under ~/.wine or ~/.dosbox.
  const QFileInfoList subdirectories =
      QDir(directory_).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  // depth no longer grows here, so all subdirectories share one indent, a level below the current
  // directory.
  for (const QFileInfo& sub : subdirectories) {
    auto* item = new QListWidgetItem(closedIcon, QString(depth * indentBlanks, u' ') + sub.fileName(), this);
    item->setData(pathRole, sub.absoluteFilePath());
  }
}

void DirectoryList::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
    // Opening refills the list and deletes the current item, so nothing after this may use it.
    open(currentItem());
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void DirectoryList::keyboardSearch(const QString& search) {
  if (search.isEmpty()) return;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  const bool goesOn = lastTypedMs_ >= 0 && now - lastTypedMs_ < QApplication::keyboardInputInterval();
  lastTypedMs_ = now;
  // A letter typed again on its own steps to the next name with it.
  typed_ = goesOn && typed_ != search ? typed_ + search : search;
  // A single letter starts at the row after the current one, so repeating it moves on. Longer
  // input starts at the current row, which may still match: after "s" found "saves", "sa" stays
  // there.
  const int start = std::max(0, currentRow()) + (typed_.size() == 1 ? 1 : 0);
  for (int i = 0; i < count(); ++i) {
    // Wraps past the end to the first row. An empty list never enters the loop, so there is no
    // division by zero.
    QListWidgetItem* candidate = item((start + i) % count());
    if (candidate->text().trimmed().startsWith(typed_, Qt::CaseInsensitive)) {
      setCurrentItem(candidate);
      scrollToItem(candidate);
      return;
    }
  }
}

void DirectoryList::open(QListWidgetItem* item) {
  // The path is copied out as a string before setDirectory clears the list and deletes this item.
  if (item) setDirectory(item->data(pathRole).toString());
}

// ---------------------------------------------------------------------------
// DriveList

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  const QStyle* style = QApplication::style();
  for (const QFileInfo& drive : QDir::drives()) {
    const QString root = QDir::toNativeSeparators(drive.absolutePath());
    addItem(style->standardIcon(QStyle::SP_DriveHDIcon), root, root);
  }
  // activated is sent for a user's choice and not for setCurrentIndex, so showDriveOf can change
  // the row without sending the list back to the root.
  connect(this, &QComboBox::activated, this, [this](int row) {
    if (list_) list_->setDirectory(itemData(row).toString());
  });
}

void DriveList::setDirectoryList(DirectoryList* list) {
  // Without this a list bound earlier would go on changing the drive shown. Passing null just
  // unbinds.
  if (list_) disconnect(list_, nullptr, this, nullptr);
  list_ = list;
  if (!list_) return;
  connect(list_, &DirectoryList::directoryChanged, this, &DriveList::showDriveOf);
  // The list set its directory before this connection existed, so the first drive is shown by
  // hand.
  showDriveOf(list_->directory());
}

QString DriveList::drive() const { return currentData().toString(); }

void DriveList::showDriveOf(const QString& directory) {
  const std::vector<PathStep> steps = pathSteps(directory, nativeSyntax());
  // A relative or empty path may have no steps, and front() needs at least one.
  if (steps.empty()) return;
  const QString& root = steps.front().name;
  int row = findData(root);
  // A network share is no drive of the system's, but it is where the list is.
  if (row < 0) {
    // The added share stays in the box, so findData finds it next time and no second entry
    // appears.
    addItem(QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon), root, root);
    row = count() - 1;
  }
  setCurrentIndex(row);
}

}  // namespace fb::platform
