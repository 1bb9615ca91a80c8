#include "widgets/flat_combo_box.h"

#include <QLineEdit>

namespace korvel::widgets {

TFlatComboBox::TFlatComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  // Without a completer, Return matches items case-sensitively and only as a whole text.
  setCompleter(nullptr);
  setFocusPolicy(Qt::StrongFocus);
}

void TFlatComboBox::SetItems(const QStringList& items) {
  const QString text = Text();
  clear();
  addItems(items);
  setCurrentIndex(-1);
  setEditText(text);
}

void TFlatComboBox::SetText(const QString& text) {
  setCurrentIndex(-1);
  setEditText(text);
}

}  // namespace korvel::widgets
