// Fuzz target for the TIFILES container: the input is a whole file. A TIFILES
// file is either refused (BadFile) or becomes a FIAD file of its data sectors
// that turns back into the same header fields, dates and data; any other input, read
// as a FIAD file, is either refused or becomes a TIFILES file that the reader
// accepts and that turns back into the FIAD file it came from.
#include "Tifiles.h"

#include <algorithm>
#include <cstdlib>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void TifilesInput(std::span<const std::uint8_t> input) {
    tifiles::Bytes fiadFile;
    try {
        fiadFile = tifiles::TifilesToFiad(input, "in", "OUT");
    } catch (const tifiles::BadFile&) {
        return;
    }
    const tifiles::Header h = tifiles::ReadHeader(input, input.size(), "in");
    Check(fiadFile.size() == 128 + std::size_t(h.sectors) * 256);
    std::size_t missing = 1;
    const tifiles::Bytes back = tifiles::FiadToTifiles(fiadFile, "OUT", missing);
    Check(missing == 0 && back.size() == fiadFile.size());
    Check(std::equal(back.begin() + 8, back.begin() + 16, input.begin() + 8));
    // The dates of an extended header come back.
    if (input[28] == 0xFF && input[29] == 0xFF) Check(std::equal(back.begin() + 30, back.begin() + 38, input.begin() + 30));
    Check(std::equal(back.begin() + 128, back.end(), input.begin() + 128));
}

void FiadInput(std::span<const std::uint8_t> input) {
    tifiles::Bytes tifilesFile;
    std::size_t missing = 0;
    try {
        tifilesFile = tifiles::FiadToTifiles(input, "in", missing);
    } catch (const tifiles::BadFile&) {
        return;
    }
    Check(tifilesFile.size() == input.size() + missing);
    const tifiles::Bytes back = tifiles::TifilesToFiad(tifilesFile, "t", "OUT");
    Check(back.size() == tifilesFile.size());
    // The fields and dates both headers hold come back; the reserved bytes of a FIAD header do not.
    Check(std::equal(back.begin() + 12, back.begin() + 28, input.begin() + 12));
    Check(std::equal(back.begin() + 128, back.begin() + std::ptrdiff_t(input.size()), input.begin() + 128));
    Check(std::all_of(back.begin() + std::ptrdiff_t(input.size()), back.end(), [](auto b) { return b == 0; }));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    if (tifiles::HasMagic(input))
        TifilesInput(input);
    else
        FiadInput(input);
    return 0;
}
