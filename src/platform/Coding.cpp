/*
 * Carries shared Coding objects in QVariants by exact metatype: a variant holding a
 * std::shared_ptr of a subclass reads back as null.
 */
#include "platform/Coding.h"

QVariant Coding::toVariant(const std::shared_ptr<Coding> &object)
{
    return QVariant::fromValue(object);
}

bool Coding::holdsObject(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<std::shared_ptr<Coding>>();
}

std::shared_ptr<Coding> Coding::objectFromVariant(const QVariant &value)
{
    return holdsObject(value) ? value.value<std::shared_ptr<Coding>>() : nullptr;
}
