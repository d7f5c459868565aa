// The engine's loop for AVX2 with FMA (compiled with -mavx2 -mfma).
// Only called when `preparer` found the processor able to run it.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define JEU_BOUCLE 1
#include "BoucleVectorielle.inl"
#endif
