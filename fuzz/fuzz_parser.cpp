// Fuzzes the scanners TParser and TOraParser. The first byte picks the class and the
// switches; the rest is the text. Checked on every input:
// - only EParserError escapes, with the unknown-symbol text;
// - every GetNext either advances or returns the end, and positions never go back;
// - with blanks and comments returned, quotes kept and keywords as written, the lexemes tile the
//   text exactly (their texts concatenate to it, each starting where the last ended);
// - line and column of every lexeme agree with a simple count over the text before it.
#include "dataaccess/CRParser.h"
#include "oracle/OraParser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Line (1-based) and position of its first character (0-based) at offset pos, counted simply.
void LineAt(std::string_view text, std::size_t pos, std::size_t& line, std::size_t& lineStart)
{
    line = 1;
    lineStart = 0;
    for (std::size_t i = 0; i < pos; ++i) {
        if (text[i] == '\r') {
            ++line;
            lineStart = i + 1;
        } else if (text[i] == '\n') {
            if (i == 0 || text[i - 1] != '\r')
                ++line;
            lineStart = i + 1;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::unique_ptr<TParser> p = (mode & 1) ? TOraParser::Create(text) : TParser::Create(text);
    const bool exact = (mode & 2) != 0;
    if (exact) {
        p->OmitBlanks = false;
        p->OmitComments = false;
        p->QuotedString = true;
        p->Uppered = false;
    } else {
        p->OmitBlanks = (mode & 4) != 0;
        p->OmitComments = (mode & 8) != 0;
        p->QuotedString = (mode & 16) != 0;
        p->Uppered = (mode & 32) != 0;
    }
    p->DecSeparator = (mode & 64) ? ',' : '.';
    const bool checkLines = (mode & 128) != 0 && text.size() < 4096;

    std::string lexeme, tiled;
    std::size_t last = p->CurrPos();
    try {
        for (;;) {
            const int code = p->GetNext(lexeme);
            Check(p->CurrPos() >= last, "position went back");
            Check(p->PrevPos() >= 1 && p->PrevPos() + p->PrevLen() == p->CurrPos(), "lexeme bounds");
            if (code == lcEnd) {
                Check(lexeme.empty(), "end with text");
                Check(p->CurrPos() == text.size() + 1 || !exact, "end before the end");
                break;
            }
            Check(p->CurrPos() > last, "no progress");
            Check(p->PrevLen() > 0, "empty lexeme");
            if (exact) {
                Check(p->PrevPos() == last, "gap between lexemes");
                Check(lexeme == p->PrevText(), "lexeme differs from its text");
                tiled += lexeme;
            }
            if (checkLines) {
                std::size_t line, lineStart;
                LineAt(text, p->PrevPos() - 1, line, lineStart);
                Check(line == p->PrevLine(), "line");
                Check(p->PrevPos() - 1 - lineStart + 1 == p->PrevCol(), "column");
            }
            (void)p->IsMacroAllowed(code);
            last = p->CurrPos();
        }
        if (exact)
            Check(tiled == text, "lexemes do not tile the text");
        if (checkLines) {
            std::size_t line, lineStart;
            LineAt(text, text.size(), line, lineStart);
            Check(line == p->CurrLine(), "final line");
        }
    } catch (const EParserError& e) {
        Check(std::strncmp(e.what(), "Parser: The unknown symbol '", 28) == 0, "exception text");
    }
    return 0;
}
