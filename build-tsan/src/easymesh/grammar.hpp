// A Bison parser, made by GNU Bison 3.8.2.

// Skeleton interface for Bison LALR(1) parsers in C++

// Copyright (C) 2002-2015, 2018-2021 Free Software Foundation, Inc.

// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.

// This program is distributed in the hope that it will be useful,
// but WITHOUT ANY WARRANTY; without even the implied warranty of
// MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the
// GNU General Public License for more details.

// You should have received a copy of the GNU General Public License
// along with this program.  If not, see <https://www.gnu.org/licenses/>.

// As a special exception, you may create a larger work that contains
// part or all of the Bison parser skeleton and distribute that work
// under terms of your choice, so long as that work isn't itself a
// parser generator using the skeleton or a modified version thereof
// as a parser skeleton.  Alternatively, if you modify or redistribute
// the parser skeleton itself, you may (at your option) remove this
// special exception, which will cause the skeleton and the resulting
// Bison output files to be licensed under the GNU General Public
// License without this special exception.

// This special exception was added by the Free Software Foundation in
// version 2.2 of Bison.


/**
 ** \file /work/wt/perf/build-tsan/src/easymesh/grammar.hpp
 ** Define the ruk::parser class.
 */

// C++ LALR(1) parser skeleton written by Akim Demaille.

// DO NOT RELY ON FEATURES THAT ARE NOT DOCUMENTED in the manual,
// especially those whose name start with YY_ or yy_.  They are
// private implementation details that can be changed or removed.

#ifndef YY_YY_WORK_WT_PERF_BUILD_TSAN_SRC_EASYMESH_GRAMMAR_HPP_INCLUDED
# define YY_YY_WORK_WT_PERF_BUILD_TSAN_SRC_EASYMESH_GRAMMAR_HPP_INCLUDED
// "%code requires" blocks.
#line 19 "/work/wt/perf/src/easymesh/grammar.y"

// No exceptions anywhere in the engine, generated code included.
#define YY_EXCEPTIONS 0

#include "easymesh/scanner.h"

namespace ruk
{
struct EasyMeshCompileContext;
}

#line 61 "/work/wt/perf/build-tsan/src/easymesh/grammar.hpp"


# include <cstdlib> // std::abort
# include <iostream>
# include <stdexcept>
# include <string>
# include <vector>

#if defined __cplusplus
# define YY_CPLUSPLUS __cplusplus
#else
# define YY_CPLUSPLUS 199711L
#endif

// Support move semantics when possible.
#if 201103L <= YY_CPLUSPLUS
# define YY_MOVE           std::move
# define YY_MOVE_OR_COPY   move
# define YY_MOVE_REF(Type) Type&&
# define YY_RVREF(Type)    Type&&
# define YY_COPY(Type)     Type
#else
# define YY_MOVE
# define YY_MOVE_OR_COPY   copy
# define YY_MOVE_REF(Type) Type&
# define YY_RVREF(Type)    const Type&
# define YY_COPY(Type)     const Type&
#endif

// Support noexcept when possible.
#if 201103L <= YY_CPLUSPLUS
# define YY_NOEXCEPT noexcept
# define YY_NOTHROW
#else
# define YY_NOEXCEPT
# define YY_NOTHROW throw ()
#endif

// Support constexpr when possible.
#if 201703 <= YY_CPLUSPLUS
# define YY_CONSTEXPR constexpr
#else
# define YY_CONSTEXPR
#endif



#ifndef YY_ATTRIBUTE_PURE
# if defined __GNUC__ && 2 < __GNUC__ + (96 <= __GNUC_MINOR__)
#  define YY_ATTRIBUTE_PURE __attribute__ ((__pure__))
# else
#  define YY_ATTRIBUTE_PURE
# endif
#endif

#ifndef YY_ATTRIBUTE_UNUSED
# if defined __GNUC__ && 2 < __GNUC__ + (7 <= __GNUC_MINOR__)
#  define YY_ATTRIBUTE_UNUSED __attribute__ ((__unused__))
# else
#  define YY_ATTRIBUTE_UNUSED
# endif
#endif

/* Suppress unused-variable warnings by "using" E.  */
#if ! defined lint || defined __GNUC__
# define YY_USE(E) ((void) (E))
#else
# define YY_USE(E) /* empty */
#endif

/* Suppress an incorrect diagnostic about yylval being uninitialized.  */
#if defined __GNUC__ && ! defined __ICC && 406 <= __GNUC__ * 100 + __GNUC_MINOR__
# if __GNUC__ * 100 + __GNUC_MINOR__ < 407
#  define YY_IGNORE_MAYBE_UNINITIALIZED_BEGIN                           \
    _Pragma ("GCC diagnostic push")                                     \
    _Pragma ("GCC diagnostic ignored \"-Wuninitialized\"")
# else
#  define YY_IGNORE_MAYBE_UNINITIALIZED_BEGIN                           \
    _Pragma ("GCC diagnostic push")                                     \
    _Pragma ("GCC diagnostic ignored \"-Wuninitialized\"")              \
    _Pragma ("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
# endif
# define YY_IGNORE_MAYBE_UNINITIALIZED_END      \
    _Pragma ("GCC diagnostic pop")
#else
# define YY_INITIAL_VALUE(Value) Value
#endif
#ifndef YY_IGNORE_MAYBE_UNINITIALIZED_BEGIN
# define YY_IGNORE_MAYBE_UNINITIALIZED_BEGIN
# define YY_IGNORE_MAYBE_UNINITIALIZED_END
#endif
#ifndef YY_INITIAL_VALUE
# define YY_INITIAL_VALUE(Value) /* Nothing. */
#endif

#if defined __cplusplus && defined __GNUC__ && ! defined __ICC && 6 <= __GNUC__
# define YY_IGNORE_USELESS_CAST_BEGIN                          \
    _Pragma ("GCC diagnostic push")                            \
    _Pragma ("GCC diagnostic ignored \"-Wuseless-cast\"")
# define YY_IGNORE_USELESS_CAST_END            \
    _Pragma ("GCC diagnostic pop")
#endif
#ifndef YY_IGNORE_USELESS_CAST_BEGIN
# define YY_IGNORE_USELESS_CAST_BEGIN
# define YY_IGNORE_USELESS_CAST_END
#endif

# ifndef YY_CAST
#  ifdef __cplusplus
#   define YY_CAST(Type, Val) static_cast<Type> (Val)
#   define YY_REINTERPRET_CAST(Type, Val) reinterpret_cast<Type> (Val)
#  else
#   define YY_CAST(Type, Val) ((Type) (Val))
#   define YY_REINTERPRET_CAST(Type, Val) ((Type) (Val))
#  endif
# endif
# ifndef YY_NULLPTR
#  if defined __cplusplus
#   if 201103L <= __cplusplus
#    define YY_NULLPTR nullptr
#   else
#    define YY_NULLPTR 0
#   endif
#  else
#   define YY_NULLPTR ((void*)0)
#  endif
# endif

/* Debug traces.  */
#ifndef YYDEBUG
# define YYDEBUG 0
#endif

#line 10 "/work/wt/perf/src/easymesh/grammar.y"
namespace ruk {
#line 197 "/work/wt/perf/build-tsan/src/easymesh/grammar.hpp"




  /// A Bison parser.
  class EasyMeshGrammar
  {
  public:
#ifdef YYSTYPE
# ifdef __GNUC__
#  pragma GCC message "bison: do not #define YYSTYPE in C++, use %define api.value.type"
# endif
    typedef YYSTYPE value_type;
#else
    /// Symbol semantic values.
    typedef ruk::EasyMeshValue value_type;
#endif
    /// Backward compatibility (Bison 3.8).
    typedef value_type semantic_type;

    /// Symbol locations.
    typedef ruk::EasyMeshLocation location_type;

    /// Syntax errors thrown from user actions.
    struct syntax_error : std::runtime_error
    {
      syntax_error (const location_type& l, const std::string& m)
        : std::runtime_error (m)
        , location (l)
      {}

      syntax_error (const syntax_error& s)
        : std::runtime_error (s.what ())
        , location (s.location)
      {}

      ~syntax_error () YY_NOEXCEPT YY_NOTHROW;

      location_type location;
    };

    /// Token kinds.
    struct token
    {
      enum token_kind_type
      {
        YYEMPTY = -2,
    T_END = 0,                     // T_END
    YYerror = 256,                 // error
    YYUNDEF = 257,                 // "invalid token"
    T_COLOR = 258,                 // T_COLOR
    T_BGCOLOR = 259,               // T_BGCOLOR
    T_TRANSLATEX = 260,            // T_TRANSLATEX
    T_ROTATEX = 261,               // T_ROTATEX
    T_TAPERX = 262,                // T_TAPERX
    T_TWISTX = 263,                // T_TWISTX
    T_SHEARX = 264,                // T_SHEARX
    T_STRETCHX = 265,              // T_STRETCHX
    T_BENDXY = 266,                // T_BENDXY
    T_BENDXZ = 267,                // T_BENDXZ
    T_SCALEX = 268,                // T_SCALEX
    T_MIRRORX = 269,               // T_MIRRORX
    T_TRANSLATEY = 270,            // T_TRANSLATEY
    T_ROTATEY = 271,               // T_ROTATEY
    T_TAPERY = 272,                // T_TAPERY
    T_TWISTY = 273,                // T_TWISTY
    T_SHEARY = 274,                // T_SHEARY
    T_STRETCHY = 275,              // T_STRETCHY
    T_BENDYX = 276,                // T_BENDYX
    T_BENDYZ = 277,                // T_BENDYZ
    T_SCALEY = 278,                // T_SCALEY
    T_MIRRORY = 279,               // T_MIRRORY
    T_TRANSLATEZ = 280,            // T_TRANSLATEZ
    T_ROTATEZ = 281,               // T_ROTATEZ
    T_TAPERZ = 282,                // T_TAPERZ
    T_TWISTZ = 283,                // T_TWISTZ
    T_SHEARZ = 284,                // T_SHEARZ
    T_STRETCHZ = 285,              // T_STRETCHZ
    T_BENDZX = 286,                // T_BENDZX
    T_BENDZY = 287,                // T_BENDZY
    T_SCALEZ = 288,                // T_SCALEZ
    T_MIRRORZ = 289,               // T_MIRRORZ
    T_TRANSLATE = 290,             // T_TRANSLATE
    T_SCALE = 291,                 // T_SCALE
    T_TOGGLESCALEWINDING = 292,    // T_TOGGLESCALEWINDING
    T_RADIALJITTER = 293,          // T_RADIALJITTER
    T_SPLITTRIANGLE = 294,         // T_SPLITTRIANGLE
    T_SMOOTHMESH = 295,            // T_SMOOTHMESH
    T_CSGUNION = 296,              // T_CSGUNION
    T_CSGSUBSTRACT = 297,          // T_CSGSUBSTRACT
    T_CSGSUBSTRACTLOSS = 298,      // T_CSGSUBSTRACTLOSS
    T_CSGAND = 299,                // T_CSGAND
    T_CSGXOR = 300,                // T_CSGXOR
    T_CHAMFER = 301,               // T_CHAMFER
    T_CYLINDER = 302,              // T_CYLINDER
    T_BOX = 303,                   // T_BOX
    T_SMOOTHCHAMFBOX = 304,        // T_SMOOTHCHAMFBOX
    T_FLATCHAMFBOX = 305,          // T_FLATCHAMFBOX
    T_SPHERE = 306,                // T_SPHERE
    T_CAPSULE = 307,               // T_CAPSULE
    T_STAR = 308,                  // T_STAR
    T_EXPANDEDSTAR = 309,          // T_EXPANDEDSTAR
    T_DISC = 310,                  // T_DISC
    T_TRIANGLE = 311,              // T_TRIANGLE
    T_QUAD = 312,                  // T_QUAD
    T_COG = 313,                   // T_COG
    T_TORUS = 314,                 // T_TORUS
    T_ERROR = 315,                 // T_ERROR
    NUMBER = 316,                  // NUMBER
    COLOR = 317                    // COLOR
      };
      /// Backward compatibility alias (Bison 3.6).
      typedef token_kind_type yytokentype;
    };

    /// Token kind, as returned by yylex.
    typedef token::token_kind_type token_kind_type;

    /// Backward compatibility alias (Bison 3.6).
    typedef token_kind_type token_type;

    /// Symbol kinds.
    struct symbol_kind
    {
      enum symbol_kind_type
      {
        YYNTOKENS = 66, ///< Number of tokens.
        S_YYEMPTY = -2,
        S_YYEOF = 0,                             // T_END
        S_YYerror = 1,                           // error
        S_YYUNDEF = 2,                           // "invalid token"
        S_T_COLOR = 3,                           // T_COLOR
        S_T_BGCOLOR = 4,                         // T_BGCOLOR
        S_T_TRANSLATEX = 5,                      // T_TRANSLATEX
        S_T_ROTATEX = 6,                         // T_ROTATEX
        S_T_TAPERX = 7,                          // T_TAPERX
        S_T_TWISTX = 8,                          // T_TWISTX
        S_T_SHEARX = 9,                          // T_SHEARX
        S_T_STRETCHX = 10,                       // T_STRETCHX
        S_T_BENDXY = 11,                         // T_BENDXY
        S_T_BENDXZ = 12,                         // T_BENDXZ
        S_T_SCALEX = 13,                         // T_SCALEX
        S_T_MIRRORX = 14,                        // T_MIRRORX
        S_T_TRANSLATEY = 15,                     // T_TRANSLATEY
        S_T_ROTATEY = 16,                        // T_ROTATEY
        S_T_TAPERY = 17,                         // T_TAPERY
        S_T_TWISTY = 18,                         // T_TWISTY
        S_T_SHEARY = 19,                         // T_SHEARY
        S_T_STRETCHY = 20,                       // T_STRETCHY
        S_T_BENDYX = 21,                         // T_BENDYX
        S_T_BENDYZ = 22,                         // T_BENDYZ
        S_T_SCALEY = 23,                         // T_SCALEY
        S_T_MIRRORY = 24,                        // T_MIRRORY
        S_T_TRANSLATEZ = 25,                     // T_TRANSLATEZ
        S_T_ROTATEZ = 26,                        // T_ROTATEZ
        S_T_TAPERZ = 27,                         // T_TAPERZ
        S_T_TWISTZ = 28,                         // T_TWISTZ
        S_T_SHEARZ = 29,                         // T_SHEARZ
        S_T_STRETCHZ = 30,                       // T_STRETCHZ
        S_T_BENDZX = 31,                         // T_BENDZX
        S_T_BENDZY = 32,                         // T_BENDZY
        S_T_SCALEZ = 33,                         // T_SCALEZ
        S_T_MIRRORZ = 34,                        // T_MIRRORZ
        S_T_TRANSLATE = 35,                      // T_TRANSLATE
        S_T_SCALE = 36,                          // T_SCALE
        S_T_TOGGLESCALEWINDING = 37,             // T_TOGGLESCALEWINDING
        S_T_RADIALJITTER = 38,                   // T_RADIALJITTER
        S_T_SPLITTRIANGLE = 39,                  // T_SPLITTRIANGLE
        S_T_SMOOTHMESH = 40,                     // T_SMOOTHMESH
        S_T_CSGUNION = 41,                       // T_CSGUNION
        S_T_CSGSUBSTRACT = 42,                   // T_CSGSUBSTRACT
        S_T_CSGSUBSTRACTLOSS = 43,               // T_CSGSUBSTRACTLOSS
        S_T_CSGAND = 44,                         // T_CSGAND
        S_T_CSGXOR = 45,                         // T_CSGXOR
        S_T_CHAMFER = 46,                        // T_CHAMFER
        S_T_CYLINDER = 47,                       // T_CYLINDER
        S_T_BOX = 48,                            // T_BOX
        S_T_SMOOTHCHAMFBOX = 49,                 // T_SMOOTHCHAMFBOX
        S_T_FLATCHAMFBOX = 50,                   // T_FLATCHAMFBOX
        S_T_SPHERE = 51,                         // T_SPHERE
        S_T_CAPSULE = 52,                        // T_CAPSULE
        S_T_STAR = 53,                           // T_STAR
        S_T_EXPANDEDSTAR = 54,                   // T_EXPANDEDSTAR
        S_T_DISC = 55,                           // T_DISC
        S_T_TRIANGLE = 56,                       // T_TRIANGLE
        S_T_QUAD = 57,                           // T_QUAD
        S_T_COG = 58,                            // T_COG
        S_T_TORUS = 59,                          // T_TORUS
        S_T_ERROR = 60,                          // T_ERROR
        S_NUMBER = 61,                           // NUMBER
        S_COLOR = 62,                            // COLOR
        S_63_ = 63,                              // '['
        S_64_ = 64,                              // ']'
        S_65_ = 65,                              // '-'
        S_YYACCEPT = 66,                         // $accept
        S_mesh_description = 67,                 // mesh_description
        S_mesh_expression_list = 68,             // mesh_expression_list
        S_mesh_expression = 69,                  // mesh_expression
        S_mesh_open = 70,                        // mesh_open
        S_mesh_close = 71,                       // mesh_close
        S_mesh_command_list = 72,                // mesh_command_list
        S_mesh_command = 73,                     // mesh_command
        S_color_command = 74,                    // color_command
        S_transform_command = 75,                // transform_command
        S_primitive_command = 76,                // primitive_command
        S_args1 = 77,                            // args1
        S_args2 = 78,                            // args2
        S_args3 = 79,                            // args3
        S_args4 = 80,                            // args4
        S_args5 = 81,                            // args5
        S_args6 = 82,                            // args6
        S_args7 = 83,                            // args7
        S_args8 = 84,                            // args8
        S_args9 = 85,                            // args9
        S_args10 = 86,                           // args10
        S_number = 87                            // number
      };
    };

    /// (Internal) symbol kind.
    typedef symbol_kind::symbol_kind_type symbol_kind_type;

    /// The number of tokens.
    static const symbol_kind_type YYNTOKENS = symbol_kind::YYNTOKENS;

    /// A complete symbol.
    ///
    /// Expects its Base type to provide access to the symbol kind
    /// via kind ().
    ///
    /// Provide access to semantic value and location.
    template <typename Base>
    struct basic_symbol : Base
    {
      /// Alias to Base.
      typedef Base super_type;

      /// Default constructor.
      basic_symbol () YY_NOEXCEPT
        : value ()
        , location ()
      {}

#if 201103L <= YY_CPLUSPLUS
      /// Move constructor.
      basic_symbol (basic_symbol&& that)
        : Base (std::move (that))
        , value (std::move (that.value))
        , location (std::move (that.location))
      {}
#endif

      /// Copy constructor.
      basic_symbol (const basic_symbol& that);
      /// Constructor for valueless symbols.
      basic_symbol (typename Base::kind_type t,
                    YY_MOVE_REF (location_type) l);

      /// Constructor for symbols with semantic value.
      basic_symbol (typename Base::kind_type t,
                    YY_RVREF (value_type) v,
                    YY_RVREF (location_type) l);

      /// Destroy the symbol.
      ~basic_symbol ()
      {
        clear ();
      }



      /// Destroy contents, and record that is empty.
      void clear () YY_NOEXCEPT
      {
        Base::clear ();
      }

      /// The user-facing name of this symbol.
      std::string name () const YY_NOEXCEPT
      {
        return EasyMeshGrammar::symbol_name (this->kind ());
      }

      /// Backward compatibility (Bison 3.6).
      symbol_kind_type type_get () const YY_NOEXCEPT;

      /// Whether empty.
      bool empty () const YY_NOEXCEPT;

      /// Destructive move, \a s is emptied into this.
      void move (basic_symbol& s);

      /// The semantic value.
      value_type value;

      /// The location.
      location_type location;

    private:
#if YY_CPLUSPLUS < 201103L
      /// Assignment operator.
      basic_symbol& operator= (const basic_symbol& that);
#endif
    };

    /// Type access provider for token (enum) based symbols.
    struct by_kind
    {
      /// The symbol kind as needed by the constructor.
      typedef token_kind_type kind_type;

      /// Default constructor.
      by_kind () YY_NOEXCEPT;

#if 201103L <= YY_CPLUSPLUS
      /// Move constructor.
      by_kind (by_kind&& that) YY_NOEXCEPT;
#endif

      /// Copy constructor.
      by_kind (const by_kind& that) YY_NOEXCEPT;

      /// Constructor from (external) token numbers.
      by_kind (kind_type t) YY_NOEXCEPT;



      /// Record that this symbol is empty.
      void clear () YY_NOEXCEPT;

      /// Steal the symbol kind from \a that.
      void move (by_kind& that);

      /// The (internal) type number (corresponding to \a type).
      /// \a empty when empty.
      symbol_kind_type kind () const YY_NOEXCEPT;

      /// Backward compatibility (Bison 3.6).
      symbol_kind_type type_get () const YY_NOEXCEPT;

      /// The symbol kind.
      /// \a S_YYEMPTY when empty.
      symbol_kind_type kind_;
    };

    /// Backward compatibility for a private implementation detail (Bison 3.6).
    typedef by_kind by_type;

    /// "External" symbols: returned by the scanner.
    struct symbol_type : basic_symbol<by_kind>
    {};

    /// Build a parser object.
    EasyMeshGrammar (EasyMeshCompileContext &mc_yyarg);
    virtual ~EasyMeshGrammar ();

#if 201103L <= YY_CPLUSPLUS
    /// Non copyable.
    EasyMeshGrammar (const EasyMeshGrammar&) = delete;
    /// Non copyable.
    EasyMeshGrammar& operator= (const EasyMeshGrammar&) = delete;
#endif

    /// Parse.  An alias for parse ().
    /// \returns  0 iff parsing succeeded.
    int operator() ();

    /// Parse.
    /// \returns  0 iff parsing succeeded.
    virtual int parse ();

#if YYDEBUG
    /// The current debugging stream.
    std::ostream& debug_stream () const YY_ATTRIBUTE_PURE;
    /// Set the current debugging stream.
    void set_debug_stream (std::ostream &);

    /// Type for debugging levels.
    typedef int debug_level_type;
    /// The current debugging level.
    debug_level_type debug_level () const YY_ATTRIBUTE_PURE;
    /// Set the current debugging level.
    void set_debug_level (debug_level_type l);
#endif

    /// Report a syntax error.
    /// \param loc    where the syntax error is found.
    /// \param msg    a description of the syntax error.
    virtual void error (const location_type& loc, const std::string& msg);

    /// Report a syntax error.
    void error (const syntax_error& err);

    /// The user-facing name of the symbol whose (internal) number is
    /// YYSYMBOL.  No bounds checking.
    static std::string symbol_name (symbol_kind_type yysymbol);



    class context
    {
    public:
      context (const EasyMeshGrammar& yyparser, const symbol_type& yyla);
      const symbol_type& lookahead () const YY_NOEXCEPT { return yyla_; }
      symbol_kind_type token () const YY_NOEXCEPT { return yyla_.kind (); }
      const location_type& location () const YY_NOEXCEPT { return yyla_.location; }

      /// Put in YYARG at most YYARGN of the expected tokens, and return the
      /// number of tokens stored in YYARG.  If YYARG is null, return the
      /// number of expected tokens (guaranteed to be less than YYNTOKENS).
      int expected_tokens (symbol_kind_type yyarg[], int yyargn) const;

    private:
      const EasyMeshGrammar& yyparser_;
      const symbol_type& yyla_;
    };

  private:
#if YY_CPLUSPLUS < 201103L
    /// Non copyable.
    EasyMeshGrammar (const EasyMeshGrammar&);
    /// Non copyable.
    EasyMeshGrammar& operator= (const EasyMeshGrammar&);
#endif


    /// Stored state numbers (used for stacks).
    typedef unsigned char state_type;

    /// The arguments of the error message.
    int yy_syntax_error_arguments_ (const context& yyctx,
                                    symbol_kind_type yyarg[], int yyargn) const;

    /// Generate an error message.
    /// \param yyctx     the context in which the error occurred.
    virtual std::string yysyntax_error_ (const context& yyctx) const;
    /// Compute post-reduction state.
    /// \param yystate   the current state
    /// \param yysym     the nonterminal to push on the stack
    static state_type yy_lr_goto_state_ (state_type yystate, int yysym);

    /// Whether the given \c yypact_ value indicates a defaulted state.
    /// \param yyvalue   the value to check
    static bool yy_pact_value_is_default_ (int yyvalue) YY_NOEXCEPT;

    /// Whether the given \c yytable_ value indicates a syntax error.
    /// \param yyvalue   the value to check
    static bool yy_table_value_is_error_ (int yyvalue) YY_NOEXCEPT;

    static const signed char yypact_ninf_;
    static const signed char yytable_ninf_;

    /// Convert a scanner token kind \a t to a symbol kind.
    /// In theory \a t should be a token_kind_type, but character literals
    /// are valid, yet not members of the token_kind_type enum.
    static symbol_kind_type yytranslate_ (int t) YY_NOEXCEPT;

    /// Convert the symbol name \a n to a form suitable for a diagnostic.
    static std::string yytnamerr_ (const char *yystr);

    /// For a symbol, its name in clear.
    static const char* const yytname_[];


    // Tables.
    // YYPACT[STATE-NUM] -- Index in YYTABLE of the portion describing
    // STATE-NUM.
    static const signed char yypact_[];

    // YYDEFACT[STATE-NUM] -- Default reduction number in state STATE-NUM.
    // Performed when YYTABLE does not specify something else to do.  Zero
    // means the default is an error.
    static const signed char yydefact_[];

    // YYPGOTO[NTERM-NUM].
    static const short yypgoto_[];

    // YYDEFGOTO[NTERM-NUM].
    static const unsigned char yydefgoto_[];

    // YYTABLE[YYPACT[STATE-NUM]] -- What to do in state STATE-NUM.  If
    // positive, shift that token.  If negative, reduce the rule whose
    // number is the opposite.  If YYTABLE_NINF, syntax error.
    static const unsigned char yytable_[];

    static const short yycheck_[];

    // YYSTOS[STATE-NUM] -- The symbol kind of the accessing symbol of
    // state STATE-NUM.
    static const signed char yystos_[];

    // YYR1[RULE-NUM] -- Symbol kind of the left-hand side of rule RULE-NUM.
    static const signed char yyr1_[];

    // YYR2[RULE-NUM] -- Number of symbols on the right-hand side of rule RULE-NUM.
    static const signed char yyr2_[];


#if YYDEBUG
    // YYRLINE[YYN] -- Source line where rule number YYN was defined.
    static const unsigned char yyrline_[];
    /// Report on the debug stream that the rule \a r is going to be reduced.
    virtual void yy_reduce_print_ (int r) const;
    /// Print the state stack on the debug stream.
    virtual void yy_stack_print_ () const;

    /// Debugging level.
    int yydebug_;
    /// Debug stream.
    std::ostream* yycdebug_;

    /// \brief Display a symbol kind, value and location.
    /// \param yyo    The output stream.
    /// \param yysym  The symbol.
    template <typename Base>
    void yy_print_ (std::ostream& yyo, const basic_symbol<Base>& yysym) const;
#endif

    /// \brief Reclaim the memory associated to a symbol.
    /// \param yymsg     Why this token is reclaimed.
    ///                  If null, print nothing.
    /// \param yysym     The symbol.
    template <typename Base>
    void yy_destroy_ (const char* yymsg, basic_symbol<Base>& yysym) const;

  private:
    /// Type access provider for state based symbols.
    struct by_state
    {
      /// Default constructor.
      by_state () YY_NOEXCEPT;

      /// The symbol kind as needed by the constructor.
      typedef state_type kind_type;

      /// Constructor.
      by_state (kind_type s) YY_NOEXCEPT;

      /// Copy constructor.
      by_state (const by_state& that) YY_NOEXCEPT;

      /// Record that this symbol is empty.
      void clear () YY_NOEXCEPT;

      /// Steal the symbol kind from \a that.
      void move (by_state& that);

      /// The symbol kind (corresponding to \a state).
      /// \a symbol_kind::S_YYEMPTY when empty.
      symbol_kind_type kind () const YY_NOEXCEPT;

      /// The state number used to denote an empty symbol.
      /// We use the initial state, as it does not have a value.
      enum { empty_state = 0 };

      /// The state.
      /// \a empty when empty.
      state_type state;
    };

    /// "Internal" symbol: element of the stack.
    struct stack_symbol_type : basic_symbol<by_state>
    {
      /// Superclass.
      typedef basic_symbol<by_state> super_type;
      /// Construct an empty symbol.
      stack_symbol_type ();
      /// Move or copy construction.
      stack_symbol_type (YY_RVREF (stack_symbol_type) that);
      /// Steal the contents from \a sym to build this.
      stack_symbol_type (state_type s, YY_MOVE_REF (symbol_type) sym);
#if YY_CPLUSPLUS < 201103L
      /// Assignment, needed by push_back by some old implementations.
      /// Moves the contents of that.
      stack_symbol_type& operator= (stack_symbol_type& that);

      /// Assignment, needed by push_back by other implementations.
      /// Needed by some other old implementations.
      stack_symbol_type& operator= (const stack_symbol_type& that);
#endif
    };

    /// A stack with random access from its top.
    template <typename T, typename S = std::vector<T> >
    class stack
    {
    public:
      // Hide our reversed order.
      typedef typename S::iterator iterator;
      typedef typename S::const_iterator const_iterator;
      typedef typename S::size_type size_type;
      typedef typename std::ptrdiff_t index_type;

      stack (size_type n = 200) YY_NOEXCEPT
        : seq_ (n)
      {}

#if 201103L <= YY_CPLUSPLUS
      /// Non copyable.
      stack (const stack&) = delete;
      /// Non copyable.
      stack& operator= (const stack&) = delete;
#endif

      /// Random access.
      ///
      /// Index 0 returns the topmost element.
      const T&
      operator[] (index_type i) const
      {
        return seq_[size_type (size () - 1 - i)];
      }

      /// Random access.
      ///
      /// Index 0 returns the topmost element.
      T&
      operator[] (index_type i)
      {
        return seq_[size_type (size () - 1 - i)];
      }

      /// Steal the contents of \a t.
      ///
      /// Close to move-semantics.
      void
      push (YY_MOVE_REF (T) t)
      {
        seq_.push_back (T ());
        operator[] (0).move (t);
      }

      /// Pop elements from the stack.
      void
      pop (std::ptrdiff_t n = 1) YY_NOEXCEPT
      {
        for (; 0 < n; --n)
          seq_.pop_back ();
      }

      /// Pop all elements from the stack.
      void
      clear () YY_NOEXCEPT
      {
        seq_.clear ();
      }

      /// Number of elements on the stack.
      index_type
      size () const YY_NOEXCEPT
      {
        return index_type (seq_.size ());
      }

      /// Iterator on top of the stack (going downwards).
      const_iterator
      begin () const YY_NOEXCEPT
      {
        return seq_.begin ();
      }

      /// Bottom of the stack.
      const_iterator
      end () const YY_NOEXCEPT
      {
        return seq_.end ();
      }

      /// Present a slice of the top of a stack.
      class slice
      {
      public:
        slice (const stack& stack, index_type range) YY_NOEXCEPT
          : stack_ (stack)
          , range_ (range)
        {}

        const T&
        operator[] (index_type i) const
        {
          return stack_[range_ - i];
        }

      private:
        const stack& stack_;
        index_type range_;
      };

    private:
#if YY_CPLUSPLUS < 201103L
      /// Non copyable.
      stack (const stack&);
      /// Non copyable.
      stack& operator= (const stack&);
#endif
      /// The wrapped container.
      S seq_;
    };


    /// Stack type.
    typedef stack<stack_symbol_type> stack_type;

    /// The stack.
    stack_type yystack_;

    /// Push a new state on the stack.
    /// \param m    a debug message to display
    ///             if null, no trace is output.
    /// \param sym  the symbol
    /// \warning the contents of \a s.value is stolen.
    void yypush_ (const char* m, YY_MOVE_REF (stack_symbol_type) sym);

    /// Push a new look ahead token on the state on the stack.
    /// \param m    a debug message to display
    ///             if null, no trace is output.
    /// \param s    the state
    /// \param sym  the symbol (for its value and location).
    /// \warning the contents of \a sym.value is stolen.
    void yypush_ (const char* m, state_type s, YY_MOVE_REF (symbol_type) sym);

    /// Pop \a n symbols from the stack.
    void yypop_ (int n = 1) YY_NOEXCEPT;

    /// Constants.
    enum
    {
      yylast_ = 276,     ///< Last index in yytable_.
      yynnts_ = 22,  ///< Number of nonterminal symbols.
      yyfinal_ = 137 ///< Termination state number.
    };


    // User arguments.
    EasyMeshCompileContext &mc;

  };


#line 10 "/work/wt/perf/src/easymesh/grammar.y"
} // ruk
#line 939 "/work/wt/perf/build-tsan/src/easymesh/grammar.hpp"




#endif // !YY_YY_WORK_WT_PERF_BUILD_TSAN_SRC_EASYMESH_GRAMMAR_HPP_INCLUDED
