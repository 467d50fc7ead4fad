Include-File cmd.com
Command-Log-Off
Now
Quit
