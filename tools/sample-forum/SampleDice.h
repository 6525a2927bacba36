#pragma once

#include <QString>
#include <QtGlobal>

// A small linear congruential generator: fixed, portable, seeded by a text (an address, a board),
// so the same address always gives the same page.
class SampleDice {
public:
    explicit SampleDice(const QString &seed)
    {
        for (const QChar c : seed)
            m_state = m_state * 131 + c.unicode();
    }
    quint32 next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(m_state >> 33);
    }
    int below(int n) { return n > 0 ? int(next() % quint32(n)) : 0; }

private:
    quint64 m_state = 1469598103934665603ULL;
};
