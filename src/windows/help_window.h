#pragma once
// TForm2: the help window, three tabbed pages of fixed text over a background picture.
// Created once, hidden between showings; the page last chosen stays chosen.
#include <QDialog>
#include <QSize>
#include <memory>

class QFrame;
class QLabel;
class QTabWidget;

namespace korvel::picture {
class Picture;
}  // namespace korvel::picture
namespace korvel::widgets {
class TImage;
}  // namespace korvel::widgets

class TForm2 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);

  // Controls, by the names of the design.
  QFrame* Panel1 = nullptr;            // the raised frame around the pages
  QTabWidget* PageControl1 = nullptr;  // the three pages and their tabs
  // The pages in tab order; the texts are in help_pages.h.
  QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr;
  // The pages' background pictures: Image2 on TabSheet1, Image3 on TabSheet2, Image1 on TabSheet3.
  korvel::widgets::TImage *Image1 = nullptr, *Image2 = nullptr, *Image3 = nullptr;

  // Places the window's frame once: centred horizontally, 50 pixels above the vertical centre.
  void FormCreate();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* BuildPage(int index, korvel::widgets::TImage*& image,
                     const std::shared_ptr<const korvel::picture::Picture>& background);
};
