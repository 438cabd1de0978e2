// Messages of the command line on standard error, one line each.
#pragma once

#include <string>

// "karvo: " and the message, made printable, on one line.
void say(const std::string& message);
