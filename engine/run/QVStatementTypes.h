#pragma once
// The type numbers of the statements the run loop tells apart.

namespace QVStatementType {

constexpr int kMessage = 1;
constexpr int kPicture = 2;
constexpr int kSelect = 4;
constexpr int kLabel = 6;
constexpr int kJump = 8;
constexpr int kWait = 10;
constexpr int kVar = 12;
constexpr int kCondition = 14;
constexpr int kMusic = 16;
constexpr int kControl = 18;
constexpr int kData = 20;
constexpr int kSystem = 99;
constexpr int kRoot = 100;
constexpr int kBlock = 101;
constexpr int kFunc = 102;
constexpr int kTrigger = 103;
constexpr int kNetwork = 104;

}  // namespace QVStatementType
