#pragma once
// NonUtf8FilesModel: Qt's folder listings leave out every file whose name is not UTF-8 (a GBK
// "课件01.bmp" from an old USB stick), so the picture dialog would never show it. This proxy
// over the dialog's file system model adds those files of the folder shown as rows of its own,
// after Qt's, named as a person reads them; the dialog opens them by their own bytes.
#include <QDateTime>
#include <QIdentityProxyModel>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QVector>

class QFileSystemModel;

namespace korvel::widgets {

class NonUtf8FilesModel : public QIdentityProxyModel {
  Q_OBJECT
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  // Shows the folder's files with names that are not UTF-8 and match one of the patterns
  // ("*.bmp"); the source must be a QFileSystemModel.
  void ShowFolder(const QString& folder, const QStringList& patterns);

  // The path of an added row, escaped as picture::DecodeFileName does; empty for Qt's rows.
  QString AddedFilePath(const QModelIndex& index) const;
  // The path of the added file shown under this name; empty when there is none.
  QString AddedFilePathNamed(const QString& shownName) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The views' search by typed letters looks through the added rows too (the identity proxy's
  // own asks the source model, which has not got them).
  QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                        Qt::MatchFlags flags) const override;

 private:
  struct AddedFile {
    QString path;
    QString shownName;
    qint64 size = 0;
    QDateTime modified;
  };

  QFileSystemModel* FileSystem() const;
  bool IsAdded(const QModelIndex& index) const;
  bool IsFolderShown(const QModelIndex& proxyParent) const;
  int SourceRows() const;
  const AddedFile* AddedAt(const QModelIndex& index) const;

  QPersistentModelIndex folder_;  // the source index of the folder shown
  QVector<AddedFile> added_;
};

}  // namespace korvel::widgets
