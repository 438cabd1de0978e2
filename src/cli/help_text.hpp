// The reference texts of --help: formats, the JSON schemas, ranges,
// materials and exit statuses. The ranges, the materials and the CSV
// field lists are written from the tables that hold them.
#pragma once

#include <string>

extern const char* const karvo_help_footer;
std::string size_help_footer();
std::string batch_help_footer();
std::string system_help_footer();

// The materials as the help lists them: "pvc 0.0001 ft (0.03048 mm), ...".
std::string materials_help();
// The two flexible-duct materials told apart, and --compression.
std::string compression_help_text();
// The material ids as an option's help lists them: "pvc, galvanized, ...
// or flex-stretched".
std::string material_ids_help();
// text wrapped at blanks to lines of at most width columns (a longer
// word stands alone), each line begun with indent and ended with '\n'.
std::string wrapped(const std::string& text, int width, const std::string& indent);
