#pragma once
// Qt's own texts (the file dialog's labels, the stock buttons) in Chinese, as the rest of
// the program's texts are.
class QCoreApplication;

namespace korvel::platform {

// Loads Qt's Chinese translation from Qt's translations folder and installs it on the
// application; false when the translation is not installed (Qt's English texts stay).
bool InstallQtChineseTranslation(QCoreApplication& application);

}  // namespace korvel::platform
