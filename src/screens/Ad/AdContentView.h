#pragma once

#include "screens/Ad/AdNCView.h"

// The same background under the name the interface files of the ad cells use.
class AdContentView : public AdNCView {
    Q_OBJECT
public:
    explicit AdContentView(QWidget *parent = nullptr) : AdNCView(parent) {}
};
