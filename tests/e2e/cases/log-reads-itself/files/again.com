Now
Command-Log-On again.com
Now
