// The reference texts of --help: formats, the JSON schema, exit statuses.
#pragma once

extern const char* const karvo_help_footer;
extern const char* const size_help_footer;
extern const char* const batch_help_footer;
