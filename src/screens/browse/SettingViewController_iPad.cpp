/*
 * Registers the screen by name during static initialization, then builds a fresh author record per
 * call from the login centre's current user. Null comes back both when logged out and when the
 * centre is logged in but has no current user.
 */
#include "screens/browse/SettingViewController_iPad.h"

#include "services/BBSLoginCenter.h"
#include "services/BBSUser.h"
#include "platform/UiClassRegistry.h"
#include "forum/Model/morlanBBSAuthor.h"

namespace {
const bool registered = [] {
    UiClassRegistry::registerViewController<SettingViewController_iPad>(QStringLiteral("SettingViewController_iPad"));
    return true;
}();
} // namespace

std::shared_ptr<BBSAuthor> SettingViewController_iPad::getCurrentAuthor()
{
    Q_UNUSED(registered)
    BBSLoginCenter *center = BBSLoginCenter::loginCenter();
    const std::shared_ptr<BBSUser> user = center->isLogined() ? center->currentUser() : nullptr;
    if (!user)
        return nullptr;
    auto author = std::make_shared<morlanBBSAuthor>();
    author->setAuthor_name(user->name());
    author->setAuthor_id(user->knownUserid());
    author->setAuthor_login(true);
    return author;
}
