Breakpoint-At 200
Examine-Variable (TimeUpdater) Hour
Breakpoint-At 116 -
Breakpoint-At #KMTREF(SDL,/opt/wakeminder/Wakeminder/TimeUpdater.spr(1),200(110,145),2,1) Examine-Variable Minute; Now
Breakpoint-Variable AlarmMinute Examine-Variable AlarmHour
Breakpoint-Transition TimeUpdater 1 - WaitForTimeUpdate waitMinuteTimer TimeUpdater 1 3 List-Ready-Queue
Breakpoint-Output iTimeToShow env - - - 2 -
Breakpoint-Output - - - - - - -
