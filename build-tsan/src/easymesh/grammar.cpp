// A Bison parser, made by GNU Bison 3.8.2.

// Skeleton implementation for Bison LALR(1) parsers in C++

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

// DO NOT RELY ON FEATURES THAT ARE NOT DOCUMENTED in the manual,
// especially those whose name start with YY_ or yy_.  They are
// private implementation details that can be changed or removed.





#include "grammar.hpp"


// Unqualified %code blocks.
#line 31 "/work/wt/perf/src/easymesh/grammar.y"

#include "easymesh/compile_context.h"
#include "easymesh/easymesh.h"

// The parser reads its tokens straight from the compilation's scanner.
#undef yylex
#define yylex(value, location) mc.m_scanner->NextToken(*(value), *(location))

namespace
{

// Counts and switches are truncated toward zero. Values outside the 32-bit
// range saturate and NaN gives 0, so no script can reach an undefined
// conversion.
int Int(float x)
{
    if (!(x == x))
        return 0;
    if (x >= 2147483648.f)
        return INT32_MAX;
    if (x <= -2147483648.f)
        return INT32_MIN;
    return (int)x;
}

bool Flag(float x)
{
    return Int(x) != 0;
}

ruk::vec4 ColorFromWord(uint32_t word)
{
    float const scale = 1.f / 255.f;
    return ruk::vec4((float)(word >> 24) * scale, (float)((word >> 16) & 0xff) * scale,
                     (float)((word >> 8) & 0xff) * scale, (float)(word & 0xff) * scale);
}

} // namespace

#line 86 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"


#ifndef YY_
# if defined YYENABLE_NLS && YYENABLE_NLS
#  if ENABLE_NLS
#   include <libintl.h> // FIXME: INFRINGES ON USER NAME SPACE.
#   define YY_(msgid) dgettext ("bison-runtime", msgid)
#  endif
# endif
# ifndef YY_
#  define YY_(msgid) msgid
# endif
#endif


// Whether we are compiled with exception support.
#ifndef YY_EXCEPTIONS
# if defined __GNUC__ && !defined __EXCEPTIONS
#  define YY_EXCEPTIONS 0
# else
#  define YY_EXCEPTIONS 1
# endif
#endif

#define YYRHSLOC(Rhs, K) ((Rhs)[K].location)
/* YYLLOC_DEFAULT -- Set CURRENT to span from RHS[1] to RHS[N].
   If N is 0, then set CURRENT to the empty location which ends
   the previous symbol: RHS[0] (always defined).  */

# ifndef YYLLOC_DEFAULT
#  define YYLLOC_DEFAULT(Current, Rhs, N)                               \
    do                                                                  \
      if (N)                                                            \
        {                                                               \
          (Current).begin  = YYRHSLOC (Rhs, 1).begin;                   \
          (Current).end    = YYRHSLOC (Rhs, N).end;                     \
        }                                                               \
      else                                                              \
        {                                                               \
          (Current).begin = (Current).end = YYRHSLOC (Rhs, 0).end;      \
        }                                                               \
    while (false)
# endif


// Enable debugging if requested.
#if YYDEBUG

// A pseudo ostream that takes yydebug_ into account.
# define YYCDEBUG if (yydebug_) (*yycdebug_)

# define YY_SYMBOL_PRINT(Title, Symbol)         \
  do {                                          \
    if (yydebug_)                               \
    {                                           \
      *yycdebug_ << Title << ' ';               \
      yy_print_ (*yycdebug_, Symbol);           \
      *yycdebug_ << '\n';                       \
    }                                           \
  } while (false)

# define YY_REDUCE_PRINT(Rule)          \
  do {                                  \
    if (yydebug_)                       \
      yy_reduce_print_ (Rule);          \
  } while (false)

# define YY_STACK_PRINT()               \
  do {                                  \
    if (yydebug_)                       \
      yy_stack_print_ ();                \
  } while (false)

#else // !YYDEBUG

# define YYCDEBUG if (false) std::cerr
# define YY_SYMBOL_PRINT(Title, Symbol)  YY_USE (Symbol)
# define YY_REDUCE_PRINT(Rule)           static_cast<void> (0)
# define YY_STACK_PRINT()                static_cast<void> (0)

#endif // !YYDEBUG

#define yyerrok         (yyerrstatus_ = 0)
#define yyclearin       (yyla.clear ())

#define YYACCEPT        goto yyacceptlab
#define YYABORT         goto yyabortlab
#define YYERROR         goto yyerrorlab
#define YYRECOVERING()  (!!yyerrstatus_)

#line 10 "/work/wt/perf/src/easymesh/grammar.y"
namespace ruk {
#line 179 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"

  /// Build a parser object.
  EasyMeshGrammar::EasyMeshGrammar (EasyMeshCompileContext &mc_yyarg)
#if YYDEBUG
    : yydebug_ (false),
      yycdebug_ (&std::cerr),
#else
    :
#endif
      mc (mc_yyarg)
  {}

  EasyMeshGrammar::~EasyMeshGrammar ()
  {}

  EasyMeshGrammar::syntax_error::~syntax_error () YY_NOEXCEPT YY_NOTHROW
  {}

  /*---------.
  | symbol.  |
  `---------*/

  // basic_symbol.
  template <typename Base>
  EasyMeshGrammar::basic_symbol<Base>::basic_symbol (const basic_symbol& that)
    : Base (that)
    , value (that.value)
    , location (that.location)
  {}


  /// Constructor for valueless symbols.
  template <typename Base>
  EasyMeshGrammar::basic_symbol<Base>::basic_symbol (typename Base::kind_type t, YY_MOVE_REF (location_type) l)
    : Base (t)
    , value ()
    , location (l)
  {}

  template <typename Base>
  EasyMeshGrammar::basic_symbol<Base>::basic_symbol (typename Base::kind_type t, YY_RVREF (value_type) v, YY_RVREF (location_type) l)
    : Base (t)
    , value (YY_MOVE (v))
    , location (YY_MOVE (l))
  {}


  template <typename Base>
  EasyMeshGrammar::symbol_kind_type
  EasyMeshGrammar::basic_symbol<Base>::type_get () const YY_NOEXCEPT
  {
    return this->kind ();
  }


  template <typename Base>
  bool
  EasyMeshGrammar::basic_symbol<Base>::empty () const YY_NOEXCEPT
  {
    return this->kind () == symbol_kind::S_YYEMPTY;
  }

  template <typename Base>
  void
  EasyMeshGrammar::basic_symbol<Base>::move (basic_symbol& s)
  {
    super_type::move (s);
    value = YY_MOVE (s.value);
    location = YY_MOVE (s.location);
  }

  // by_kind.
  EasyMeshGrammar::by_kind::by_kind () YY_NOEXCEPT
    : kind_ (symbol_kind::S_YYEMPTY)
  {}

#if 201103L <= YY_CPLUSPLUS
  EasyMeshGrammar::by_kind::by_kind (by_kind&& that) YY_NOEXCEPT
    : kind_ (that.kind_)
  {
    that.clear ();
  }
#endif

  EasyMeshGrammar::by_kind::by_kind (const by_kind& that) YY_NOEXCEPT
    : kind_ (that.kind_)
  {}

  EasyMeshGrammar::by_kind::by_kind (token_kind_type t) YY_NOEXCEPT
    : kind_ (yytranslate_ (t))
  {}



  void
  EasyMeshGrammar::by_kind::clear () YY_NOEXCEPT
  {
    kind_ = symbol_kind::S_YYEMPTY;
  }

  void
  EasyMeshGrammar::by_kind::move (by_kind& that)
  {
    kind_ = that.kind_;
    that.clear ();
  }

  EasyMeshGrammar::symbol_kind_type
  EasyMeshGrammar::by_kind::kind () const YY_NOEXCEPT
  {
    return kind_;
  }


  EasyMeshGrammar::symbol_kind_type
  EasyMeshGrammar::by_kind::type_get () const YY_NOEXCEPT
  {
    return this->kind ();
  }



  // by_state.
  EasyMeshGrammar::by_state::by_state () YY_NOEXCEPT
    : state (empty_state)
  {}

  EasyMeshGrammar::by_state::by_state (const by_state& that) YY_NOEXCEPT
    : state (that.state)
  {}

  void
  EasyMeshGrammar::by_state::clear () YY_NOEXCEPT
  {
    state = empty_state;
  }

  void
  EasyMeshGrammar::by_state::move (by_state& that)
  {
    state = that.state;
    that.clear ();
  }

  EasyMeshGrammar::by_state::by_state (state_type s) YY_NOEXCEPT
    : state (s)
  {}

  EasyMeshGrammar::symbol_kind_type
  EasyMeshGrammar::by_state::kind () const YY_NOEXCEPT
  {
    if (state == empty_state)
      return symbol_kind::S_YYEMPTY;
    else
      return YY_CAST (symbol_kind_type, yystos_[+state]);
  }

  EasyMeshGrammar::stack_symbol_type::stack_symbol_type ()
  {}

  EasyMeshGrammar::stack_symbol_type::stack_symbol_type (YY_RVREF (stack_symbol_type) that)
    : super_type (YY_MOVE (that.state), YY_MOVE (that.value), YY_MOVE (that.location))
  {
#if 201103L <= YY_CPLUSPLUS
    // that is emptied.
    that.state = empty_state;
#endif
  }

  EasyMeshGrammar::stack_symbol_type::stack_symbol_type (state_type s, YY_MOVE_REF (symbol_type) that)
    : super_type (s, YY_MOVE (that.value), YY_MOVE (that.location))
  {
    // that is emptied.
    that.kind_ = symbol_kind::S_YYEMPTY;
  }

#if YY_CPLUSPLUS < 201103L
  EasyMeshGrammar::stack_symbol_type&
  EasyMeshGrammar::stack_symbol_type::operator= (const stack_symbol_type& that)
  {
    state = that.state;
    value = that.value;
    location = that.location;
    return *this;
  }

  EasyMeshGrammar::stack_symbol_type&
  EasyMeshGrammar::stack_symbol_type::operator= (stack_symbol_type& that)
  {
    state = that.state;
    value = that.value;
    location = that.location;
    // that is emptied.
    that.state = empty_state;
    return *this;
  }
#endif

  template <typename Base>
  void
  EasyMeshGrammar::yy_destroy_ (const char* yymsg, basic_symbol<Base>& yysym) const
  {
    if (yymsg)
      YY_SYMBOL_PRINT (yymsg, yysym);

    // User destructor.
    YY_USE (yysym.kind ());
  }

#if YYDEBUG
  template <typename Base>
  void
  EasyMeshGrammar::yy_print_ (std::ostream& yyo, const basic_symbol<Base>& yysym) const
  {
    std::ostream& yyoutput = yyo;
    YY_USE (yyoutput);
    if (yysym.empty ())
      yyo << "empty symbol";
    else
      {
        symbol_kind_type yykind = yysym.kind ();
        yyo << (yykind < YYNTOKENS ? "token" : "nterm")
            << ' ' << yysym.name () << " ("
            << yysym.location << ": ";
        YY_USE (yykind);
        yyo << ')';
      }
  }
#endif

  void
  EasyMeshGrammar::yypush_ (const char* m, YY_MOVE_REF (stack_symbol_type) sym)
  {
    if (m)
      YY_SYMBOL_PRINT (m, sym);
    yystack_.push (YY_MOVE (sym));
  }

  void
  EasyMeshGrammar::yypush_ (const char* m, state_type s, YY_MOVE_REF (symbol_type) sym)
  {
#if 201103L <= YY_CPLUSPLUS
    yypush_ (m, stack_symbol_type (s, std::move (sym)));
#else
    stack_symbol_type ss (s, sym);
    yypush_ (m, ss);
#endif
  }

  void
  EasyMeshGrammar::yypop_ (int n) YY_NOEXCEPT
  {
    yystack_.pop (n);
  }

#if YYDEBUG
  std::ostream&
  EasyMeshGrammar::debug_stream () const
  {
    return *yycdebug_;
  }

  void
  EasyMeshGrammar::set_debug_stream (std::ostream& o)
  {
    yycdebug_ = &o;
  }


  EasyMeshGrammar::debug_level_type
  EasyMeshGrammar::debug_level () const
  {
    return yydebug_;
  }

  void
  EasyMeshGrammar::set_debug_level (debug_level_type l)
  {
    yydebug_ = l;
  }
#endif // YYDEBUG

  EasyMeshGrammar::state_type
  EasyMeshGrammar::yy_lr_goto_state_ (state_type yystate, int yysym)
  {
    int yyr = yypgoto_[yysym - YYNTOKENS] + yystate;
    if (0 <= yyr && yyr <= yylast_ && yycheck_[yyr] == yystate)
      return yytable_[yyr];
    else
      return yydefgoto_[yysym - YYNTOKENS];
  }

  bool
  EasyMeshGrammar::yy_pact_value_is_default_ (int yyvalue) YY_NOEXCEPT
  {
    return yyvalue == yypact_ninf_;
  }

  bool
  EasyMeshGrammar::yy_table_value_is_error_ (int yyvalue) YY_NOEXCEPT
  {
    return yyvalue == yytable_ninf_;
  }

  int
  EasyMeshGrammar::operator() ()
  {
    return parse ();
  }

  int
  EasyMeshGrammar::parse ()
  {
    int yyn;
    /// Length of the RHS of the rule being reduced.
    int yylen = 0;

    // Error handling.
    int yynerrs_ = 0;
    int yyerrstatus_ = 0;

    /// The lookahead symbol.
    symbol_type yyla;

    /// The locations where the error started and ended.
    stack_symbol_type yyerror_range[3];

    /// The return value of parse ().
    int yyresult;

#if YY_EXCEPTIONS
    try
#endif // YY_EXCEPTIONS
      {
    YYCDEBUG << "Starting parse\n";


    /* Initialize the stack.  The initial state will be set in
       yynewstate, since the latter expects the semantical and the
       location values to have been already stored, initialize these
       stacks with a primary value.  */
    yystack_.clear ();
    yypush_ (YY_NULLPTR, 0, YY_MOVE (yyla));

  /*-----------------------------------------------.
  | yynewstate -- push a new symbol on the stack.  |
  `-----------------------------------------------*/
  yynewstate:
    YYCDEBUG << "Entering state " << int (yystack_[0].state) << '\n';
    YY_STACK_PRINT ();

    // Accept?
    if (yystack_[0].state == yyfinal_)
      YYACCEPT;

    goto yybackup;


  /*-----------.
  | yybackup.  |
  `-----------*/
  yybackup:
    // Try to take a decision without lookahead.
    yyn = yypact_[+yystack_[0].state];
    if (yy_pact_value_is_default_ (yyn))
      goto yydefault;

    // Read a lookahead token.
    if (yyla.empty ())
      {
        YYCDEBUG << "Reading a token\n";
#if YY_EXCEPTIONS
        try
#endif // YY_EXCEPTIONS
          {
            yyla.kind_ = yytranslate_ (yylex (&yyla.value, &yyla.location));
          }
#if YY_EXCEPTIONS
        catch (const syntax_error& yyexc)
          {
            YYCDEBUG << "Caught exception: " << yyexc.what() << '\n';
            error (yyexc);
            goto yyerrlab1;
          }
#endif // YY_EXCEPTIONS
      }
    YY_SYMBOL_PRINT ("Next token is", yyla);

    if (yyla.kind () == symbol_kind::S_YYerror)
    {
      // The scanner already issued an error message, process directly
      // to error recovery.  But do not keep the error token as
      // lookahead, it is too special and may lead us to an endless
      // loop in error recovery. */
      yyla.kind_ = symbol_kind::S_YYUNDEF;
      goto yyerrlab1;
    }

    /* If the proper action on seeing token YYLA.TYPE is to reduce or
       to detect an error, take that action.  */
    yyn += yyla.kind ();
    if (yyn < 0 || yylast_ < yyn || yycheck_[yyn] != yyla.kind ())
      {
        goto yydefault;
      }

    // Reduce or error.
    yyn = yytable_[yyn];
    if (yyn <= 0)
      {
        if (yy_table_value_is_error_ (yyn))
          goto yyerrlab;
        yyn = -yyn;
        goto yyreduce;
      }

    // Count tokens shifted since error; after three, turn off error status.
    if (yyerrstatus_)
      --yyerrstatus_;

    // Shift the lookahead token.
    yypush_ ("Shifting", state_type (yyn), YY_MOVE (yyla));
    goto yynewstate;


  /*-----------------------------------------------------------.
  | yydefault -- do the default action for the current state.  |
  `-----------------------------------------------------------*/
  yydefault:
    yyn = yydefact_[+yystack_[0].state];
    if (yyn == 0)
      goto yyerrlab;
    goto yyreduce;


  /*-----------------------------.
  | yyreduce -- do a reduction.  |
  `-----------------------------*/
  yyreduce:
    yylen = yyr2_[yyn];
    {
      stack_symbol_type yylhs;
      yylhs.state = yy_lr_goto_state_ (yystack_[yylen].state, yyr1_[yyn]);
      /* If YYLEN is nonzero, implement the default value of the
         action: '$$ = $1'.  Otherwise, use the top of the stack.

         Otherwise, the following line sets YYLHS.VALUE to garbage.
         This behavior is undocumented and Bison users should not rely
         upon it.  */
      if (yylen)
        yylhs.value = yystack_[yylen - 1].value;
      else
        yylhs.value = yystack_[0].value;

      // Default location.
      {
        stack_type::slice range (yystack_, yylen);
        YYLLOC_DEFAULT (yylhs.location, range, yylen);
        yyerror_range[1].location = yylhs.location;
      }

      // Perform the reduction.
      YY_REDUCE_PRINT (yyn);
#if YY_EXCEPTIONS
      try
#endif // YY_EXCEPTIONS
        {
          switch (yyn)
            {
  case 7: // mesh_open: '['
#line 114 "/work/wt/perf/src/easymesh/grammar.y"
            { mc.m_mesh.MeshOpen(); }
#line 652 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 8: // mesh_close: ']'
#line 118 "/work/wt/perf/src/easymesh/grammar.y"
            { mc.m_mesh.MeshClose(); }
#line 658 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 14: // color_command: T_COLOR args4
#line 133 "/work/wt/perf/src/easymesh/grammar.y"
                        { mc.m_mesh.SetColor(vec4(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2], yystack_[0].value.args[3])); }
#line 664 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 15: // color_command: T_COLOR COLOR
#line 134 "/work/wt/perf/src/easymesh/grammar.y"
                        { mc.m_mesh.SetColor(ColorFromWord(yystack_[0].value.color)); }
#line 670 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 16: // color_command: T_BGCOLOR args4
#line 135 "/work/wt/perf/src/easymesh/grammar.y"
                        { mc.m_mesh.SetBgColor(vec4(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2], yystack_[0].value.args[3])); }
#line 676 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 17: // color_command: T_BGCOLOR COLOR
#line 136 "/work/wt/perf/src/easymesh/grammar.y"
                        { mc.m_mesh.SetBgColor(ColorFromWord(yystack_[0].value.color)); }
#line 682 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 18: // transform_command: T_CHAMFER args1
#line 140 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.Chamfer(yystack_[0].value.args[0]); }
#line 688 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 19: // transform_command: T_TRANSLATEX args1
#line 141 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.Translate(vec3(yystack_[0].value.args[0], 0.f, 0.f)); }
#line 694 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 20: // transform_command: T_TRANSLATEY args1
#line 142 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.Translate(vec3(0.f, yystack_[0].value.args[0], 0.f)); }
#line 700 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 21: // transform_command: T_TRANSLATEZ args1
#line 143 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.Translate(vec3(0.f, 0.f, yystack_[0].value.args[0])); }
#line 706 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 22: // transform_command: T_TRANSLATE args3
#line 144 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.Translate(vec3(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2])); }
#line 712 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 23: // transform_command: T_ROTATEX args1
#line 145 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.RotateX(yystack_[0].value.args[0]); }
#line 718 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 24: // transform_command: T_ROTATEY args1
#line 146 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.RotateY(yystack_[0].value.args[0]); }
#line 724 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 25: // transform_command: T_ROTATEZ args1
#line 147 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.RotateZ(yystack_[0].value.args[0]); }
#line 730 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 26: // transform_command: T_TAPERX args3
#line 148 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.TaperX(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2], true); }
#line 736 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 27: // transform_command: T_TAPERX args4
#line 149 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.TaperX(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2], Flag(yystack_[0].value.args[3])); }
#line 742 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 28: // transform_command: T_TAPERY args3
#line 150 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.TaperY(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2], true); }
#line 748 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 29: // transform_command: T_TAPERY args4
#line 151 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.TaperY(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2], Flag(yystack_[0].value.args[3])); }
#line 754 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 30: // transform_command: T_TAPERZ args3
#line 152 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.TaperZ(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2], true); }
#line 760 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 31: // transform_command: T_TAPERZ args4
#line 153 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.TaperZ(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2], Flag(yystack_[0].value.args[3])); }
#line 766 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 32: // transform_command: T_TWISTX args2
#line 154 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.TwistX(yystack_[0].value.args[0], yystack_[0].value.args[1]); }
#line 772 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 33: // transform_command: T_TWISTY args2
#line 155 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.TwistY(yystack_[0].value.args[0], yystack_[0].value.args[1]); }
#line 778 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 34: // transform_command: T_TWISTZ args2
#line 156 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.TwistZ(yystack_[0].value.args[0], yystack_[0].value.args[1]); }
#line 784 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 35: // transform_command: T_SHEARX args3
#line 157 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.ShearX(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2], true); }
#line 790 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 36: // transform_command: T_SHEARX args4
#line 158 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.ShearX(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2], Flag(yystack_[0].value.args[3])); }
#line 796 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 37: // transform_command: T_SHEARY args3
#line 159 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.ShearY(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2], true); }
#line 802 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 38: // transform_command: T_SHEARY args4
#line 160 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.ShearY(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2], Flag(yystack_[0].value.args[3])); }
#line 808 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 39: // transform_command: T_SHEARZ args3
#line 161 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.ShearZ(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2], true); }
#line 814 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 40: // transform_command: T_SHEARZ args4
#line 162 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.ShearZ(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2], Flag(yystack_[0].value.args[3])); }
#line 820 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 41: // transform_command: T_STRETCHX args3
#line 163 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.StretchX(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2]); }
#line 826 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 42: // transform_command: T_STRETCHY args3
#line 164 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.StretchY(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2]); }
#line 832 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 43: // transform_command: T_STRETCHZ args3
#line 165 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.StretchZ(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2]); }
#line 838 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 44: // transform_command: T_BENDXY args2
#line 166 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.BendXY(yystack_[0].value.args[0], yystack_[0].value.args[1]); }
#line 844 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 45: // transform_command: T_BENDXZ args2
#line 167 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.BendXZ(yystack_[0].value.args[0], yystack_[0].value.args[1]); }
#line 850 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 46: // transform_command: T_BENDYX args2
#line 168 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.BendYX(yystack_[0].value.args[0], yystack_[0].value.args[1]); }
#line 856 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 47: // transform_command: T_BENDYZ args2
#line 169 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.BendYZ(yystack_[0].value.args[0], yystack_[0].value.args[1]); }
#line 862 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 48: // transform_command: T_BENDZX args2
#line 170 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.BendZX(yystack_[0].value.args[0], yystack_[0].value.args[1]); }
#line 868 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 49: // transform_command: T_BENDZY args2
#line 171 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.BendZY(yystack_[0].value.args[0], yystack_[0].value.args[1]); }
#line 874 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 50: // transform_command: T_SCALEX args1
#line 172 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.Scale(vec3(yystack_[0].value.args[0], 1.f, 1.f)); }
#line 880 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 51: // transform_command: T_SCALEY args1
#line 173 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.Scale(vec3(1.f, yystack_[0].value.args[0], 1.f)); }
#line 886 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 52: // transform_command: T_SCALEZ args1
#line 174 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.Scale(vec3(1.f, 1.f, yystack_[0].value.args[0])); }
#line 892 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 53: // transform_command: T_SCALE args3
#line 175 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.Scale(vec3(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2])); }
#line 898 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 54: // transform_command: T_MIRRORX
#line 176 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.MirrorX(); }
#line 904 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 55: // transform_command: T_MIRRORY
#line 177 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.MirrorY(); }
#line 910 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 56: // transform_command: T_MIRRORZ
#line 178 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.MirrorZ(); }
#line 916 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 57: // transform_command: T_RADIALJITTER args1
#line 179 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.RadialJitter(yystack_[0].value.args[0]); }
#line 922 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 58: // transform_command: T_SPLITTRIANGLE args1
#line 180 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.SplitTriangles(Int(yystack_[0].value.args[0])); }
#line 928 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 59: // transform_command: T_SMOOTHMESH args3
#line 181 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.SmoothMesh(Int(yystack_[0].value.args[0]), Int(yystack_[0].value.args[1]), Int(yystack_[0].value.args[2])); }
#line 934 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 60: // transform_command: T_TOGGLESCALEWINDING
#line 182 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.ToggleScaleWinding(); }
#line 940 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 61: // transform_command: T_CSGUNION
#line 183 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.CsgUnion(); }
#line 946 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 62: // transform_command: T_CSGSUBSTRACT
#line 184 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.CsgSubstract(); }
#line 952 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 63: // transform_command: T_CSGSUBSTRACTLOSS
#line 185 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.CsgSubstractLoss(); }
#line 958 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 64: // transform_command: T_CSGAND
#line 186 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.CsgAnd(); }
#line 964 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 65: // transform_command: T_CSGXOR
#line 187 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.CsgXor(); }
#line 970 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 66: // primitive_command: T_CYLINDER args6
#line 191 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.AppendCylinder(Int(yystack_[0].value.args[0]), yystack_[0].value.args[1], yystack_[0].value.args[2], yystack_[0].value.args[3],
                                                       Int(yystack_[0].value.args[4]), Int(yystack_[0].value.args[5]), 0); }
#line 977 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 67: // primitive_command: T_CYLINDER args7
#line 193 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.AppendCylinder(Int(yystack_[0].value.args[0]), yystack_[0].value.args[1], yystack_[0].value.args[2], yystack_[0].value.args[3],
                                                       Int(yystack_[0].value.args[4]), Int(yystack_[0].value.args[5]), Int(yystack_[0].value.args[6])); }
#line 984 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 68: // primitive_command: T_BOX args3
#line 195 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.AppendBox(vec3(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2]), 0.f, false); }
#line 990 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 69: // primitive_command: T_SMOOTHCHAMFBOX args4
#line 196 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.AppendSmoothChamfBox(vec3(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2]), yystack_[0].value.args[3]); }
#line 996 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 70: // primitive_command: T_FLATCHAMFBOX args4
#line 197 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.AppendFlatChamfBox(vec3(yystack_[0].value.args[0], yystack_[0].value.args[1], yystack_[0].value.args[2]), yystack_[0].value.args[3]); }
#line 1002 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 71: // primitive_command: T_SPHERE args2
#line 198 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.AppendSphere(Int(yystack_[0].value.args[0]), yystack_[0].value.args[1]); }
#line 1008 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 72: // primitive_command: T_CAPSULE args3
#line 199 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.AppendCapsule(Int(yystack_[0].value.args[0]), yystack_[0].value.args[1], yystack_[0].value.args[2]); }
#line 1014 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 73: // primitive_command: T_TORUS args3
#line 200 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.AppendTorus(Int(yystack_[0].value.args[0]), yystack_[0].value.args[1], yystack_[0].value.args[2]); }
#line 1020 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 74: // primitive_command: T_STAR args5
#line 201 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.AppendStar(Int(yystack_[0].value.args[0]), yystack_[0].value.args[1], yystack_[0].value.args[2], Int(yystack_[0].value.args[3]), Int(yystack_[0].value.args[4])); }
#line 1026 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 75: // primitive_command: T_EXPANDEDSTAR args4
#line 202 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.AppendExpandedStar(Int(yystack_[0].value.args[0]), yystack_[0].value.args[1], yystack_[0].value.args[2], yystack_[0].value.args[3]); }
#line 1032 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 76: // primitive_command: T_DISC args3
#line 203 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.AppendDisc(Int(yystack_[0].value.args[0]), yystack_[0].value.args[1], Int(yystack_[0].value.args[2])); }
#line 1038 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 77: // primitive_command: T_TRIANGLE args2
#line 204 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.AppendTriangle(yystack_[0].value.args[0], Int(yystack_[0].value.args[1])); }
#line 1044 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 78: // primitive_command: T_QUAD args2
#line 205 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.AppendQuad(yystack_[0].value.args[0], Int(yystack_[0].value.args[1])); }
#line 1050 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 79: // primitive_command: T_COG args10
#line 206 "/work/wt/perf/src/easymesh/grammar.y"
                            { mc.m_mesh.AppendCog(Int(yystack_[0].value.args[0]), yystack_[0].value.args[1], yystack_[0].value.args[2], yystack_[0].value.args[3], yystack_[0].value.args[4],
                                                  yystack_[0].value.args[5], yystack_[0].value.args[6], yystack_[0].value.args[7], yystack_[0].value.args[8], Int(yystack_[0].value.args[9])); }
#line 1057 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 80: // args1: number
#line 210 "/work/wt/perf/src/easymesh/grammar.y"
                        { yylhs.value.args[0] = yystack_[0].value.number; }
#line 1063 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 81: // args2: args1 number
#line 211 "/work/wt/perf/src/easymesh/grammar.y"
                        { yylhs.value.args[1] = yystack_[0].value.number; }
#line 1069 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 82: // args3: args2 number
#line 212 "/work/wt/perf/src/easymesh/grammar.y"
                        { yylhs.value.args[2] = yystack_[0].value.number; }
#line 1075 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 83: // args4: args3 number
#line 213 "/work/wt/perf/src/easymesh/grammar.y"
                        { yylhs.value.args[3] = yystack_[0].value.number; }
#line 1081 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 84: // args5: args4 number
#line 214 "/work/wt/perf/src/easymesh/grammar.y"
                        { yylhs.value.args[4] = yystack_[0].value.number; }
#line 1087 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 85: // args6: args5 number
#line 215 "/work/wt/perf/src/easymesh/grammar.y"
                        { yylhs.value.args[5] = yystack_[0].value.number; }
#line 1093 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 86: // args7: args6 number
#line 216 "/work/wt/perf/src/easymesh/grammar.y"
                        { yylhs.value.args[6] = yystack_[0].value.number; }
#line 1099 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 87: // args8: args7 number
#line 217 "/work/wt/perf/src/easymesh/grammar.y"
                        { yylhs.value.args[7] = yystack_[0].value.number; }
#line 1105 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 88: // args9: args8 number
#line 218 "/work/wt/perf/src/easymesh/grammar.y"
                        { yylhs.value.args[8] = yystack_[0].value.number; }
#line 1111 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 89: // args10: args9 number
#line 219 "/work/wt/perf/src/easymesh/grammar.y"
                        { yylhs.value.args[9] = yystack_[0].value.number; }
#line 1117 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 90: // number: NUMBER
#line 222 "/work/wt/perf/src/easymesh/grammar.y"
                        { yylhs.value.number = yystack_[0].value.number; }
#line 1123 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;

  case 91: // number: '-' number
#line 223 "/work/wt/perf/src/easymesh/grammar.y"
                        { yylhs.value.number = -yystack_[0].value.number; }
#line 1129 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"
    break;


#line 1133 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"

            default:
              break;
            }
        }
#if YY_EXCEPTIONS
      catch (const syntax_error& yyexc)
        {
          YYCDEBUG << "Caught exception: " << yyexc.what() << '\n';
          error (yyexc);
          YYERROR;
        }
#endif // YY_EXCEPTIONS
      YY_SYMBOL_PRINT ("-> $$ =", yylhs);
      yypop_ (yylen);
      yylen = 0;

      // Shift the result of the reduction.
      yypush_ (YY_NULLPTR, YY_MOVE (yylhs));
    }
    goto yynewstate;


  /*--------------------------------------.
  | yyerrlab -- here on detecting error.  |
  `--------------------------------------*/
  yyerrlab:
    // If not already recovering from an error, report this error.
    if (!yyerrstatus_)
      {
        ++yynerrs_;
        context yyctx (*this, yyla);
        std::string msg = yysyntax_error_ (yyctx);
        error (yyla.location, YY_MOVE (msg));
      }


    yyerror_range[1].location = yyla.location;
    if (yyerrstatus_ == 3)
      {
        /* If just tried and failed to reuse lookahead token after an
           error, discard it.  */

        // Return failure if at end of input.
        if (yyla.kind () == symbol_kind::S_YYEOF)
          YYABORT;
        else if (!yyla.empty ())
          {
            yy_destroy_ ("Error: discarding", yyla);
            yyla.clear ();
          }
      }

    // Else will try to reuse lookahead token after shifting the error token.
    goto yyerrlab1;


  /*---------------------------------------------------.
  | yyerrorlab -- error raised explicitly by YYERROR.  |
  `---------------------------------------------------*/
  yyerrorlab:
    /* Pacify compilers when the user code never invokes YYERROR and
       the label yyerrorlab therefore never appears in user code.  */
    if (false)
      YYERROR;

    /* Do not reclaim the symbols of the rule whose action triggered
       this YYERROR.  */
    yypop_ (yylen);
    yylen = 0;
    YY_STACK_PRINT ();
    goto yyerrlab1;


  /*-------------------------------------------------------------.
  | yyerrlab1 -- common code for both syntax error and YYERROR.  |
  `-------------------------------------------------------------*/
  yyerrlab1:
    yyerrstatus_ = 3;   // Each real token shifted decrements this.
    // Pop stack until we find a state that shifts the error token.
    for (;;)
      {
        yyn = yypact_[+yystack_[0].state];
        if (!yy_pact_value_is_default_ (yyn))
          {
            yyn += symbol_kind::S_YYerror;
            if (0 <= yyn && yyn <= yylast_
                && yycheck_[yyn] == symbol_kind::S_YYerror)
              {
                yyn = yytable_[yyn];
                if (0 < yyn)
                  break;
              }
          }

        // Pop the current state because it cannot handle the error token.
        if (yystack_.size () == 1)
          YYABORT;

        yyerror_range[1].location = yystack_[0].location;
        yy_destroy_ ("Error: popping", yystack_[0]);
        yypop_ ();
        YY_STACK_PRINT ();
      }
    {
      stack_symbol_type error_token;

      yyerror_range[2].location = yyla.location;
      YYLLOC_DEFAULT (error_token.location, yyerror_range, 2);

      // Shift the error token.
      error_token.state = state_type (yyn);
      yypush_ ("Shifting", YY_MOVE (error_token));
    }
    goto yynewstate;


  /*-------------------------------------.
  | yyacceptlab -- YYACCEPT comes here.  |
  `-------------------------------------*/
  yyacceptlab:
    yyresult = 0;
    goto yyreturn;


  /*-----------------------------------.
  | yyabortlab -- YYABORT comes here.  |
  `-----------------------------------*/
  yyabortlab:
    yyresult = 1;
    goto yyreturn;


  /*-----------------------------------------------------.
  | yyreturn -- parsing is finished, return the result.  |
  `-----------------------------------------------------*/
  yyreturn:
    if (!yyla.empty ())
      yy_destroy_ ("Cleanup: discarding lookahead", yyla);

    /* Do not reclaim the symbols of the rule whose action triggered
       this YYABORT or YYACCEPT.  */
    yypop_ (yylen);
    YY_STACK_PRINT ();
    while (1 < yystack_.size ())
      {
        yy_destroy_ ("Cleanup: popping", yystack_[0]);
        yypop_ ();
      }

    return yyresult;
  }
#if YY_EXCEPTIONS
    catch (...)
      {
        YYCDEBUG << "Exception caught: cleaning lookahead and stack\n";
        // Do not try to display the values of the reclaimed symbols,
        // as their printers might throw an exception.
        if (!yyla.empty ())
          yy_destroy_ (YY_NULLPTR, yyla);

        while (1 < yystack_.size ())
          {
            yy_destroy_ (YY_NULLPTR, yystack_[0]);
            yypop_ ();
          }
        throw;
      }
#endif // YY_EXCEPTIONS
  }

  void
  EasyMeshGrammar::error (const syntax_error& yyexc)
  {
    error (yyexc.location, yyexc.what ());
  }

  /* Return YYSTR after stripping away unnecessary quotes and
     backslashes, so that it's suitable for yyerror.  The heuristic is
     that double-quoting is unnecessary unless the string contains an
     apostrophe, a comma, or backslash (other than backslash-backslash).
     YYSTR is taken from yytname.  */
  std::string
  EasyMeshGrammar::yytnamerr_ (const char *yystr)
  {
    if (*yystr == '"')
      {
        std::string yyr;
        char const *yyp = yystr;

        for (;;)
          switch (*++yyp)
            {
            case '\'':
            case ',':
              goto do_not_strip_quotes;

            case '\\':
              if (*++yyp != '\\')
                goto do_not_strip_quotes;
              else
                goto append;

            append:
            default:
              yyr += *yyp;
              break;

            case '"':
              return yyr;
            }
      do_not_strip_quotes: ;
      }

    return yystr;
  }

  std::string
  EasyMeshGrammar::symbol_name (symbol_kind_type yysymbol)
  {
    return yytnamerr_ (yytname_[yysymbol]);
  }



  // EasyMeshGrammar::context.
  EasyMeshGrammar::context::context (const EasyMeshGrammar& yyparser, const symbol_type& yyla)
    : yyparser_ (yyparser)
    , yyla_ (yyla)
  {}

  int
  EasyMeshGrammar::context::expected_tokens (symbol_kind_type yyarg[], int yyargn) const
  {
    // Actual number of expected tokens
    int yycount = 0;

    const int yyn = yypact_[+yyparser_.yystack_[0].state];
    if (!yy_pact_value_is_default_ (yyn))
      {
        /* Start YYX at -YYN if negative to avoid negative indexes in
           YYCHECK.  In other words, skip the first -YYN actions for
           this state because they are default actions.  */
        const int yyxbegin = yyn < 0 ? -yyn : 0;
        // Stay within bounds of both yycheck and yytname.
        const int yychecklim = yylast_ - yyn + 1;
        const int yyxend = yychecklim < YYNTOKENS ? yychecklim : YYNTOKENS;
        for (int yyx = yyxbegin; yyx < yyxend; ++yyx)
          if (yycheck_[yyx + yyn] == yyx && yyx != symbol_kind::S_YYerror
              && !yy_table_value_is_error_ (yytable_[yyx + yyn]))
            {
              if (!yyarg)
                ++yycount;
              else if (yycount == yyargn)
                return 0;
              else
                yyarg[yycount++] = YY_CAST (symbol_kind_type, yyx);
            }
      }

    if (yyarg && yycount == 0 && 0 < yyargn)
      yyarg[0] = symbol_kind::S_YYEMPTY;
    return yycount;
  }






  int
  EasyMeshGrammar::yy_syntax_error_arguments_ (const context& yyctx,
                                                 symbol_kind_type yyarg[], int yyargn) const
  {
    /* There are many possibilities here to consider:
       - If this state is a consistent state with a default action, then
         the only way this function was invoked is if the default action
         is an error action.  In that case, don't check for expected
         tokens because there are none.
       - The only way there can be no lookahead present (in yyla) is
         if this state is a consistent state with a default action.
         Thus, detecting the absence of a lookahead is sufficient to
         determine that there is no unexpected or expected token to
         report.  In that case, just report a simple "syntax error".
       - Don't assume there isn't a lookahead just because this state is
         a consistent state with a default action.  There might have
         been a previous inconsistent state, consistent state with a
         non-default action, or user semantic action that manipulated
         yyla.  (However, yyla is currently not documented for users.)
       - Of course, the expected token list depends on states to have
         correct lookahead information, and it depends on the parser not
         to perform extra reductions after fetching a lookahead from the
         scanner and before detecting a syntax error.  Thus, state merging
         (from LALR or IELR) and default reductions corrupt the expected
         token list.  However, the list is correct for canonical LR with
         one exception: it will still contain any token that will not be
         accepted due to an error action in a later state.
    */

    if (!yyctx.lookahead ().empty ())
      {
        if (yyarg)
          yyarg[0] = yyctx.token ();
        int yyn = yyctx.expected_tokens (yyarg ? yyarg + 1 : yyarg, yyargn - 1);
        return yyn + 1;
      }
    return 0;
  }

  // Generate an error message.
  std::string
  EasyMeshGrammar::yysyntax_error_ (const context& yyctx) const
  {
    // Its maximum.
    enum { YYARGS_MAX = 5 };
    // Arguments of yyformat.
    symbol_kind_type yyarg[YYARGS_MAX];
    int yycount = yy_syntax_error_arguments_ (yyctx, yyarg, YYARGS_MAX);

    char const* yyformat = YY_NULLPTR;
    switch (yycount)
      {
#define YYCASE_(N, S)                         \
        case N:                               \
          yyformat = S;                       \
        break
      default: // Avoid compiler warnings.
        YYCASE_ (0, YY_("syntax error"));
        YYCASE_ (1, YY_("syntax error, unexpected %s"));
        YYCASE_ (2, YY_("syntax error, unexpected %s, expecting %s"));
        YYCASE_ (3, YY_("syntax error, unexpected %s, expecting %s or %s"));
        YYCASE_ (4, YY_("syntax error, unexpected %s, expecting %s or %s or %s"));
        YYCASE_ (5, YY_("syntax error, unexpected %s, expecting %s or %s or %s or %s"));
#undef YYCASE_
      }

    std::string yyres;
    // Argument number.
    std::ptrdiff_t yyi = 0;
    for (char const* yyp = yyformat; *yyp; ++yyp)
      if (yyp[0] == '%' && yyp[1] == 's' && yyi < yycount)
        {
          yyres += symbol_name (yyarg[yyi++]);
          ++yyp;
        }
      else
        yyres += *yyp;
    return yyres;
  }


  const signed char EasyMeshGrammar::yypact_ninf_ = -71;

  const signed char EasyMeshGrammar::yytable_ninf_ = -1;

  const signed char
  EasyMeshGrammar::yypact_[] =
  {
      62,   -42,   -25,   -49,   -49,   -49,   -49,   -49,   -49,   -49,
     -49,   -49,   -71,   -49,   -49,   -49,   -49,   -49,   -49,   -49,
     -49,   -49,   -71,   -49,   -49,   -49,   -49,   -49,   -49,   -49,
     -49,   -49,   -71,   -49,   -49,   -71,   -49,   -49,   -49,   -71,
     -71,   -71,   -71,   -71,   -49,   -49,   -49,   -49,   -49,   -49,
     -49,   -49,   -49,   -49,   -49,   -49,   -49,   -49,   -71,     4,
       6,    62,    62,   123,   -71,   -71,   -71,   -71,   -71,   -71,
     -49,   -49,   -49,   -49,   -71,   -71,   -71,   -71,   -71,   -71,
     -49,   -71,   -71,   -49,   -71,   -71,   -71,   -71,   -71,   -71,
     -71,   -49,   -71,   -71,   -49,   -71,   -71,   -71,   -71,   -71,
     -71,   -71,   -49,   -71,   -71,   -49,   -71,   -71,   -71,   -71,
     -71,   -71,   -71,   -71,   -71,   -71,   -71,   -49,   -49,   -49,
     -71,   -71,   -71,   -71,   -71,   -71,   -71,   -71,   -71,   -71,
     -71,   -49,   -49,   -49,   -49,   -71,   -71,   -71,   -71,   -71,
     -55,   -71,   -71,   -71,   -71,   -71,   -71,   -71,   -71,   -71,
     -71,   -71,   -71,   -71
  };

  const signed char
  EasyMeshGrammar::yydefact_[] =
  {
       0,     0,     0,     0,     0,     0,     0,     0,     0,     0,
       0,     0,    54,     0,     0,     0,     0,     0,     0,     0,
       0,     0,    55,     0,     0,     0,     0,     0,     0,     0,
       0,     0,    56,     0,     0,    60,     0,     0,     0,    61,
      62,    63,    64,    65,     0,     0,     0,     0,     0,     0,
       0,     0,     0,     0,     0,     0,     0,     0,     7,     0,
       0,     3,     0,     5,     9,    11,    12,    13,    90,    15,
       0,     0,     0,     0,    14,    80,    17,    16,    19,    23,
      26,    27,    32,    35,    36,    41,    44,    45,    50,    20,
      24,    28,    29,    33,    37,    38,    42,    46,    47,    51,
      21,    25,    30,    31,    34,    39,    40,    43,    48,    49,
      52,    22,    53,    57,    58,    59,    18,     0,     0,    66,
      67,    68,    69,    70,    71,    72,    74,    75,    76,    77,
      78,     0,     0,     0,     0,    79,    73,     1,     2,     4,
       0,    10,    91,    81,    82,    83,    84,    85,    86,    87,
      88,    89,     8,     6
  };

  const short
  EasyMeshGrammar::yypgoto_[] =
  {
     -71,   -71,   -32,   -71,   -71,   -71,   -71,   -52,   -71,   -71,
     -71,   232,   184,     0,   182,   -37,   -34,   -30,   -71,   -71,
     -71,   -70
  };

  const unsigned char
  EasyMeshGrammar::yydefgoto_[] =
  {
       0,    59,    60,    61,    62,   153,    63,    64,    65,    66,
      67,    71,    72,    73,   117,   118,   119,   120,   133,   134,
     135,    75
  };

  const unsigned char
  EasyMeshGrammar::yytable_[] =
  {
     142,   143,   144,   145,   137,    80,   138,    83,    85,   152,
     145,   141,    68,   145,   126,    91,    70,    94,    96,    68,
      69,   145,   131,    70,   145,   102,   132,   105,   107,   139,
     140,     0,   145,   111,   112,   145,    68,    76,   115,     0,
      70,     0,     0,     0,     0,     0,   121,   146,   147,   148,
     125,     0,     0,   128,     0,     0,     0,   136,     0,     0,
       0,   148,   149,   150,   151,     1,     2,     3,     4,     5,
       6,     7,     8,     9,    10,    11,    12,    13,    14,    15,
      16,    17,    18,    19,    20,    21,    22,    23,    24,    25,
      26,    27,    28,    29,    30,    31,    32,    33,    34,    35,
      36,    37,    38,    39,    40,    41,    42,    43,    44,    45,
      46,    47,    48,    49,    50,    51,    52,    53,    54,    55,
      56,    57,     0,     0,     0,    58,     1,     2,     3,     4,
       5,     6,     7,     8,     9,    10,    11,    12,    13,    14,
      15,    16,    17,    18,    19,    20,    21,    22,    23,    24,
      25,    26,    27,    28,    29,    30,    31,    32,    33,    34,
      35,    36,    37,    38,    39,    40,    41,    42,    43,    44,
      45,    46,    47,    48,    49,    50,    51,    52,    53,    54,
      55,    56,    57,    74,    77,     0,     0,    81,     0,    84,
      82,     0,     0,    86,    87,     0,     0,    92,     0,    95,
      93,     0,     0,    97,    98,     0,     0,   103,     0,   106,
     104,     0,     0,   108,   109,     0,     0,     0,     0,     0,
       0,     0,     0,     0,     0,     0,     0,     0,     0,   122,
     123,     0,     0,   124,   127,    78,    79,     0,   129,   130,
       0,     0,     0,    88,     0,    89,    90,     0,     0,     0,
       0,     0,     0,    99,     0,   100,   101,     0,     0,     0,
       0,     0,     0,   110,     0,     0,     0,     0,   113,   114,
       0,     0,     0,     0,     0,     0,   116
  };

  const short
  EasyMeshGrammar::yycheck_[] =
  {
      70,    71,    72,    73,     0,     5,     0,     7,     8,    64,
      80,    63,    61,    83,    51,    15,    65,    17,    18,    61,
      62,    91,    56,    65,    94,    25,    56,    27,    28,    61,
      62,    -1,   102,    33,    34,   105,    61,    62,    38,    -1,
      65,    -1,    -1,    -1,    -1,    -1,    46,   117,   118,   119,
      50,    -1,    -1,    53,    -1,    -1,    -1,    57,    -1,    -1,
      -1,   131,   132,   133,   134,     3,     4,     5,     6,     7,
       8,     9,    10,    11,    12,    13,    14,    15,    16,    17,
      18,    19,    20,    21,    22,    23,    24,    25,    26,    27,
      28,    29,    30,    31,    32,    33,    34,    35,    36,    37,
      38,    39,    40,    41,    42,    43,    44,    45,    46,    47,
      48,    49,    50,    51,    52,    53,    54,    55,    56,    57,
      58,    59,    -1,    -1,    -1,    63,     3,     4,     5,     6,
       7,     8,     9,    10,    11,    12,    13,    14,    15,    16,
      17,    18,    19,    20,    21,    22,    23,    24,    25,    26,
      27,    28,    29,    30,    31,    32,    33,    34,    35,    36,
      37,    38,    39,    40,    41,    42,    43,    44,    45,    46,
      47,    48,    49,    50,    51,    52,    53,    54,    55,    56,
      57,    58,    59,     1,     2,    -1,    -1,     5,    -1,     7,
       6,    -1,    -1,     9,    10,    -1,    -1,    15,    -1,    17,
      16,    -1,    -1,    19,    20,    -1,    -1,    25,    -1,    27,
      26,    -1,    -1,    29,    30,    -1,    -1,    -1,    -1,    -1,
      -1,    -1,    -1,    -1,    -1,    -1,    -1,    -1,    -1,    47,
      48,    -1,    -1,    49,    52,     3,     4,    -1,    54,    55,
      -1,    -1,    -1,    11,    -1,    13,    14,    -1,    -1,    -1,
      -1,    -1,    -1,    21,    -1,    23,    24,    -1,    -1,    -1,
      -1,    -1,    -1,    31,    -1,    -1,    -1,    -1,    36,    37,
      -1,    -1,    -1,    -1,    -1,    -1,    44
  };

  const signed char
  EasyMeshGrammar::yystos_[] =
  {
       0,     3,     4,     5,     6,     7,     8,     9,    10,    11,
      12,    13,    14,    15,    16,    17,    18,    19,    20,    21,
      22,    23,    24,    25,    26,    27,    28,    29,    30,    31,
      32,    33,    34,    35,    36,    37,    38,    39,    40,    41,
      42,    43,    44,    45,    46,    47,    48,    49,    50,    51,
      52,    53,    54,    55,    56,    57,    58,    59,    63,    67,
      68,    69,    70,    72,    73,    74,    75,    76,    61,    62,
      65,    77,    78,    79,    80,    87,    62,    80,    77,    77,
      79,    80,    78,    79,    80,    79,    78,    78,    77,    77,
      77,    79,    80,    78,    79,    80,    79,    78,    78,    77,
      77,    77,    79,    80,    78,    79,    80,    79,    78,    78,
      77,    79,    79,    77,    77,    79,    77,    80,    81,    82,
      83,    79,    80,    80,    78,    79,    81,    80,    79,    78,
      78,    82,    83,    84,    85,    86,    79,     0,     0,    68,
      68,    73,    87,    87,    87,    87,    87,    87,    87,    87,
      87,    87,    64,    71
  };

  const signed char
  EasyMeshGrammar::yyr1_[] =
  {
       0,    66,    67,    68,    68,    69,    69,    70,    71,    72,
      72,    73,    73,    73,    74,    74,    74,    74,    75,    75,
      75,    75,    75,    75,    75,    75,    75,    75,    75,    75,
      75,    75,    75,    75,    75,    75,    75,    75,    75,    75,
      75,    75,    75,    75,    75,    75,    75,    75,    75,    75,
      75,    75,    75,    75,    75,    75,    75,    75,    75,    75,
      75,    75,    75,    75,    75,    75,    76,    76,    76,    76,
      76,    76,    76,    76,    76,    76,    76,    76,    76,    76,
      77,    78,    79,    80,    81,    82,    83,    84,    85,    86,
      87,    87
  };

  const signed char
  EasyMeshGrammar::yyr2_[] =
  {
       0,     2,     2,     1,     2,     1,     3,     1,     1,     1,
       2,     1,     1,     1,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     1,     1,     1,     2,     2,     2,
       1,     1,     1,     1,     1,     1,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       1,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       1,     2
  };


#if YYDEBUG || 1
  // YYTNAME[SYMBOL-NUM] -- String name of the symbol SYMBOL-NUM.
  // First, the terminals, then, starting at \a YYNTOKENS, nonterminals.
  const char*
  const EasyMeshGrammar::yytname_[] =
  {
  "T_END", "error", "\"invalid token\"", "T_COLOR", "T_BGCOLOR",
  "T_TRANSLATEX", "T_ROTATEX", "T_TAPERX", "T_TWISTX", "T_SHEARX",
  "T_STRETCHX", "T_BENDXY", "T_BENDXZ", "T_SCALEX", "T_MIRRORX",
  "T_TRANSLATEY", "T_ROTATEY", "T_TAPERY", "T_TWISTY", "T_SHEARY",
  "T_STRETCHY", "T_BENDYX", "T_BENDYZ", "T_SCALEY", "T_MIRRORY",
  "T_TRANSLATEZ", "T_ROTATEZ", "T_TAPERZ", "T_TWISTZ", "T_SHEARZ",
  "T_STRETCHZ", "T_BENDZX", "T_BENDZY", "T_SCALEZ", "T_MIRRORZ",
  "T_TRANSLATE", "T_SCALE", "T_TOGGLESCALEWINDING", "T_RADIALJITTER",
  "T_SPLITTRIANGLE", "T_SMOOTHMESH", "T_CSGUNION", "T_CSGSUBSTRACT",
  "T_CSGSUBSTRACTLOSS", "T_CSGAND", "T_CSGXOR", "T_CHAMFER", "T_CYLINDER",
  "T_BOX", "T_SMOOTHCHAMFBOX", "T_FLATCHAMFBOX", "T_SPHERE", "T_CAPSULE",
  "T_STAR", "T_EXPANDEDSTAR", "T_DISC", "T_TRIANGLE", "T_QUAD", "T_COG",
  "T_TORUS", "T_ERROR", "NUMBER", "COLOR", "'['", "']'", "'-'", "$accept",
  "mesh_description", "mesh_expression_list", "mesh_expression",
  "mesh_open", "mesh_close", "mesh_command_list", "mesh_command",
  "color_command", "transform_command", "primitive_command", "args1",
  "args2", "args3", "args4", "args5", "args6", "args7", "args8", "args9",
  "args10", "number", YY_NULLPTR
  };
#endif


#if YYDEBUG
  const unsigned char
  EasyMeshGrammar::yyrline_[] =
  {
       0,   100,   100,   104,   105,   109,   110,   114,   118,   122,
     123,   127,   128,   129,   133,   134,   135,   136,   140,   141,
     142,   143,   144,   145,   146,   147,   148,   149,   150,   151,
     152,   153,   154,   155,   156,   157,   158,   159,   160,   161,
     162,   163,   164,   165,   166,   167,   168,   169,   170,   171,
     172,   173,   174,   175,   176,   177,   178,   179,   180,   181,
     182,   183,   184,   185,   186,   187,   191,   193,   195,   196,
     197,   198,   199,   200,   201,   202,   203,   204,   205,   206,
     210,   211,   212,   213,   214,   215,   216,   217,   218,   219,
     222,   223
  };

  void
  EasyMeshGrammar::yy_stack_print_ () const
  {
    *yycdebug_ << "Stack now";
    for (stack_type::const_iterator
           i = yystack_.begin (),
           i_end = yystack_.end ();
         i != i_end; ++i)
      *yycdebug_ << ' ' << int (i->state);
    *yycdebug_ << '\n';
  }

  void
  EasyMeshGrammar::yy_reduce_print_ (int yyrule) const
  {
    int yylno = yyrline_[yyrule];
    int yynrhs = yyr2_[yyrule];
    // Print the symbols being reduced, and their result.
    *yycdebug_ << "Reducing stack by rule " << yyrule - 1
               << " (line " << yylno << "):\n";
    // The symbols being reduced.
    for (int yyi = 0; yyi < yynrhs; yyi++)
      YY_SYMBOL_PRINT ("   $" << yyi + 1 << " =",
                       yystack_[(yynrhs) - (yyi + 1)]);
  }
#endif // YYDEBUG

  EasyMeshGrammar::symbol_kind_type
  EasyMeshGrammar::yytranslate_ (int t) YY_NOEXCEPT
  {
    // YYTRANSLATE[TOKEN-NUM] -- Symbol number corresponding to
    // TOKEN-NUM as returned by yylex.
    static
    const signed char
    translate_table[] =
    {
       0,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,    65,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,    63,     2,    64,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     2,     2,     2,     2,
       2,     2,     2,     2,     2,     2,     1,     2,     3,     4,
       5,     6,     7,     8,     9,    10,    11,    12,    13,    14,
      15,    16,    17,    18,    19,    20,    21,    22,    23,    24,
      25,    26,    27,    28,    29,    30,    31,    32,    33,    34,
      35,    36,    37,    38,    39,    40,    41,    42,    43,    44,
      45,    46,    47,    48,    49,    50,    51,    52,    53,    54,
      55,    56,    57,    58,    59,    60,    61,    62
    };
    // Last valid token kind.
    const int code_max = 317;

    if (t <= 0)
      return symbol_kind::S_YYEOF;
    else if (t <= code_max)
      return static_cast <symbol_kind_type> (translate_table[t]);
    else
      return symbol_kind::S_YYUNDEF;
  }

#line 10 "/work/wt/perf/src/easymesh/grammar.y"
} // ruk
#line 1791 "/work/wt/perf/build-tsan/src/easymesh/grammar.cpp"

#line 226 "/work/wt/perf/src/easymesh/grammar.y"


// EasyMeshParser overrides this to report through the engine log; the bare
// automaton is never run on its own.
void ruk::EasyMeshGrammar::error(location_type const &, std::string const &)
{
}
