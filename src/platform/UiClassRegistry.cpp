/*
 * Keeps two tables of factory functions keyed by class name, one for widgets and one for view
 * controllers. Registration fills them, and the create functions look a name up and run its maker.
 * A name registered again replaces the earlier maker.
 */
#include "platform/UiClassRegistry.h"

#include "platform/ViewController.h"

#include <QWidget>

namespace {
QHash<QString, UiClassRegistry::WidgetMaker> &widgets()
{
    // Built on first use, so a static initialiser in another file can register before this file's
    // own statics would be ready.
    static QHash<QString, UiClassRegistry::WidgetMaker> table;
    return table;
}
QHash<QString, UiClassRegistry::ControllerMaker> &controllers()
{
    static QHash<QString, UiClassRegistry::ControllerMaker> table;
    return table;
}
} // namespace

namespace UiClassRegistry {

void registerWidget(const QString &className, WidgetMaker maker)
{
    widgets().insert(className, std::move(maker));
}

void registerViewController(const QString &className, ControllerMaker maker)
{
    controllers().insert(className, std::move(maker));
}

bool hasWidget(const QString &className)
{
    return widgets().contains(className);
}

bool hasViewController(const QString &className)
{
    return controllers().contains(className);
}

QWidget *createWidget(const QString &className, QWidget *parent)
{
    const auto maker = widgets().value(className);
    // An unknown name gives an empty std::function, which would throw if called.
    return maker ? maker(parent) : nullptr;
}

ViewController *createViewController(const QString &className)
{
    const auto maker = controllers().value(className);
    return maker ? maker() : nullptr;
}

QString firstViewControllerClass(const QStringList &names)
{
    for (const QString &name : names) {
        if (hasViewController(name))
            return name;
    }
    return QString();
}

} // namespace UiClassRegistry
