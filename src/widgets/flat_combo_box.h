#pragma once
// TFlatComboBox: an editable drop-down box with item texts. Its text is whatever the user
// typed or picked; nothing completes or corrects it, so a text that differs from every
// item (even only in letter case) stays as typed.
#include <QComboBox>
#include <QStringList>

namespace korvel::widgets {

class TFlatComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TFlatComboBox(QWidget* parent = nullptr);

  // Replaces the items; no item is selected and the text stays as it was.
  void SetItems(const QStringList& items);
  QString Text() const { return currentText(); }
  void SetText(const QString& text);
};

}  // namespace korvel::widgets
