#include "FermetureWindows.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
#include "WindowsMinimal.h"

namespace juce
{
// The framework's hidden message window, which its own GUI module reaches the same way.
extern HWND juce_messageWindowHandle;
} // namespace juce

namespace autonome
{
namespace
{
WNDPROC procedureFramework = nullptr;
std::function<void()> demandeFermeture;

LRESULT CALLBACK procedureMessages(HWND fenetre, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_CLOSE)
    {
        if (demandeFermeture) demandeFermeture();
        return 0;
    }
    return CallWindowProcW(procedureFramework, fenetre, message, w, l);
}
} // namespace

void intercepterFermeture(std::function<void()> demande)
{
    const HWND fenetre = juce::juce_messageWindowHandle;
    if (fenetre == nullptr || procedureFramework != nullptr) return;
    demandeFermeture = std::move(demande);
    procedureFramework = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(fenetre, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedureMessages)));
}
} // namespace autonome
#else
namespace autonome
{
void intercepterFermeture(std::function<void()>) {}
} // namespace autonome
#endif
