#pragma once
// A core's user manager (its USERMan): while one is set, the core follows the rights of its
// role, at once and at every change; without one, the core checks nothing.

#include "data/user_role.h"

namespace zuli::data {

class TCustomUSER;
class THCustomCore;

class CoreUserLink : private TUSERRoleNotify {
  public:
    explicit CoreUserLink(THCustomCore& core) : core_(core) {}
    ~CoreUserLink();
    CoreUserLink(const CoreUserLink&) = delete;
    CoreUserLink& operator=(const CoreUserLink&) = delete;

    TCustomUSER* USERMan() const { return user_; }
    // Leaves the old user manager's role and follows the new one's (none: no checks).
    void SetUSERMan(TCustomUSER* user);

  private:
    void RoleChanged(TUSERRole& role) override;
    void RoleGone(TUSERRole& role) override;

    THCustomCore& core_;
    TCustomUSER* user_ = nullptr;
};

}  // namespace zuli::data
