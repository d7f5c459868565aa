#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace korvane::reseau
{
// Reads one JSON text (RFC 8259: double-quoted strings, no comments, nothing after the value but
// blanks) into a juce::var: objects as DynamicObjects (a repeated key keeps its last value, an empty
// key is dropped), arrays, strings, true/false, null as void, integers as int or int64 when they
// fit, every other number as a double.
//
// Built for messages from another program: the recursion stops at `profondeurMax` levels of
// arrays and objects (the text is refused beyond), and a number of any length or exponent is read
// without overflow — one beyond the double range reads as ±infinity (or ±0 below it) — so that an
// out-of-range value in a field nobody reads does not spoil the rest of the message. `texte` must
// be valid UTF-8 without NUL bytes (checked by the caller). False when the text is not JSON.
bool lireJson(const char* texte, std::size_t taille, int profondeurMax, juce::var& resultat);
} // namespace korvane::reseau
