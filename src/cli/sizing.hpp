// The library's one-duct sizing, as the command line names it.
#pragma once

#include "karvo/size.hpp"

using karvo::compression_error;
using karvo::design_compression_factor;
using karvo::resolve_wall;
using karvo::size_compression_factor;
using karvo::size_duct;
using karvo::size_outcome;
using karvo::size_request;
using karvo::size_result;
using karvo::sized_by;
using karvo::sized_by_cell;
using karvo::sized_by_name;
using karvo::turbulence_warning;
