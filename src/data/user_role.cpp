/*
 * Keeps plain pointers to observers it does not own and tells them of the rights when they
 * register and when NotifyRoleChange runs; SetRights alone tells nobody.
 */
#include "data/user_role.h"

#include <algorithm>

namespace zuli::data {

TUSERRole::~TUSERRole() {
    // Copy first: an observer may unregister itself while it hears of the end.
    const std::vector<TUSERRoleNotify*> observers = observers_;
    for (TUSERRoleNotify* o : observers) o->RoleGone(*this);
}

void TUSERRole::AddObserver(TUSERRoleNotify* notify) {
    if (!notify) return;
    if (std::find(observers_.begin(), observers_.end(), notify) == observers_.end())
        observers_.push_back(notify);
    notify->RoleChanged(*this);
}

void TUSERRole::RemoveObserver(TUSERRoleNotify* notify) { std::erase(observers_, notify); }

void TUSERRole::NotifyRoleChange() {
    // Callbacks may change observers_, so the loop walks a copy and skips those an earlier
    // callback removed.
    const std::vector<TUSERRoleNotify*> observers = observers_;
    for (TUSERRoleNotify* o : observers)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end())
            o->RoleChanged(*this);
}

}  // namespace zuli::data
