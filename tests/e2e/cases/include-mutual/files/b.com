Show-Versions;Include-File a.com
