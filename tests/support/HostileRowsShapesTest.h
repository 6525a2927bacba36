#pragma once

#include "HostileRowsCheck.h"

#include <QObject>
#include <QStringList>

#include <memory>

// The test of some kinds of HostileRows shapes: each shape at each place, on the page as it is and
// with posts deleted around it, read by the parser and judged post by post; on the page as it is
// also shown by the reader and judged there (what the template draws follows the posts read). A
// test of other kinds derives from it with its kinds (and may judge more of each page shown by
// overriding judgeShown()).
class HostileRowsShapesTest : public QObject {
    Q_OBJECT
public:
    explicit HostileRowsShapesTest(QStringList kinds);
    ~HostileRowsShapesTest() override;

protected:
    // Where the shapes go; the default is every place of HostileRows::layouts().
    virtual QList<HostileRows::Layout> layouts() const;
    // Judges one page shown by the reader; the default judges the template's posts.
    virtual void judgeShown(const QString &page, const HostileRows::Layout &layout, const Undecidable &undecidable);
    HostileRowsCheck *check() const { return m_check.get(); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void shapes_data();
    void shapes();

private:
    const QStringList m_kinds;
    std::unique_ptr<HostileRowsCheck> m_check;
};
