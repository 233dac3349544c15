// Writes the generated seeds of the fuzz targets: a folder per target of small
// inputs, each as short as shows its format. Takes the folder to write (emptied
// first) and the folder of the committed seeds, whose BASIC texts become the
// programs here. Gives out tapes with leaders just longer than each decoder
// takes (8-bit mono, 16-bit stereo at 22050 Hz, two tape files), short sound
// files of other layouts, WAV headers of the player's layouts, FIAD and
// TIFILES files of a program and of data records, program images, and disk
// images (the export's own and one of a file in pieces).
#include "DiskCatalog.h"
#include "DiskImageBuilder.h"
#include "EncodedTape.h"
#include "ExportDiskImage.h"
#include "ProgramFile.h"
#include "TapeImage.h"
#include "Tokeniser.h"

#include <filesystem>
#include <iostream>

namespace {

namespace fs = std::filesystem;

// The exact decoder wants a leader of more than 2400 zero bits, the robust one
// more than 700 after the 48 half-waves it locks on.
constexpr int ExactLeaderBytes = 304;
constexpr int RobustLeaderBytes = 96;

// The input bytes of fuzz_read in front of the sound file: noise level 20, and the robust decoder or not.
const Bytes ExactRead = {20, 0};
const Bytes RobustRead = {20, 1};

class Seeds {
  public:
    explicit Seeds(fs::path root) : root_(std::move(root)) {}

    void put(const std::string& target, const std::string& name, const Bytes& bytes) const {
        fs::create_directories(root_ / target);
        WriteAll(root_ / target / name, bytes);
    }
    // The file at path with prefix in front of it, as the seed name of target.
    void putFile(const std::string& target, const std::string& name, const Bytes& prefix,
                 const std::string& path) const {
        Bytes bytes = prefix;
        const Bytes file = ReadAll(path);
        bytes.insert(bytes.end(), file.begin(), file.end());
        put(target, name, bytes);
    }
    std::string scratch(const std::string& name) const { return root_ / name; }

  private:
    fs::path root_;
};

// The tape's samples as floats, every second one taken (22050 Hz), in two
// channels: the left at full strength, the right at a third of it.
Signal StereoAtHalfRate(const Samples& tape) {
    Signal frames;
    for (std::size_t i = 0; i < tape.size(); i += 2) {
        const float x = (float(tape[i]) - 128.0f) / 128.0f;
        frames.push_back(x);
        frames.push_back(x / 3);
    }
    return frames;
}

void Tapes(const Seeds& seeds) {
    const std::string wav = seeds.scratch("tape.wav");
    TapeImage exact;
    exact.tapeFile(PatternRecords(1), ExactLeaderBytes);
    exact.writeWav(wav);
    seeds.putFile("fuzz_read", "exact-tape.wav", ExactRead, wav);
    // The live reading takes the samples alone: blocks of 257 for the exact decoder.
    Bytes live = {1};
    live.insert(live.end(), exact.samples().begin(), exact.samples().end());
    seeds.put("fuzz_live_reading", "exact-tape", live);

    TapeImage two;
    two.noise(1000, 12).tapeFile(PatternRecords(1, 1), RobustLeaderBytes).noise(500, 12);
    two.tapeFile(PatternRecords(1, 2), RobustLeaderBytes);
    two.writeWav(wav);
    seeds.putFile("fuzz_read", "two-tape-files.wav", RobustRead, wav);
    // Blocks of 257 for the robust decoder.
    live = {0x81};
    live.insert(live.end(), two.samples().begin(), two.samples().end());
    seeds.put("fuzz_live_reading", "two-tape-files", live);

    TapeImage robust;
    robust.tapeFile(PatternRecords(1, 3), RobustLeaderBytes);
    WriteWav(wav, StereoAtHalfRate(robust.samples()), 22050, 16, 2);
    seeds.putFile("fuzz_read", "stereo-16-bit.wav", RobustRead, wav);

    // The sound file input: a stretch of tape in two layouts it converts; the
    // first byte chooses the channel (the stronger one, and the mean of both).
    WriteWav(wav, StereoAtHalfRate(Samples(robust.samples().begin(), robust.samples().begin() + 4000)), 22050,
             16, 2);
    seeds.putFile("fuzz_sound_file", "stereo-16-bit.wav", {0}, wav);
    Signal quiet;
    for (std::size_t i = 0; i < 3000; ++i)
        quiet.push_back((float(robust.samples()[i]) - 128.0f) / 128.0f / 20);
    WriteWav(wav, quiet, 48000, 16);
    seeds.putFile("fuzz_sound_file", "quiet-48000.wav", {3}, wav);
    fs::remove(wav);
}

// WAV files as the player takes them: the tape layout, 16-bit stereo, a format
// chunk of 18 bytes (the "data" tag at 38) and a LIST chunk before the data.
void PlayerFiles(const Seeds& seeds) {
    TapeImage piece;
    piece.bits(0, 4).bits(1, 4);
    const std::string wav = seeds.scratch("play.wav");
    piece.writeWav(wav);
    const Bytes tape = ReadAll(wav);
    WriteWav(wav, StereoAtHalfRate(piece.samples()), 22050, 16, 2);
    const Bytes stereo = ReadAll(wav);
    fs::remove(wav);

    Bytes fmt18 = tape;
    fmt18[16] = 18;
    fmt18[4] += 2;
    fmt18.insert(fmt18.begin() + 36, {0, 0});
    Bytes list = tape;
    const Bytes chunk = {'L', 'I', 'S', 'T', 8, 0, 0, 0, 'I', 'N', 'F', 'O', 'a', 'b', 'c', 'd'};
    list[4] += std::uint8_t(chunk.size());
    list.insert(list.begin() + 36, chunk.begin(), chunk.end());
    for (const char* target : {"fuzz_play_file", "fuzz_wav_header"}) {
        seeds.put(target, "tape.wav", tape);
        seeds.put(target, "stereo-16-bit.wav", stereo);
        seeds.put(target, "fmt-18.wav", fmt18);
        seeds.put(target, "list-chunk.wav", list);
    }
}

// The image up to its last sector that holds a descriptor or data: the disk
// image target pads an input to a whole disk, so the rest (filler) is left out.
Bytes UpToLastSectorInUse(const Bytes& image) {
    const disk::Catalog catalog = disk::ReadCatalog(image, "seed");
    int end = 2; // the volume block and the index
    for (const disk::File& file : catalog.files) {
        end = std::max(end, file.descriptor + 1);
        for (const disk::Cluster& cluster : file.clusters) end = std::max(end, cluster.firstSector + cluster.sectors);
    }
    return Bytes(image.begin(), image.begin() + std::ptrdiff_t(end) * disk::SectorSize);
}

// Disk images: the export of the program's FIAD file and of the data
// records' TIFILES file in dir; a program in two clusters out of disk order
// beside an empty file, as other disk managers leave them.
void DiskImages(const Seeds& seeds, const std::string& dir) {
    MemoryWindow window;
    DecodedFileList decoded;
    decoded.FiadPath = dir + "/";
    for (const auto& [host, name] : {std::pair{"PROGRAM", "PROGRAM"}, std::pair{"DATA.tfi", "DATA"}}) {
        decoded.DecodedFiles[++decoded.DecodedCount] = host;
        window.setFileListCell(0, decoded.DecodedCount, name);
    }
    const std::string image = dir + "/export.dsk";
    ExportDiskImage(window, decoded, image);
    seeds.put("fuzz_disk_image", "export.dsk", UpToLastSectorInUse(ReadAll(image)));

    ImageBuilder pieces;
    pieces.add("PIECES", 0x01, {{6, 1}, {4, 2}});
    pieces.add("EMPTY", 0x00, {});
    seeds.put("fuzz_disk_image", "pieces.dsk", UpToLastSectorInUse(pieces.image));
}

// Program images of the committed BASIC texts; FIAD and TIFILES files of the
// first and of two data records.
void TiFiles(const Seeds& seeds, const fs::path& committed) {
    std::vector<fs::path> texts;
    for (const auto& entry : fs::directory_iterator(committed / "fuzz_basic_text")) texts.push_back(entry.path());
    std::sort(texts.begin(), texts.end());
    const std::string dir = seeds.scratch("files");
    fs::create_directories(dir);
    for (const fs::path& text : texts) {
        const Bytes source = ReadAll(text);
        const auto image = basic::TokeniseProgram(std::string(source.begin(), source.end()));
        seeds.put("fuzz_list", text.stem().string() + ".img", image);
        if (text != texts.front()) continue;
        basic::WriteProgramFile(dir + "/PROGRAM", image, Container::Fiad);
        basic::WriteProgramFile(dir + "/PROGRAM.tfi", image, Container::Tifiles);
    }
    WriteFiad(dir + "/", "DATA", RecordData(2, 1), 2);
    const Bytes data = ReadAll(dir + "/DATA");
    std::size_t missing = 0;
    WriteAll(dir + "/DATA.tfi", tifiles::FiadToTifiles(data, "DATA", missing));
    for (const char* target : {"fuzz_write", "fuzz_tifiles"})
        for (const char* name : {"PROGRAM", "PROGRAM.tfi", "DATA", "DATA.tfi"})
            seeds.put(target, name, ReadAll(dir + "/" + name));
    DiskImages(seeds, dir);
    fs::remove_all(dir);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " OUTPUT_FOLDER COMMITTED_SEEDS_FOLDER\n";
        return 2;
    }
    try {
        fs::remove_all(argv[1]);
        fs::create_directories(argv[1]);
        const Seeds seeds{fs::path(argv[1])};
        Tapes(seeds);
        PlayerFiles(seeds);
        TiFiles(seeds, argv[2]);
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
