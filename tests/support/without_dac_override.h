#pragma once
// Root passes every permission check; this takes that power from the thread for a while, so
// tests of unwritable folders mean the same as root as they do for a user.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutDacOverride {
  public:
    WithoutDacOverride() {
        if (::geteuid() != 0) {
            active_ = true;
            return;
        }
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
        dropped_ = active_;
    }
    ~WithoutDacOverride() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutDacOverride(const WithoutDacOverride&) = delete;
    WithoutDacOverride& operator=(const WithoutDacOverride&) = delete;
    bool active() const { return active_; }

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
    bool dropped_ = false;
};
