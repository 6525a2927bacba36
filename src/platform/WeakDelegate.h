#pragma once

#include <QObject>
#include <QPointer>

// A delegate held without ownership that never dangles: when the delegate is also a QObject,
// it is forgotten the moment that object is destroyed; any other delegate must be cleared by its
// owner, as the owner of a non-QObject delegate always does.
template <typename Delegate>
class WeakDelegate {
public:
    WeakDelegate &operator=(Delegate *delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject *>(delegate);
        m_isObject = m_object != nullptr;
        return *this;
    }

    Delegate *get() const { return (m_isObject && !m_object) ? nullptr : m_delegate; }
    Delegate *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    Delegate *m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};
