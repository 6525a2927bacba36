#pragma once

#include <QVariant>

class BBSBaseSelectController;

// Told once per tap what a choice list's row holds.
class BBSBaseTypeSelectDelegate {
public:
    virtual ~BBSBaseTypeSelectDelegate() = default;
    virtual void BBSBaseSelectControllerDidSelectedTypeAndIndex(BBSBaseSelectController *controller,
                                                                const QVariant &type, int index) = 0;
};
