// Fuzz target for the tokeniser: the input is the text of a program, read in
// the dialect the text chooses, as TI BASIC and as Extended BASIC. Each gives
// an image (at the top its text names) or TextError; an image it gives lists
// without error, and the listing (with its top-of-memory line) tokenised again
// in the same dialect gives the same image.
#include "Lister.h"
#include "Tokeniser.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

void ExpectTheImageBack(std::string_view text, std::optional<basic::Dialect> dialect) {
    basic::Dialect chosen{};
    std::vector<std::uint8_t> image;
    try {
        const basic::TokenisedText tokenised = basic::TokeniseText(text, dialect);
        chosen = tokenised.dialect;
        image = basic::BuildImage(tokenised.lines, tokenised.top.value_or(basic::ConsoleTop));
    } catch (const basic::TextError&) {
        return;
    } catch (const std::length_error&) {
        return;
    }
    try {
        if (basic::TokeniseProgram(basic::ListingFileText(basic::ListProgram(image)), chosen) != image) std::abort();
    } catch (const std::exception&) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ExpectTheImageBack(text, std::nullopt);
    ExpectTheImageBack(text, basic::Dialect::TiBasic);
    ExpectTheImageBack(text, basic::Dialect::ExtendedBasic);
    return 0;
}
