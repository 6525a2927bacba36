#pragma once

#include <QIcon>

// The app's icon: a drop of ink on the forum's dark blue, drawn at every size a desktop asks for.
namespace AppIcon {
QIcon icon();
}
