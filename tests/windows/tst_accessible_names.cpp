// What a screen reader hears: every control of the main window's menu and of the three
// dialogs that the keyboard or the pointer can reach has a name, in the program's language
// and as its caption reads.
#include "windows/help_window.h"
#include "windows/main_window.h"
#include "windows/pen_settings_window.h"
#include "windows/viewer_state.h"
#include "widgets/flat_combo_box.h"
#include "widgets/flat_radio_button.h"
#include "widgets/image_control.h"
#include "widgets/picture_dialog.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

namespace {

// The controls below the interface, with their names, one "role: name" line each.
void Collect(QAccessibleInterface* node, QStringList& unnamed, int depth = 0) {
  // Only these roles are reported when nameless. Nodes with other roles, such as panes and groups,
  // are still walked for the controls inside them.
  static const QList<QAccessible::Role> kControls{
      QAccessible::PushButton, QAccessible::RadioButton, QAccessible::CheckBox,     QAccessible::ComboBox,
      QAccessible::PageTab,    QAccessible::MenuItem,    QAccessible::EditableText, QAccessible::Graphic};
  // Ends the walk at a missing interface and bounds how deep it goes.
  if (!node || depth > 12) return;
  // Being invisible only spares the node itself from being reported; its children are visited all
  // the same.
  const bool invisible = node->state().invisible;
  if (!invisible && kControls.contains(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
    const QObject* object = node->object();
    // An interface need not have a QObject behind it, in which case a question mark stands for its
    // name and class.
    unnamed << QStringLiteral("%1 (role %2)")
                   .arg(object ? object->objectName() + u' ' + QString::fromLatin1(object->metaObject()->className())
                               : QStringLiteral("?"))
                   .arg(int(node->role()));
  }
  for (int i = 0; i < node->childCount(); ++i) Collect(node->child(i), unnamed, depth + 1);
}

QStringList UnnamedControls(QObject* root) {
  QStringList unnamed;
  Collect(QAccessible::queryAccessibleInterface(root), unnamed);
  return unnamed;
}

// A failed QVERIFY2 returns from this helper only: the test is marked as failed but goes on to the
// next window.
void ExpectAllNamed(QObject* root) {
  const QStringList unnamed = UnnamedControls(root);
  QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("without a name: ") + unnamed.join(QStringLiteral("; "))));
}

// Without an interface the result is empty, so a comparison fails instead of reading through a
// null pointer.
QString NameOf(QObject* object) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(object);
  return node ? node->text(QAccessible::Name) : QString();
}

}  // namespace

class AccessibleNamesTest : public QObject {
  Q_OBJECT

 private:
  // A member, so it outlives the main window that the test builds on it.
  ViewerState state;

 private slots:
  void everyControlHasAName() {
    TForm1 form(state);
    form.show();
    // Windows are shown before they are checked because Collect does not report invisible
    // controls.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(NameOf(form.Image1), QStringLiteral("图片"));

    // The menu's items as their captions read, the access key's "&" left out.
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(form.PopupMenu1);
    QVERIFY(menu);
    QStringList items;
    for (int i = 0; i < menu->childCount(); ++i) {
      // Separators are left out because the expected list holds only the entries that can be
      // chosen.
      if (menu->child(i)->role() != QAccessible::Separator) items << menu->child(i)->text(QAccessible::Name).trimmed();
    }
    QCOMPARE(items, QStringList({"打开文件(O)", "下一张", "上一张", "帮助", "画笔设置", "退出(E)"}));

    TForm3* pen = form.PenSettingsWindow();
    pen->show();
    QVERIFY(QTest::qWaitForWindowExposed(pen));
    ExpectAllNamed(pen);
    QCOMPARE(NameOf(pen->RB14), QStringLiteral("椭圆"));
    // The edit field inside the combo box is a control of its own, so it needs a name too.
    QCOMPARE(NameOf(pen->FlatComboBox2->lineEdit()), QStringLiteral("模式"));
    pen->hide();

    // Lives on the stack with the main window as parent. Being declared later, it is destroyed
    // first and leaves the parent's children before the parent would delete them; the dialog below
    // relies on the same order.
    TForm2 help(&form);
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    ExpectAllNamed(&help);
    help.hide();

    korvel::widgets::TOpenPictureDialog dialog(&form);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ExpectAllNamed(&dialog);
    dialog.hide();
  }
};

QTEST_MAIN(AccessibleNamesTest)
#include "tst_accessible_names.moc"
