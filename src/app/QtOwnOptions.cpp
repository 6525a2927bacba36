#include "app/QtOwnOptions.h"

#include <algorithm>
#include <array>

namespace {

struct QtOption {
    const char *name;
    bool takesValue;
    const char *help; // UTF-8
};

// The options of QGuiApplication and QApplication, and those its X11 platform plugin reads.
constexpr std::array kQtOptions{
    QtOption{"platform", true, "the platform plugin (xcb, offscreen, …)"},
    QtOption{"platformpluginpath", true, "where platform plugins are looked for"},
    QtOption{"platformtheme", true, "the platform theme"},
    QtOption{"plugin", true, "an additional plugin to load"},
    QtOption{"qwindowgeometry", true, "the main window's geometry"},
    QtOption{"geometry", true, "the main window's geometry (X11)"},
    QtOption{"qwindowtitle", true, "the main window's title"},
    QtOption{"title", true, "the main window's title (X11)"},
    QtOption{"qwindowicon", true, "the main window's icon"},
    QtOption{"icon", true, "the main window's icon (X11)"},
    QtOption{"display", true, "the X server to use"},
    QtOption{"name", true, "the application name for X resources"},
    QtOption{"session", true, "the session to restore"},
    QtOption{"style", true, "the widget style"},
    QtOption{"stylesheet", true, "a style sheet file"},
    QtOption{"reverse", false, "right-to-left layout"},
    QtOption{"widgetcount", false, "print the number of widgets left at exit"},
    QtOption{"nograb", false, "never grab the mouse or keyboard (X11)"},
    QtOption{"dograb", false, "grab even under a debugger (X11)"},
    QtOption{"sync", false, "synchronous X11 calls"},
    QtOption{"qmljsdebugger", true, "the QML debugger's port (only as -qmljsdebugger=…)"},
};

const QtOption *qtOption(const QString &name)
{
    for (const QtOption &option : kQtOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

} // namespace

namespace QtOwnOptions {

QStringList withoutQtOptions(const QStringList &arguments)
{
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (i == 0 || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("--")) {
            kept.append(argument);
            continue;
        }
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool valueAttached = equals >= 0;
        if (valueAttached)
            name.truncate(equals);
        const QtOption *option = qtOption(name);
        if (!option || (!option->takesValue && valueAttached)) {
            kept.append(argument);
            continue;
        }
        // A value-taking option without "=" takes the next argument with it.
        if (option->takesValue && !valueAttached && name != QLatin1String("qmljsdebugger"))
            ++i;
    }
    return kept;
}

QString helpSection()
{
    const auto usage = [](const QtOption &option) {
        return QLatin1Char('-') + QLatin1String(option.name) + (option.takesValue ? QStringLiteral(" <value>") : QString());
    };
    // The help column starts two spaces after the longest usage, so no usage runs into its text.
    qsizetype width = 0;
    for (const QtOption &option : kQtOptions)
        width = std::max(width, usage(option).size());
    QString text = QStringLiteral("\nQt options:\n");
    for (const QtOption &option : kQtOptions)
        text += QStringLiteral("  %1  %2\n").arg(usage(option), -int(width)).arg(QString::fromUtf8(option.help));
    return text;
}

} // namespace QtOwnOptions
