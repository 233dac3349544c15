/*
 * Works in strict order: the input is read and closed, converted in memory, and only then is the
 * output replaced, so a bad input throws before the output is touched.
 */
#include "ContainerConversion.h"

#include "BinaryFile.h"
#include "FilePaths.h"
#include "ReplacementFile.h"
#include "Tifiles.h"

namespace {

// A header and the 65535 sectors its 16-bit count can give: no TI file is larger.
constexpr std::int64_t MostTiFileBytes = 128 + 65535LL * 256;

tifiles::Bytes ReadWhole(const std::string& path) {
    BinaryFile file(path, BinaryFile::Mode::Read);
    const std::int64_t size = file.size();
    // Tested before the buffer is allocated, so an oversized file costs no memory; the limit comes
    // to 16,777,088 bytes.
    if (size > MostTiFileBytes)
        throw tifiles::BadFile("'" + path + "' holds " + std::to_string(size) + " bytes, more than any TI file (" +
                               std::to_string(MostTiFileBytes) + ")");
    tifiles::Bytes bytes(static_cast<std::size_t>(size));
    file.readExact(bytes.data(), bytes.size());
    file.close();
    return bytes;
}

} // namespace

Conversion ConvertContainer(const std::string& in, const std::string& out, Container to) {
    const tifiles::Bytes input = ReadWhole(in);
    Conversion done;
    // Only the way to TIFILES sets missingBytes; the way back leaves it 0.
    const tifiles::Bytes output = to == Container::Tifiles
                                      ? tifiles::FiadToTifiles(input, in, done.missingBytes)
                                      : tifiles::TifilesToFiad(input, in, ExtractFileName(out));
    ReplaceWholeFile(out, output.data(), output.size());
    return done;
}
