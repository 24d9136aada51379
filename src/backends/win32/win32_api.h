// The Windows API for the window backend, without the macros that would rename the seams'
// own methods (CreateWindow, DrawText) in every file that sees both.
#pragma once

#include <windows.h>
#include <shellapi.h>

#undef CreateWindow
#undef DrawText
