// The check of a number option's range, whose refusal says what the number is
// and which values it takes: "--level: 200 is out of range: the amplitude in
// percent of the standard one goes from 10 to 140". Takes the bounds and what
// the number means; gives a CLI11 validator.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

CLI::Validator InRange(double lowest, double highest, const std::string& what);

// The text of a value outside lowest .. highest, for the checks that do not go through InRange.
std::string OutOfRangeText(const std::string& value, double lowest, double highest, const std::string& what);
