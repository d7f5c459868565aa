#pragma once

#include <functional>

namespace autonome
{
// Windows asks a windowed program to close by posting WM_CLOSE to each of its top-level windows
// (`taskkill` without /F, and tools that end a session or update a program the same way). The
// framework's hidden message window is one of them, and the default handling of WM_CLOSE destroys
// it: the program then never again receives the framework's messages, its own quit included, and
// hangs with its settings unsaved. Once this is called (on the message thread, framework started),
// WM_CLOSE on that window calls `demande` instead, as SIGTERM does on Linux; every other message
// keeps the framework's handling. Nothing elsewhere than on Windows.
void intercepterFermeture(std::function<void()> demande);
} // namespace autonome
