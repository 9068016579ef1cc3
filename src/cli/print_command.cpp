/*
 * Goes from the arguments to one PDF in stages: parse the options, load the application into a
 * FormState, build the chosen job together with its check, then write it. Each stage can end the
 * run with its own exit code, and the output name is handed on only in the last, so an earlier end
 * leaves an existing PDF alone. The Qt application object is made just before the writing, so
 * refused arguments, a failed check or an empty job never start it.
 */
#include "cli/print_command.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <memory>
#include <optional>

#include "application/form_state.h"
#include "application/rules_fields.h"
#include "cli/tool_support.h"
#include "components/calendar.h"
#include "files/application_file_reader.h"
#include "files/file_messages.h"
#include "printing/job_assembly.h"
#include "printing/job_pages.h"
#include "printing/qt/job_output.h"

namespace zuli::cli {

namespace {

using application::Scheme;

struct PrintOptions : SharedOptions {
    std::string file, output;
    bool attachments = false;
};

// The usage literal starts with seven blanks, the width of "usage: ". Dropping six leaves one
// after the colon, and the literal's second line stays aligned.
int usage(std::ostream& err, const std::string& problem) {
    err << "qmrtool: " << problem << "\nusage:" << std::string_view(QMRTOOL_PRINT_USAGE).substr(6);
    return 2;
}

// PDF output needs the GUI layer's fonts; without a display the offscreen platform serves.
// The tool makes its application object for the writing only, unless it already runs in one.
std::unique_ptr<QGuiApplication> guiApplication() {
    // Qt allows one application object in a process. The caller then holds null and destroys
    // nothing.
    if (QGuiApplication::instance()) return nullptr;
    // Both variables must be set before the constructor below, which starts the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt falls back to a private runtime folder of its own, with a warning on standard error
    // that would read as a problem; make that folder first, just as private.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::temp().filePath(
            QStringLiteral("runtime-qmrtool-%1")
                .arg(qgetenv("USER").isEmpty() ? QStringLiteral("user")
                                               : QString::fromLocal8Bit(qgetenv("USER"))));
        // mkpath also succeeds for a folder that is already there. If either step fails, the
        // variable stays unset and Qt takes its own fallback.
        if (QDir().mkpath(runtime) &&
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    // Qt keeps references to argc and argv for as long as the application object lives, so they
    // are static.
    static int argc = 1;
    static char name[] = "qmrtool";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

int printCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    PrintOptions o;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string problem;
        const OptionRead shared = readSharedOption(args, i, true, o, problem);
        if (shared == OptionRead::Bad) return usage(err, problem);
        if (shared == OptionRead::Read) continue;
        // Steps i onto the option's value so that the loop does not take it for a file; nullopt
        // when the option is the last argument.
        const auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == "--job") {
            const auto v = next();
            // A missing value differs from both words, so it ends here too.
            if (v != "form" && v != "attachments")
                return usage(err, "--job takes form or attachments");
            o.attachments = v == "attachments";
        } else if (a == "-o" || a == "--output") {
            const auto v = next();
            if (!v || v->empty()) return usage(err, "-o takes the PDF file to write");
            o.output = *v;
        } else if (a.size() > 1 && a[0] == '-') {
            return usage(err, "unknown option \"" + a + "\" for print");
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 1) return usage(err, "print takes one file");
    if (o.output.empty()) return usage(err, "print needs -o OUT.pdf");
    o.file = files[0];

    ToolUi ui;
    application::FormState state(schemeOf(o.scheme, o.file), ui);
    state.setChangeHook(application::fieldRulesHook(nullptr));
    if (!loadApplication(state, ui, o.file, err)) return 2;

    const ToolClock today(o.today);
    const calendar::Clock& clock = today.get();

    printing::ReportTemplates templates;
    application::CheckResult check;
    const std::optional<printing::PrintJob> job =
        o.attachments ? printing::printAttachments(state, templates, clock, &check)
                      : printing::printApplicationForm(state, templates, clock, &check);
    // The check is reported before the job is looked at; a missing job ends with 1 even if the
    // report gave 0.
    if (reportCheck(ui, check, out, err) != 0 || !job) return 1;
    if (job->empty()) {
        err << "qmrtool: the " << (o.attachments ? "attachments" : "application-form") << " job of "
            << o.file << " has no page; nothing written\n";
        return 0;
    }

    const std::unique_ptr<QGuiApplication> app = guiApplication();
    QString error;
    std::vector<printing::Overflow> overflow;
    if (!printing::writeJobPdf(*job, QString::fromStdString(o.output), &error, &overflow)) {
        err << "qmrtool: cannot write " << o.output << ": " << error.toStdString() << "\n";
        return 2;
    }
    // Overflow is only a note: the PDF is written and the exit code stays 0.
    if (!overflow.empty())
        err << "qmrtool: " << o.output << ": " << printing::overflowNote(overflow) << "\n";
    return 0;
}

}  // namespace zuli::cli
