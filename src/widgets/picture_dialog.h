#pragma once
// TOpenPictureDialog: a file open dialog with a preview pane of the selected picture.
#include <QFileDialog>

class QLabel;

namespace korvel::widgets {

class TOpenPictureDialog : public QFileDialog {
  Q_OBJECT
 public:
  explicit TOpenPictureDialog(QWidget* parent = nullptr);

  // The full path chosen; empty when nothing is selected.
  QString FileName() const;

 public slots:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowPreview(const QString& path);
  void PreviewTypedName();
  QString TypedExistingFile() const;
  void ApplyFilterPatterns(const QString& filterEntry);

  QLabel* preview_ = nullptr;
  QString typedFile_;  // the existing file typed when the dialog was last accepted
};

}  // namespace korvel::widgets
