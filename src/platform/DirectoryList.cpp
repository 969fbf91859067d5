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

QString normalised(const QString& path) {
  return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}
}  // namespace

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
  if (!info.isDir() || !info.isReadable() || !QDir(path).isReadable()) return false;
  const QString target = normalised(path);
  const bool changed = target != directory_;
  directory_ = target;
  refill();
  if (changed) emit directoryChanged(directory_);
  return true;
}

void DirectoryList::refill() {
  clear();
  const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

  // The path from the root down to the current directory.
  QStringList chain;
  for (QDir dir(QDir::fromNativeSeparators(directory_));; ) {
    chain.prepend(dir.absolutePath());
    if (dir.isRoot() || !dir.cdUp()) break;
  }
  int depth = 0;
  for (const QString& step : chain) {
    const QDir dir(step);
    const QString name = dir.isRoot() ? QDir::toNativeSeparators(step) : dir.dirName();
    auto* item = new QListWidgetItem(openIcon, QString(depth * indentBlanks, u' ') + name, this);
    item->setData(pathRole, step);
    ++depth;
  }
  setCurrentRow(count() - 1);

  // The subdirectories of the current one, hidden ones too: the game often
  // lives under ~/.wine or ~/.dosbox.
  const QFileInfoList subdirectories = QDir(directory_).entryInfoList(
      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& sub : subdirectories) {
    auto* item = new QListWidgetItem(closedIcon, QString(depth * indentBlanks, u' ') + sub.fileName(), this);
    item->setData(pathRole, sub.absoluteFilePath());
  }
}

void DirectoryList::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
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
  const int start = std::max(0, currentRow()) + (typed_.size() == 1 ? 1 : 0);
  for (int i = 0; i < count(); ++i) {
    QListWidgetItem* candidate = item((start + i) % count());
    if (candidate->text().trimmed().startsWith(typed_, Qt::CaseInsensitive)) {
      setCurrentItem(candidate);
      scrollToItem(candidate);
      return;
    }
  }
}

void DirectoryList::open(QListWidgetItem* item) {
  if (item) setDirectory(item->data(pathRole).toString());
}

// ---------------------------------------------------------------------------
// DriveList

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  const QStyle* style = QApplication::style();
  for (const QFileInfo& drive : QDir::drives()) {
    addItem(style->standardIcon(QStyle::SP_DriveHDIcon), QDir::toNativeSeparators(drive.absolutePath()),
            drive.absolutePath());
  }
  connect(this, &QComboBox::activated, this, [this](int row) {
    if (list_) list_->setDirectory(itemData(row).toString());
  });
}

void DriveList::setDirectoryList(DirectoryList* list) {
  if (list_) disconnect(list_, nullptr, this, nullptr);
  list_ = list;
  if (!list_) return;
  connect(list_, &DirectoryList::directoryChanged, this, &DriveList::showDriveOf);
  showDriveOf(list_->directory());
}

QString DriveList::drive() const { return currentData().toString(); }

void DriveList::showDriveOf(const QString& directory) {
  QDir dir(QDir::fromNativeSeparators(directory));
  while (!dir.isRoot() && dir.cdUp()) {
  }
  const int row = findData(dir.absolutePath());
  if (row >= 0) setCurrentIndex(row);
}

}  // namespace fb::platform
