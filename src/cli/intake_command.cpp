/*
 * Hands files in, shows receipts or activates an account through the submission service.
 * intakeCommand reads the options once, then runs one of three actions, each with its own client.
 * Submitting and showing receipts log on first, and log off again unless an exception ends them
 * early; activation sends the code with the new password and needs no logon. Passwords are wiped
 * on success and on failure alike. Service and network errors that an action does not settle
 * itself reach intakeCommand, which reports them and gives exit code 2.
 */
#include "cli/intake_command.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "cli/secret_input.h"
#include "cli/tool_support.h"
#include "files/platform_file.h"
#include "intake/client/intake_client.h"

namespace zuli::cli {

namespace {

namespace ic = intake::client;

// An empty text means that the option was not given; parse keeps this true by refusing empty
// values.
struct IntakeOptions {
    std::vector<std::string> positional;
    std::string url, account, cacert, code, scheme;
};

int usage(std::ostream& err, const std::string& command, const std::string& problem) {
    err << "qmrtool " << command << ": " << problem << "\nusage: " << (QMRTOOL_INTAKE_USAGE + 7);
    return 2;
}

// --url, --account, --cacert (and --code, --scheme where `extra` names them); false after the
// usage text on err.
bool parse(const std::vector<std::string>& args, std::size_t from, const std::string& command,
           const std::vector<std::string>& extra, IntakeOptions& o, std::ostream& err) {
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that this command does not take falls through to the unknown-option branch:
        // submit refuses --code, and applicant activate refuses --scheme.
        const bool known = a == "--url" || a == "--account" || a == "--cacert" ||
                           std::find(extra.begin(), extra.end(), a) != extra.end();
        if (known) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                usage(err, command, a + " needs a value");
                return false;
            }
            const std::string& v = args[++i];
            if (a == "--url") o.url = v;
            if (a == "--account") o.account = v;
            if (a == "--cacert") o.cacert = v;
            if (a == "--code") o.code = v;
            if (a == "--scheme") o.scheme = v;
        } else if (a.size() > 1 && a[0] == '-') {
            usage(err, command, "unknown option \"" + a + "\"");
            return false;
        } else {
            o.positional.push_back(a);
        }
    }
    if (o.url.empty() || o.account.empty()) {
        usage(err, command, "--url and --account are needed");
        return false;
    }
    if (o.scheme.size() && o.scheme != "QMR1121" && o.scheme != "QMR1122") {
        usage(err, command, "--scheme takes QMR1121 or QMR1122");
        return false;
    }
    return true;
}

ic::ClientOptions clientOptions(const IntakeOptions& o) {
    ic::ClientOptions c;
    c.urls = {o.url};
    c.caFile = o.cacert;
    return c;
}

// Logged on, or none after the reason on err.
std::optional<std::string> password(std::istream& in, std::ostream& err, bool twice) {
    return readSecret(in, err, twice ? "New password" : "Password", twice);
}

// Logs on with the password read from the terminal or standard input, wiped after use; false
// when none could be read (the reason is on err).
bool logOn(ic::IntakeClient& client, const IntakeOptions& o, std::istream& in, std::ostream& err) {
    auto secret = password(in, err, false);
    if (!secret) return false;
    try {
        client.logOn(o.account, *secret);
    } catch (...) {
        // Wiped here too, as the throw would skip the wipe below; the exception then goes on to
        // the caller.
        wipe(*secret);
        throw;
    }
    wipe(*secret);
    return true;
}

int submit(const IntakeOptions& o, std::istream& in, std::ostream& out, std::ostream& err) {
    if (o.positional.empty()) return usage(err, "submit", "no file to hand in");
    ic::IntakeClient client(clientOptions(o));
    if (!logOn(client, o, in, err)) return 2;
    bool refused = false;
    for (const std::string& file : o.positional) {
        out << file << ": ";
        std::optional<std::string> bytes;
        try {
            bytes = files::readWholeFile(file);
        } catch (const files::FileError& e) {
            // A file that cannot be read costs its own line and exit code 1; the files after it
            // are still handed in.
            refused = true;
            out << "refused: cannot read " << file << ": " << e.what() << "\n";
            continue;
        }
        if (!bytes) {
            refused = true;
            out << "refused: cannot read " << file << ": No such file or directory\n";
            continue;
        }
        // Worked out from each file in turn when --scheme is absent, while a given --scheme holds
        // for all files of the run.
        const std::string scheme =
            o.scheme.empty() ? std::string(application::ProgID(schemeOf(std::nullopt, file)))
                             : o.scheme;
        try {
            // The service gets the name without its folders: for "out/a.QMR" it is "a.QMR".
            const std::string name = std::filesystem::path(file).filename().string();
            const ic::Submitted s = client.submit(scheme, name, *bytes);
            out << s.receipt.receipt << (s.earlier ? " (received before)" : "");
            if (s.receipt.check)
                out << " (" << s.receipt.stateName << ": " << *s.receipt.check << ")";
            out << "\n";
        } catch (const ic::ServiceError& e) {
            // A 401 or a 5xx status is not about this one file, so it ends the run with exit code
            // 2. Any other status, such as 413, counts against this file alone and the loop goes
            // on.
            if (e.status() == 401 || e.status() >= 500) throw;
            refused = true;
            out << "refused: " << e.what() << "\n";
        }
    }
    client.logOff();
    return refused ? 1 : 0;
}

void receiptLine(std::ostream& out, const ic::Receipt& r) {
    out << r.receipt << '\t' << r.stateName << '\t' << r.received << '\t' << r.fileName;
    // The fifth column is there only when the receipt has a check text, so a line has four or five
    // columns.
    if (r.check) out << '\t' << *r.check;
    out << '\n';
}

int status(const IntakeOptions& o, std::istream& in, std::ostream& out, std::ostream& err) {
    if (o.positional.size() > 1) return usage(err, "status", "status takes one receipt at most");
    ic::IntakeClient client(clientOptions(o));
    if (!logOn(client, o, in, err)) return 2;
    if (o.positional.empty()) {
        for (const ic::Receipt& r : client.receipts()) receiptLine(out, r);
    } else {
        ic::ReceiptDetail d;
        try {
            d = client.receipt(o.positional[0]);
        } catch (const ic::ServiceError& e) {
            // Just 404 is taken as the answer for this receipt and gives 1 after a log-off; other
            // statuses go on to intakeCommand and give 2.
            if (e.status() != 404) throw;
            err << "qmrtool status: " << e.what() << ": " << o.positional[0] << "\n";
            client.logOff();
            return 1;
        }
        receiptLine(out, d.receipt);
        for (const ic::HistoryLine& h : d.history) {
            out << "  " << h.at << '\t' << (h.from.empty() ? "-" : h.from) << " -> " << h.to;
            if (h.note) out << '\t' << *h.note;
            out << '\n';
        }
        for (const ic::Supplement& s : d.supplements)
            out << "  " << s.receivedAt << '\t' << s.name << '\t' << s.size << '\n';
    }
    client.logOff();
    return 0;
}

int activate(const IntakeOptions& o, std::istream& in, std::ostream& out, std::ostream& err) {
    // Both checks come before the prompt, so a bad command line does not ask for a password first.
    if (!o.positional.empty()) return usage(err, "applicant activate", "unexpected argument");
    if (o.code.empty()) return usage(err, "applicant activate", "--code is needed");
    auto secret = password(in, err, true);
    if (!secret) return 2;
    ic::IntakeClient client(clientOptions(o));
    try {
        client.activate(o.account, o.code, *secret);
    } catch (const ic::ServiceError& e) {
        wipe(*secret);
        err << "qmrtool applicant activate: " << e.what() << "\n";
        // A refusal gives 1 here, whereas the same exception type from the other actions gives 2
        // once it reaches intakeCommand.
        return 1;
    } catch (...) {
        wipe(*secret);
        throw;
    }
    wipe(*secret);
    out << o.account << ": activated\n";
    return 0;
}

}  // namespace

int intakeCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err) {
    const std::string& command = args.at(0);
    const bool activating = command == "applicant";
    const std::string name = activating ? "applicant activate" : command;
    IntakeOptions o;
    const std::vector<std::string> extra =
        activating ? std::vector<std::string>{"--code"} : std::vector<std::string>{"--scheme"};
    // The options start at index 2 after "applicant activate" and at 1 after a one-word command;
    // the word at index 1 of the former is skipped unread.
    if (!parse(args, activating ? 2 : 1, name, extra, o, err)) return 2;
    try {
        if (activating) return activate(o, in, out, err);
        // Anything but submit runs status here, so the caller must pass no other command.
        return command == "submit" ? submit(o, in, out, err) : status(o, in, out, err);
    } catch (const ic::NetworkError& e) {
        err << "qmrtool " << name << ": " << e.what() << " (" << e.detail() << ")\n";
    } catch (const ic::ServiceError& e) {
        err << "qmrtool " << name << ": " << e.what() << "\n";
    }
    return 2;
}

}  // namespace zuli::cli
