#include "app/QtChineseTranslations.h"

#include "platform/AppLog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtChineseTranslations {

bool install()
{
    static bool installed = false;
    static bool found = false;
    if (installed)
        return found;
    installed = true;
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *catalog : {"qtbase", "qtwebengine"}) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(chinese, QLatin1String(catalog), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            found = found || QLatin1String(catalog) == QLatin1String("qtbase");
        } else {
            qCInfo(lcMolan, "no Chinese translation of Qt's %s in %s", catalog, qPrintable(folder));
            delete translator;
        }
    }
    return found;
}

} // namespace QtChineseTranslations
