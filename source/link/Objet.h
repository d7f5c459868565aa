#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>

// The link's JSON messages: how they are built, written and read.
namespace korvane::reseau
{
// A JSON object whose properties keep the order of the list.
juce::var objet(std::initializer_list<std::pair<const char*, juce::var>> proprietes);

// The single-line JSON text of a value (the form every message travels in).
juce::String texteJson(const juce::var& valeur);

// Reads an incoming payload. Anything that is not UTF-8 JSON text of reasonable nesting gives a
// void value: binary data, text with NUL bytes (one trailing NUL, a C terminator, is allowed),
// invalid UTF-8, malformed JSON, or nesting deeper than PROFONDEUR_MAX. Numbers of any size are
// read (LecteurJson.h), so an out-of-range value in a field the plug-in does not use leaves the
// rest of the message whole.
juce::var lireMessage(const juce::MemoryBlock& charge);

inline constexpr int PROFONDEUR_MAX = 32;
} // namespace korvane::reseau
