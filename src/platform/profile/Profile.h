#pragma once
// INI files read and written as the desktop profile functions do: names without regard to case,
// the first of duplicate sections or keys wins, values trimmed and stripped of one pair of quotes.
#include <string>
#include <string_view>

inline constexpr std::size_t Profile_Value_Limit = 2047;

// The value, or the empty text when the file, section or key is missing.
std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key);
// The same over the file's contents.
std::string ReadProfileText(std::string_view contents, std::string_view section, std::string_view key);

// Creates file (mode 0600), section and key as needed, otherwise replaces the value; every other line
// stays as it was, new lines end in CR LF. Raises std::runtime_error "Unable to write to " + path.
void WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);
