#include "platform/modal_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace korvel::platform {

namespace {

class ModalDialogWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::WindowStateChange) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isModal() || !dialog->isMinimized()) return false;
    // After the window manager has finished minimising: un-minimising the dialog brings
    // back the main window with it, and the main window is asked too where it does not.
    QTimer::singleShot(0, dialog, [dialog = QPointer<QDialog>(dialog)] {
      if (!dialog || !dialog->isVisible()) return;
      if (QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
          owner && owner->isMinimized())
        owner->showNormal();
      dialog->showNormal();
      dialog->raise();
      dialog->activateWindow();
    });
    return false;
  }
};

}  // namespace

void KeepModalDialogsShown(QApplication& app) { app.installEventFilter(new ModalDialogWatch(&app)); }

}  // namespace korvel::platform
