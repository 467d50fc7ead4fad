Include-File nest.com
Show-Versions
