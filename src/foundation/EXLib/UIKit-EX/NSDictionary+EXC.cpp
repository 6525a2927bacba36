/*
 * Gives the key test of NSDictionary_EX a second name, so both answer alike.
 */
#include "foundation/EXLib/UIKit-EX/NSDictionary+EXC.h"

#include "foundation/EXLib/UIKit-EX/NSDictionary+EX.h"

namespace NSDictionary_EXC {

bool isContainsKey(const QVariantMap &dictionary, const QString &key)
{
    return NSDictionary_EX::isContainOfKey(dictionary, key);
}

} // namespace NSDictionary_EXC
