/*
 * Builds the script that runs inside each page and receives what it reports. install() ties
 * together a bridge object, a QWebChannel that publishes it under a fixed name, and the script in
 * the page's script collection. Calls the script makes before the channel is up wait in a queue
 * and are replayed in order once it connects. Each report arrives in an invokable method that
 * turns it into a signal; only the editing state is also kept here.
 */
#include "platform/WebChannelBridge.h"

#include "platform/PageTextFields.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// The script reads the bridge as channel.objects.molanBridge, so this name and that text must
// change together.
const char *const kObjectName = "molanBridge";
const char *const kScriptName = "molan-web-channel-bridge";

// Runs in the page's own world, so that inline handlers calling window.open meet the catch.
// Everything stays inside one function: the page sees no new globals but qt.webChannelTransport.
const char *const kCatchScript = R"JS(
var bridge = null, waiting = [];
function call(name, args) {
    if (bridge) bridge[name].apply(bridge, args);
    else waiting.push([name, args]);
}
function connect() {
    if (typeof qt === 'undefined' || !qt.webChannelTransport) return false;
    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.molanBridge;
        var queued = waiting;
        waiting = [];
        queued.forEach(function (c) { bridge[c[0]].apply(bridge, c[1]); });
    });
    return true;
}
if (!connect()) document.addEventListener('DOMContentLoaded', connect);

// Targets Chromium navigates by itself; anything else it blocks or hands away.
var followable = { 'http:': 1, 'https:': 1, 'about:': 1, 'data:': 1, 'blob:': 1, 'file:': 1 };
function resolved(raw) {
    try { return new URL(raw, document.baseURI); } catch (e) { return null; }
}
function anchorOf(target) {
    var node = target;
    while (node && node.nodeType !== 1) node = node.parentNode;
    return node && node.closest ? node.closest('a[href], area[href]') : null;
}
function opensWindow(anchor) {
    var name = (anchor.getAttribute('target') || '').toLowerCase();
    if (name === '' || name === '_self' || name === '_top' || name === '_parent') return false;
    return !(name in window.frames);
}
// Capture phase: the page's own handlers cannot keep a link Chromium would drop from us.
window.addEventListener('click', function (event) {
    if (event.button !== 0) return;
    var anchor = anchorOf(event.target);
    if (!anchor) return;
    var raw = anchor.getAttribute('href');
    if (/^\s*javascript:/i.test(raw)) return;
    var url = resolved(raw);
    if (url && followable[url.protocol] && !opensWindow(anchor)) return;
    event.preventDefault();
    call('navigate', [url ? url.href : raw, 'link']);
}, true);

var open = function (target) {
    var raw = (target === undefined || target === null || String(target) === '') ? 'about:blank' : String(target);
    var url = resolved(raw);
    call('navigate', [url ? url.href : raw, 'open']);
    return null;
};
try {
    Object.defineProperty(window, 'open', { value: open, writable: true, configurable: true });
} catch (e) {
    window.open = open;
}

var editing = false;
function reportFocus() {
    var now = takesText(document.activeElement);
    if (now !== editing) {
        editing = now;
        call('setEditingText', [now]);
    }
}
// Told once the release's click and its handlers have run: after a caught link's target.
window.addEventListener('mouseup', function () {
    setTimeout(function () { call('answerClick', []); }, 0);
}, true);

window.addEventListener('focusin', reportFocus, true);
window.addEventListener('focusout', function () { setTimeout(reportFocus, 0); }, true);
)JS";

// Empty when the resource can't be opened; pageScript() then gives an empty script and install()
// sets up no channel.
QString channelLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("WebChannelBridge: qwebchannel.js is missing from the Qt WebChannel resources");
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

WebChannelBridge::WebChannelBridge(QObject *parent)
    : QObject(parent)
{
}

QString WebChannelBridge::pageScript()
{
    // Built on the first call and kept for the process, an empty result included: a library that
    // couldn't be read then is not tried again.
    static const QString script = [] {
        const QString library = channelLibrary();
        if (library.isEmpty())
            return QString();
        // Order matters: the library first, then takesText as a variable, then the catch code that
        // uses both. The enclosing function keeps QWebChannel and the rest local to it.
        return QStringLiteral("(function () {\n'use strict';\n") + library + QLatin1Char('\n')
            + QStringLiteral("var takesText = ") + PageTextFields::takesTextFunction() + QStringLiteral(";\n")
            + QString::fromUtf8(kCatchScript) + QStringLiteral("\n})();\n");
    }();
    return script;
}

WebChannelBridge *WebChannelBridge::install(QWebEnginePage *page)
{
    if (!page)
        return nullptr;
    auto *bridge = new WebChannelBridge(page);
    const QString source = pageScript();
    if (source.isEmpty())
        return bridge;  // no channel library: pages keep Chromium's own link handling

    // The bridge is a child of the page and the channel a child of the bridge, so deleting the
    // page takes both along.
    auto *channel = new QWebChannel(bridge);
    channel->registerObject(QString::fromLatin1(kObjectName), bridge);
    // The same world as the script below; in another one the script would find no
    // qt.webChannelTransport and its calls would stay queued.
    page->setWebChannel(channel, QWebEngineScript::MainWorld);

    QWebEngineScript script;
    script.setName(QString::fromLatin1(kScriptName));
    script.setSourceCode(source);
    // Runs before the page's own scripts, so window.open is replaced before they can call it or
    // keep the original.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
    return bridge;
}

void WebChannelBridge::navigate(const QString &urlText, const QString &kind)
{
    // Any kind other than "link" is reported as not clicked.
    Q_EMIT navigationCaught(urlText, kind == QLatin1String("link"));
}

void WebChannelBridge::setEditingText(bool editing)
{
    // Repeats are dropped, so clearing the state at a load's start signals only if a field was
    // being edited.
    if (m_editingText == editing)
        return;
    m_editingText = editing;
    Q_EMIT editingTextChanged(editing);
}

void WebChannelBridge::answerClick()
{
    Q_EMIT clickAnswered();
}
