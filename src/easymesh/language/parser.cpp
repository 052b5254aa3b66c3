/*
 * Connects the generated grammar to the log. Parse runs the automaton, which gets the text of a
 * syntax error from yysyntax_error_ and hands it to error. Both hooks only forward to public
 * virtual methods, so a subclass can change the wording or the destination without touching the
 * generated code.
 */
#include "easymesh/language/parser.h"

#include "easymesh/language/compile_context.h"
#include "ruk/base/log.h"

namespace ruk
{

EasyMeshParser::EasyMeshParser(EasyMeshCompileContext &context) : EasyMeshGrammar(context)
{
}

EasyMeshParser::~EasyMeshParser()
{
}

int EasyMeshParser::Parse()
{
    return parse();
}

void EasyMeshParser::ReportError(EasyMeshLocation const &location, char const *message)
{
    // The message goes in as an argument, not as the format, so a percent sign in a token name
    // prints as it is.
    Log::Error("EasyMesh syntax error line %d column %d: %s\n", (int)location.begin.line,
               (int)location.begin.column, message);
}

namespace
{

// Codes the grammar does not know are reported under the traditional name.
std::string TokenName(EasyMeshGrammar::symbol_kind_type kind)
{
    if (kind == EasyMeshGrammar::symbol_kind::S_YYUNDEF)
        return "$undefined";
    return EasyMeshGrammar::symbol_name(kind);
}

} // namespace

std::string EasyMeshParser::SyntaxErrorMessage(context const &state) const
{
    // Up to four expected tokens are listed; with more, none are.
    int const max_expected = 4;
    symbol_kind_type expected[max_expected];
    int count = 0;
    std::string message = "syntax error";
    // Without a lookahead token there is nothing to name: count stays 0 and the text remains
    // "syntax error".
    if (state.token() != symbol_kind::S_YYEMPTY)
    {
        message += ", unexpected ";
        message += TokenName(state.token());
        count = state.expected_tokens(expected, max_expected);
    }
    for (int i = 0; i < count; ++i)
    {
        message += i ? " or " : ", expecting ";
        message += TokenName(expected[i]);
    }
    return message;
}

void EasyMeshParser::error(location_type const &location, std::string const &message)
{
    ReportError(location, message.c_str());
}

std::string EasyMeshParser::yysyntax_error_(context const &state) const
{
    return SyntaxErrorMessage(state);
}

} // namespace ruk
