// Program entry: the main window first, then the help and pen settings windows, then the loop.
#include "Unit1.h"
#include "help.h"
#include "setup1.h"
#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  Form1 = new TForm1;
  Form2 = new TForm2(Form1);
  Form3 = new TForm3(Form1);
  Form1->show();
  const int result = app.exec();
  delete Form1;
  return result;
}
