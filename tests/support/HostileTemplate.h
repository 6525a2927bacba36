#pragma once

#include <QStringList>
#include <QVariantMap>

#include <memory>

class ReaderTestDriver;
class WebView;

// The sample thread carrying a hostile body, served by the sample forum and shown by the reader
// in its own template, and what the template then shows: every post by its author, the owner's
// look on the owner's posts only, each post's text, and the footer in the template's footer with
// its buttons. The probe reaches the template's own elements from the root element as the
// document's own getter answers it, so that no name a post gives can fool it.
class HostileTemplate {
public:
    // Reads the sample thread as it is (the marker post third): the reference. The reader reads
    // with the shipped rules.
    HostileTemplate();
    ~HostileTemplate();

    // `html` served as a page of the sample thread and shown by the reader: the template's probe
    // once the page is rendered (empty when it never was).
    QVariantMap shown(const QString &html);
    // The probe of the page shown last, as it stands now.
    QVariantMap probe() const;
    // The thread as the template shows it, the body at post `hostile` (1 for the second post):
    // every post by its author, the owner's look on the owner's posts only, the marker post whole
    // in floor 3 and apart from the second post, every other post with its text, and the footer.
    void verifyThreadShown(const QVariantMap &page, int hostile) const;

    ReaderTestDriver *driver() const { return m_reader.get(); }
    WebView *view() const;
    // What the page answers to `script`, waited for as long as a loaded machine needs; null when
    // the page never answered.
    static QString answerOf(WebView *view, const QString &script);
    // How long a page may take to answer a script or reach a state on a loaded machine.
    static constexpr int AnswerWaitMs = 60000;

private:
    std::unique_ptr<ReaderTestDriver> m_reader;
    QStringList m_names;       // the repliers, in page order
    QStringList m_textStarts;  // how each reply's text begins
    int m_served = 0;
};
