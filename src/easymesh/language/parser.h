#pragma once

// The mesh language's parser, private to EasyMesh::Compile.
//
// Threads: one parser per compilation, on the compiling thread.

#include <string>

#include "easymesh/language/grammar.hpp"
#include "easymesh/language/scanner.h"

namespace ruk
{

struct EasyMeshCompileContext;

// The mesh language parser: the generated LALR(1) automaton, bound to one
// compilation. Actions run as rules are reduced; the first syntax error
// is reported once and ends the parse (there is no error recovery).
class EasyMeshParser : public EasyMeshGrammar
{
public:
    explicit EasyMeshParser(EasyMeshCompileContext &context);
    ~EasyMeshParser() override;

    // 0 when the whole input was accepted, 1 after a syntax error.
    virtual int Parse();

    // Logs "EasyMesh syntax error line L column C: MESSAGE" with the
    // location's begin.
    virtual void ReportError(EasyMeshLocation const &location, char const *message);

    // "syntax error, unexpected TOKEN", followed by ", expecting A or B ..."
    // when the state has one to four explicit actions.
    virtual std::string SyntaxErrorMessage(context const &state) const;

private:
    // Hooks of the generated automaton.
    void error(location_type const &location, std::string const &message) override;
    std::string yysyntax_error_(context const &state) const override;
};

} // namespace ruk
