// The commands Help, News and Cd: the command list and the texts of the help
// file "help_pvw.hlp", and the current working directory.
#pragma once

#include <string>

// Help (isHelp 1) and News (isHelp 0); the token buffer receives the help
// file's path and the argument read.
void xCmdHelp(std::string& token, int isHelp);
// Shows and changes the current working directory.
void xCmdCd(std::string& token);

// A directory name ("Directory name : ", the help text on "?" or an empty
// answer); 1 when one was read, *isDefault 1 for "-".
int xReadDirectoryName(const char* help, std::string& name, int* isDefault);
