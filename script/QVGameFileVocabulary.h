#pragma once
// Every number of the compiled game file, for readers outside script/:
//   - statement type numbers: QVStatementType (QVStatementTypes.h);
//   - parameter ids: each statement class names those of its statement
//     (QVGameParamSel::kCount is 40001, QVGameParamBmp::layerId gives the
//     picture layers' 20001 + 100 k ..., QVGameParamRoot::kAppName 10000003);
//   - the file's layout: the 56-byte header and the offsets after it
//     (QVCompiledFile.h).
// Nothing above script/ defines one of these numbers again.
#include "script/QVCompiledFile.h"
#include "script/QVGameParamBlock.h"
#include "script/QVGameParamBmp.h"
#include "script/QVGameParamCond.h"
#include "script/QVGameParamCustom.h"
#include "script/QVGameParamData.h"
#include "script/QVGameParamFunc.h"
#include "script/QVGameParamJump.h"
#include "script/QVGameParamLabel.h"
#include "script/QVGameParamMsg.h"
#include "script/QVGameParamMusic.h"
#include "script/QVGameParamNetwork.h"
#include "script/QVGameParamRoot.h"
#include "script/QVGameParamSel.h"
#include "script/QVGameParamSys.h"
#include "script/QVGameParamTrigger.h"
#include "script/QVGameParamVar.h"
#include "script/QVGameParamWait.h"
#include "script/QVStatementTypes.h"
