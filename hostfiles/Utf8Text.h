// The characters of UTF-8 text: where each one ends, so that a name cut to a
// number of bytes never ends inside a character, and a name can be mapped
// character by character. A byte that begins no well-formed sequence counts
// as a character of its own.
#pragma once

#include <cstddef>
#include <string>

// The length in bytes (1 to 4) of the character that begins at text[at]; at < text.size().
std::size_t CharacterLength(const std::string& text, std::size_t at);
// The longest start of text of at most maxBytes bytes that ends between two characters.
std::string CutAtCharacter(const std::string& text, std::size_t maxBytes);
