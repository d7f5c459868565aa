// Windows' own header, as our files use it: without the min and max macros (they would replace
// std::min, std::max and std::numeric_limits<…>::max in every file that follows) and without the
// rarely used parts of the API (among them the old Winsock 1, which winsock2.h must not meet).
// Include it instead of <windows.h>, on Windows only. (In the link's folder, where the sockets need
// it, which the plug-in's targets already have on their include path.)

#pragma once

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
