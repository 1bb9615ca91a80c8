#pragma once
// TOpenPictureDialog: a file open dialog with a preview pane of the selected picture.
#include <QFileDialog>
#include <QFutureWatcher>
#include <QImage>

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
  void LayOutForReading();
  void ShowPreview(const QString& path);
  void StartPreview();
  void AdoptPreview();
  void PreviewTypedName();
  QString TypedExistingFile() const;
  void ApplyFilterPatterns(const QString& filterEntry);
  void ListNonUtf8Files();
  void WatchFileViews();
  QLineEdit* NameEdit() const;

  QLabel* preview_ = nullptr;
  QFutureWatcher<QImage> previewWatcher_;
  QString wantedPreview_;   // the file whose preview the pane should show
  QString runningPreview_;  // the file the worker is making a preview of
  NonUtf8FilesModel* nonUtf8Files_ = nullptr;
  QString typedFile_;  // the existing file typed when the dialog was last accepted
};

}  // namespace korvel::widgets
