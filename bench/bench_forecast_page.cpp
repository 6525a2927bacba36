// Times reading the authored forecast page into the forecast dictionary against a bare libxml2
// parse of the same bytes, and prints the ratio (reader ÷ parse).
#include "screens/VLWeather/CHTMLWeatherXML.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <libxml/HTMLparser.h>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(MOLAN_SOURCE_DIR "/tests/data/weather/forecast_page.html");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    constexpr int rounds = 1000;

    // The reading itself: the page made into a document and the dictionary filled. The debug copy
    // that parserResult() writes to disk is left out of the timing. The two runs alternate, so a
    // busy machine weighs on both alike.
    QElapsedTimer timer;
    qint64 ours = 0;
    qint64 bare = 0;
    qsizetype keys = 0;
    for (int i = 0; i < rounds; ++i) {
        timer.restart();
        {
            CHTMLWeatherXML reader(QStringLiteral("101010100"), bytes);
            reader.startParser();
            ours += timer.nsecsElapsed();
            if (i == 0)
                keys = reader.parserResult().size();
        }
        timer.restart();
        htmlDocPtr doc = htmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, "UTF-8",
                                        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
        xmlFreeDoc(doc);
        bare += timer.nsecsElapsed();
    }

    std::printf("forecast page: %d reads, reader %.3f ms each, libxml2 parse %.3f ms each, ratio %.2f (keys %lld)\n",
                rounds, ours / 1e6 / rounds, bare / 1e6 / rounds, double(ours) / double(bare),
                static_cast<long long>(keys));
    return 0;
}
