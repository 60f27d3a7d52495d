/*
 * Reads and writes INI-style profile files. Split_Lines cuts the contents into views of each line
 * and its own terminator, Find walks those lines to the first matching section and key, and the
 * readers then unquote and cap the value. WriteProfileString edits that same line list, replacing
 * the key's text, inserting after the section's last non-blank line or appending a new section. It
 * then joins texts and terminators back together and swaps the file through Replace_File, so
 * untouched lines keep their bytes.
 */
#include "platform/profile/Profile.h"

#include "qvlbib7/Textos.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Case folding covers only the ASCII letters A to Z; every other byte, accented letters in any
// encoding included, must match exactly.
bool Same_Name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// One physical line: its text without the terminator, and the terminator as it stood.
struct Line {
    std::string_view text;
    std::string_view end;
};

std::vector<Line> Split_Lines(std::string_view contents)
{
    std::vector<Line> lines;
    while (!contents.empty()) {
        const auto lf = contents.find('\n');
        // Takes the line up to and including its LF, or the whole rest of the text when no LF is
        // left.
        std::string_view whole = contents.substr(0, lf == std::string_view::npos ? contents.size() : lf + 1);
        contents.remove_prefix(whole.size());
        std::size_t text_size = whole.size();
        // A CR belongs to the terminator only in front of the LF.
        if (text_size && whole[text_size - 1] == '\n' && --text_size && whole[text_size - 1] == '\r')
            --text_size;
        // Example: "a\r\nb\rc" gives "a" with end "\r\n", then "b\rc" with an empty end, since no
        // LF follows. A last line without LF always has an empty end.
        lines.push_back({whole.substr(0, text_size), whole.substr(text_size)});
    }
    return lines;
}

// The section name of a "[name]" line, or nothing.
bool Section_Name(std::string_view line, std::string_view& name)
{
    line = Apara(line);
    // A line starting with '[' but lacking ']' is not a section line, and text after the closing
    // bracket is ignored.
    if (line.size() < 2 || line.front() != '[')
        return false;
    const auto close = line.find(']');
    if (close == std::string_view::npos)
        return false;
    name = Apara(line.substr(1, close - 1));
    return true;
}

bool Key_Line(std::string_view line, std::string_view& key, std::string_view& value)
{
    // Any line holding '=' counts, split at the first one: "a=b=c" gives key "a" and value "b=c".
    // The value keeps its spaces until ReadProfileText applies Apara.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return false;
    key = Apara(line.substr(0, equals));
    value = line.substr(equals + 1);
    return true;
}

// Where a key stands in the lines: index of its section line and of its own line.
struct Place {
    std::size_t section = std::string::npos; // line of "[section]"
    // Stays 0 when the section is absent; trailing blank lines lie past it, so a key added by
    // WriteProfileString lands before them.
    std::size_t section_end = 0;             // one past its last non-blank line
    std::size_t key = std::string::npos;
    std::string_view value;
};

Place Find(const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Place place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view name, k, v;
        if (Section_Name(lines[i].text, name)) {
            if (place.section != std::string::npos)
                break; // only the first section of that name counts
            if (Same_Name(name, section)) {
                place.section = i;
                place.section_end = i + 1;
            }
            continue;
        }
        if (place.section == std::string::npos)
            continue;
        // Example: "[s]", "a=1", "", "[t]" gives section 0 and section_end 2, so a new key goes in
        // before the blank line.
        if (!Apara(lines[i].text).empty())
            place.section_end = i + 1;
        // Only the first matching key in the section is kept; later duplicates are passed over.
        if (place.key == std::string::npos && Key_Line(lines[i].text, k, v) && Same_Name(k, key)) {
            place.key = i;
            place.value = v;
        }
    }
    return place;
}

std::string Read_File(const std::string& path, bool& exists)
{
    exists = false;
    std::string contents;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return contents;
    struct stat info;
    // fopen can succeed on a folder, so fstat decides; exists stays false for a missing file, a
    // folder or one that could not be opened.
    if (::fstat(::fileno(file), &info) == 0 && !S_ISDIR(info.st_mode)) {
        exists = true;
        char block[8192];
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;)
            contents.append(block, n);
    }
    std::fclose(file);
    return contents;
}

// Replaces the file through a sibling written in full, so that a failed write loses nothing.
bool Replace_File(const std::string& path, const std::string& contents, mode_t mode)
{
    // mkstemp rewrites the X's in place and creates the file beside the target, in the same
    // folder, for the rename below.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // The target's mode is applied before any data goes in.
    bool ok = ::fchmod(fd, mode) == 0;
    for (std::size_t done = 0; ok && done < contents.size();) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A short write goes round again for the rest; a return of 0 counts as failure, so the
        // loop cannot spin.
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    // fsync and close stand before ok in each &&, so they run whatever ok is, and the descriptor
    // is closed on every path.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

bool Has_Line_Break(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

std::string ReadProfileText(std::string_view contents, std::string_view section, std::string_view key)
{
    const Place place = Find(Split_Lines(contents), section, key);
    if (place.key == std::string::npos)
        return {};
    std::string_view value = Apara(place.value);
    // Only a matching pair is removed: "x" becomes x, 'x" stays as it is, and "" becomes the empty
    // text.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, Profile_Value_Limit));
}

std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key)
{
    bool exists;
    return ReadProfileText(Read_File(path, exists), section, key);
}

void WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value)
{
    // Built once and thrown by every refusal below.
    const std::runtime_error refused("Unable to write to " + path);
    // A line break would smuggle further lines into the file.
    if (Has_Line_Break(section) || Has_Line_Break(key) || Has_Line_Break(value) ||
        section.find(']') != std::string::npos || key.find('=') != std::string::npos || Em_Branco(key))
        throw refused;

    bool exists;
    const std::string old = Read_File(path, exists);
    struct stat info;
    // Nothing was read yet something stands at the path: writing would replace a folder or a file
    // that could not be read.
    if (!exists && ::stat(path.c_str(), &info) == 0)
        throw refused; // a folder, or a file we may not read
    // An existing file keeps its permission bits, setuid, setgid and sticky included; a new file
    // gets 0600.
    const mode_t mode = exists && ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0600;

    std::vector<Line> lines = Split_Lines(old);
    const Place place = Find(lines, section, key);
    const std::string key_line = key + "=" + value;
    const std::string section_line = "[" + section + "]";
    static constexpr std::string_view crlf = "\r\n";

    std::size_t at = lines.size();
    std::vector<Line> added;
    if (place.key != std::string::npos) {
        // The line keeps its old terminator; its text now views key_line, which, like section_line
        // and crlf, must outlive the join below.
        lines[place.key].text = key_line;
        at = std::string::npos;
    } else if (place.section != std::string::npos) {
        at = place.section_end;
        added.push_back({key_line, crlf});
    } else {
        added.push_back({section_line, crlf});
        added.push_back({key_line, crlf});
    }
    if (at != std::string::npos) {
        // The line before the insert point had no terminator, being the file's last; without CR LF
        // the new line would run onto it. Example: "[s]\na=1" plus b=2 gives
        // "[s]\na=1\r\nb=2\r\n".
        if (at > 0 && lines[at - 1].end.empty())
            lines[at - 1].end = crlf;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    }

    std::string contents;
    contents.reserve(old.size() + key_line.size() + section_line.size() + 8);
    for (const Line& line : lines)
        contents.append(line.text).append(line.end);
    if (!Replace_File(path, contents, mode))
        throw refused;
}
