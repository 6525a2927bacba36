#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;
class ViewController;

// The app's screens and views by class name, so that code can make "the class named X when it
// exists" and interface files can name the app's own widget classes. Register a class once (at
// start-up, or from a static initialiser of its file).
namespace UiClassRegistry {

using WidgetMaker = std::function<QWidget *(QWidget *parent)>;
using ControllerMaker = std::function<ViewController *()>;

void registerWidget(const QString &className, WidgetMaker maker);
void registerViewController(const QString &className, ControllerMaker maker);

template <class T>
void registerWidget(const QString &className)
{
    registerWidget(className, [](QWidget *parent) -> QWidget * { return new T(parent); });
}
template <class T>
void registerViewController(const QString &className)
{
    registerViewController(className, []() -> ViewController * { return new T(); });
}

bool hasWidget(const QString &className);
bool hasViewController(const QString &className);
QWidget *createWidget(const QString &className, QWidget *parent = nullptr);
ViewController *createViewController(const QString &className);
// The first name of `names` that is registered as a screen, or a null text.
QString firstViewControllerClass(const QStringList &names);

} // namespace UiClassRegistry
