#pragma once

#include <QObject>
#include <QString>

class QWebEnginePage;

// The page-side half of a web view's link handling. Chromium drops some link targets before any
// navigation hook sees them (a text after ':' that is no port, as in "http://reply:<id>", or a
// scheme it does not know), and window.open would make a new window. A small script, injected
// into every main-frame document, catches those clicks and every window.open and hands their
// targets here over a QWebChannel; links Chromium can follow itself still take the normal road.
// The script also reports whether the focused element takes text, so keys meant for a text
// field are never taken as gestures, and when the page has answered a click (a link it caught
// may open a form that the keys typed meanwhile are for).
class WebChannelBridge : public QObject {
    Q_OBJECT
public:
    // Installs the script and the channel on the page. The bridge lives as a child of the page.
    static WebChannelBridge *install(QWebEnginePage *page);

    bool isEditingText() const { return m_editingText; }
    // A new document has no focused text field yet.
    void clearEditingText() { setEditingText(false); }

    // The script injected into each document: qwebchannel.js and the click and window.open catch.
    static QString pageScript();

    // Called by the page script through the channel.
    Q_INVOKABLE void navigate(const QString &urlText, const QString &kind);
    Q_INVOKABLE void setEditingText(bool editing);
    Q_INVOKABLE void answerClick();

Q_SIGNALS:
    void editingTextChanged(bool editing);
    // The page has handled a mouse button's release, and what a caught link asked for has been
    // told (navigationCaught) before.
    void clickAnswered();
    // A caught link ("link") or a window.open target ("open"), as the page wrote it when it is no
    // valid address, else resolved against the document's base address.
    void navigationCaught(const QString &urlText, bool linkClicked);

private:
    explicit WebChannelBridge(QObject *parent);

    bool m_editingText = false;
};
