// KMT references: the texts that name one graphical symbol of the system's
// diagrams (or one line of a text file). The generated symbol-reference
// functions make them; the monitor reads them back from the command line,
// parses them and finds the symbol they name among all units of the system.
//
// The forms ("#KMTREF(" in any case; square brackets mark optional parts):
//   bare symbol id   digits, optionally followed by "-" and anything
//   SDL              #KMTREF(SDL,file[(page)],id[(x,y)],line[,column])
//   TEXT             #KMTREF(TEXT,file,line)
//   ZK               #KMTREF(ZK,identifier[|pos(line)])
#pragma once

#include <string>
#include <string_view>

#include "runtime/kernel/records.h"

// Parses a reference into its file part (empty for a bare id; the compared
// identifier for the ZK form), its symbol id (the line of a TEXT reference, 0
// for ZK) and its line (0 when none is given). 1 when it is well formed; else
// 0 after "Illegal KMT reference: ..." and the reason (an empty text gives 0
// without a message).
int xParseReference(std::string_view text, std::string& file, i32* symbolId, i32* line);

// Seeks the symbol depth first from the node: the first unit in tree order
// whose own references hold a match wins (a further match in the same unit is
// only noted). An empty file and a line of 0 match any. 1 with the owner unit
// and the symbol number when found.
int xFindSymbolByReference(SymbolNode* node, const std::string& file, i32 symbolId, i32 line, SymbolNode** owner,
                           i32* symbolNo);

// Reads a reference from the command line (prompt "KMT reference : "), parses
// it and finds its symbol from the root. buffer receives the reference text as
// read and trimmed; the rest of the line stays for the command. 1 with the
// owner unit and the symbol number; 0 after a message, or silently for "[".
int xReadReference(std::string& buffer, SymbolNode** owner, i32* symbolNo);
