// The engine's loop for AVX-512 F/DQ/VL/BW (compiled with -mavx512f -mavx512dq -mavx512vl -mavx512bw).
// Only called when `preparer` found the processor able to run it.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define JEU_BOUCLE 2
#include "BoucleVectorielle.inl"
#endif
