#pragma once

#include <QByteArray>
#include <QList>

// The elements whose content the HTML parser the app runs with reads as text rather than markup,
// asked of that parser once per process: libxml2 2.9 reads only a script and a style so, later
// versions read a text area, a title, an xmp, a frame and the like as a browser does. A scan of a
// page's source that must know where the parser's markup resumes takes them from here, whatever
// version it runs with.
class HTMLRawText {
public:
    struct Element {
        QByteArray name;       // lower case
        bool endsAtEndTag;     // its own end tag ends it; else it runs to the end of the page
    };

    HTMLRawText() = delete;

    static const QList<Element> &elements();
};
