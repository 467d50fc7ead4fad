// Save-State and Restore-State: the two flags that the rest of the monitor
// and the value layer read while a state file is written or replayed.
#pragma once

// 1 while Save-State writes its file: the file then serves as the interaction
// log and nothing reaches the console.
extern int SavingStateFile;
// 1 from the start of a Restore-State replay until its "xSet RestoreDone" line:
// nothing is printed at all.
extern int RestoringStateFile;
