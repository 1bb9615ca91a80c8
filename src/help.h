#pragma once
// TForm2: the help window, three tabbed pages of fixed text.
#include <QDialog>

class TForm2 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);
};

extern TForm2* Form2;
