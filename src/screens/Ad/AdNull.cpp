/*
 * Builds numbered row placeholders on the heap, without a parent.
 */
#include "screens/Ad/AdNull.h"

AdNull *AdNull::AdNULL(int index)
{
    auto *placeholder = new AdNull;
    placeholder->setIndex(index);
    return placeholder;
}
