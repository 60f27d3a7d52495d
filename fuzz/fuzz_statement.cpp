// Fuzzes the processing of statement texts through a statement object of its own: the macro
// scan and expansion, FinalSQL and the generic parameter scan, with the framework's and the Oracle
// scanner. The first byte picks the class and options; the rest is the text. Checked:
// - only EParserError escapes;
// - the final text has no trailing character of code 32 or less (without macro values);
// - the fast expansion (copying spans of the text) equals a simple one built lexeme by lexeme;
// - the parameter scan leaves a text without any parameter unchanged, yields at most one
//   parameter per ":" and never makes the text longer.
#include "dataaccess/DBAccess.h"
#include "oracle/OraParser.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The macro expansion written the simple way: every lexeme's text appended in turn.
std::string SimpleExpand(TParserClass cls, const std::string& text, const TMacros& macros)
{
    std::unordered_map<std::string, const TMacro*> byName;
    for (const TMacro& m : macros.Items())
        byName.emplace(Upper(m.Name), &m);
    auto p = cls(text);
    p->OmitBlanks = false;
    p->Uppered = false;
    p->QuotedString = true;
    std::string out, lexeme;
    for (int code; (code = p->GetNext(lexeme)) != lcEnd;) {
        if (lexeme != "&" || !p->IsMacroAllowed(code)) {
            out += lexeme;
            continue;
        }
        const std::string amp = lexeme;
        const int next = p->GetNext(lexeme);
        const bool number = next == lcNumber && p->NumbersAsMacroNames();
        if (next != lcIdent && !number && !p->IsKeyword(next)) {
            out += amp;
            out += lexeme;
            continue;
        }
        std::string name = lexeme;
        if (number) {
            const auto state = p->SaveState();
            const int after = p->GetNext(lexeme);
            if ((after == lcIdent || p->IsKeyword(after)) && p->PrevPos() == state.pos + 1)
                name += lexeme;
            else
                p->RestoreState(state);
        }
        const auto it = byName.find(Upper(name));
        if (it != byName.end() && it->second->Active)
            out += it->second->Value;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const TParserClass cls = (mode & 1) ? &TOraParser::Create : &TParser::Create;
    TCustomDASQL sql(nullptr, cls);
    try {
        sql.SQL().SetText(text);
        const std::string final0 = sql.FinalSQL();
        if (sql.Macros().Empty()) {
            Check(final0.empty() || static_cast<unsigned char>(final0.back()) > 32, "final text not trimmed");
        }
        // Give the macros values (some with references of their own) and scan again.
        for (std::size_t i = 0; i < sql.Macros().Count(); ++i) {
            TMacro& m = sql.Macros()[i];
            m.Active = ((mode >> 1) + i) % 3 != 0;
            m.Value = (mode & 2) ? ":v" + std::to_string(i) : "&x";
        }
        sql.SQL().Add("");
        std::string trimmed = sql.SQL().Text();
        while (!trimmed.empty() && static_cast<unsigned char>(trimmed.back()) <= 32)
            trimmed.pop_back();
        const std::string fast = sql.ExpandMacros(trimmed);
        const std::string simple = sql.Macros().Empty() ? trimmed : SimpleExpand(cls, trimmed, sql.Macros());
        Check(fast == simple, "fast and simple expansion differ");
        Check(sql.FinalSQL() == fast, "FinalSQL");

        TDAParams params;
        const std::string rewritten = sql.ParseSQL(fast, params);
        Check(params.Count() <= static_cast<std::size_t>(std::count(fast.begin(), fast.end(), ':')), "too many parameters");
        if (params.Empty())
            Check(rewritten == fast, "text without parameters changed");
        Check(rewritten.size() <= fast.size(), "rewritten text grew");
    } catch (const EParserError&) {
    }
    return 0;
}
