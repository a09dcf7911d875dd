#pragma once

#include "carving/recognizer.h"

namespace korvane::carving {

// Databases and mail stores: SQLite, Outlook Express mailboxes and Outlook
// data files. Their walks are plain ones.
extern const Recognizer kSqliteRecognizer;
extern const Recognizer kOutlookExpressRecognizer;
extern const Recognizer kOutlookDataRecognizer;

}  // namespace korvane::carving
