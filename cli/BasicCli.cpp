// lorvenix-cli list FILE: prints the listing of the program in a TI file (FIAD
// or TIFILES) on stdout, after a top-of-memory line for an image whose top is
// not the default, and what it is (dialect, lines, protected) on stderr; a
// file that holds no program gives its reason on stderr and ExitBadUsage.
// lorvenix-cli basic TEXT OUT [--format fiad|tifiles] [--dialect basic|xb]
// [--name NAME] [--top 37D7|3FFF]: tokenises a TI BASIC or Extended BASIC
// text and writes the TI file of the tape file SAVE CS1 would record, at the
// top of memory --top gives, else the text's top-of-memory line, else >37D7;
// under the TI name NAME or one made of OUT's file name; says on stderr the
// name, for a dialect the text chose why it is Extended BASIC, and each line
// longer than the console takes typed; an error names the text's line. OUT
// that is TEXT itself is refused before anything is written; OUT - writes the
// TI file to stdout, named after TEXT.
#include "CliCommands.h"

#include "DiskNames.h"
#include "FilePaths.h"
#include "InputChecks.h"
#include "IoError.h"
#include "JsonRun.h"
#include "Lister.h"
#include "OutputChecks.h"
#include "ProgramFile.h"
#include "ReplacementFile.h"
#include "Tokeniser.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

namespace {

int RunList(const std::string& path) {
    RefuseNonTiFile(path, "read the tape first ('lorvenix-cli read " + path + "'), then list the TI files it gives");
    try {
        const basic::Listing listing = basic::ListProgram(basic::ReadProgramImage(path));
        ReportListing(path, listing);
        std::cout << basic::ListingFileText(listing) << std::flush;
        std::cerr << path << ": " << basic::ListingSummary(listing) << "\n";
        return ExitOk;
    } catch (const basic::NotAProgram& why) {
        std::cerr << "lorvenix-cli list: " << path << " is not a program: " << why.what() << "\n";
        ReportError(why.what());
    } catch (const IoError& error) {
        std::cerr << "lorvenix-cli list: " << error.what() << "\n";
        ReportError(error.what());
    }
    return ExitBadUsage;
}

struct BasicArgs {
    std::string text;
    std::string out;
    Container format = Container::Fiad;
    std::optional<basic::Dialect> dialect; // none: the text chooses
    std::string name;
    std::optional<std::uint16_t> top; // none: the text's, else the default
};

// The file whose name the TI name is made of: OUT, or TEXT when OUT is
// standard output.
const std::string& TiNameSource(const BasicArgs& a) { return a.out == StandardStreamName ? a.text : a.out; }

// A program text longer than this cannot fit the 255 records of a tape file,
// whatever its spacing; it is refused before it is read whole.
constexpr std::streamsize MostTextBytes = 1 << 20;

int RunBasic(const BasicArgs& a) {
    RefuseInputAsOutput(a.out, {a.text});
    RefuseMissingInput(a.text, "the program's text, one line per program line");
    std::ifstream in(a.text, std::ios::binary);
    std::string text(std::size_t(MostTextBytes) + 1, '\0');
    in.read(text.data(), MostTextBytes + 1);
    if (in.bad() || (!in && !in.eof())) {
        std::cerr << "lorvenix-cli basic: cannot read '" << a.text << "': " << std::strerror(errno) << "\n";
        return ExitBadUsage;
    }
    if (in.gcount() > MostTextBytes) {
        std::cerr << "lorvenix-cli basic: '" << a.text << "' is larger than " << MostTextBytes
                  << " bytes, more than any program text a TI file can hold\n";
        return ExitBadUsage;
    }
    text.resize(std::size_t(in.gcount()));
    try {
        const basic::TokenisedText program = basic::TokeniseText(text, a.dialect);
        const std::vector<std::uint8_t> image =
            basic::BuildImage(program.lines, a.top.value_or(program.top.value_or(basic::ConsoleTop)));
        const std::string name = a.name.empty() ? basic::TiFileName(ExtractFileName(TiNameSource(a))) : a.name;
        if (!program.why.empty())
            std::cerr << "lorvenix-cli basic: " << a.text << " is Extended BASIC: " << program.why << "\n";
        for (const std::string& note : program.notes)
            std::cerr << "lorvenix-cli basic: " << a.text << ": " << note << "\n";
        basic::WriteProgramFile(a.out, image, a.format, name);
        std::cerr << "lorvenix-cli basic: " << a.out << " has the TI name " << name << "\n";
        StatusStream(a.out)
            << a.out << ": " << basic::ProgramKind(program.dialect, program.lines.size()) << ", " << image.size()
            << " bytes\n";
        return ExitOk;
    } catch (const basic::TextError& error) {
        std::cerr << "lorvenix-cli basic: " << a.text << ": " << error.what() << "\n";
    }
    return ExitBadUsage;
}

} // namespace

std::string ProgramSummary(const std::string& path) {
    try {
        return basic::ListingSummary(basic::ListProgram(basic::ReadProgramImage(path)));
    } catch (const basic::NotAProgram& why) {
        return std::string("not a program: ") + why.what();
    }
}

void AddListCommand(CLI::App& root, int& exitCode) {
    auto path = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    CLI::App* list = root.add_subcommand(
        "list", "Print the listing of the BASIC program in a TI file, as LIST shows it; for an image whose top of memory "
                "is not 37D7, first the line \"# top of memory >3FFF\" that basic reads back");
    list->add_option("FILE", *path, "The TI file (FIAD or TIFILES)")->required();
    AddJsonOption(*list, *json, "file, program: its dialect, whether it is protected, and its lines");
    list->callback([path, json, &exitCode] {
        exitCode = RunWithJson(*json, "list", {}, [path] { return RunList(*path); });
    });
}

void AddBasicCommand(CLI::App& root, int& exitCode) {
    auto args = std::make_shared<BasicArgs>();
    CLI::App* basic = root.add_subcommand(
        "basic", "Make a TI file of a TI BASIC or Extended BASIC program's text, as SAVE CS1 would put it on tape");
    basic->add_option("TEXT", args->text, "The program's text: one line per program line, each with its number")
        ->required();
    basic->add_option("OUT", args->out, "The TI file to create; an existing file is replaced, a device or FIFO written "
                                      "to; - writes it to standard output")->required();
    AddFormatOption(*basic, args->format, "The container of the TI file: fiad (the default) or tifiles");
    const auto dialect = [args](const std::string& name) {
        args->dialect = name == "xb" ? basic::Dialect::ExtendedBasic : basic::Dialect::TiBasic;
    };
    basic
        ->add_option_function<std::string>("--dialect", dialect,
                                           "basic (TI BASIC) or xb (Extended BASIC); by default Extended BASIC "
                                           "when the text uses what only it has as syntax (::, !, DISPLAY AT, "
                                           "ACCEPT, SUB, ...), never for a name (PI, MAX, ERROR, ...)")
        ->check(CLI::IsMember({"basic", "xb"}))
        ->type_name("DIALECT");
    const auto tiName = [](const std::string& name) -> std::string {
        return doad::IsDiskName(name) ? std::string() : std::string("a TI file name has ") + doad::DiskNameRules;
    };
    basic
        ->add_option("--name", args->name,
                     "The TI file name; by default OUT's file name (TEXT's for -) without its extension, in "
                     "capitals, cut to 10 characters, a space or period made an underscore")
        ->check(tiName)
        ->type_name("NAME");
    const auto top = [args](const std::string& value) {
        args->top = value == "3FFF" || value == "3fff" ? basic::TopWithoutDiskController : basic::TopWithDiskController;
    };
    basic
        ->add_option_function<std::string>(
            "--top", top,
            "The top of memory of the program image: 37D7, a console with a disk controller (the default: the usual "
            "set-up, and an image that fits below it loads in either console), or 3FFF, one without; by default the "
            "top that the text's first line \"# top of memory >3FFF\" names, as list writes it, else 37D7")
        ->check(CLI::IsMember({"37D7", "3FFF"}, CLI::ignore_case))
        ->type_name("TOP");
    basic->callback([args, &exitCode] { exitCode = RunBasic(*args); });
}
