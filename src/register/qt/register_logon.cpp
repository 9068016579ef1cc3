/*
 * Opens a register for a user who has logged on, by one of two ways chosen by the kind of target.
 * For a local file the register is opened first and its user table checks the logon; for a server
 * the logon itself makes the connection, which the register then takes over. Both ways end by
 * setting the user and the address before the logon is recorded.
 */
#include "register/qt/register_logon.h"

#include <QDialog>

#include "data/errors.h"
#include "data/postgres/pg_users.h"
#include "data/qt/logon_dialog.h"
#include "data/user.h"
#include "data/user_table.h"
#include "register/qt/qt_text.h"
#include "register/register.h"
#include "register/register_messages.h"

namespace zuli::reg {

namespace {

QString noUsers(const DatabaseTarget& target) {
    return tr8(texts::kNoUsersYet).arg(QString::fromStdString(target.file.string()));
}

// The dialog's end: logged on, or the reason to stop.
bool runDialog(data::TCustomUSER& user, data::UserAuthenticator& auth, QWidget* parent) {
    data::LogonDialog dialog(user, auth, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

LogonOutcome logOnToRegister(const DatabaseTarget& target, data::TCustomUSER& user,
                             QWidget* parent) {
    LogonOutcome out;
    try {
        if (target.kind == DatabaseTarget::Kind::SQLiteFile) {
            // Kept in a local until the logon is recorded: an early return or an exception closes
            // it, and the caller gets no register.
            auto reg = std::make_unique<Register>(connect(target));
            data::UserTable users(reg->db(), user);
            users.Create();
            if (users.List({}).empty()) {
                out.message = noUsers(target);
                return out;
            }
            if (!runDialog(user, users, parent)) return out;
            // The register keeps a pointer, so the caller's user object must outlive it.
            reg->setUser(&user);
            reg->setAddress(serverAddress(target));
            reg->recordLogon();
            out.reg = std::move(reg);
            return out;
        }
        data::postgres::PgUserLogon logon(target.server, target.hosts, {"receipt"},
                                          user.ID_FIELD());
        if (!runDialog(user, logon, parent)) return out;
        out.reg = std::make_unique<Register>(logon.TakeConnection());
        out.reg->setUser(&user);
        out.reg->setAddress(serverAddress(target));
        out.reg->recordLogon();
    } catch (const data::DbError& e) {
        // recordLogon can throw when out.reg is already set; the reset keeps a half-opened
        // register from the caller.
        out.reg.reset();
        out.message = QString::fromStdString(e.message());
    } catch (const std::exception& e) {
        out.reg.reset();
        out.message = QString::fromUtf8(e.what());
    }
    return out;
}

}  // namespace zuli::reg
