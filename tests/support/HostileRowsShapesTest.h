#pragma once

#include "HostileRowsCheck.h"

#include <QObject>
#include <QStringList>

#include <memory>

// The test of some kinds of HostileRows shapes: each shape at each place, read by the parser and
// shown by the reader, judged post by post. A test of other kinds derives from it with its kinds
// (and may judge more of each page by overriding judge()).
class HostileRowsShapesTest : public QObject {
    Q_OBJECT
public:
    explicit HostileRowsShapesTest(QStringList kinds);
    ~HostileRowsShapesTest() override;

protected:
    // Judges one page; the default judges it parsed, then shown.
    virtual void judge(const QString &page, HostileRows::Place place, bool undecidable);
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
