#pragma once
// TOpenPictureDialog: a file open dialog with a preview pane of the selected picture.
#include <QFileDialog>

class QLabel;
class QLineEdit;

namespace korvel::widgets {

class NonUtf8FilesModel;

class TOpenPictureDialog : public QFileDialog {
  Q_OBJECT
 public:
  explicit TOpenPictureDialog(QWidget* parent = nullptr);

  // The full path chosen; empty when nothing is selected.
  QString FileName() const;

 public slots:
  void accept() override;
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowPreview(const QString& path);
  void PreviewTypedName();
  QString TypedExistingFile() const;
  void ApplyFilterPatterns(const QString& filterEntry);
  void ListNonUtf8Files();
  void WatchFileViews();
  QLineEdit* NameEdit() const;

  QLabel* preview_ = nullptr;
  NonUtf8FilesModel* nonUtf8Files_ = nullptr;
  QString typedFile_;  // the existing file typed when the dialog was last accepted
};

}  // namespace korvel::widgets
