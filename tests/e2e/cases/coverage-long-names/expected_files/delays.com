Define-Delay 0 0 0 0 10 10 10 10 20 10 10 10 0 10 10 10 10 10 10 10 10 10 10 10 10 10 0 0 10 10 0 10 10 0 0 0
Define-At-Delay #KMTREF(SDL,/opt/wakeminder/Wakeminder/InputMan.spr(1),116(30,30),1,1) 5
