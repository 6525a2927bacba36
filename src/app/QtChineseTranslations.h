#pragma once

// Qt's own words (the file dialog's "Look in", "File name", "Open", "Cancel", the text fields'
// menus, the web engine's) in Chinese, as the app's own are: the translations the system's Qt
// ships for zh_CN, installed once for the process whatever the desktop's language.
namespace QtChineseTranslations {

// Installs them on the application; answers whether Qt's base translations were found (the
// system may lack the translations package: Qt then speaks English).
bool install();

} // namespace QtChineseTranslations
