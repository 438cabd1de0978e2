// Messages of the command line on standard error, one line each.
#pragma once

#include <string>
#include <string_view>

// text as a message may show it on a terminal: every byte that is not
// printable (a control, or one that starts no valid UTF-8 character, the
// C1 controls included) written as \xNN; the rest as it is.
std::string printable(std::string_view text);

// "karvo: " and the message, made printable, on one line.
void say(const std::string& message);
