/*
 * Turns a named interface file into a tree of live widgets. loadInterface finds the file, makes
 * sure the platform classes are registered, and lets AppUiLoader build each widget from the
 * registry or from Qt. The finished tree is then woken, and loadNib picks one object out of it.
 */
#include "platform/UiLoader.h"

#include "platform/AppPaths.h"
#include "platform/NibAwakable.h"
#include "platform/PlatformUiClasses.h"
#include "platform/TableViewCell.h"
#include "platform/UiClassRegistry.h"

#include <QDebug>
#include <QFile>
#include <QUiLoader>
#include <QWidget>

namespace {
// Makes the app's registered widget classes; Qt's own classes as usual.
class AppUiLoader : public QUiLoader {
public:
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        if (UiClassRegistry::hasWidget(className)) {
            QWidget *widget = UiClassRegistry::createWidget(className, parent);
            // Makers receive only the parent, so the name from the file is set here. A registered
            // maker that returns null does not fall back to Qt.
            if (widget)
                widget->setObjectName(name);
            return widget;
        }
        return QUiLoader::createWidget(className, parent, name);
    }
};

void awake(QWidget *root)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren lists parents before their children: wake children first.
    std::reverse(widgets.begin(), widgets.end());
    // With root holding A and A holding B, the search gives A, B; reversed and with root added,
    // the order is B, A, root.
    widgets << root;
    for (QWidget *widget : widgets) {
        if (auto *cell = qobject_cast<TableViewCell *>(widget))
            cell->adoptChildrenIntoContentView();
    }
    // A second pass, so every cell has adopted its children before the first awakeFromNib runs.
    for (QWidget *widget : widgets) {
        if (auto *awakable = dynamic_cast<NibAwakable *>(widget))
            awakable->awakeFromNib();
    }
}
} // namespace

namespace UiLoader {

QString interfacePath(const QString &name)
{
    if (name.isEmpty())
        return QString();
    const QString path = AppPaths::resourceFile(QStringLiteral("ui/") + name + QStringLiteral(".ui"));
    return QFile::exists(path) ? path : QString();
}

QWidget *loadInterface(const QString &name, QWidget *parent)
{
    const QString path = interfacePath(name);
    if (path.isEmpty())
        return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    PlatformUiClasses::ensureRegistered();
    AppUiLoader loader;
    QWidget *root = loader.load(&file, parent);
    if (!root) {
        qWarning().noquote() << "UiLoader:" << name << loader.errorString();
        return nullptr;
    }
    awake(root);
    return root;
}

QWidget *loadNib(const QString &name, const QString &className)
{
    if (className.isEmpty())
        return nullptr;
    QWidget *root = loadInterface(name);
    if (!root)
        return nullptr;
    const QByteArray wanted = className.toLatin1();
    if (root->inherits(wanted.constData()))
        return root;
    const auto children = root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->inherits(wanted.constData())) {
            // Detached first, because deleting root also deletes the children it still owns. The
            // caller then holds a widget without a parent.
            child->setParent(nullptr);
            delete root;
            return child;
        }
    }
    delete root;
    return nullptr;
}

} // namespace UiLoader
