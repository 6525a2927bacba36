#pragma once

#include <QObject>
#include <QPointer>

// Marks an ad row in a list's row data and carries the number of its ad in the ad centre's pool.
class AdNull : public QObject {
    Q_OBJECT
public:
    explicit AdNull(QObject *parent = nullptr) : QObject(parent) {}
    // A new placeholder for ad number `index`; the caller owns it.
    static AdNull *AdNULL(int index);

    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    // Free slots for the holder.
    QObject *others() const { return m_others; }
    void setOthers(QObject *object) { m_others = object; }
    QObject *otherObject() const { return m_otherObject; }
    void setOtherObject(QObject *object) { m_otherObject = object; }

private:
    int m_index = 0;
    QPointer<QObject> m_others;
    QPointer<QObject> m_otherObject;
};
