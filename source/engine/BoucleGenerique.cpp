// The engine's loop for the x86-64 baseline (SSE2), or any other architecture.
// Only called when `preparer` found the processor able to run it.

#define JEU_BOUCLE 0
#include "BoucleVectorielle.inl"
