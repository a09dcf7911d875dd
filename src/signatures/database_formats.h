#pragma once

#include "signatures/recognizer.h"

namespace korvane::signatures {

// Databases and mail stores: SQLite, Outlook Express mailboxes and Outlook
// data files. Their walks are plain ones.
extern const Recognizer kSqliteRecognizer;
extern const Recognizer kOutlookExpressRecognizer;
extern const Recognizer kOutlookDataRecognizer;

}  // namespace korvane::signatures
