/*
 * Loads one translator and registers it with the application.
 */
#include "platform/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace korvel::platform {

bool InstallQtChineseTranslation(QCoreApplication& application) {
  // Installing keeps only a pointer, so the translator must outlive this call; being the
  // application's child ensures that.
  auto* translator = new QTranslator(&application);
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace korvel::platform
