#pragma once

#include <QString>
#include <QVariant>

// The description text of a property-list value, in the old-style property-list notation that
// "%@" gives: a text as it stands at the top level and quoted inside containers where needed,
// lists as "( a, b )" and dictionaries as "{ key = value; }" over indented lines.
namespace PropertyListDescription {

QString describe(const QVariant &value);

} // namespace PropertyListDescription
