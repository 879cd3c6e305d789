#pragma once
// The type number of each statement as the compiled game file stores it. The
// statement classes and the factory take their numbers from here, and so does
// the engine's run loop.

namespace QVStatementType {

constexpr int kMessage = 1;     // plain text, no keyword
constexpr int kPicture = 2;     // @BMP
constexpr int kSelect = 4;      // @SEL
constexpr int kLabel = 6;       // @LABEL
constexpr int kJump = 8;        // @JUMP
constexpr int kWait = 10;       // @WAIT
constexpr int kVar = 12;        // @VAR
constexpr int kCondition = 14;  // @COND, @WHILE
constexpr int kMusic = 16;      // @MUSIC
constexpr int kControl = 18;    // @CUSTOM
constexpr int kData = 20;       // @DATA
constexpr int kSystem = 99;     // @SYS
constexpr int kRoot = 100;      // @ROOT, the whole script
constexpr int kBlock = 101;     // @BLOCK
constexpr int kFunc = 102;      // @FUNC
constexpr int kTrigger = 103;   // @TRIGGER
constexpr int kNetwork = 104;   // @NET
// A node of a condition's tree, stored inside condition statements only.
constexpr int kCondNode = 9801;

}  // namespace QVStatementType
