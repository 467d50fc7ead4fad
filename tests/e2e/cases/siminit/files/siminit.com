Show-Versions
-- a comment line
Xyz
