Include-File b.com
