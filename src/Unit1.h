#pragma once
// TForm1: the main window. A thin shell: each handler reads its event, asks a rule in
// rules/ and applies the answer to the widgets.
#include "picture/picture.h"
#include "rules/keys.h"
#include "rules/pen.h"
#include <QList>
#include <QWidget>
#include <QString>
#include <memory>

class QFrame;
class QMenu;
class QAction;
class QTimer;
class QFileDialog;

namespace korvel::vcl {
class TShape;
class TImage;
}  // namespace korvel::vcl

class TForm1;

// Module state of the main window's unit. Zero, false or empty until the window exists.
extern TForm1* Form1;
extern float AspectRatio;
extern bool FitToScreenActive;
extern QString CurrentPicturePath;
extern korvel::rules::PenState PenState;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Controls, by the names the handlers use.
  QFrame* Panel1 = nullptr;
  korvel::vcl::TImage* Image1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction *N1 = nullptr, *N2 = nullptr, *N3 = nullptr, *N4 = nullptr, *N5 = nullptr,
          *N6 = nullptr, *N7 = nullptr, *N8 = nullptr;
  QList<korvel::vcl::TShape*> Shapes;  // Shape1..Shape51 at 0..50
  QTimer* Timer1 = nullptr;

  // Slot n (1..50) of the shape pool; position 51 is empty.
  korvel::vcl::TShape* ShapeAt(int position) const;
  int ShapeListCount() const { return int(ShapeList.size()); }

  // Event handlers.
  void FormCreate();
  void FormShow();
  void FormResize();
  void FormDestroy();
  void FormKeyDown(int key, korvel::rules::KeyModifiers shift);
  void N1Click();
  void N2Click();
  void N3Click();
  void N4Click();
  void N5Click();
  void N7Click();
  void Timer1Timer();
  void ApplicationEvents1Deactivate();
  void Panel1MouseDown(int x, int y);
  void Panel1MouseMove(int x, int y);
  void Image1MouseDown(int x, int y);
  void Image1MouseMove(int x, int y);
  void Image1MouseUp();
  // The family Shape1MouseDown..Shape51MouseDown / ...MouseMove, parametrised by the shape number.
  void ShapeMouseDown(int shapeNumber, int x, int y);
  void ShapeMouseMove(int shapeNumber, int x, int y);

  // Private operations, public so the widget tests can drive them.
  void FitToScreen();
  void SystemCommand(unsigned command);  // WM_SYSCOMMAND handling before the default
  void ClearAnnotations();
  void ApplyPenToCurrentShape();
  void BeginShape(int x, int y, int left, int top);
  void DragShape(int x, int y, int left, int top);
  void AdoptPictureGeometry();
  void StepPicture(int direction);
  // Loads a file into Image1, throwing korvel::picture::PictureError; Image1 keeps its picture on failure.
  void LoadPicture(const QString& fileName);

  // Client size helpers (the client area is Panel1).
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientWidth(int width);
  void SetClientHeight(int height);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void BuildControls();
  void BuildMenu();

  QList<korvel::vcl::TShape*> ShapeList;
  bool shown_ = false;
  bool wasMaximized_ = false;
  QFileDialog* OpenPictureDialog1 = nullptr;
};
