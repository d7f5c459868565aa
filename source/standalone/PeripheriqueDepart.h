#pragma once

#include <juce_core/juce_core.h>

namespace autonome
{
// The audio device the application opens when the user has never chosen one (no explicit audio
// setup in its settings file).
//
// When a JACK server answers, the name of its hardware device ("system" when it exists, else the
// first client that accepts audio): the framework matches it against every device type's names,
// and only the JACK type has it, so the application starts as a JACK client that other programs
// can route to and from. Otherwise an empty name: the framework opens the first device type that
// has devices (ALSA's default device), and with no sound card at all the window still opens, with
// no device.
//
// Asks the server without ever starting one; costs one short-lived JACK client when a server runs.
juce::String peripheriqueDepart();
} // namespace autonome
