/*
 * Builds the whole line first, so one fwrite carries prefix, message and newline.
 */
#include "cli/messages.hpp"

#include "karvo/text.hpp"

#include <cstdio>

void say(const std::string& message) {
    const std::string line = "karvo: " + karvo::printable(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}
