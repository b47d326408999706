#pragma once

// The system's headers that the window uses, in the order they need: windows.h first, as the
// common controls' and the shell's headers take its types as given.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
// clang-format on

// An old Windows call of that name, a macro of no arguments, would stand in for the run's
// YieldHook::Yield.
#undef Yield
