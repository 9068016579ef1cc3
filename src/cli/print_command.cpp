#include "cli/print_command.h"

#include <QGuiApplication>
#include <memory>
#include <optional>

#include "application/form_state.h"
#include "application/rules_fields.h"
#include "components/calendar.h"
#include "files/application_file_reader.h"
#include "files/file_messages.h"
#include "printing/job_assembly.h"
#include "printing/qt/job_output.h"

namespace zuli::cli {

namespace {

using application::Scheme;

// What the window would show: boxes shown on the way are notes, the last one is the check's.
class PrintUi final : public application::FormUi {
  public:
    void showStatus(std::string_view text) override { status = std::string(text); }
    void errorBox(std::string_view text) override { boxes.emplace_back(text); }
    void infoBox(std::string_view text) override { boxes.emplace_back(text); }
    void plainBox(std::string_view text) override { boxes.emplace_back(text); }
    bool askYesNo(std::string_view question) override {
        boxes.emplace_back(question);
        return false;
    }
    void turnTo(application::Page) override {}
    void focus(application::Control) override {}

    void flushTo(std::ostream& err) {
        for (const std::string& b : boxes) err << b << "\n";
        boxes.clear();
    }

    std::vector<std::string> boxes;
    std::string status;
};

struct PrintOptions {
    std::string file, output;
    bool attachments = false;
    std::optional<Scheme> scheme;
    std::optional<calendar::Date> today;
};

int usage(std::ostream& err, const std::string& problem) {
    err << "qmrtool: " << problem << "\nusage:" << std::string_view(QMRTOOL_PRINT_USAGE).substr(6);
    return 2;
}

std::optional<calendar::Date> parseDate(std::string_view s) {
    if (s.size() != 8 || s.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const auto number = [&](std::size_t from, std::size_t n) {
        return std::stoi(std::string(s.substr(from, n)));
    };
    const calendar::Date d{number(0, 4), number(4, 2), number(6, 2)};
    return calendar::isValidDate(d) ? std::optional(d) : std::nullopt;
}

bool endsWithNoCase(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = name[name.size() - suffix.size() + i];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != suffix[i]) return false;
    }
    return true;
}

// PDF output needs the GUI layer's fonts; without a display the offscreen platform serves.
// The tool makes its application object for the writing only, unless it already runs in one.
std::unique_ptr<QGuiApplication> guiApplication() {
    if (QGuiApplication::instance()) return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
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
        const auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == "--job") {
            const auto v = next();
            if (v != "form" && v != "attachments")
                return usage(err, "--job takes form or attachments");
            o.attachments = v == "attachments";
        } else if (a == "-o" || a == "--output") {
            const auto v = next();
            if (!v || v->empty()) return usage(err, "-o takes the PDF file to write");
            o.output = *v;
        } else if (a == "--scheme") {
            const auto v = next();
            if (v == "QMR1121")
                o.scheme = Scheme::QMR1121;
            else if (v == "QMR1122")
                o.scheme = Scheme::QMR1122;
            else
                return usage(err, "--scheme takes QMR1121 or QMR1122");
        } else if (a == "--today") {
            const auto v = next();
            o.today = v ? parseDate(*v) : std::nullopt;
            if (!o.today) return usage(err, "--today takes a date YYYYMMDD");
        } else if (a.size() > 1 && a[0] == '-') {
            return usage(err, "unknown option \"" + a + "\" for print");
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 1) return usage(err, "print takes one file");
    if (o.output.empty()) return usage(err, "print needs -o OUT.pdf");
    o.file = files[0];

    const Scheme scheme =
        o.scheme.value_or(endsWithNoCase(o.file, ".WLD") ? Scheme::QMR1122 : Scheme::QMR1121);
    PrintUi ui;
    application::FormState state(scheme, ui);
    state.setChangeHook(application::fieldRulesHook(nullptr));
    const files::ReadOutcome read = files::ReadFromFile(state, o.file);
    if (read.result == files::ReadResult::VersionMismatch)
        ui.boxes.clear();  // its box is the outcome
    ui.flushTo(err);
    if (read.result != files::ReadResult::Read) {
        err << (read.message.empty() ? std::string(files::messages::ReadFailed) : read.message)
            << "\n";
        return 2;
    }

    const calendar::SystemClock system;
    const std::optional<calendar::FixedClock> fixed =
        o.today ? std::optional(calendar::FixedClock(*o.today)) : std::nullopt;
    const calendar::Clock& clock = fixed ? static_cast<const calendar::Clock&>(*fixed) : system;

    printing::ReportTemplates templates;
    application::CheckResult check;
    const std::optional<printing::PrintJob> job =
        o.attachments ? printing::printAttachments(state, templates, clock, &check)
                      : printing::printApplicationForm(state, templates, clock, &check);
    if (!job) {
        // The failure's own box is its message on standard output; boxes before it are
        // warnings.
        if (check.failure->box != application::BoxKind::Status && !ui.boxes.empty())
            ui.boxes.pop_back();
        ui.flushTo(err);
        out << check.failure->message << "\n";
        return 1;
    }
    ui.flushTo(err);
    if (job->empty()) {
        err << "qmrtool: the " << (o.attachments ? "attachments" : "application-form") << " job of "
            << o.file << " has no page; nothing written\n";
        return 0;
    }

    const std::unique_ptr<QGuiApplication> app = guiApplication();
    QString error;
    if (!printing::writeJobPdf(*job, QString::fromStdString(o.output), &error)) {
        err << "qmrtool: cannot write " << o.output << ": " << error.toStdString() << "\n";
        return 2;
    }
    return 0;
}

}  // namespace zuli::cli
