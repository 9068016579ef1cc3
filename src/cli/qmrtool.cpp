/*
 * Takes a command line, picks the command it names and runs check, dump or convert in this
 * process, while print and the database and network commands go to modules loaded on demand. run()
 * parses the options into one Options value and makes sure of the number of files before it calls
 * a command, so the commands index o.files freely. Each of them fills a form state from the input
 * and works from that state: check runs the completeness check on it, dump prints it as JSON, and
 * convert writes it out in the other form. Failures of the input come back as exit code 2, leaving
 * 1 for a check that did not pass.
 */
#include "cli/qmrtool.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "application/check_data.h"
#include "application/form_state.h"
#include "application/rules_fields.h"
#include "cli/applicant_command.h"
#include "cli/application_json.h"
#include "cli/intake_command.h"
#include "cli/json.h"
#include "cli/modules.h"
#include "cli/print_command.h"
#include "cli/register_command.h"
#include "cli/tool_support.h"
#include "cli/user_command.h"
#include "components/calendar.h"
#include "components/text.h"
#include "files/application_file_format.h"
#include "files/application_file_reader.h"
#include "files/application_file_writer.h"
#include "files/file_messages.h"
#include "files/platform_file.h"

namespace zuli::cli {

namespace {

using application::FormState;
using application::Scheme;

// The compiler joins these neighbouring literals into one text, so each macro placed among them
// has to expand to a string literal that brings its own line ends.
constexpr std::string_view kUsage =
    "usage: qmrtool check FILE [--scheme QMR1121|QMR1122] [--all] [--today YYYYMMDD]\n"
    "       qmrtool dump FILE [--scheme QMR1121|QMR1122]\n"
    "       qmrtool convert IN OUT [--scheme QMR1121|QMR1122]\n" QMRTOOL_PRINT_USAGE
        QMRTOOL_USER_USAGE QMRTOOL_REGISTER_USAGE QMRTOOL_APPLICANT_USAGE QMRTOOL_INTAKE_USAGE
    "       qmrtool --help | --version\n"
    "\n"
    "check    reads FILE as the window opens it and runs the completeness check of a save:\n"
    "         exit 0 passed, 1 failed (the failure on standard output; with --all every\n"
    "         failure, one per line), 2 not readable.\n"
    "dump     prints the application as JSON.\n"
    "convert  turns a .json dump into an application file, or an application file into .json;\n"
    "         OUT \"-\" (or /dev/stdout) writes to standard output.\n" QMRTOOL_PRINT_HELP
        QMRTOOL_USER_HELP QMRTOOL_REGISTER_HELP QMRTOOL_APPLICANT_HELP QMRTOOL_INTAKE_HELP
    "The scheme is --scheme, else the file's extension (.WLD: QMR1122, otherwise QMR1121).\n";

// What run() gathers from the arguments after the command's name. The files keep the order in
// which they were given: convert takes files[0] as its input and files[1] as its output.
struct Options : SharedOptions {
    std::string command;
    std::vector<std::string> files;
    bool all = false;
};

// One row of the table below. The number of files is exact, not a minimum, and checkOptions
// decides whether --all is accepted or refused as unknown.
struct Command {
    std::string_view name;
    std::size_t files;
    bool checkOptions;  // --all, --today
    int (*run)(const Options&, std::ostream&, std::ostream&);
};

// Returns the exit code so that a caller can end with "return usage(...)". An empty problem prints
// the text alone, as for a call without arguments.
int usage(std::ostream& err, const std::string& problem) {
    if (!problem.empty()) err << "qmrtool: " << problem << "\n";
    err << kUsage;
    return 2;
}

int check(const Options& o, std::ostream& out, std::ostream& err) {
    const std::string& file = o.files[0];
    ToolUi ui;
    ToolState held(schemeOf(o.scheme, file), ui);
    FormState& state = *held;
    // The hook is set before the file is loaded, so that it is in place while the load fills the
    // state. dump and convert load without one.
    state.setChangeHook(application::fieldRulesHook(nullptr));
    if (!loadApplication(state, ui, file, err)) return 2;

    const ToolClock today(o.today);
    const calendar::Clock& clock = today.get();

    if (o.all) {
        bool failed = false;
        // Only a problem that stops counts as a failure: it goes to standard output and makes the
        // exit code 1. The others go to standard error, so a file with two of those and no
        // stopping one prints two lines there and still exits 0.
        application::forEachProblem(state, clock, [&](application::CheckFailure&& p) {
            (p.stops ? out : err) << p.message << "\n";
            failed = failed || p.stops;
        });
        return failed ? 1 : 0;
    }
    return reportCheck(ui, application::checkData(state, clock), out, err);
}

int dump(const Options& o, std::ostream& out, std::ostream& err) {
    const std::string& file = o.files[0];
    ToolUi ui;
    ToolState held(schemeOf(o.scheme, file), ui);
    FormState& state = *held;
    if (!loadApplication(state, ui, file, err)) return 2;
    writeApplicationJson(out, state.record(), files::pagesInUse(state));
    return 0;
}

// "-", or a name that leads to our standard output (/dev/stdout): written as a stream, never
// read first and never replaced.
bool toStandardOutput(const std::string& outFile) {
    return outFile == "-" || files::isStandardOutput(outFile);
}

int toJson(const Options& o, std::ostream& out, std::ostream& err) {
    const std::string &in = o.files[0], &outFile = o.files[1];
    ToolUi ui;
    ToolState held(schemeOf(o.scheme, in), ui);
    FormState& state = *held;
    if (!loadApplication(state, ui, in, err)) return 2;
    // The pages in use are worked out from the loaded state, so this has to follow the load. The
    // whole text is ready before the output is touched, and a failed load leaves an existing OUT
    // as it was.
    const std::string text = applicationJson(state.record(), files::pagesInUse(state));
    if (toStandardOutput(outFile)) {
        out << text;
        return out.flush() ? 0 : 2;
    }
    try {
        files::replaceFile(outFile, text);
    } catch (const files::FileError& e) {
        err << files::messages::unableToWrite(outFile, e.what()) << "\n";
        return 2;
    }
    return 0;
}

// A JSON value that the file will hold in another form (blanks trimmed, separators in a
// commodity code, an unknown category) is worth a note: the JSON should hold stored texts.
void noteChange(std::string& notes, const std::string& in, const JsonValue& v,
                std::string_view stored) {
    // Builds one line such as: in.json: Section.Key " x" is stored as "x". A value outside any
    // section shows its key alone.
    notes.append(in).append(": ");
    if (v.section()) notes.append(v.section()->name).append(".");
    notes.append(v.fileKey()).append(" \"").append(v.value()).append("\" is stored as \"");
    notes.append(stored).append("\"\n");
}

// The notes for a JSON that goes its own way: each of its values looked up among the stored.
std::string changedValues(const JsonDocument& parsed, const files::StoredApplication& app,
                          const std::string& in) {
    // The key is section name, a NUL, then the entry's key, so that "ab" with "c" and "a" with
    // "bc" stay apart. The values are views, so app has to outlive this map.
    std::unordered_map<std::string, std::string_view> stored;
    for (const auto& s : app.sections)
        for (const auto& e : s.entries)
            if (!e.isCount) stored.emplace(std::string(s.section->name) + '\0' + e.key, e.value);
    // The entry outside the sections gets an empty section name, which is the same key the loop
    // below builds for a value whose section() is null.
    if (app.toOrg) stored.emplace(std::string(1, '\0') + std::string(files::kToOrgKey), *app.toOrg);
    std::string notes;
    for (const JsonValue& v : parsed.values) {
        const std::string name =
            std::string(v.section() ? v.section()->name : "") + '\0' + v.fileKey();
        const auto it = stored.find(name);
        // A value that is not among the stored ones gets no note here; neither does one stored as
        // a count, since counts were not put in the map.
        if (it != stored.end() && it->second != v.value()) noteChange(notes, in, v, it->second);
    }
    return notes;
}

// Makes an application file from JSON by way of the file reader: the document becomes file text,
// the text is read into a state, and the state is saved. The target is written only after parsing
// and reading have succeeded and the notes have been printed.
int fromJson(const Options& o, std::ostream& out, std::ostream& err) {
    const std::string &in = o.files[0], &outFile = o.files[1];
    // The input is the .json here, so the output's name decides the scheme: a.json to b.WLD
    // without --scheme gives QMR1122.
    const Scheme scheme = schemeOf(o.scheme, outFile);
    std::optional<std::string> bytes;
    try {
        bytes = files::readWholeFile(in);
    } catch (const files::FileError& e) {
        err << "qmrtool: cannot read " << in << ": " << e.what() << "\n";
        return 2;
    }
    // An empty optional is a file that is not there, which is reported apart from the read errors
    // thrown above.
    if (!bytes) {
        err << "qmrtool: cannot read " << in << ": No such file or directory\n";
        return 2;
    }
    JsonDocument parsed;
    try {
        parsed = applicationDocument(*bytes, scheme);
    } catch (const std::exception& e) {  // json::ParseError, ConvertError
        err << in << ": " << e.what() << "\n";
        return 2;
    }

    ToolUi ui;
    ToolState held(scheme, ui);
    FormState& state = *held;
    // Taken before parsed.text is moved away on the next line; saveBytes gets it further down.
    // After the move only parsed.sections and parsed.values are used.
    const std::size_t textSize = parsed.text.size();
    const files::ReadOutcome r = files::readApplicationText(state, std::move(parsed.text));
    ui.flushTo(err);
    if (r.result != files::ReadResult::Read) {
        err << r.message << "\n";
        return 2;
    }
    const application::PageSet pages = files::pagesInUse(state);
    // Which sections are in use depends on the state just read. One that is not is named and left
    // out, without changing the exit code. The dereference relies on parsed.sections holding only
    // names that fileSection() knows.
    for (const auto& name : parsed.sections)
        if (!files::inUse(*files::fileSection(name), scheme, pages))
            err << in << ": section \"" << name << "\" is not in use for kind " << state.ApplyKind()
                << ", left out\n";

    // The stored values come in the file's order, as a dump holds them: while the JSON keeps
    // step with them, the notes are made on the way.
    std::string notes;
    std::size_t next = 0;
    bool inStep = true;
    // Called by saveBytes for the stored values. With A, B, C in both, next ends at 3 and the
    // notes are complete. If the JSON has A, C, B, then A matches, stored B meets C, and inStep
    // turns false for good; the notes made so far are then replaced below.
    const auto seen = [&](const files::FileSection* s, std::string_view key,
                          std::string_view value) {
        if (!inStep) return;
        if (next == parsed.values.size() || !parsed.values[next].is(s, key)) {
            inStep = false;
            return;
        }
        const JsonValue& v = parsed.values[next++];
        if (v.value() != value) noteChange(notes, in, v, value);
    };
    const bool toStream = toStandardOutput(outFile);
    const std::filesystem::path target(outFile);
    std::optional<std::string> fileBytes, writeProblem;
    try {
        fileBytes =
            files::saveBytes(toStream ? nullptr : &target, state.record(), pages, seen, textSize);
    } catch (const files::IniWriteError& e) {  // what the old file keeps cannot be written
        // Kept instead of returned at once, so that the notes still come out ahead of this
        // message.
        writeProblem = e.what();
    }
    std::optional<files::StoredApplication> app;
    // The stored application is needed in two cases: saveBytes gave neither bytes nor a problem,
    // or the JSON fell out of step or has values left over. The notes are assigned afresh, not
    // appended, so nothing noted on the way appears twice.
    if ((!fileBytes && !writeProblem) || !inStep || next != parsed.values.size()) {
        app = files::storedApplication(state.record(), pages);
        notes = changedValues(parsed, *app, in);
    }
    err << notes;
    if (writeProblem) {
        err << *writeProblem << "\n";
        return 2;
    }
    try {
        // app is set whenever this branch runs: a write problem has already returned, so missing
        // bytes alone made the condition above true.
        if (!fileBytes) {  // the profile way names what cannot be stored
            if (const auto problem = files::unstorableValue(state.record(), *app)) {
                err << problem->message << "\n";
                return 2;
            }
            if (!toStream) {
                files::writeApplicationFile(target, *app);
                return 0;
            }
            // Standard output cannot be written as a file in place, so the bytes are built here
            // and join the common stream path below.
            fileBytes = files::applicationFileBytes(*app);
        }
        if (toStream) {
            out.write(fileBytes->data(), static_cast<std::streamsize>(fileBytes->size()));
            return out.flush() ? 0 : 2;
        }
        files::writeSaveBytes(target, *fileBytes);
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 2;
    }
    return 0;
}

int convert(const Options& o, std::ostream& out, std::ostream& err) {
    const bool inJson = hasExtension(o.files[0], ".JSON");
    // Standard output takes the other form of the input.
    const bool outJson = toStandardOutput(o.files[1]) ? !inJson : hasExtension(o.files[1], ".JSON");
    // The two forms must differ. "a.json -" reads JSON and writes an application file, "a.WLD -"
    // writes JSON, and "a.json b.json" is refused.
    if (inJson == outJson) return usage(err, "convert needs exactly one .json file");
    return inJson ? fromJson(o, out, err) : toJson(o, out, err);
}

// print has its own argument parser (it takes -o and --job) and is dispatched before this table.
constexpr Command kCommands[] = {
    {"check", 1, true, check},
    {"dump", 1, false, dump},
    {"convert", 2, false, convert},
};

}  // namespace

std::string_view usageText() { return kUsage; }

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Help counts only when it stands alone; "--help check" falls through and is refused as an
    // unknown command.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        out << kUsage;
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        out << "qmrtool " << ZULI_VERSION << "\n";
        return 0;
    }
    if (args.empty()) return usage(err, "");
    if (args[0] == "print") return runPrintModule({args.begin() + 1, args.end()}, out, err);
    // Has to come before isDataCommand, which accepts every "applicant": "applicant activate"
    // belongs to the intake module, the other applicant calls to the data module. Both modules get
    // the command's name as well, unlike print.
    if (isIntakeCommand(args)) return runIntakeModule(args, std::cin, out, err);
    if (isDataCommand(args[0])) return runDataModule(args, std::cin, out, err);
    const Command* command = nullptr;
    for (const auto& c : kCommands)
        if (c.name == args[0]) command = &c;
    if (!command) return usage(err, "unknown command \"" + args[0] + "\"");

    Options o;
    o.command = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string problem;
        const OptionRead shared = readSharedOption(args, i, command->checkOptions, o, problem);
        if (shared == OptionRead::Bad) return usage(err, problem);
        if (shared == OptionRead::Read) continue;
        // For dump and convert --all is not taken here and ends in the next branch as an unknown
        // option. A lone "-" is a single character, so it passes as a file name, which convert
        // reads as standard output.
        if (a == "--all" && command->checkOptions) {
            o.all = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return usage(err, "unknown option \"" + a + "\" for " + o.command);
        } else {
            o.files.push_back(a);
        }
    }
    if (o.files.size() != command->files)
        return usage(err, o.command + " takes " + (command->files == 1 ? "one file" : "two files"));
    return command->run(o, out, err);
}

}  // namespace zuli::cli
