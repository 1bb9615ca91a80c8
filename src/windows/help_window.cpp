#include "windows/help_window.h"

#include "windows/help_pages.h"
#include "picture/load_picture.h"
#include "platform/dialog_placement.h"
#include "platform/stand_in_font.h"
#include "widgets/image_control.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

// The background is compiled into a static library, where nothing else would pull it in.
static void InitialiseHelpResources() { Q_INIT_RESOURCE(help); }

namespace {

// The lines were laid out for a page of this width, whose background draws a thin frame
// 4 pixels wide along its edges; a line ends a few pixels short of that frame.
constexpr int kDesignedPageWidth = 513;
constexpr int kBackgroundFrameWidth = 4;
constexpr int kGapBeforeFrame = 4;
constexpr int kTextRightLimit = kDesignedPageWidth - kBackgroundFrameWidth - kGapBeforeFrame;
const QColor kTabCaptionColor(255, 0, 0);  // clRed
const QColor kTextColor(128, 0, 128);      // clPurple
const QSize kClientSize(529, 452);
const QSize kPageControlSize(521, 444);
constexpr int kPageControlInset = 2;
const char* const kBackgroundPicture = ":/help/background.jpg";

using korvel::platform::PixelFont;

// Tabs drawn as flat buttons in a row 26 pixels high, the chosen tab looking pressed.
constexpr const char* kFlatTabsStyle =
    "QTabBar::tab { background: transparent; border: 1px solid transparent;"
    " padding: 3px 4px; margin: 2px 2px 0 0; height: 16px; }"
    "QTabBar::tab:selected { background: palette(midlight); border: 1px solid palette(dark);"
    " border-right-color: palette(light); border-bottom-color: palette(light); }"
    "QTabBar::tab:hover:!selected { border: 1px solid palette(mid); }";
// The page control's frame: 4 pixels on the sides and below the 513 x 414 pages, which
// start right under the tab row.
constexpr const char* kPageFrameStyle = "QTabWidget::pane { border: none; padding: 0 4px 4px 4px; }";

// The stand-in font sets Latin letters wider than the design's font did, so a line full
// of them can run past the page; such a line is narrowed just enough to fit, rather
// than cut off.
void CondenseToFit(QLabel* label, int availableWidth) {
  const int naturalWidth = label->width();
  if (naturalWidth <= availableWidth) return;
  QFont font = label->font();
  for (int stretch = 100 * availableWidth / naturalWidth; stretch > 50; --stretch) {
    font.setStretch(stretch);
    label->setFont(font);
    label->adjustSize();
    if (label->width() <= availableWidth) return;
  }
}

}  // namespace

TForm2::TForm2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  InitialiseHelpResources();
  setWindowTitle(QStringLiteral("帮助"));
  setFont(PixelFont(11));
  setFixedSize(kClientSize);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setLineWidth(2);
  Panel1->setGeometry(QRect(QPoint(0, 0), kClientSize));

  PageControl1 = new QTabWidget(Panel1);
  PageControl1->setObjectName("PageControl1");
  const int inset = Panel1->frameWidth() + kPageControlInset;
  PageControl1->setGeometry(QRect(QPoint(inset, inset), kPageControlSize));
  PageControl1->setStyleSheet(QString::fromLatin1(kPageFrameStyle));
  QTabBar* tabs = PageControl1->tabBar();
  tabs->setStyleSheet(QString::fromLatin1(kFlatTabsStyle));
  tabs->setDrawBase(false);
  tabs->setFont(PixelFont(12));
  tabs->setElideMode(Qt::ElideNone);
  tabs->setUsesScrollButtons(false);

  // One decoded background serves the three pages; it is decoration, so without it the text
  // simply stands on the plain page.
  std::shared_ptr<const korvel::picture::Picture> background;
  try {
    background = korvel::picture::LoadPictureFile(QString::fromLatin1(kBackgroundPicture));
  } catch (const korvel::picture::PictureError&) {
  }

  korvel::widgets::TImage** images[] = {&Image2, &Image3, &Image1};
  QWidget** sheets[] = {&TabSheet1, &TabSheet2, &TabSheet3};
  for (int i = 0; i < int(std::size(korvel::help::kHelpPages)); ++i) {
    *sheets[i] = BuildPage(i, *images[i], background);
    PageControl1->addTab(*sheets[i], QString::fromUtf8(korvel::help::kHelpPages[i].caption));
    tabs->setTabTextColor(i, kTabCaptionColor);
  }
  PageControl1->setCurrentIndex(0);

  FormCreate();
}

QWidget* TForm2::BuildPage(int index, korvel::widgets::TImage*& image,
                           const std::shared_ptr<const korvel::picture::Picture>& background) {
  const korvel::help::HelpPage& page = korvel::help::kHelpPages[index];
  auto* sheet = new QWidget;
  sheet->setObjectName(QString::fromLatin1(page.tabSheetName));

  image = new korvel::widgets::TImage(sheet);
  image->setObjectName(QString::fromLatin1(page.imageName));
  image->SetAlign(korvel::widgets::TAlign::alClient);
  image->SetPicture(background);

  QPalette palette = sheet->palette();
  palette.setColor(QPalette::WindowText, kTextColor);
  for (const korvel::help::HelpLine& line : page.lines) {
    auto* label = new QLabel(QString::fromUtf8(line.text), sheet);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setPalette(palette);
    label->setFont(PixelFont(line.heading ? 14 : 12, line.heading));
    label->adjustSize();
    label->move(line.left, line.top);
    CondenseToFit(label, kTextRightLimit - line.left);
  }
  return sheet;
}

void TForm2::FormCreate() { korvel::platform::PlaceDialogOnOwnersScreen(this); }

// The window has no buttons, so no key closes it: the close box and the system menu do.
void TForm2::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}
