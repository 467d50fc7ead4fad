Show-Versions;Xyz
Command-Log-On
Command-Log-Off
Quit
