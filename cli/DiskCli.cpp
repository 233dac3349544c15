// lorvenix-cli disk IMAGE [--extract NAME [OUT] [--format fiad|tifiles]]: a
// TI disk image made by any disk manager. Without --extract it lists the
// volume, every file (name, type, sectors, bytes, records) and the free space
// on stdout; with it, it writes the file NAME as a FIAD or TIFILES file to OUT
// (default: NAME in the current folder). A damaged image, or one that holds
// no file of the name, is refused with the reason and nothing is written.
#include "CliCommands.h"
#include "ContainerConversion.h"
#include "DiskCatalog.h"
#include "DiskFileSizes.h"
#include "JsonRun.h"
#include "OutputChecks.h"
#include "ReplacementFile.h"

#include <CLI/CLI.hpp>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>

namespace {

struct DiskArgs {
    std::string image;
    std::string extract;
    std::string out;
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
    out << std::left << std::setw(11) << f.name << std::setw(12) << tifiles::TypeName(f.header)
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

int Extract(const DiskArgs& a, const tifiles::Bytes& image, const disk::Catalog& catalog) {
    const disk::File* file = disk::FindFile(catalog, a.extract);
    if (!file) {
        std::cerr << "lorvenix-cli disk: Disk image '" << a.image << "' holds no file named '"
                  << a.extract << "'\n";
        return ExitBadUsage;
    }
    const std::string out = a.out.empty() ? file->name : a.out;
    RefuseInputAsOutput(out, {a.image});
    const tifiles::Bytes bytes =
        a.format == Container::Tifiles ? disk::AsTifiles(image, *file) : disk::AsFiad(image, *file);
    ReplaceWholeFile(out, bytes.data(), bytes.size());
    StatusStream(out) << file->name << ": " << tifiles::TypeName(file->header) << ", "
              << Plural(file->header.sectors, "sector", "sectors") << ", written to " << out
              << '\n';
    return ExitOk;
}

int RunDisk(const DiskArgs& a) {
    const tifiles::Bytes image = disk::LoadImage(a.image);
    const disk::Catalog catalog = disk::ReadCatalog(image, a.image);
    if (!a.extract.empty()) return Extract(a, image, catalog);
    ReportCatalog(a.image, catalog);
    PrintCatalog(std::cout, catalog);
    return ExitOk;
}

} // namespace

void AddDiskCommand(CLI::App& root, int& exitCode) {
    auto args = std::make_shared<DiskArgs>();
    CLI::App* disk = root.add_subcommand(
        "disk",
        "List the files of a TI disk image (DOAD), or take one out as a FIAD or TIFILES file. The "
        "listing gives a program's bytes and the 64-byte records it takes on tape, a data file's "
        "bytes in whole sectors and, for fixed records, their count");
    disk->add_option("IMAGE", args->image, "The disk image (a sector dump of 360 to 2880 sectors)")
        ->required();
    CLI::Option* extract = disk->add_option("--extract", args->extract,
                                            "Take out the file of this TI name instead of listing")
                               ->type_name("NAME");
    disk->add_option("OUT", args->out,
                     "With --extract: the file to create (default: the TI name); an existing file "
                     "is replaced")
        ->needs(extract);
    AddFormatOption(*disk, args->format, "With --extract: the container to make (default: fiad)")
        ->needs(extract);
    AddJsonOption(*disk, args->json,
                  "image, catalog: the volume, its geometry and free space, and each file's name, type, sectors, "
                  "bytes and records");
    disk->callback([args, &exitCode] {
        const JsonRefusal extract{!args->extract.empty(), "lists the image's files: it does not go with --extract"};
        exitCode = RunWithJson(args->json, "disk", {extract}, [args] { return RunDisk(*args); });
    });
}
