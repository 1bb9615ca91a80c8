/*
 * Appends rows of its own behind the source model's rows in one folder. ShowFolder rebuilds the
 * list and announces the change to the views; the model overrides then test each index and answer
 * added rows from that list, leaving other rows to the identity proxy. An added row is located by
 * subtracting the source's current row count from its row number, so the list shifts along as the
 * source's listing grows. Added rows have no source index, which is why navigation and data must
 * catch them before the base class maps them.
 */
#include "widgets/non_utf8_files_model.h"

#include "picture/file_names.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QLocale>
#include <QRegularExpression>

#include <sys/stat.h>

namespace korvel::widgets {

namespace {
enum Column { kName, kSize, kType, kModified };

// Wildcards are converted to anchored expressions, so "*.bmp" takes "A.BMP" but not "a.bmp.txt".
// An empty pattern list matches nothing.
bool MatchesAny(const QString& name, const QStringList& patterns) {
  for (const QString& pattern : patterns)
    if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                           QRegularExpression::CaseInsensitiveOption)
            .match(name)
            .hasMatch())
      return true;
  return false;
}
}  // namespace

QFileSystemModel* NonUtf8FilesModel::FileSystem() const { return qobject_cast<QFileSystemModel*>(sourceModel()); }

// Added rows carry this model's own address as their internal pointer, which no source index
// can carry.
bool NonUtf8FilesModel::IsAdded(const QModelIndex& index) const {
  // The mark is the address of the vector object, not of its elements, so it stays the same when
  // ShowFolder replaces the contents.
  return index.isValid() && index.model() == this && index.internalPointer() == &added_;
}

bool NonUtf8FilesModel::IsFolderShown(const QModelIndex& proxyParent) const {
  // Without the validity test, an unset folder_ would equal the invalid source index that the root
  // maps to, and the added rows would count as the root's.
  return folder_.isValid() && !IsAdded(proxyParent) && mapToSource(proxyParent) == folder_;
}

int NonUtf8FilesModel::SourceRows() const { return sourceModel() ? sourceModel()->rowCount(folder_) : 0; }

const NonUtf8FilesModel::AddedFile* NonUtf8FilesModel::AddedAt(const QModelIndex& index) const {
  if (!IsAdded(index)) return nullptr;
  // With 5 source rows, row 7 is entry 2. An index kept from a longer list can fall outside the
  // range and yields null.
  const int at = index.row() - SourceRows();
  return at >= 0 && at < added_.size() ? &added_[at] : nullptr;
}

void NonUtf8FilesModel::ShowFolder(const QString& folder, const QStringList& patterns) {
  QFileSystemModel* files = FileSystem();
  if (!files) return;
  // The old rows must go while folder_ still names their parent, since both the parent index and
  // the first row number are derived from it.
  if (!added_.isEmpty()) {
    if (folder_.isValid()) {
      const int first = SourceRows();
      beginRemoveRows(mapFromSource(folder_), first, first + int(added_.size()) - 1);
      added_.clear();
      endRemoveRows();
    } else {
      // The folder has left the source model, so there is no parent to announce a removal under.
      added_.clear();
    }
  }
  folder_ = files->index(folder);
  if (!folder_.isValid()) return;

  QVector<AddedFile> found;
  for (const QString& name : picture::NonUtf8FileNamesIn(folder)) {
    AddedFile file{QDir(folder).filePath(name), picture::ReadableFileName(name), 0, {}};
    // Matched by the name shown: the escapes are not text a regular expression takes.
    if (!MatchesAny(file.shownName, patterns)) continue;
    struct stat status {};
    // A file that cannot be examined is still listed, with size 0 and no valid date.
    if (::stat(picture::EncodeFileName(file.path).constData(), &status) == 0) {
      file.size = status.st_size;
      file.modified = QDateTime::fromSecsSinceEpoch(status.st_mtime);
    }
    found.append(file);
  }
  if (found.isEmpty()) return;
  const int first = SourceRows();
  // The last row is inclusive: 2 files after 5 source rows are announced as 5 to 6. The list is
  // assigned only between the begin and end calls because rowCount changes with it.
  beginInsertRows(mapFromSource(folder_), first, first + int(found.size()) - 1);
  added_ = found;
  endInsertRows();
}

QString NonUtf8FilesModel::AddedFilePath(const QModelIndex& index) const {
  const AddedFile* file = AddedAt(index);
  return file ? file->path : QString();
}

QString NonUtf8FilesModel::AddedFilePathNamed(const QString& shownName) const {
  // If several files are shown under the same name, the first one listed wins.
  for (const AddedFile& file : added_)
    if (file.shownName == shownName) return file.path;
  return {};
}

QModelIndexList NonUtf8FilesModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                         Qt::MatchFlags flags) const {
  return QAbstractItemModel::match(start, role, value, hits, flags);
}

QModelIndex NonUtf8FilesModel::index(int row, int column, const QModelIndex& parent) const {
  if (IsFolderShown(parent)) {
    const int sourceRows = SourceRows();
    if (row >= sourceRows) {
      if (row >= sourceRows + added_.size() || column < 0 || column >= columnCount(parent)) return {};
      // The pointer serves only as a mark for IsAdded and is never read through.
      return createIndex(row, column, const_cast<QVector<AddedFile>*>(&added_));
    }
  }
  return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex NonUtf8FilesModel::parent(const QModelIndex& child) const {
  if (IsAdded(child)) return mapFromSource(folder_);
  return QIdentityProxyModel::parent(child);
}

QModelIndex NonUtf8FilesModel::sibling(int row, int column, const QModelIndex& index) const {
  // Covers steps from an added row and steps from a source row into the added ones; the base would
  // look for either in the source.
  if (IsAdded(index) || (IsFolderShown(parent(index)) && row >= SourceRows()))
    return this->index(row, column, parent(index));
  return QIdentityProxyModel::sibling(row, column, index);
}

int NonUtf8FilesModel::rowCount(const QModelIndex& parent) const {
  if (IsAdded(parent)) return 0;
  return QIdentityProxyModel::rowCount(parent) + (IsFolderShown(parent) ? int(added_.size()) : 0);
}

bool NonUtf8FilesModel::hasChildren(const QModelIndex& parent) const {
  if (IsAdded(parent)) return false;
  // A folder holding nothing but added files must still report children.
  return QIdentityProxyModel::hasChildren(parent) || (IsFolderShown(parent) && !added_.isEmpty());
}

QModelIndex NonUtf8FilesModel::mapToSource(const QModelIndex& proxyIndex) const {
  // The base would build a source index around the internal pointer, which here is no node of the
  // source model.
  if (IsAdded(proxyIndex)) return {};
  return QIdentityProxyModel::mapToSource(proxyIndex);
}

QVariant NonUtf8FilesModel::data(const QModelIndex& index, int role) const {
  if (!IsAdded(index)) return QIdentityProxyModel::data(index, role);
  const AddedFile* file = AddedAt(index);
  if (!file) return {};
  switch (role) {
    case QFileSystemModel::FilePathRole: return file->path;
    case QFileSystemModel::FileNameRole: return file->shownName;
    case Qt::DecorationRole:
      if (index.column() != kName) return {};
      return FileSystem() && FileSystem()->iconProvider()
                 ? FileSystem()->iconProvider()->icon(QAbstractFileIconProvider::File)
                 : QVariant();
    case Qt::TextAlignmentRole:
      return index.column() == kSize ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::DisplayRole:
    case Qt::EditRole:
      switch (index.column()) {
        case kName: return file->shownName;
        case kSize: return QLocale().formattedDataSize(file->size);
        case kType:
          return FileSystem() && FileSystem()->iconProvider()
                     ? FileSystem()->iconProvider()->type(QFileInfo(file->shownName))
                     : QVariant();
        case kModified: return QLocale().toString(file->modified, QLocale::ShortFormat);
      }
      return {};
    default: return {};
  }
}

Qt::ItemFlags NonUtf8FilesModel::flags(const QModelIndex& index) const {
  // Leaving out the editable flag keeps views from offering to rename an added row.
  if (IsAdded(index)) return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  return QIdentityProxyModel::flags(index);
}

}  // namespace korvel::widgets
