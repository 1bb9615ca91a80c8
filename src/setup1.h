#pragma once
// TForm3: the pen settings window.
#include <QDialog>
#include <cstdint>

class TForm3 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);
};

extern TForm3* Form3;
extern std::int32_t PenOffRequested;
