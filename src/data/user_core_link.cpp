#include "data/user_core_link.h"

#include "data/core.h"
#include "data/user.h"

namespace zuli::data {

CoreUserLink::~CoreUserLink() {
    if (user_) user_->Role().RemoveObserver(this);
}

void CoreUserLink::SetUSERMan(TCustomUSER* user) {
    if (user == user_) return;
    if (user_) user_->Role().RemoveObserver(this);
    user_ = user;
    if (user_) {
        user_->Role().AddObserver(this);  // tells the rights at once
        core_.NotifyRoleChange();         // and the links hear of the new user manager again
    } else {
        core_.SetRoleRights(std::nullopt);
    }
}

void CoreUserLink::RoleChanged(TUSERRole& role) { core_.SetRoleRights(role.Rights()); }

void CoreUserLink::RoleGone(TUSERRole&) {
    // The user manager goes away: the role's list goes with it, so only forget it here.
    user_ = nullptr;
    core_.SetRoleRights(std::nullopt);
}

}  // namespace zuli::data
