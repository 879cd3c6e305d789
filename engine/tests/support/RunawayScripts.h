#pragma once
// Scripts that never wait and never end, one of each kind, for the tests of
// the sliced walk in the rooms and of the real program in tests/. Each counts
// its rounds in $n (where it has rounds).
#include <ostream>
#include <string>

struct QVRunaway {
    const char* name;
    const char* script;
    // The script lines the walk goes round in once it spins (1-based).
    int firstLoopLine;
    int lastLoopLine;
};

inline void PrintTo(const QVRunaway& r, std::ostream* os) {
    *os << "spins over lines " << r.firstLoopLine << " to " << r.lastLoopLine;
}

inline const QVRunaway kQVRunaways[] = {
    {"jump cycle",
     "@VAR VarMode=Def,$n=0\n"     // 1
     "@LABEL LabelID=spin\n"       // 2
     "@VAR VarMode=Set,$n=$n+1\n"  // 3
     "@JUMP JumpID=spin\n",        // 4
     2, 4},
    {"endless while",
     "@VAR VarMode=Def,$n=0\n"     // 1
     "@While($n>=0){\n"            // 2
     "@VAR VarMode=Set,$n=$n+1\n"  // 3
     "}\n",                        // 4
     2, 4},
    // The walk itself never comes back with a statement to run.
    {"endless while without a body",
     "@VAR VarMode=Def,$n=1\n"  // 1
     "@While($n=1){\n"          // 2
     "}\n",                     // 3
     2, 3},
    {"endless recursion",
     "@VAR VarMode=Def,$n=0\n"     // 1
     "@FUNC Mode=Def,Name=f\n"     // 2
     "{\n"                         // 3
     "@VAR VarMode=Set,$n=$n+1\n"  // 4
     "@FUNC Mode=Call,Name=f\n"    // 5
     "@FUNC Mode=Call,Name=f\n"    // 6
     "}\n"                         // 7
     "@FUNC Mode=Call,Name=f\n",   // 8
     2, 8},
    {"mutual recursion",
     "@VAR VarMode=Def,$n=0\n"     // 1
     "@FUNC Mode=Def,Name=f\n"     // 2
     "{\n"                         // 3
     "@VAR VarMode=Set,$n=$n+1\n"  // 4
     "@FUNC Mode=Call,Name=g\n"    // 5
     "@FUNC Mode=Call,Name=g\n"    // 6
     "}\n"                         // 7
     "@FUNC Mode=Def,Name=g\n"     // 8
     "{\n"                         // 9
     "@FUNC Mode=Call,Name=f\n"    // 10
     "}\n"                         // 11
     "@FUNC Mode=Call,Name=f\n",   // 12
     2, 12},
};

// The kind's name as a test name: blanks become underscores.
inline std::string runawayTestName(const QVRunaway& r) {
    std::string n = r.name;
    for (char& c : n)
        if (c == ' ') c = '_';
    return n;
}
