// lorvenix-cli: the Read, Write and disk image export commands without the
// window, the list of sound devices and the conversion between the FIAD and
// TIFILES containers, the listing and making of BASIC programs, the listing
// of disk images and the taking out of their files. Parses the command line
// (CLI11), runs the one sub-command named and exits with its status; bad usage
// prints the error and the usage on stderr and exits with ExitBadUsage.
#include "CliCommands.h"
#include "ExitStatusHelp.h"
#include "ProgramVersion.h"
#include "StopSignals.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

namespace {

// The error, the usage line of the sub-command that was named (or of the
// tool), and where to find more.
std::string UsageFailure(const CLI::App* root, const CLI::Error& error) {
    const auto named = root->get_subcommands();
    const CLI::App* app = named.empty() ? root : named.front();
    const std::string who =
        app == root ? root->get_name() : root->get_name() + " " + app->get_name();
    const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(app->get_formatter());
    const std::string usage = formatter ? formatter->make_usage(app, who) : "";
    // A word that names no sub-command is left over, and CLI11 says only that one is required.
    const auto leftOver = root->remaining();
    std::string what = error.what();
    if (named.empty() && !leftOver.empty())
        what =
            (leftOver.front().rfind('-', 0) == 0 ? "unknown option '" : "unknown sub-command '") +
            leftOver.front() + "'";
    return who + ": " + what + "\n" + usage + "Run '" + who + " --help' for more information.\n";
}

} // namespace

int main(int argc, char** argv) {
    stopsignals::InstallStopHandlers("lorvenix-cli");
    CLI::App root(
        "Lorvenix: TI-99/4A cassette recordings to TI files and back, without the window.",
        "lorvenix-cli");
    root.set_version_flag("--version", ProgramVersion, "Print the program's version and exit");
    root.require_subcommand(1, 1);
    root.footer(ExitStatusHelp(""));
    root.failure_message(UsageFailure);

    int exitCode = ExitOk;
    AddReadCommand(root, exitCode);
    AddWriteCommand(root, exitCode);
    AddDoadCommand(root, exitCode);
    AddRecordCommand(root, exitCode);
    AddPlayCommand(root, exitCode);
    AddDevicesCommand(root, exitCode);
    AddConvertCommand(root, exitCode);
    AddListCommand(root, exitCode);
    AddBasicCommand(root, exitCode);
    AddDiskCommand(root, exitCode);
    for (CLI::App* sub : root.get_subcommands([](CLI::App*) { return true; }))
        sub->footer(ExitStatusHelp(sub->get_name()));

    try {
        root.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = root.exit(error);
        return status == 0 ? ExitOk : ExitBadUsage;
    } catch (const std::exception& error) {
        // An error that ends a sub-command (a file that cannot be opened or
        // written, a refusal): its text after the sub-command's name.
        const auto named = root.get_subcommands();
        std::cerr << root.get_name() << (named.empty() ? "" : " " + named.front()->get_name()) << ": "
                  << error.what() << '\n';
        return ExitBadUsage;
    }
    return exitCode;
}
