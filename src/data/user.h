#pragma once
// The user manager of a data window: where the users are kept, who is logged on, and the role
// whose rights the window's cores follow.

#include <functional>
#include <string>
#include <string_view>

#include "data/password_key.h"
#include "data/user_record.h"
#include "data/user_role.h"

namespace zuli::data {

class TCustomUSER {
  public:
    using NotifyEvent = std::function<void(TCustomUSER& sender)>;
    using TUserDataEvent = std::function<void(TCustomUSER& sender, const UserRecord& dataSet)>;

    TCustomUSER() = default;
    TCustomUSER(const TCustomUSER&) = delete;
    TCustomUSER& operator=(const TCustomUSER&) = delete;
    virtual ~TCustomUSER();

    // The user table and its columns (set by the program, never taken from input).
    const std::string& TableName() const { return tableName_; }
    void SetTableName(std::string v) { tableName_ = std::move(v); }
    const std::string& ID_FIELD() const { return idField_; }
    void SetID_FIELD(std::string v) { idField_ = std::move(v); }
    const std::string& PASSWORD_FIELD() const { return passwordField_; }
    void SetPASSWORD_FIELD(std::string v) { passwordField_ = std::move(v); }
    // The column of the rights byte beside them.
    const std::string& RIGHTS_FIELD() const { return rightsField_; }
    void SetRIGHTS_FIELD(std::string v) { rightsField_ = std::move(v); }

    const std::string& ID() const { return id_; }
    void SetID(std::string v) { id_ = std::move(v); }
    // Kept upper-cased, as older windows expect; the logon itself takes the text as typed.
    const std::string& Password() const { return password_; }
    void SetPassword(std::string_view text);
    // After the logon: the password is not kept.
    void ClearPassword();

    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool v) { loginPrompt_ = v; }
    bool ErrorHalt() const { return errorHalt_; }
    void SetErrorHalt(bool v) { errorHalt_ = v; }

    NotifyEvent OnLogon;
    NotifyEvent OnLogonSuccess;
    TUserDataEvent OnUserData;

    TUSERRole& Role() { return role_; }
    const TUSERRole& Role() const { return role_; }
    // Stores the rights and tells every core that follows the role.
    void SetRights(std::uint8_t rights);

    void SetPasswordKey(PasswordKey key) { key_ = std::move(key); }
    virtual std::string EncodePassword(std::string_view text) const;

    // The three moments of a logon; each raises its event.
    virtual void DoLogon();
    virtual void DoUserData(const UserRecord& record);
    virtual void DoLogonSuccess();
    // After the rights changed.
    virtual void RoleChanged() { role_.NotifyRoleChange(); }

  private:
    std::string tableName_ = "USERS";
    std::string idField_ = "USER_ID";
    std::string passwordField_ = "PASSWORD";
    std::string rightsField_ = "RIGHTS";
    std::string id_;
    std::string password_;
    bool loginPrompt_ = false;
    bool errorHalt_ = true;
    PasswordKey key_;
    TUSERRole role_;  // last: goes first, while the rest is still there for its observers
};

}  // namespace zuli::data
