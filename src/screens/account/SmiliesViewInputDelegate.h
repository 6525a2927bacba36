#pragma once

class QString;
class SmiliesView;

// Hears the smiley picker: the text of a tapped smiley to insert; removals (never sent by it).
class SmiliesViewInputDelegate {
public:
    virtual ~SmiliesViewInputDelegate() = default;
    virtual void SmiliesViewInputText(SmiliesView *view, const QString &text) { (void)view; (void)text; }
    virtual void SmiliesViewRemoveLengthOption(SmiliesView *view, int length, int option)
    {
        (void)view;
        (void)length;
        (void)option;
    }
};
