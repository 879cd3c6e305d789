#pragma once
// The function the list readers call once per record to make the bag it stands
// for; null refuses the record.
//   typeId     the record's type number (0 in the tagged text form)
//   text       numbered text form: the record's text; tagged text form: the tag;
//              "" in the binary forms
//   paramText  tagged text form: the parameter text; "" elsewhere
class QVObject;

using QVObjectFactory = QVObject* (*)(int typeId, const char* text, const char* paramText);
