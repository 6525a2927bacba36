/*
 * Swaps the held popover under one recursive lock: the old one is dismissed and let go before the
 * new one is stored.
 */
#include "foundation/Common/CPopoverManager.h"

#include "platform/PopoverController.h"
#include "platform/ViewController.h"

#include <QCoreApplication>
#include <QMutexLocker>

CPopoverManager *CPopoverManager::instance()
{
    // Made once under the static-initialisation lock; never freed.
    static CPopoverManager *const holder = new CPopoverManager;
    return holder;
}

PopoverController *CPopoverManager::currentPopoverController() const
{
    QMutexLocker locker(&m_lock);
    return m_current;
}

void CPopoverManager::setCurrentPopoverController(PopoverController *controller)
{
    QMutexLocker locker(&m_lock);
    if (controller == m_current)
        return;
    if (PopoverController *previous = m_current) {
        // Cleared before dismissing, so a closing handler that sets null finds nothing held and
        // returns early.
        m_current = nullptr;
        previous->dismissPopoverAnimated(true);
        // Let go of what only the holder kept.
        if (previous->parent() == this)
            previous->deleteLater();
    }
    if (controller) {
        // Adopting only a parentless popover marks it as the holder's own to delete later.
        if (!controller->parent())
            controller->setParent(this);
        m_current = controller;
    }
}
