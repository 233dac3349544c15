// lorvenix-cli disk IMAGE [--extract NAME [OUT] | --extract-all [DIR]]
// [--format fiad|tifiles]: a TI disk image made by any disk manager. Without
// --extract it lists the volume, every file (name, type, sectors, bytes,
// records; a name's control bytes shown as \xNN) and the free space on stdout.
// Whatever it does, it names every inconsistency a disk manager would find on
// stderr, and exits 1 when there is one. With --extract it writes the file
// NAME as a FIAD or TIFILES file to OUT (default: the TI name made a safe host
// name, in the current folder); --extract-all
// writes every file so into DIR (default: the current folder; made when
// missing). A changed name is reported. An image that is no disk image, a file
// whose chain is damaged, or a name the image does not hold is refused with
// the reason and nothing of it is written.
#include "CliCommands.h"
#include "ContainerConversion.h"
#include "DiskCatalog.h"
#include "DiskFileSizes.h"
#include "FilePaths.h"
#include "JsonRun.h"
#include "OutputChecks.h"
#include "ReplacementFile.h"

#include <CLI/CLI.hpp>
#include <iomanip>
#include <iostream>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace {

struct DiskArgs {
    std::string image;
    std::string extract;
    std::string out;
    std::optional<std::string> extractAll; // the folder

    Container format = Container::Fiad;
    bool json = false; // the listing as a JSON document on stdout
};

std::string Plural(int n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string DensityName(int density) {
    switch (density) {
    case 1:
        return "single density";
    case 2:
        return "double density";
    case 3:
        return "high density";
    default:
        return "density " + std::to_string(density);
    }
}

void PrintFile(std::ostream& out, const disk::File& f) {
    const DiskFileSizes sizes = SizesOf(f);
    const std::string records = sizes.records ? std::to_string(*sizes.records) : "-";
    out << std::left << std::setw(11) << VisibleName(f.name) << std::setw(12) << tifiles::TypeName(f.header)
        << std::right << std::setw(8) << f.header.sectors << std::setw(9) << sizes.bytes << std::setw(9)
        << records << '\n';
}

void PrintCatalog(std::ostream& out, const disk::Catalog& c) {
    out << "Volume " << (c.volumeName.empty() ? "(no name)" : c.volumeName) << ": "
        << c.totalSectors << " sectors, " << Plural(c.sides, "side", "sides") << ", "
        << c.tracksPerSide << " tracks of " << c.sectorsPerTrack << " sectors, "
        << DensityName(c.density) << '\n';
    out << "Name       Type         Sectors    Bytes  Records\n";
    for (const disk::File& f : c.files)
        PrintFile(out, f);
    out << Plural(int(c.files.size()), "file", "files") << ", " << c.freeSectors
        << " sectors free (" << c.freeSectors * disk::SectorSize << " bytes)\n";
}

// Writes one file to out, which must not be the image; reports it, and a
// host name that is not the TI name.
void WriteFile(const DiskArgs& a, const tifiles::Bytes& image, const disk::File& file, const std::string& out) {
    RefuseInputAsOutput(out, {a.image});
    const tifiles::Bytes bytes =
        a.format == Container::Tifiles ? disk::AsTifiles(image, file) : disk::AsFiad(image, file);
    ReplaceWholeFile(out, bytes.data(), bytes.size());
    std::ostream& status = StatusStream(out);
    if (ExtractFileName(out) != file.name && a.out.empty())
        status << "'" << VisibleName(file.name) << "' is written as '" << ExtractFileName(out)
               << "': " << HostFileNameRules << '\n';
    status << VisibleName(file.name) << ": " << tifiles::TypeName(file.header) << ", "
           << Plural(file.header.sectors, "sector", "sectors") << ", written to " << out << '\n';
}

int Extract(const DiskArgs& a, const tifiles::Bytes& image, const disk::Catalog& catalog) {
    const disk::File* file = disk::FindFile(catalog, a.extract);
    if (!file) {
        std::cerr << "lorvenix-cli disk: Disk image '" << a.image << "' holds no file named '"
                  << VisibleName(a.extract) << "'\n";
        return ExitBadUsage;
    }
    WriteFile(a, image, *file, a.out.empty() ? HostFileName(file->name) : a.out);
    return ExitOk;
}

// A host name of the file's not yet taken: its safe name, or that name with
// "_2", "_3", ... where two TI names make one host name.
std::string FreeHostName(const std::string& tiName, std::set<std::string>& taken) {
    const std::string base = HostFileName(tiName);
    std::string name = base;
    for (int n = 2; !taken.insert(name).second; ++n) name = base + "_" + std::to_string(n);
    return name;
}

// Every file whose chain is whole goes into the folder; a damaged one is
// named and left out.
int ExtractAll(const DiskArgs& a, const tifiles::Bytes& image, const disk::Catalog& catalog) {
    const std::string folder = a.extractAll->empty() ? std::string(".") : *a.extractAll;
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (!std::filesystem::is_directory(folder)) {
        std::cerr << "lorvenix-cli disk: cannot make the folder '" << folder << "'"
                  << (error ? ": " + error.message() : std::string()) << "\n";
        return ExitBadUsage;
    }
    std::set<std::string> taken;
    int status = ExitOk;
    for (const disk::File& file : catalog.files) {
        const std::string name = FreeHostName(file.name, taken);
        if (!file.damage.empty()) {
            std::cerr << "lorvenix-cli disk: " << VisibleName(file.name) << " is not written: its cluster chain is damaged\n";
            status = ExitFailed;
            continue;
        }
        WriteFile(a, image, file, folder + "/" + name);
    }
    return status;
}

// Every problem of the image goes to stderr whatever is asked, and makes the
// exit status 1 where nothing worse happened.
int RunDisk(const DiskArgs& a) {
    const tifiles::Bytes image = disk::LoadImage(a.image);
    const disk::Catalog catalog = disk::ReadCatalog(image, a.image);
    int status = ExitOk;
    if (!a.extract.empty()) {
        status = Extract(a, image, catalog);
    } else if (a.extractAll) {
        status = ExtractAll(a, image, catalog);
    } else {
        ReportCatalog(a.image, catalog);
        PrintCatalog(std::cout, catalog);
    }
    for (const std::string& problem : catalog.problems)
        std::cerr << "lorvenix-cli disk: " << problem << '\n';
    return catalog.problems.empty() || status != ExitOk ? status : ExitFailed;
}

} // namespace

void AddDiskCommand(CLI::App& root, int& exitCode) {
    auto args = std::make_shared<DiskArgs>();
    CLI::App* disk = root.add_subcommand(
        "disk",
        "List the files of a TI disk image (DOAD) and what is inconsistent in it, or take one or every file out "
        "as FIAD or TIFILES files. The listing gives a program's bytes and the 64-byte records it takes on tape, "
        "a data file's bytes in whole sectors and, for fixed records, their count");
    disk->add_option("IMAGE", args->image, "The disk image (a sector dump of 360 to 2880 sectors)")
        ->required();
    CLI::Option* extract = disk->add_option("--extract", args->extract,
                                            "Take out the file of this TI name (as the listing shows it) instead of listing")
                               ->type_name("NAME");
    disk->add_option("OUT", args->out,
                     "With --extract: the file to create (default: the TI name as a safe host name); an "
                     "existing file is replaced")
        ->needs(extract);
    disk->add_option("--extract-all", args->extractAll,
                     "Take out every file into this folder (default: the current one; made when missing), each "
                     "under its TI name as a safe host name")
        ->type_name("DIR")
        ->expected(0, 1)
        ->excludes(extract);
    CLI::Option* format = AddFormatOption(*disk, args->format,
                                          "With --extract or --extract-all: the container to make (default: fiad)");
    AddJsonOption(*disk, args->json,
                  "image, catalog: the volume, its geometry and free space, each file's name, type, sectors, "
                  "bytes and records, and the problems found in the image");
    disk->callback([args, format, &exitCode] {
        if (format->count() > 0 && args->extract.empty() && !args->extractAll)
            throw CLI::ValidationError("--format", "it names the container of extracted files: give it with "
                                                   "--extract NAME or --extract-all");
        const JsonRefusal extract{!args->extract.empty() || args->extractAll.has_value(),
                                  "lists the image's files: it does not go with --extract or --extract-all"};
        exitCode = RunWithJson(args->json, "disk", {extract}, [args] { return RunDisk(*args); });
    });
}
