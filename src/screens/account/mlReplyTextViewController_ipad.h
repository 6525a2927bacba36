#pragma once

#include "screens/account/ReplyTextViewController.h"

// The forum's reply composer on the iPad: up to 50 pictures, and the picture and phrase buttons
// on the keyboard bar. It keeps its own draft. Made from the interface file
// "ReplyTextViewController".
class mlReplyTextViewController_ipad : public ReplyTextViewController {
    Q_OBJECT
public:
    explicit mlReplyTextViewController_ipad(QObject *parent = nullptr);

    int defaultMaxImageNumber() const override { return 50; }
    bool enableCameraInput() const override { return true; }
    bool enableWordInput() const override { return true; }
};
