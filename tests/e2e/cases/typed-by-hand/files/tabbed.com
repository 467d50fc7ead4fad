	Show-Versions
		Set-Trace	3	-- three
examine-variable	(TIMEUPDATER:1)	hour
