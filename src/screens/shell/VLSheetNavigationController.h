#pragma once

#include "screens/shell/VLNavigationController.h"

// The themed navigation container that is always presented as a form sheet.
class VLSheetNavigationController : public VLNavigationController {
    Q_OBJECT
public:
    explicit VLSheetNavigationController(ViewController *rootViewController = nullptr, QObject *parent = nullptr);

    // Whatever style is asked for, a form sheet.
    void setModalPresentationStyle(ModalPresentationStyle style) override;
};
