// Messages of the command line on standard error, one line each.
#pragma once

#include <cstdio>
#include <string>

// "karvo: " and the message.
inline void say(const std::string& message) { std::fprintf(stderr, "karvo: %s\n", message.c_str()); }
