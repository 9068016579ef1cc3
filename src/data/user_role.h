#pragma once
// A user's role: the four rights of one byte, and the cores that follow it.

#include <cstdint>
#include <vector>

#include "components/navigator_types.h"
#include "data/errors.h"  // EUserRole

namespace zuli::data {

inline constexpr std::uint8_t kAllRights = components::kRightAdd | components::kRightModify |
                                           components::kRightDelete | components::kRightQuery;

class TUSERRole;

// Told when the role's rights change and when the role goes away (its user manager is freed).
class TUSERRoleNotify {
  public:
    virtual void RoleChanged(TUSERRole& role) = 0;
    virtual void RoleGone(TUSERRole& role) = 0;

  protected:
    ~TUSERRoleNotify() = default;
};

class TUSERRole {
  public:
    TUSERRole() = default;
    TUSERRole(const TUSERRole&) = delete;
    TUSERRole& operator=(const TUSERRole&) = delete;
    ~TUSERRole();

    std::uint8_t Rights() const { return rights_; }
    bool Has(std::uint8_t right) const { return (rights_ & right) == right; }
    // Stores the rights (the upper four bits are dropped); NotifyRoleChange tells the observers.
    void SetRights(std::uint8_t rights) { rights_ = rights & kAllRights; }

    // None is ignored; an observer already present is not added again. Either way it hears at once.
    void AddObserver(TUSERRoleNotify* notify);
    void RemoveObserver(TUSERRoleNotify* notify);
    void NotifyRoleChange();

  private:
    std::uint8_t rights_ = kAllRights;
    std::vector<TUSERRoleNotify*> observers_;
};

}  // namespace zuli::data
