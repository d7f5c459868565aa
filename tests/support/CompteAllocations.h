#pragma once

// Counts heap allocations and mutex locks made by the current thread while a `Compteur` is alive.
// The global operator new/delete and pthread_mutex_lock are replaced in CompteAllocations.cpp,
// which every test executable links. Used to prove that the audio path neither allocates nor locks.

namespace compte
{
// What this build can count. ThreadSanitizer's runtime owns operator new, so allocations are not
// counted there; the sanitizers' runtimes intercept the mutex functions, so locks are counted only
// in ordinary builds. The real-time checks therefore prove the most in the ordinary build.
#if defined(VASTELO_SANITIZER_THREAD)
inline constexpr bool COMPTE_ALLOCATIONS = false;
#else
inline constexpr bool COMPTE_ALLOCATIONS = true;
#endif
// Locks are counted by interposing pthread_mutex_lock in the executable, which catches the calls of
// the C++ runtime and the framework only on Linux (macOS binds them to the system library directly;
// Windows has no such function).
#if defined(VASTELO_SANITIZER) || !defined(__linux__)
inline constexpr bool COMPTE_VERROUS = false;
#else
inline constexpr bool COMPTE_VERROUS = true;
#endif

struct Resultat
{
    long allocations = 0;
    long verrous = 0;
};

class Compteur
{
  public:
    Compteur() noexcept;
    ~Compteur();
    Compteur(const Compteur&) = delete;
    Compteur& operator=(const Compteur&) = delete;

    // What was counted on this thread since construction.
    Resultat lire() const noexcept;
    long allocations() const noexcept { return lire().allocations; }
    long verrous() const noexcept { return lire().verrous; }

  private:
    Resultat depart;
    bool etaitActif;
};
} // namespace compte
