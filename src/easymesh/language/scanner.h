#pragma once

// The mesh language's scanner: turns a script into tokens for the parser
// (easymesh/language/parser.h). EasyMesh::Compile drives both; programs call that.
//
// Threads: one scanner per compilation, on the compiling thread; scanners
// share nothing.

#include <cstdint>

// The flex-generated lexer class is renamed per scanner; FlexLexer.h must
// see the new name each time it is included.
#ifndef yyFlexLexerOnce
#undef yyFlexLexer
#define yyFlexLexer EasyMeshFlexLexer
#include <FlexLexer.h>
#endif

namespace ruk
{

// The value that travels with a token. The scanner fills only the first
// cell (a float for NUMBER, a 0xRRGGBBAA word for COLOR); the parser uses
// all ten cells for argument lists.
union EasyMeshValue
{
    float number;
    uint32_t color;
    float args[10];
};

struct EasyMeshPosition
{
    unsigned line = 1;
    unsigned column = 1;
};

// Source range of a token. The line never moves: a script is one line as
// far as error messages are concerned, and a newline is one more column.
struct EasyMeshLocation
{
    EasyMeshPosition begin;
    EasyMeshPosition end;
};

class EasyMeshScanner : public EasyMeshFlexLexer
{
public:
    // source is read in place; it must outlive the scanner.
    explicit EasyMeshScanner(char const *source);
    ~EasyMeshScanner() override;

    // The next token code (0 at the end of input, and on every later call).
    // location.begin becomes location.end, then every matched character,
    // skipped ones included, moves location.end one column on.
    virtual int NextToken(EasyMeshValue &value, EasyMeshLocation &location);

protected:
    int LexerInput(char *buffer, int max_size) override;

private:
    char const *m_input;
};

} // namespace ruk
