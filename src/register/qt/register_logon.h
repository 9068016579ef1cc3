#pragma once
// Opening the register behind the logon dialog: on a local file the users of its USERS table
// (made with `qmrtool user add`), on a server the server's own login roles.

#include <QString>
#include <memory>

#include "register/database.h"

class QWidget;

namespace zuli::data {
class TCustomUSER;
}

namespace zuli::reg {

class Register;

struct LogonOutcome {
    std::unique_ptr<Register> reg;  // none: the program ends
    QString message;                // why, when there is something to say
};

// Shows the logon dialog until the user logs on, gives up or runs out of tries; the register's
// cores then follow the user's rights.
LogonOutcome logOnToRegister(const DatabaseTarget& target, data::TCustomUSER& user,
                             QWidget* parent = nullptr);

}  // namespace zuli::reg
