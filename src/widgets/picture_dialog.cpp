#include "widgets/picture_dialog.h"

#include "picture/load_picture.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>

namespace korvel::widgets {

namespace {
constexpr int kPreviewSide = 180;

// A picture scaled to fit the preview square with its proportions kept.
QPixmap PreviewOf(const korvel::picture::Picture& picture) {
  QSizeF size = picture.size();
  if (size.isEmpty()) return {};
  size.scale(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio);
  QImage image(size.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  picture.paint(painter, QRectF(image.rect()));
  return QPixmap::fromImage(image);
}
}  // namespace

TOpenPictureDialog::TOpenPictureDialog(QWidget* parent) : QFileDialog(parent) {
  // Qt's own dialog, so that the preview pane can sit beside the file list.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
  setAcceptMode(QFileDialog::AcceptOpen);
  setNameFilters(korvel::picture::PictureDialogFilters());
  selectNameFilter(korvel::picture::PictureDialogFilters().value(0));

  preview_ = new QLabel(this);
  preview_->setObjectName("PreviewPane");
  preview_->setFixedSize(kPreviewSide + 8, kPreviewSide + 8);
  preview_->setAlignment(Qt::AlignCenter);
  preview_->setFrameShape(QFrame::StyledPanel);
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(preview_, 1, grid->columnCount(), 1, 1);
  connect(this, &QFileDialog::currentChanged, this, &TOpenPictureDialog::ShowPreview);
  connect(this, &QFileDialog::filterSelected, this, &TOpenPictureDialog::ApplyFilterPatterns);
  ApplyFilterPatterns(selectedNameFilter());
}

// Qt's dialog takes a filter's patterns as separated by blanks, so "All (*.jpg;*.bmp)" would
// match no file: after it has applied an entry, hand its file list the patterns one by one.
void TOpenPictureDialog::ApplyFilterPatterns(const QString& filterEntry) {
  if (auto* model = findChild<QFileSystemModel*>())
    model->setNameFilters(korvel::picture::DialogFilterPatterns(filterEntry));
}

void TOpenPictureDialog::showEvent(QShowEvent* event) {
  QFileDialog::showEvent(event);
  ApplyFilterPatterns(selectedNameFilter());
}

QString TOpenPictureDialog::FileName() const {
  const QStringList files = selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

void TOpenPictureDialog::ShowPreview(const QString& path) {
  preview_->clear();
  if (!QFileInfo(path).isFile()) return;
  try {
    const auto picture = korvel::picture::LoadPictureFile(path);
    preview_->setPixmap(PreviewOf(*picture));
  } catch (const std::exception&) {
    // Not a picture we can show: the pane stays empty.
  }
}

}  // namespace korvel::widgets
