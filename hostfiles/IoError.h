// The input/output error that every checked file operation raises on failure.
// Takes the operation's own text; gives it back through what().
#pragma once

#include <stdexcept>
#include <string>

class IoError : public std::runtime_error {
public:
    explicit IoError(const std::string& text) : std::runtime_error(text) {}
};
