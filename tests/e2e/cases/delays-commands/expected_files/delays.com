Define-Delay 7 5 3 0 10 10 10 10 20 10 10 10 0 10 10 10 10 10 10 10 10 10 10 10 10 10 0 0 10 10 0 10 10 0 0 0
Define-At-Delay #KMTREF(SDL,/opt/wakeminder/Wakeminder/TimeUpdater.spr(1),122(60,20),1,1) 5
Define-At-Delay #KMTREF(SDL,/opt/wakeminder/Wakeminder/TimeUpdater.spr(1),122(60,20),1,1) 7
Define-At-Delay #KMTREF(SDL,/opt/wakeminder/Wakeminder/TimeUpdater.spr(1),125(60,35),1,1) 3
Define-At-Delay #kmtref(SDL,/opt/wakeminder/Wakeminder/AlarmMan.spr(1),119(50,25),1) 2
