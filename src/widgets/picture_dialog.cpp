#include "widgets/picture_dialog.h"

#include "picture/file_names.h"
#include "picture/load_picture.h"
#include "picture/picture_file.h"
#include "widgets/non_utf8_files_model.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPromise>
#include <QPushButton>
#include <QShowEvent>
#include <QThreadPool>
#include <QSettings>
#include <QTreeView>

#include <memory>

namespace korvel::widgets {

namespace {
constexpr int kPreviewSide = 180;
// Wide and tall enough that the file list's four columns, the folder box and the file-type
// box read whole beside the preview, and still within a 1024 x 768 screen with its frame.
constexpr QSize kDialogSize(920, 540);
constexpr int kScreenMargin = 40;
constexpr int kSidebarWidth = 130;

// The picture of a file scaled to fit the preview square with its proportions kept; null when
// the file is no picture we can show. Runs on a worker: a big photo or drawing takes a while.
QImage PreviewOf(const QString& path) {
  if (!korvel::picture::IsExistingFile(path)) return {};
  try {
    // A photo is decoded only as large as the pane shows it (an eighth of a big one).
    const auto picture = korvel::picture::LoadPictureFile(path, QSize(kPreviewSide, kPreviewSide));
    QSizeF size = picture->Size();
    if (size.isEmpty()) return {};
    size.scale(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio);
    QImage image(size.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    picture->Paint(painter, QRectF(image.rect()));
    return image;
  } catch (const korvel::picture::PictureError&) {
    return {};  // not a picture we can show: the pane stays empty
  }
}

// Qt's file dialog keeps its history, last folder and column layout in the user's Qt
// settings file, read when it is built and written when it is destroyed. The program keeps
// no settings, so that file is sent where it can be neither read nor created.
void KeepNoDialogSettings() {
  static const bool done = [] {
    const QString nowhere = QStringLiteral("/dev/null");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
    return true;
  }();
  Q_UNUSED(done);
}
}  // namespace

TOpenPictureDialog::TOpenPictureDialog(QWidget* parent) : QFileDialog((KeepNoDialogSettings(), parent)) {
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
  preview_->setAccessibleName(QStringLiteral("预览"));
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(preview_, 1, grid->columnCount(), 1, 1);
  connect(&previewWatcher_, &QFutureWatcher<QImage>::finished, this, &TOpenPictureDialog::AdoptPreview);
  nonUtf8Files_ = new NonUtf8FilesModel(this);
  setProxyModel(nonUtf8Files_);
  WatchFileViews();
  // However the folder was reached (a double click, a typed path, the folder box, the
  // history buttons, setDirectory), the file list's root changes.
  if (auto* model = findChild<QFileSystemModel*>())
    connect(model, &QFileSystemModel::rootPathChanged, this, [this] {
      ListNonUtf8Files();
      ShowPreview({});  // the picture of the folder left behind
    });
  connect(this, &QFileDialog::currentChanged, this, &TOpenPictureDialog::ShowPreview);
  if (auto* nameEdit = NameEdit()) {
    connect(nameEdit, &QLineEdit::textEdited, this, &TOpenPictureDialog::PreviewTypedName);
    // After Qt's own check of the typed text: a name of an existing file may always be opened.
    connect(nameEdit, &QLineEdit::textChanged, this, [this] {
      auto* box = findChild<QDialogButtonBox*>();
      if (QPushButton* open = box ? box->button(QDialogButtonBox::Open) : nullptr;
          open && !TypedExistingFile().isEmpty())
        open->setEnabled(true);
    });
  }
  connect(this, &QFileDialog::filterSelected, this, &TOpenPictureDialog::ApplyFilterPatterns);
  ApplyFilterPatterns(selectedNameFilter());
  LayOutForReading();
}

// Qt's dialog starts small: its size column reads "610...te", the folder and file-type
// boxes are cut. The columns take the width their contents need and the name the rest.
void TOpenPictureDialog::LayOutForReading() {
  if (auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
    types->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  if (auto* folders = findChild<QComboBox*>(QStringLiteral("lookInCombo"))) folders->setMinimumWidth(320);
  if (auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"))) splitter->setSizes({kSidebarWidth, 1});
  QSize size = kDialogSize;
  if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() - QSize(kScreenMargin, kScreenMargin));
  resize(size);
}

// Qt's dialog takes a filter's patterns as separated by blanks, so "All (*.jpg;*.bmp)" would
// match no file: after it has applied an entry, hand its file list the patterns one by one.
void TOpenPictureDialog::ApplyFilterPatterns(const QString& filterEntry) {
  if (auto* model = findChild<QFileSystemModel*>())
    model->setNameFilters(korvel::picture::DialogFilterPatterns(filterEntry));
  ListNonUtf8Files();
}

void TOpenPictureDialog::ListNonUtf8Files() {
  nonUtf8Files_->ShowFolder(directory().absolutePath(), korvel::picture::DialogFilterPatterns(selectedNameFilter()));
}

QLineEdit* TOpenPictureDialog::NameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

// A file Qt cannot list is chosen in the file views as any other: a click names it and
// shows its preview, a double click or Return opens it.
void TOpenPictureDialog::WatchFileViews() {
  const QList<QAbstractItemView*> views{findChild<QListView*>(QStringLiteral("listView")),
                                        findChild<QTreeView*>(QStringLiteral("treeView"))};
  for (QAbstractItemView* view : views) {
    if (!view || !view->selectionModel()) continue;
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
      const QString path = nonUtf8Files_->AddedFilePath(current);
      if (path.isEmpty()) return;
      if (QLineEdit* nameEdit = NameEdit()) nameEdit->setText(current.data(QFileSystemModel::FileNameRole).toString());
      ShowPreview(path);
    });
  }
}

// Qt enters a folder on a double click or Return in its file views, and would take a file
// it cannot list for the top of the file system: such a file is opened instead.
bool TOpenPictureDialog::eventFilter(QObject* watched, QEvent* event) {
  auto* view = qobject_cast<QAbstractItemView*>(watched);
  if (!view && watched->parent()) view = qobject_cast<QAbstractItemView*>(watched->parent());
  QModelIndex index;
  if (view && event->type() == QEvent::MouseButtonDblClick && watched == view->viewport()) {
    index = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
  } else if (view && event->type() == QEvent::KeyPress && watched == view) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) index = view->currentIndex();
  }
  if (!nonUtf8Files_->AddedFilePath(index).isEmpty()) {
    if (QLineEdit* nameEdit = NameEdit()) nameEdit->setText(index.data(QFileSystemModel::FileNameRole).toString());
    accept();
    return true;
  }
  // The list lost its current item when the folder's listing came in after a choice had been
  // made (the name field still holds it): Return opens the file the name field names.
  if (view && event->type() == QEvent::KeyPress && watched == view && !view->currentIndex().isValid()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !TypedExistingFile().isEmpty()) {
      accept();
      return true;
    }
  }
  return QFileDialog::eventFilter(watched, event);
}

// Every opening starts from the first entry of the file-type list, whatever was chosen
// the time before.
void TOpenPictureDialog::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) {
    typedFile_.clear();
    selectNameFilter(nameFilters().value(0));
  }
  QFileDialog::showEvent(event);
  ApplyFilterPatterns(selectedNameFilter());
}

// Return on a typed name leaves the completion list of the name field open, and an open
// popup keeps the keyboard: the viewer would ignore its keys until clicked. Popups open now
// are this dialog's; they close with it.
void TOpenPictureDialog::done(int result) {
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  QFileDialog::done(result);
}

// The typed text as the full path of an existing file, bare names taken in the folder shown;
// empty when it names none.
QString TOpenPictureDialog::TypedExistingFile() const {
  const QLineEdit* nameEdit = NameEdit();
  const QString text = nameEdit ? nameEdit->text() : QString();
  if (text.isEmpty()) return {};
  if (const QString path = nonUtf8Files_->AddedFilePathNamed(text); !path.isEmpty()) return path;
  const QString path = QDir::cleanPath(QDir::isAbsolutePath(text) ? text : directory().absoluteFilePath(text));
  if (QFileInfo(path).isFile()) return path;
  // A typed path to a file whose name is not UTF-8, in the name as the list shows it.
  const QFileInfo typed(path);
  return korvel::picture::NonUtf8FileShownAs(typed.path(), typed.fileName());
}

// A typed name that names an existing file shows its picture, as a click on it does.
void TOpenPictureDialog::PreviewTypedName() {
  const QString path = TypedExistingFile();
  if (!path.isEmpty()) ShowPreview(path);
}

// A typed existing file opens whatever the file list made of the text; anything else goes
// through Qt's own checks (a folder is entered, a missing name is returned as typed).
void TOpenPictureDialog::accept() {
  typedFile_ = TypedExistingFile();
  if (!typedFile_.isEmpty()) {
    QDialog::accept();
    return;
  }
  QFileDialog::accept();
}

QString TOpenPictureDialog::FileName() const {
  if (!typedFile_.isEmpty()) return typedFile_;
  const QStringList files = selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

// The preview is made on a worker, one at a time, so that the list and the name field answer
// while a big picture loads; the latest file chosen follows when the running one ends.
void TOpenPictureDialog::ShowPreview(const QString& path) {
  preview_->clear();
  wantedPreview_ = path;
  if (!previewWatcher_.isRunning()) StartPreview();
}

void TOpenPictureDialog::StartPreview() {
  runningPreview_ = wantedPreview_;
  if (runningPreview_.isEmpty()) return;
  auto promise = std::make_shared<QPromise<QImage>>();
  previewWatcher_.setFuture(promise->future());
  QThreadPool::globalInstance()->start([promise, path = runningPreview_] {
    promise->start();
    promise->addResult(PreviewOf(path));
    promise->finish();
  });
}

void TOpenPictureDialog::AdoptPreview() {
  const QFuture<QImage> future = previewWatcher_.future();
  if (runningPreview_ != wantedPreview_) {
    StartPreview();
    return;
  }
  if (future.resultCount() > 0 && !future.result().isNull()) preview_->setPixmap(QPixmap::fromImage(future.result()));
}

}  // namespace korvel::widgets
