// startup.nsh: beside the shell image first, else along the current directory
// and "path".
#pragma once

// Sets "homefilesystem" to the mapping of the image's volume, then runs the
// script when one is found; finding none is no error.
void RunStartupScript();
