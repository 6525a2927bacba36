/*
 * Builds a page script that walks the elements below a selector and stops at the first whose tag
 * or attribute could run something.
 */
#include "InertMarkup.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace InertMarkup {

QString check(const QString &selector)
{
    // A JSON array of one string yields a quoted, escaped script literal once its brackets are cut
    // off: #a becomes "#a *".
    const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{selector + QStringLiteral(" *")}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    // Tabs and line breaks are dropped from values before the test because browsers ignore them in
    // addresses, so a split "java script:" with a tab inside still counts.
    return QStringLiteral(
               "(function () {"
               "  var running = /^(script|iframe|frame|frameset|object|embed|applet|base|meta|portal)$/i;"
               "  var address = /^[\\s\\u0000-\\u0020]*(javascript|vbscript|data\\s*:\\s*text\\/html)/i;"
               "  var els = document.querySelectorAll(%1);"
               "  for (var i = 0; i < els.length; ++i) {"
               "    var e = els[i];"
               "    if (running.test(e.localName)) return e.localName;"
               "    for (var j = 0; j < e.attributes.length; ++j) {"
               "      var a = e.attributes[j];"
               "      var value = a.value.replace(/[\\t\\n\\r]/g, '');"
               "      if (/^on/i.test(a.name) || address.test(value) || /[\\s,]javascript:/i.test(value))"
               "        return e.localName + ' ' + a.name + '=' + a.value;"
               "    }"
               "  }"
               "  return 'true';"
               "})()")
        .arg(quoted);
}

} // namespace InertMarkup
