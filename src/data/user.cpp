/*
 * Holds the password upper-cased and wipes it on replacement, clearing and destruction, passes
 * rights on to the role, and raises the logon events when handlers are set.
 */
#include "data/user.h"

#include "data/password_hash.h"

namespace zuli::data {

TCustomUSER::~TCustomUSER() { WipeSecret(password_); }

void TCustomUSER::SetPassword(std::string_view text) {
    // Wiped first, because assign may move to a new buffer and leave the old text behind.
    WipeSecret(password_);
    password_.assign(text);
    // ASCII letters only: the bytes of Chinese characters are left as they are.
    for (char& c : password_)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void TCustomUSER::ClearPassword() { WipeSecret(password_); }

void TCustomUSER::SetRights(std::uint8_t rights) {
    // Stored before the notification, so observers read the new rights.
    role_.SetRights(rights);
    RoleChanged();
}

std::string TCustomUSER::EncodePassword(std::string_view text) const {
    return data::EncodePassword(text, key_);
}

void TCustomUSER::DoLogon() {
    if (OnLogon) OnLogon(*this);
}

void TCustomUSER::DoUserData(const UserRecord& record) {
    if (OnUserData) OnUserData(*this, record);
}

void TCustomUSER::DoLogonSuccess() {
    if (OnLogonSuccess) OnLogonSuccess(*this);
}

}  // namespace zuli::data
