#pragma once

#include <QObject>
#include <QPointer>

// A delegate held without ownership. When the delegate is also a QObject its death clears the
// reference, so a delegate never dangles; a plain delegate must be cleared by its owner.
template <class T>
class DelegateRef {
public:
    DelegateRef() = default;
    DelegateRef &operator=(T *delegate)
    {
        m_delegate = delegate;
        m_tracker = dynamic_cast<QObject *>(delegate);
        m_tracked = m_tracker != nullptr;
        return *this;
    }
    T *get() const
    {
        if (m_tracked && !m_tracker)
            return nullptr;
        return m_delegate;
    }
    T *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T *m_delegate = nullptr;
    QPointer<QObject> m_tracker;
    bool m_tracked = false;
};
