#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class ViewController;

// The app's dialogs and notices. The modal questions stop the caller until a button is pressed
// (the event loop keeps running meanwhile, so the rest of the app stays live) and answer the
// button's index: in an alert the cancel button is 0 and the others follow from 1; in an action
// sheet the destructive button is 0, then the others, then cancel. -1: gone without a press.
// A null title is no button.
class NLBaseAlert {
public:
    NLBaseAlert() = delete;

    // A notice with one "确认" button; returns at once.
    static void SystemAlert(const QString &message);
    static void SystemAlertMessageViewController(const QString &title, const QString &message, ViewController *viewController);
    // A notice without buttons that closes itself after 0.75 s.
    static void SystemAsyTimerAlert(const QString &message);

    static qint64 ModeAlertTitle(const QString &title, const QString &message, const QString &cancelButtonTitle,
                                 const QString &confirmButtonTitle);
    // Without a confirm title the third title is dropped too.
    static qint64 ModeAlertTitleMessageCancelButtonTitleConfirmButtonTitleOtherButtonTitle(
        const QString &title, const QString &message, const QString &cancelButtonTitle,
        const QString &confirmButtonTitle, const QString &otherButtonTitle);

    // 1 to 10 other titles are shown; none, or more than 10, give a sheet without other buttons.
    // `checkedOther`, when one of the other titles' positions, marks that title as the choice in force.
    static qint64 ActionSheetWithTitleCancelButtonTitleDestructiveButtonTitleShowInViewOtherButtonTitles(
        int style, const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
        QWidget *view, const QStringList &otherButtonTitles, int checkedOther = -1);
    // The same sheet pointing at `anchor` (what was clicked) instead of at the middle of a view.
    static qint64 ActionSheetWithTitleCancelButtonTitleDestructiveButtonTitleFromWidgetOtherButtonTitles(
        int style, const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
        QWidget *anchor, const QStringList &otherButtonTitles, int checkedOther = -1);
    static qint64 ActionSheetWithTitleCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
        int style, const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
        const QStringList &otherButtonTitles);
    // The single-title forms (always the black translucent style); a null title ends the list.
    static qint64 ActionSheetWithTitle(const QString &title, const QString &cancelButtonTitle,
                                       const QString &destructiveButtonTitle, QWidget *view,
                                       const QString &otherButtonTitles0, const QString &otherButtonTitles1 = QString(),
                                       const QString &otherButtonTitles2 = QString(), const QString &otherButtonTitles3 = QString(),
                                       const QString &otherButtonTitles4 = QString());

    // The sliding tip box under the status bar, for 2 s.
    static void ShowTipMessage(const QString &message);
    // For `delay` seconds, at least 2. A tip asked for while one is showing is dropped.
    static void ShowTipMessageDelay(const QString &message, float delay);
    // The tip box now on screen, or nullptr.
    static QWidget *currentTipView();

private:
    static qint64 runAlert(const QString &title, const QString &message, const QString &cancel, const QStringList &others);
    static qint64 runSheet(int style, const QString &title, const QString &cancel, const QString &destructive,
                           QWidget *view, const QStringList &others, QWidget *anchor = nullptr, int checkedOther = -1);
};
